// The host text bridge: host text (NUL-terminated UTF-16) to the narrow
// text the token library takes, narrow text back to host text, the result
// buffer through which text is handed out, and owned copies of host text.
//
// Every text is measured and allocated to its exact size, zero-filled, with
// room for its terminator. Temporaries live in owner objects that release
// them on every way out; a secret owner overwrites its bytes before release.
#ifndef JWTGEN_TEXT_HOST_TEXT_H
#define JWTGEN_TEXT_HOST_TEXT_H

#include <stddef.h>

#include <jwtgen/jwtgen.h>

namespace JWT {

// Length in code units before the terminator; 0 for a null text.
size_t HostLength(const HostChar* text);

// Releases a host text, overwriting it first.
void ReleaseSecretHostText(HostChar* text);

// How a conversion or a store came out. NoMemory is kept apart from NoText
// so that an exhausted allocation can be reported as such.
enum class TextResult { Ok, NoText, NoMemory };

// Owned narrow text, or none.
class NarrowText {
public:
    NarrowText() = default;
    NarrowText(NarrowText&& other) noexcept;
    NarrowText& operator=(NarrowText&& other) noexcept;
    NarrowText(const NarrowText&) = delete;
    NarrowText& operator=(const NarrowText&) = delete;
    ~NarrowText();

    const char* get() const { return m_text; }
    size_t size() const { return m_size; }
    TextResult result() const { return m_result; }

private:
    friend NarrowText HostToNarrow(const HostChar* text, bool secret);
    friend bool NarrowAscii(const HostChar* span, size_t length, NarrowText* narrow);
    void Release();

    char* m_text = nullptr;
    size_t m_size = 0;
    bool m_secret = false;
    TextResult m_result = TextResult::NoText;
};

// Owned host text, or none.
class HostText {
public:
    HostText() = default;
    explicit HostText(HostChar* text) : m_text(text) {}
    HostText(HostText&& other) noexcept : m_text(other.m_text), m_result(other.m_result)
    {
        other.m_text = nullptr;
    }
    HostText& operator=(HostText&&) = delete;
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;
    ~HostText();

    const HostChar* get() const { return m_text; }
    TextResult result() const { return m_result; }
    // Gives up the text to a new owner.
    HostChar* Release()
    {
        HostChar* text = m_text;
        m_text = nullptr;
        return text;
    }

private:
    friend HostText NarrowToHost(const char* text, size_t length);

    HostChar* m_text = nullptr;
    TextResult m_result = TextResult::NoText;
};

// Host text to narrow text in the system's ANSI code page, one leading
// byte-order mark (U+FEFF or U+FFFE) dropped. Null or empty gives an empty
// narrow text. The conversion is exact or gives none (NoText): so does a
// text that is only the mark, and one holding a character that the code
// page cannot represent as it is (a best-fit substitute or the default
// character would stand for it) or a lone or reversed surrogate. A secret
// result is overwritten before it is released.
NarrowText HostToNarrow(const HostChar* text, bool secret = false);

// Narrow text from the token library to host text. Gives none for an empty
// text or one holding a byte of 0x80 or above.
HostText NarrowToHost(const char* text, size_t length);
HostText NarrowToHost(const char* text);

// Replaces the text of the result buffer with text, which the buffer takes
// over (a temporary from NarrowToHost: taking it spares a copy). Null or
// empty text is refused and leaves the buffer untouched.
TextResult StoreResultText(HostChar*& resultText, HostText&& text);

// An exact copy of text into slot, made before the slot's previous text is
// released (cleansed), so text may be the slot's own. Null or empty text, or
// no memory, gives null and leaves the slot untouched.
const HostChar* CopyHostText(HostChar*& slot, const HostChar* text);

// The common end of every operation that hands text out: NarrowToHost,
// StoreResultText, and the buffer's address through out. Returns JWT_OK,
// JWT_ERR_TEXT, or JWT_ERR_NO_MEMORY.
int32_t HandOutText(HostChar*& resultText, const char* text, size_t length, const HostChar** out);

} // namespace JWT

#endif
