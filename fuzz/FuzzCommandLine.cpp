// The generator's command line: the program path, the output path and any list of directories,
// quoted as the generation run quotes them and joined as ZYLStartProcess joins its vector, split by
// the C runtime's rules (the program's name by its own) come back whole and in order.
//
// Input: the program path, the output path and the directories, separated by NULs.
#include <algorithm>

#include "FuzzSupport.h"
#include "ZYLWindowsCommandLine.h"
#include "foundation/ZYLCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> texts = ZYLFuzz::SplitAt(ZYLFuzz::Bytes(data, size), '\0');
    texts.resize(std::max<std::size_t>(texts.size(), 2));

    // The vector of the run: the program, the quoted output path, the directory argument.
    const std::string program = ZYLWindowsCommandLine::QuoteProgram(texts[0]);
    const std::string output = ZYLWindowsCommandLine::QuoteArgument(texts[1]);
    std::string directories;
    for (std::size_t i = 2; i < texts.size(); ++i) {
        if (i > 2) directories += ' ';
        directories += ZYLWindowsCommandLine::QuoteArgumentIfNeeded(texts[i]);
    }
    const char* const argv[] = {program.c_str(), output.c_str(), directories.c_str(), nullptr};

    const std::vector<std::string> split =
        ZYLWindowsCommandLine::Split(ZYLCommandLine::ForProgram(program.c_str(), argv));
    // A program's name holding a double quote cannot be written (no Windows file name holds one).
    if (texts[0].find('"') != std::string::npos) return 0;
    ZYL_FUZZ_CHECK(split == texts);
    return 0;
}
