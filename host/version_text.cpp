#include "host/version_text.h"

#include <jansson.h>
#include <openssl/opensslv.h>

// Written by the build (cmake/SourceStamp.cmake): the commit built.
#include "jwtgen_source_commit.h"

// libjwt 1.x has no version macro: the build takes its release from the
// library's pkg-config file.
#ifndef JWTGEN_LIBJWT_VERSION
#error "JWTGEN_LIBJWT_VERSION: the build names the libjwt release"
#endif

namespace jwtgen_host {

const char* VersionText()
{
    return "jwtgen " JWTGEN_VERSION " (OpenSSL " OPENSSL_FULL_VERSION_STR ", Jansson " JANSSON_VERSION
           ", libjwt " JWTGEN_LIBJWT_VERSION "; commit " JWTGEN_SOURCE_COMMIT ")";
}

} // namespace jwtgen_host
