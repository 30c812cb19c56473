// The command-line entry: scans the directories that the environment itself declares.
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"

namespace {

// The overwrite choice is whether the text reads as the number 1 by atoi's rules (leading blanks,
// a sign, the digits; anything after them ignored). A number too large for an int means no
// overwrite instead of wrapping round to 1.
bool ReadsAsOne(const char* text) {
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    return errno != ERANGE && value == 1;
}

}  // namespace

int batchmainQST(int argc, char** argv) {
    if (argc != 4) return 1;
    // The three texts the run uses must be there; the program name is not read.
    if (argv == nullptr || argv[1] == nullptr || argv[2] == nullptr || argv[3] == nullptr) {
        return 1;
    }
    const bool overwrite = ReadsAsOne(argv[1]);
    ZYLUnicodeString outputDirectory(argv[2]);
    ZYLUnicodeString outputFileName(argv[3]);

    ZYLListValZYLUnicodeString* handedOver = nullptr;
    const bool declared = GetEnvironmentPath(&handedOver);
    std::unique_ptr<ZYLListValZYLUnicodeString> directories(handedOver);
    if (!declared || !directories || directories->Size() < 1) return 2;

    return ZYLVmoGenerateIdxBatchMain(directories.get(), overwrite, outputDirectory,
                                      outputFileName);
}
