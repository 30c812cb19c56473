#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ZYLVmoGenerateIdxBatch.h"
#include "ZYLWindowsCommandLine.h"
#include "generation/GenerationCodes.h"
#include "platform/ZYLBatchHost.h"
#include "platform/ZYLFoundation.h"

namespace {

std::string_view View(const ZYLUnicodeString& text) {
    return std::string_view(text.CastToCharPtr(), static_cast<std::size_t>(text.GetLengthInChar()));
}

ZYLUnicodeString Quoted(const ZYLUnicodeString& text) {
    return ZYLWindowsCommandLine::QuoteArgument(View(text)).c_str();
}

// A program path with a blank in it (an install root under "Program Files") must not split
// either; the program's name is read by its own rule, without backslash escapes.
ZYLUnicodeString QuotedProgram(const ZYLUnicodeString& text) {
    return ZYLWindowsCommandLine::QuoteProgram(View(text)).c_str();
}

// The directories in list order, joined by single blanks; each arrives at the generator whole.
ZYLUnicodeString DirectoryArgument(const ZYLListValZYLUnicodeString& directories) {
    std::string joined;
    for (int position = 1; position <= directories.Size(); ++position) {
        if (position > 1) joined += ' ';
        joined += ZYLWindowsCommandLine::QuoteArgumentIfNeeded(View(directories[position]));
    }
    return joined.c_str();
}

// A started generator has only done its work when it exited with 0 and left the index file.
bool GeneratorSucceeded(int exitStatus, int endingSignal, const ZYLUnicodeString& outputPath) {
    if (exitStatus != 0 || endingSignal != 0) return false;
    const int indexState = IsAValidPath(outputPath + ZYLGenerationRun::kIndexExtension, true);
    return indexState == ZYLGenerationRun::kPathWritable ||
           indexState == ZYLGenerationRun::kPathProtected;
}

}  // namespace

int ZYLVmoGenerateIdxBatchMain(ZYLListValZYLUnicodeString* inputPaths, bool overwrite,
                               ZYLUnicodeString outputDirectory, ZYLUnicodeString outputFileName) {
    using namespace ZYLGenerationRun;
    if (inputPaths == nullptr || inputPaths->Size() < 1) {
        ZYLBatUtil::PutInLog(LogText::kNoInputDirectory);
        return kNoInputDirectory;
    }
    if (outputDirectory.IsNull() || outputFileName.IsNull()) {
        ZYLBatUtil::PutInLog(LogText::kInputFileNameEmpty);
        return kEmptyOutputName;
    }

    const ZYLUnicodeString outputPath = outputDirectory + "\\" + outputFileName;
    const int targetCode = FileAndOverwritingInfo(outputPath, overwrite);
    if (targetCode != kTargetValid) return targetCode + kTargetCodeOffset;

    // Always quoted, so that a quote or a trailing backslash in the name cannot split it.
    const ZYLUnicodeString quotedOutputPath = Quoted(outputPath);

    ZYLUnicodeString commandPath;
    if (!GetCommandPath(commandPath)) {
        ZYLBatUtil::PutInLog(LogText::kCommandNotFound);
        return kGeneratorNotFound;
    }

    const ZYLUnicodeString programArgument = QuotedProgram(commandPath);
    const ZYLUnicodeString directoryArgument = DirectoryArgument(*inputPaths);
    const std::size_t kVectorSize = 4;
    std::unique_ptr<const char*[]> argumentVector(new const char*[kVectorSize]);
    argumentVector[0] = programArgument.CastToCharPtr();
    argumentVector[1] = quotedOutputPath.CastToCharPtr();
    argumentVector[2] = directoryArgument.CastToCharPtr();
    argumentVector[3] = nullptr;

    // The log shows the command line exactly as the generator gets it.
    ZYLBatUtil::PutInLog(LogText::kCommandHeader);
    ZYLBatUtil::PutInLog(programArgument);
    ZYLBatUtil::PutInLog(LogText::kBlank);
    ZYLBatUtil::PutInLog(quotedOutputPath);
    ZYLBatUtil::PutInLog(LogText::kBlank);
    ZYLBatUtil::PutInLog(directoryArgument);
    ZYLBatUtil::PutInLog(LogText::kLineBreak);

    const int kWaitForEnd = 1;
    int exitStatus = 0;
    int endingSignal = 0;
    if (ZYLStartProcess(commandPath.CastToCharPtr(), argumentVector.get(), kWaitForEnd, &exitStatus,
                        &endingSignal) != 0) {
        ZYLBatUtil::PutInLog(LogText::kLaunchFailed);
        return kLaunchFailed;
    }
    if (!GeneratorSucceeded(exitStatus, endingSignal, outputPath)) {
        ZYLBatUtil::PutInLog(LogText::kCommandFailed);
        return kGeneratorFailed;
    }

    ZYLBatUtil::PutInLog(LogText::kLineBreak);
    ZYLBatUtil::PutInLog(outputPath);
    ZYLBatUtil::PutInLog(LogText::kCreatedSuffix.data());
    return kGenerated;
}
