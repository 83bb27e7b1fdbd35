// An owned copy of key bytes that is overwritten with zeros before it is
// released, on every path.
#ifndef JWTGEN_WRAPPER_SECRET_BYTES_H
#define JWTGEN_WRAPPER_SECRET_BYTES_H

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "text/owned.h"

namespace JWT {

class CSecretBytes {
public:
    // Replaces the bytes with a copy of length bytes; false when memory is
    // exhausted, leaving none.
    bool Assign(const void* bytes, size_t length)
    {
        Clear();
        if (length == 0)
            return true;
        m_bytes = COwned<unsigned char>(static_cast<unsigned char*>(malloc(length)), length, Contents::Secret);
        if (m_bytes.get() == nullptr)
            return false;
        memcpy(m_bytes.get(), bytes, length);
        return true;
    }

    void Clear() { m_bytes.Reset(); }

    const unsigned char* data() const { return m_bytes.get(); }
    size_t size() const { return m_bytes.size(); }

private:
    COwned<unsigned char> m_bytes;
};

} // namespace JWT

#endif
