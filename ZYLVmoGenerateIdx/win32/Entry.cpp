// wmain: the arguments as UTF-16, whatever the code page (linked with -municode).
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Run.h"
#include "WideText.h"
#include "ZYLProgramStart.h"

int wmain(int argc, wchar_t** argv) {
    ZYLSystem::OpenMissingStandardStreams();
    ZYLSystem::EndWithParent();
    _setmode(_fileno(stderr), _O_BINARY);  // the same message bytes as on every system
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(ZYLGenerator::ToUtf8(argv[i]));
    return ZYLGenerator::Run(args);
}
