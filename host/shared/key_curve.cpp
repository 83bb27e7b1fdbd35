#include "host/shared/key_curve.h"

#include <string.h>

namespace jwtgen_host {

std::string CurveOf(EVP_PKEY* key)
{
    char group[80] = {0};
    size_t length = 0;
    if (EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1)
        return std::string();
    const struct {
        const char* group;
        const char* curve;
    } names[] = {{"prime256v1", "P-256"}, {"secp384r1", "P-384"}, {"secp521r1", "P-521"}};
    for (const auto& name : names) {
        if (strcmp(group, name.group) == 0)
            return name.curve;
    }
    return std::string(group, length);
}

} // namespace jwtgen_host
