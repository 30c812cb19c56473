#include "ChildProgram.h"

namespace ZYLReliability {

std::filesystem::path BatchHostProgram() {
    return ZYL_BATCH_PROGRAM;
}

}  // namespace ZYLReliability
