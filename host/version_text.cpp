#include "host/version_text.h"

// The build names the libraries inside (cmake/LibrariesText.cmake): the
// dependency prefix's Debian revisions and whether they are the locked ones.
#ifndef JWTGEN_LIBRARIES_TEXT
#error "JWTGEN_LIBRARIES_TEXT: the build names the libraries inside"
#endif

namespace jwtgen_host {

const char* VersionText()
{
    return "jwtgen " JWTGEN_VERSION " (" JWTGEN_LIBRARIES_TEXT ")";
}

} // namespace jwtgen_host
