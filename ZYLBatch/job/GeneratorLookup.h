// What the job's fixed log texts leave out when it finds no generator: the value of ZYLInstallPath
// and the files that the job looked for, for one line of the host's own after the job.
#pragma once

#include <string>

namespace ZYLBatch {

// The job's log line when no root of ZYLInstallPath holds the generator.
extern const char kGeneratorNotFoundLine[];

// "ZYLInstallPath is not set", or "ZYLInstallPath is "VALUE"", as the job reads it.
std::string InstallPathText();

// "no generator found: ZYLInstallPath is ...; looked for F1, F2": each root's
// <root>\code\bin\ZYLVmoGenerateIdx.exe in the job's order, as the system opens it.
std::string GeneratorNotFoundText();

}  // namespace ZYLBatch
