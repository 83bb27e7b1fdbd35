// A main for a fuzz target without libFuzzer: every file named, and every
// file in a directory named, goes once through LLVMFuzzerTestOneInput, in
// name order. The target aborts on a broken invariant, so a clean exit means
// every input held. With no input at all it fails: an empty or missing
// corpus is no pass.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const char* argument)
{
    std::vector<fs::path> inputs;
    std::error_code error;
    if (fs::is_directory(argument, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
            if (entry.is_regular_file(error))
                inputs.push_back(entry.path());
        }
        std::sort(inputs.begin(), inputs.end());
    } else if (fs::is_regular_file(argument, error)) {
        inputs.emplace_back(argument);
    } else {
        fprintf(stderr, "no input file or directory: %s\n", argument);
    }
    return inputs;
}

bool Replay(const fs::path& input)
{
    std::ifstream file(input, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.eof() && file.fail()) {
        fprintf(stderr, "cannot read %s\n", input.string().c_str());
        return false;
    }
    printf("%s (%zu bytes)\n", input.string().c_str(), bytes.size());
    fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t replayed = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> inputs = InputsOf(argv[i]);
        ok = ok && !inputs.empty();
        for (const fs::path& input : inputs) {
            ok = Replay(input) && ok;
            ++replayed;
        }
    }
    printf("%zu inputs replayed\n", replayed);
    return ok && replayed != 0 ? 0 : 1;
}
