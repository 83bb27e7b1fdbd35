// The module's only export.
#include <new>

#include "generator/generator.h"

extern "C" JWT::IJWTGenerator* JWTGEN_CALL CreateJWTGenerator()
{
    // Running out of memory for the object gives null here, not an exception thrown into a C host.
    JWT::CJWTGenerator* generator = new (std::nothrow) JWT::CJWTGenerator();
    if (generator == nullptr)
        return nullptr;
    // A generator built without its implementation is deleted, never handed out.
    if (!generator->HasImplementation()) {
        delete generator;
        return nullptr;
    }
    return generator;
}
