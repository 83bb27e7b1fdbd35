// An owned copy of key bytes that is overwritten with zeros before it is
// released, on every path.
#ifndef JWTGEN_WRAPPER_SECRET_BYTES_H
#define JWTGEN_WRAPPER_SECRET_BYTES_H

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "text/platform.h"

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
        m_bytes = static_cast<unsigned char*>(malloc(length));
        if (m_bytes == nullptr)
            return false;
        memcpy(m_bytes, bytes, length);
        m_length = length;
        return true;
    }

    void Clear()
    {
        Platform::Wipe(m_bytes, m_length);
        free(m_bytes);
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
