// The factory's declaration as the interface header gives it, defined as
// the module defines it, for a link with MSVC's rules against jwtgen.def
// (check_msvc_export.cmake).
#include <jwtgen/jwtgen.h>

extern "C" JWT::IJWTGenerator* JWTGEN_CALL CreateJWTGenerator()
{
    return nullptr;
}
