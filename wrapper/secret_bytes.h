// An owned copy of key bytes that is overwritten with zeros before it is
// released, on every path.
#ifndef JWTGEN_WRAPPER_SECRET_BYTES_H
#define JWTGEN_WRAPPER_SECRET_BYTES_H

#include <stddef.h>

#include <openssl/crypto.h>

namespace JWT {

class CSecretBytes {
public:
    CSecretBytes() = default;
    CSecretBytes(const CSecretBytes&) = delete;
    CSecretBytes& operator=(const CSecretBytes&) = delete;
    ~CSecretBytes() { Clear(); }

    // Replaces the bytes with a copy of length bytes; false when memory is
    // exhausted, leaving none.
    bool Assign(const void* bytes, size_t length)
    {
        Clear();
        if (length == 0)
            return true;
        m_bytes = static_cast<unsigned char*>(OPENSSL_memdup(bytes, length));
        if (m_bytes == nullptr)
            return false;
        m_length = length;
        return true;
    }

    void Clear()
    {
        OPENSSL_clear_free(m_bytes, m_length);
        m_bytes = nullptr;
        m_length = 0;
    }

    const unsigned char* data() const { return m_bytes; }
    size_t size() const { return m_length; }

private:
    unsigned char* m_bytes = nullptr;
    size_t m_length = 0;
};

} // namespace JWT

#endif
