// The codes and the log texts of the generation run, the output target check and the path state
// check. Internal to the job library: the entry points fold these codes into their own results.
#pragma once

#include <array>
#include <cstddef>

namespace ZYLGenerationRun {

// Two texts joined at compile time, so that a fact written once (the index extension) can end
// the log texts that name it.
template <std::size_t First, std::size_t Second>
constexpr std::array<char, First + Second - 1> JoinedText(const char (&first)[First],
                                                          const char (&second)[Second]) {
    std::array<char, First + Second - 1> joined{};
    for (std::size_t i = 0; i + 1 < First; ++i) joined[i] = first[i];
    for (std::size_t i = 0; i < Second; ++i) joined[First - 1 + i] = second[i];
    return joined;
}

// Answers of ZYLVmoGenerateIdxBatchMain.
enum GenerationCode : int {
    kGenerated = 0,
    kEmptyOutputName = 1,
    kNoInputDirectory = 2,
    // Codes 3 to 7 are a non-zero TargetCode plus this offset.
    kTargetCodeOffset = 2,
    kGeneratorNotFound = 8,
    kLaunchFailed = 9,
    // Started, but it exited with a non-zero status, was ended by a signal, or left no index file.
    kGeneratorFailed = 10,
};

// Answers of FileAndOverwritingInfo.
enum TargetCode : int {
    kTargetValid = 0,
    kTargetDirectoryMissing = 1,  // also: empty path, or no directory part at all
    kTargetDirectoryProtected = 2,
    kTargetDirectoryEmpty = 3,
    kTargetIndexExists = 4,
    kTargetIndexProtected = 5,
};

// Answers of IsAValidPath.
enum PathState : int {
    kPathWritable = 0,
    kPathMissing = 1,  // no status, or not of the required kind
    kPathProtected = 2,
    kPathEmpty = 3,
};

// The file that the generator writes is the output path followed by this extension.
constexpr const char kIndexExtension[] = ".ZYLNxoIdx";

// Appended to each install root to form a generator candidate; the file on disk adds ".exe".
constexpr const char kGeneratorRelativePath[] = "code\\bin\\ZYLVmoGenerateIdx";
constexpr const char kExecutableExtension[] = ".exe";

namespace LogText {
constexpr const char kNoInputDirectory[] = "ERROR : There are not any input directory\n";
constexpr const char kInputFileNameEmpty[] = "ERROR : The input file name is empty\n";
constexpr const char kOutputFileNameEmpty[] = "ERROR : The output file name is empty\n";
constexpr const char kOutputDirectoryEmpty[] = "ERROR : The output directory is empty\n";
constexpr const char kOutputDirectoryMissing[] = "ERROR : The output directory does not exist\n";
constexpr const char kOutputDirectoryProtected[] =
    "ERROR : The output directory is write protected\n";
constexpr const char kOutputFileExists[] =
    "ERROR : The output file already exists and you have not decided to overwrite it\n";
constexpr const char kOutputFileProtected[] = "ERROR : The output file is write protected\n";
constexpr const char kNoInstallPaths[] = "ERROR : Impossible to get install paths\n";
constexpr const char kCommandNotFound[] = "ERROR : Impossible to find the command to execute\n";
constexpr const char kLaunchFailed[] = "ERROR : Impossible to launch the command\n";
constexpr const char kCommandFailed[] = "ERROR : The command has failed\n";
constexpr const char kCommandHeader[] = "\nCommand to execute :\n";
constexpr const char kBlank[] = " ";
constexpr const char kLineBreak[] = "\n";
constexpr auto kCreatedSuffix = JoinedText(kIndexExtension, " has been successfully created\n");
}  // namespace LogText

}  // namespace ZYLGenerationRun
