#include "host/shared/key_curve.h"

#include <string.h>

#include <openssl/objects.h>

#include "jws/algorithms.h"

namespace jwtgen_host {

std::string CurveOf(EVP_PKEY* key)
{
    char group[80] = {0};
    size_t length = 0;
    const bool grouped = EVP_PKEY_get_group_name(key, group, sizeof group, &length) == 1;
    // An EC key names its group; an EdDSA key's type is its curve.
    for (const JWT::Jws::Algorithm& algorithm : JWT::Jws::kAlgorithms) {
        if (algorithm.curve == nullptr)
            continue;
        const char* name = OBJ_nid2sn(algorithm.curveNid);
        if (grouped ? strcmp(group, name) == 0 : EVP_PKEY_is_a(key, name) == 1)
            return algorithm.curve;
    }
    return grouped ? std::string(group, length) : std::string();
}

} // namespace jwtgen_host
