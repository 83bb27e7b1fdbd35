// A base for a class that frees what it holds through plain pointers, so
// that a copy would free it twice: such a class is neither copied nor
// assigned, and so not moved either.
#ifndef JWTGEN_TEXT_UNCOPYABLE_H
#define JWTGEN_TEXT_UNCOPYABLE_H

namespace JWT {

class CUncopyable {
public:
    CUncopyable(const CUncopyable&) = delete;
    CUncopyable& operator=(const CUncopyable&) = delete;

protected:
    CUncopyable() = default;
    ~CUncopyable() = default;
};

} // namespace JWT

#endif
