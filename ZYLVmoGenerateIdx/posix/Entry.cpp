// main: the arguments as the system hands them over, UTF-8 by the platform's convention.
#include <string>
#include <vector>

#include "Run.h"
#include "ZYLProgramStart.h"

int main(int argc, char** argv) {
    // Before anything is opened: the index's temporary file never takes a standard stream's place.
    ZYLSystem::OpenMissingStandardStreams();
    ZYLSystem::EndWithParent();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ZYLGenerator::Run(args);
}
