// The batch log's texts as a job writes them, built in one place for every test that expects them.
// Written out here rather than taken from the library's tables, so that a changed text fails.
#pragma once

#include <string>
#include <vector>

namespace ZYLTest {

namespace ExpectedLog {

inline const std::string kCountHeader = "Number of paths to scan :\n";
inline const std::string kInputHeader = "Input directories :\n";
inline const std::string kSectionEnd = "\n--------------------------\n";
inline const std::string kOutputHeader = "Output file : \n";
inline const std::string kCommandHeader = "\nCommand to execute :\n";
inline const std::string kCreatedSuffix = ".ZYLNxoIdx has been successfully created\n";
inline const std::string kCommandFailed = "ERROR : The command has failed\n";

// The count as the job received it, then each input directory on a line of its own.
inline std::string InputSection(const std::string& countText,
                                const std::vector<std::string>& directories) {
    std::string text = kCountHeader + countText + "\n\n" + kInputHeader;
    for (const std::string& directory : directories) text += directory + "\n";
    return text;
}

// The index that the job is about to make: the directory and the name joined with a backslash.
inline std::string OutputSection(const std::string& directory, const std::string& fileName) {
    return kOutputHeader + directory + "\\" + fileName + ".ZYLNxoIdx\n";
}

// A job over one input directory that the environment declares, up to the generation run.
inline std::string BeforeTheRun(const std::string& input, const std::string& outputDirectory,
                                const std::string& outputFileName = "idx") {
    return InputSection("1", {input}) + kSectionEnd +
           OutputSection(outputDirectory, outputFileName);
}

// The command as the generator gets it: program, output path and directories as they are quoted.
inline std::string CommandLines(const std::string& program, const std::string& quotedOutput,
                                const std::string& directoryArgument) {
    return kCommandHeader + program + " " + quotedOutput + " " + directoryArgument + "\n";
}

// After a generator that left its index.
inline std::string CreatedLines(const std::string& outputPath) {
    return "\n" + outputPath + kCreatedSuffix;
}

// A successful run over ordinary paths (no blanks or quotes): the output path quoted, the
// directories as they are.
inline std::string GenerationSuccess(const std::string& generatorPath,
                                     const std::string& outputPath,
                                     const std::vector<std::string>& directories) {
    std::string joined;
    for (const std::string& directory : directories) {
        if (!joined.empty()) joined += " ";
        joined += directory;
    }
    return CommandLines(generatorPath, "\"" + outputPath + "\"", joined) + CreatedLines(outputPath);
}

}  // namespace ExpectedLog

}  // namespace ZYLTest
