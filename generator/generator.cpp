#include "generator/generator.h"

#include <new>

#include "wrapper/gen_wrapper.h"

namespace JWT {

CJWTGenerator::CJWTGenerator() noexcept
{
    m_wrapper = new (std::nothrow) CJWTGenWrapper();
}

int32_t CJWTGenerator::Destroy()
{
    const int32_t result = m_wrapper->Destroy();
    delete this;
    return result;
}

} // namespace JWT
