// The host text bridge: host text (NUL-terminated UTF-16) to the narrow
// text the token library takes, narrow text back to host text, the result
// buffer through which text is handed out, and owned copies of host text.
//
// Every text is measured and allocated to its exact size, with room for its
// terminator, and every unit of it written. Temporaries live in owners (COwned) that release
// them on every way out; a secret is overwritten before release.
#ifndef JWTGEN_TEXT_HOST_TEXT_H
#define JWTGEN_TEXT_HOST_TEXT_H

#include <stddef.h>

#include <utility>

#include <jwtgen/jwtgen.h>

#include "text/owned.h"

namespace JWT {

// Length in code units before the terminator; 0 for a null text.
size_t HostLength(const HostChar* text);

// Releases a host text, overwriting it first.
void ReleaseSecretHostText(HostChar* text);

// How a conversion or a store came out. NoMemory is kept apart from NoText
// so that an exhausted allocation can be reported as such.
enum class TextResult { Ok, NoText, NoMemory };

// Converted text, owned, or none, with how the conversion came out.
template <typename T>
class CConverted {
public:
    CConverted() = default;
    explicit CConverted(TextResult failure) : m_result(failure) {}
    explicit CConverted(COwned<T>&& text) noexcept : m_text(std::move(text)), m_result(TextResult::Ok) {}

    const T* get() const { return m_text.get(); }
    // In Ts, without the terminator.
    size_t size() const { return m_text.size(); }
    TextResult result() const { return m_result; }
    // Gives the text up to a new owner.
    T* Release() { return m_text.Release(); }

private:
    COwned<T> m_text;
    TextResult m_result = TextResult::NoText;
};

using CNarrowText = CConverted<char>;
using CHostText = CConverted<HostChar>;

// Host text to narrow text in the system's ANSI code page, one leading
// byte-order mark (U+FEFF or U+FFFE) dropped. Null or empty gives an empty
// narrow text. The conversion is exact or gives none (NoText): so does a
// text that is only the mark, and one holding a character that the code
// page cannot represent as it is (a best-fit substitute or the default
// character would stand for it) or a lone or reversed surrogate.
CNarrowText HostToNarrow(const HostChar* text);
// The same for a secret: every byte of the result, and of any buffer given
// up on the way, is overwritten before it is released.
CNarrowText HostToNarrowSecret(const HostChar* text);

// Narrow text from the token library to host text. Gives none for an empty
// text or one holding a byte of 0x80 or above.
CHostText NarrowToHost(const char* text, size_t length);
CHostText NarrowToHost(const char* text);

// Replaces the text of the result buffer with text, which the buffer takes
// over (a temporary from NarrowToHost: taking it spares a copy). Null or
// empty text is refused and leaves the buffer untouched.
TextResult StoreResultText(HostChar*& resultText, CHostText&& text);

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
