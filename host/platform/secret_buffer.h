// Memory that held key material: overwritten with zeros before it is
// released or replaced, on every way out, so no copy of a secret is left
// behind in freed memory.
#ifndef JWTGEN_HOST_SECRET_BUFFER_H
#define JWTGEN_HOST_SECRET_BUFFER_H

#include <stddef.h>

#include <memory>
#include <new>
#include <string>

namespace jwtgen_host {

// Overwrites size bytes at data with zeros in a way the compiler may not
// drop as a dead store.
void WipeMemory(void* data, size_t size);

// A std::string that held key material (a decoded key's bytes), wiped
// when it goes. Its text must not grow once it holds the secret: a
// reallocation would leave the old bytes behind.
struct WipedString {
    std::string text;
    WipedString() = default;
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;
    ~WipedString()
    {
        if (!text.empty())
            WipeMemory(&text[0], text.size());
    }
};

// A fixed-size array of T whose contents are wiped before release. It never
// grows in place: Resize makes a new array, copies, and wipes the old one.
template <typename T>
class SecretBuffer {
public:
    SecretBuffer() = default;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    SecretBuffer(SecretBuffer&& other) noexcept : m_data(std::move(other.m_data)), m_size(other.m_size)
    {
        other.m_size = 0;
    }
    SecretBuffer& operator=(SecretBuffer&& other) noexcept
    {
        if (this != &other) {
            Clear();
            m_data = std::move(other.m_data);
            m_size = other.m_size;
            other.m_size = 0;
        }
        return *this;
    }
    ~SecretBuffer() { Clear(); }

    // size elements, zero-filled, keeping the first min(size, old size)
    // elements; false (buffer unchanged) when memory runs out.
    bool Resize(size_t size)
    {
        std::unique_ptr<T[]> grown(new (std::nothrow) T[size + 1]());
        if (!grown)
            return false;
        for (size_t i = 0; i < size && i < m_size; ++i)
            grown[i] = m_data[i];
        Clear();
        m_data = std::move(grown);
        m_size = size;
        return true;
    }

    // Drops elements from the end, wiping them.
    void Truncate(size_t size)
    {
        if (size >= m_size)
            return;
        WipeMemory(m_data.get() + size, (m_size - size) * sizeof(T));
        m_size = size;
    }

    void Clear()
    {
        if (m_data)
            WipeMemory(m_data.get(), (m_size + 1) * sizeof(T));
        m_data.reset();
        m_size = 0;
    }

    // Always followed by one zero element, so text buffers are terminated.
    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    std::unique_ptr<T[]> m_data;
    size_t m_size = 0;
};

} // namespace jwtgen_host

#endif
