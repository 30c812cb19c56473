// The log texts of the batch host's entry, beside the generation run's table
// (generation/GenerationCodes.h), whose texts the entry also writes where they say the same.
// Internal to the job library.
#pragma once

#include "generation/GenerationCodes.h"

namespace ZYLEntry {

namespace LogText {
// The entry logs these texts through the printf-style form of PutInLog, so a percent sign in one
// would be read as the start of a conversion.
constexpr const char kNoCurrentBatch[] = "ERROR : Impossible to get the current batch\n";
constexpr const char kNoInputParameters[] = "ERROR : Impossible to get input parameters\n";
constexpr const char kNoOutputParameters[] = "ERROR : Impossible to get output parameters\n";
constexpr const char kNoPathCount[] = "ERROR : Impossible to get the number of paths to scan\n";
// One unreadable numbered directory ends the job with this text, even when the directories before
// it were read.
constexpr const char kNoInputDirectoryParameter[] = "ERROR : Impossible to get input directories\n";
constexpr const char kNoOverwriting[] = "ERROR : Impossible to get the overwriting value\n";
// Logged in two cases: the parameter cannot be read, or its value is "default" and no default path
// could be computed.
constexpr const char kNoOutputDirectory[] = "ERROR : Impossible to get the output directory\n";
constexpr const char kNoOutputFileName[] = "ERROR : Impossible to get the output file name\n";
// The job goes on after this warning, and kIncoherentEnvironment follows it because a comparison
// that could not be made counts as not coherent.
constexpr const char kNoEnvironmentPaths[] = "WARNING : Impossible to get install paths\n";
constexpr const char kIncoherentEnvironment[] =
    "WARNING : The environment does not seem to be coherent with input directories\n";

constexpr const char kPathCountHeader[] = "Number of paths to scan :\n";
constexpr const char kInputDirectoriesHeader[] = "Input directories :\n";
constexpr const char kEnvironmentPathsHeader[] = "The paths of your environment are : \n";
constexpr const char kSectionEnd[] = "\n--------------------------\n";
constexpr const char kOutputFileHeader[] = "Output file : \n";
constexpr const char kBlankLine[] = "\n\n";
// Written between the output directory and the file name so that the log shows them as one path.
constexpr const char kSeparator[] = "\\";
constexpr auto kOutputFileEnd = ZYLGenerationRun::JoinedText(ZYLGenerationRun::kIndexExtension,
                                                             ZYLGenerationRun::LogText::kLineBreak);
}  // namespace LogText

}  // namespace ZYLEntry
