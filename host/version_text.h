// The command's version line.
#ifndef JWTGEN_HOST_VERSION_TEXT_H
#define JWTGEN_HOST_VERSION_TEXT_H

namespace jwtgen_host {

// "jwtgen 1.0.0 (OpenSSL 3.0.17, Jansson 2.14, libjwt 1.10.2)": the
// project's release and the releases of the libraries that the command and
// the module of the same build were compiled against, so that a report of a
// fault can say what was inside.
const char* VersionText();

} // namespace jwtgen_host

#endif
