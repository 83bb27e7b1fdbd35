/*
 * Creates the wrapped implementation and destroys it before the generator deletes itself.
 */
#include "generator/generator.h"

#include "wrapper/implementation.h"

namespace JWT {

CJWTGenerator::CJWTGenerator() noexcept
{
    m_wrapper = NewImplementation();
}

int32_t CJWTGenerator::Destroy()
{
    // Kept in a local because no member may be touched after the delete.
    const int32_t result = m_wrapper->Destroy();
    delete this;
    return result;
}

} // namespace JWT
