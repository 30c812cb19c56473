/*
 * Resolves ZYL_BATCH_PROGRAM through RunnableBuildPath, the same lookup that StartHost in
 * FaultTest.cpp makes.
 */
#include "ChildProgram.h"

namespace ZYLReliability {

std::filesystem::path BatchHostProgram() {
    return ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM);
}

}  // namespace ZYLReliability
