// The owner of one block of memory from an allocator, by default malloc:
// the block goes back on every way out, overwritten first when it holds a
// secret. Temporary texts, the loaded key bytes, the texts taken from the
// token library and the payload writer's growing buffer live in these, so
// that no way out can forget a release or a wipe.
//
// Not every block is held by one. The generator's result text and key text
// are plain pointers, because the host is handed their addresses: the text
// bridge replaces and releases them (StoreResultText, CopyHostText,
// ReleaseSecretHostText) and Destroy releases what is left. The Win32
// seam's read-back buffer is released, wiped, in the function that makes it.
#ifndef JWTGEN_TEXT_OWNED_H
#define JWTGEN_TEXT_OWNED_H

#include <stddef.h>
#include <stdlib.h>

#include "text/platform.h"

namespace JWT {

// What a block holds: a secret is wiped before it goes back.
enum class Contents { Plain, Secret };

// Gives a block back to malloc.
struct CFreeBlock {
    static void Release(void* block, size_t bytes, Contents contents)
    {
        if (contents == Contents::Secret)
            Platform::Wipe(block, bytes);
        free(block);
    }
};

// count Ts at block (the count a wipe covers), or none. Movable, not
// copyable; Allocator::Release(block, bytes, contents) gives a block back.
template <typename T, typename Allocator = CFreeBlock>
class COwned {
public:
    COwned() = default;
    COwned(T* block, size_t count, Contents contents = Contents::Plain) noexcept
        : m_block(block), m_count(block != nullptr ? count : 0), m_contents(contents)
    {
    }
    COwned(COwned&& other) noexcept : m_block(other.m_block), m_count(other.m_count), m_contents(other.m_contents)
    {
        other.m_block = nullptr;
        other.m_count = 0;
    }
    COwned& operator=(COwned&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_block = other.m_block;
            m_count = other.m_count;
            m_contents = other.m_contents;
            other.m_block = nullptr;
            other.m_count = 0;
        }
        return *this;
    }
    COwned(const COwned&) = delete;
    COwned& operator=(const COwned&) = delete;
    ~COwned() { Reset(); }

    T* get() const { return m_block; }
    size_t size() const { return m_count; }
    Contents contents() const { return m_contents; }

    // Gives the block up to a new owner.
    T* Release() noexcept
    {
        T* block = m_block;
        m_block = nullptr;
        m_count = 0;
        return block;
    }

    // Gives the block back now.
    void Reset() noexcept
    {
        if (m_block != nullptr)
            Allocator::Release(m_block, m_count * sizeof(T), m_contents);
        m_block = nullptr;
        m_count = 0;
    }

private:
    T* m_block = nullptr;
    size_t m_count = 0;
    Contents m_contents = Contents::Plain;
};

} // namespace JWT

#endif
