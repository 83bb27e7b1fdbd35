#include "host/command_line.h"

#include <string.h>

#include "host/decode/decode_options.h"
#include "host/sign/sign_options.h"
#include "host/verify/verify_options.h"

namespace jwtgen_host {

bool ParseOptions(int argc, char** argv, int64_t now, Options* options, std::string* error)
{
    *options = Options();
    if (argc < 2) {
        options->action = Action::Usage;
        return true;
    }
    if (strcmp(argv[1], "decode") == 0)
        return ParseDecodeOptions(argc, argv, options, error);
    if (strcmp(argv[1], "verify") == 0)
        return ParseVerifyOptions(argc, argv, now, options, error);
    // "jwtgen sign" names what the bare form does; scripts keep the bare form.
    return ParseSignOptions(argc, argv, strcmp(argv[1], "sign") == 0, now, options, error);
}

} // namespace jwtgen_host
