/*
 * Names the option a key came from, for use in messages; paths and the variable's name are shown,
 * but key text is left out.
 */
#include "host/options/options.h"

#include "host/shared/file_reader.h"

namespace jwtgen_host {

std::string DescribeKeySource(const Options& options)
{
    switch (options.keySource) {
    case KeySource::File:
        return "--key-file " + DisplayPath(options.keyFile);
    case KeySource::Environment:
        return "--secret-env " + options.secretEnv;
    case KeySource::Argument:
        return "--secret";
    // keyFile serves both file sources, so keySource alone tells them apart.
    case KeySource::JwkSetFile:
        return "--jwks " + DisplayPath(options.keyFile);
    case KeySource::Base64Url:
        return "--secret-base64url";
    case KeySource::None:
        break;
    }
    return "the token";
}

} // namespace jwtgen_host
