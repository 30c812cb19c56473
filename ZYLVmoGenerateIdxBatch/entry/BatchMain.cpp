// The batch host's entry: reads the job's parameters, normalises and logs them, compares the input
// directories with the environment's, resolves the output directory and hands the work to the
// generation run. Every outcome folds into 0 (success) or -1.
//
// Fixed texts (entry/EntryTexts.h) go to the log through the C-text form of PutInLog, which
// formats printf-style, so only the table's texts reach it; every value from outside goes through
// the string form.
#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"
#include "entry/BatchParameterReading.h"
#include "entry/EntryTexts.h"
#include "entry/ScratchMode.h"
#include "entry/TrailingSeparators.h"
#include "platform/ZYLBatchHost.h"

namespace {

namespace LogText = ZYLEntry::LogText;

using DirectoryList = std::unique_ptr<ZYLListValZYLUnicodeString>;

// What the state publisher is told.
constexpr int kReachedGeneration = 1;
constexpr int kJobOver = 100;

// Reads PathsNumber and the numbered directories into a new list, logging each step. Null when
// the job must stop; the failure is logged then.
DirectoryList ReadInputDirectories(ZYLIABatchParameters& inputSet) {
    ZYLUnicodeString countText;
    if (!ZYLEntry::ReadBatchParameter(inputSet, "PathsNumber", countText)) {
        ZYLBatUtil::PutInLog(LogText::kNoPathCount);
        return nullptr;
    }
    // A text that does not convert leaves the count at 0.
    int count = 0;
    countText.ConvertToNum(&count, "%d");
    ZYLBatUtil::PutInLog(LogText::kPathCountHeader);
    ZYLBatUtil::PutInLog(countText);
    ZYLBatUtil::PutInLog(LogText::kBlankLine);

    auto directories = std::make_unique<ZYLListValZYLUnicodeString>();
    ZYLBatUtil::PutInLog(LogText::kInputDirectoriesHeader);
    for (int i = 1; i <= count; ++i) {
        ZYLUnicodeString number;
        number.BuildFromNum(i, "%d");
        ZYLUnicodeString directory;
        if (!ZYLEntry::ReadBatchParameter(inputSet, "InputDirectories" + number, directory)) {
            ZYLBatUtil::PutInLog(LogText::kNoInputDirectoryParameter);
            return nullptr;
        }
        ZYLEntry::TrimTrailingSeparators(directory);
        ZYLUnicodeString scratch;
        if (ZYLEntry::GetScratchDirectory(scratch)) {
            directory = ZYLEntry::ScratchInputDirectory(scratch, i);
            ZYLEntry::CreateScratchInputDirectory(scratch, directory);
        }
        directories->Append(directory);
        ZYLBatUtil::PutInLog(directory);
        ZYLBatUtil::PutInLog(ZYLGenerationRun::LogText::kLineBreak);
        // Stop before the counter could pass the largest int.
        if (i == count) break;
    }
    if (directories->Size() < 1) {
        ZYLBatUtil::PutInLog(ZYLGenerationRun::LogText::kNoInputDirectory);
        return nullptr;
    }
    return directories;
}

// Warns when the input directories are not all among those the environment declares, and then
// lists the environment's directories. It never ends the job.
void CompareWithEnvironment(ZYLListValZYLUnicodeString& inputDirectories) {
    ZYLListValZYLUnicodeString* handedOver = nullptr;
    const bool declared = GetEnvironmentPath(&handedOver);
    DirectoryList environment(handedOver);

    bool coherent = false;
    if (declared && environment) {
        coherent = ArePathsCoherent(&inputDirectories, environment.get());
    } else {
        ZYLBatUtil::PutInLog(LogText::kNoEnvironmentPaths);
    }
    if (coherent) return;
    ZYLBatUtil::PutInLog(LogText::kIncoherentEnvironment);
    if (!environment) return;
    ZYLBatUtil::PutInLog(LogText::kEnvironmentPathsHeader);
    // Each directory is one log row, its line break included.
    for (int position = 1; position <= environment->Size(); ++position) {
        ZYLBatUtil::PutInLog((*environment)[position] + ZYLGenerationRun::LogText::kLineBreak);
    }
}

// The output directory as the output set gives it, "default" resolved through the knowledge
// services and replaced by the scratch directory in scratch mode. False when the job must stop;
// the failure is logged then.
bool ReadOutputDirectory(ZYLIABatchParameters& outputSet, ZYLUnicodeString& outputDirectory) {
    if (!ZYLEntry::ReadBatchParameter(outputSet, "OutputDirectory", outputDirectory)) {
        ZYLBatUtil::PutInLog(LogText::kNoOutputDirectory);
        return false;
    }
    // Compared as received: "default\" names a directory.
    if (outputDirectory == "default" && !ComputeDefaultOutputPath(outputDirectory)) {
        ZYLBatUtil::PutInLog(LogText::kNoOutputDirectory);
        return false;
    }
    ZYLUnicodeString scratch;
    if (ZYLEntry::GetScratchDirectory(scratch)) outputDirectory = scratch;
    return true;
}

}  // namespace

int batchmain() {
    ZYLBatStatePub* statePublisher = ZYLBatStatePub::GetStatePub();
    if (statePublisher == nullptr) return -1;

    ZYLIABatch* batch = GetBatchAccess();
    if (batch == nullptr) {
        statePublisher->PublishState(kJobOver);
        ZYLBatUtil::PutInLog(LogText::kNoCurrentBatch);
        return -1;
    }

    ZYLIABatchParameters* inputSet = nullptr;
    if (batch->GetInputParameters(&inputSet) < 0 || inputSet == nullptr) {
        statePublisher->PublishState(kJobOver);
        ZYLBatUtil::PutInLog(LogText::kNoInputParameters);
        return -1;
    }

    DirectoryList inputDirectories = ReadInputDirectories(*inputSet);
    if (!inputDirectories) return -1;

    CompareWithEnvironment(*inputDirectories);
    ZYLBatUtil::PutInLog(LogText::kSectionEnd);

    ZYLUnicodeString overwriteText;
    if (!ZYLEntry::ReadBatchParameter(*inputSet, "InputOverwrite", overwriteText)) {
        ZYLBatUtil::PutInLog(LogText::kNoOverwriting);
        return -1;
    }

    ZYLIABatchParameters* outputSet = nullptr;
    if (batch->GetOutputParameters(&outputSet) < 0 || outputSet == nullptr) {
        statePublisher->PublishState(kJobOver);
        ZYLBatUtil::PutInLog(LogText::kNoOutputParameters);
        return -1;
    }

    ZYLUnicodeString outputDirectory;
    if (!ReadOutputDirectory(*outputSet, outputDirectory)) return -1;

    ZYLUnicodeString outputFileName;
    if (!ZYLEntry::ReadBatchParameter(*outputSet, "OutputFilename", outputFileName)) {
        ZYLBatUtil::PutInLog(LogText::kNoOutputFileName);
        return -1;
    }
    if (outputFileName.GetLengthInChar() == 0) {
        ZYLBatUtil::PutInLog(ZYLGenerationRun::LogText::kOutputFileNameEmpty);
        return -1;
    }

    statePublisher->PublishState(kReachedGeneration);
    ZYLEntry::TrimTrailingSeparators(outputDirectory);
    ZYLBatUtil::PutInLog(LogText::kOutputFileHeader);
    ZYLBatUtil::PutInLog(outputDirectory);
    ZYLBatUtil::PutInLog(LogText::kSeparator);
    ZYLBatUtil::PutInLog(outputFileName);
    ZYLBatUtil::PutInLog(LogText::kOutputFileEnd.data());

    const int code = ZYLVmoGenerateIdxBatchMain(inputDirectories.get(), overwriteText == "1",
                                                outputDirectory, outputFileName);
    inputDirectories.reset();
    statePublisher->PublishState(kJobOver);
    // Every failure of the run, "the generator failed" included, is a failed job.
    return code == 0 ? 0 : -1;
}
