// A base for a class that is neither copied nor assigned, and so not moved
// either: one that frees what it holds through plain pointers (a copy would
// free it twice), or whose members describe one another (a moved-from one
// would keep a size with no buffer).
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
