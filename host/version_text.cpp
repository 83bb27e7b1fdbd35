#include "host/version_text.h"

// Written by the build (cmake/SourceStamp.cmake): the commit built.
#include "jwtgen_source_commit.h"

// The build names the libraries inside (cmake/LibrariesText.cmake): the
// dependency prefix's Debian revisions and whether they are the locked ones.
#ifndef JWTGEN_LIBRARIES_TEXT
#error "JWTGEN_LIBRARIES_TEXT: the build names the libraries inside"
#endif

namespace jwtgen_host {

const char* VersionText()
{
    return "jwtgen " JWTGEN_VERSION " (" JWTGEN_LIBRARIES_TEXT "; commit " JWTGEN_SOURCE_COMMIT ")";
}

} // namespace jwtgen_host
