// Why a key could not sign: the module says only that no token could be
// made (JWT_ERR_GENERATE), so the command reads the PEM text itself, with
// OpenSSL, to tell the user which of the usual faults it is.
#ifndef JWTGEN_HOST_KEY_FAULT_H
#define JWTGEN_HOST_KEY_FAULT_H

#include <stddef.h>

#include <string>

#include "host/shared/algorithms.h"

namespace jwtgen_host {

// What is wrong with key (UTF-8, size bytes) for algorithm, as a phrase
// followed by what to do: "the key is a P-384 key; ES256 needs P-256".
// fromFile says whether the key came from --key-file. Never quotes the key.
std::string ExplainUnfitKey(const Algorithm& algorithm, const char* key, size_t size, bool fromFile);

} // namespace jwtgen_host

#endif
