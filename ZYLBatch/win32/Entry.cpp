// wmain: the arguments as UTF-16, whatever the code page (linked with -municode), handed on as
// UTF-8.
#include <string>
#include <vector>

#include "HostMain.h"
#include "ZYLProgramStart.h"
#include "ZYLUtfText.h"

int wmain(int argc, wchar_t** argv) {
    ZYLSystem::OpenMissingStandardStreams();
    ZYLSystem::EndWithParent();
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(ZYLSystem::Utf8FromWide(argv[i]));
    return ZYLBatch::HostMain(args);
}
