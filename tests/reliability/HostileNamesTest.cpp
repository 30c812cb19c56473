// Directories and file names that a shell would take apart or run: nothing is interpreted (a
// "$(touch X)" name creates no X), the generator receives every directory whole, the index lists
// every file, and the log shows the directories as they were asked for. Through batchmain and
// through the ZYLBatch program with a job file, with the real generator. On Windows only the names
// that a Windows file name can hold: no double quote, control character, trailing blank or any of
// < > | * ?.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ReliabilityJob.h"
#include "ZYLChildProcess.h"
#include "ZYLIndexHeader.h"
#include "ZYLWindowsCommandLine.h"

namespace ZYLReliability {
namespace {

// The names a shell must never see: what it would create is named PWNED-<n>.
const std::vector<std::string> kFileNames = {
    "plain",
    "with blank",
    "semi;colon",
    "$(touch PWNED-3)",
    "`touch PWNED-4`",
    "-rf",
    "Ünïcödé 名前",
    "x; touch PWNED-5 #",
#if defined(_WIN32)
    "&& touch PWNED-6 & %PATH%",
#else
    "q\"uote", "new\nline",    "tab\there",          "trailing ",        "&& touch PWNED-6 |",
#endif
};
#if defined(_WIN32)
const char kOutputFileName[] = "idx $(touch PWNED-7) `touch PWNED-8` %PATH% ;&";
#else
const char kOutputFileName[] = "idx $(touch PWNED-7) `touch PWNED-8` \"q\" ;&|";
#endif

// A value as the index writes it: a backslash doubled, control characters as \xHH.
std::string Escaped(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            out += {'\\', 'x', kDigits[c >> 4], kDigits[c & 0xF]};
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

class HostileNames : public RealGeneratorJob {
  protected:
    HostileNames() : m_cwd(m_temp.Path()) {
        const std::string base = ZYLTest::Utf8(m_temp.Path());
#if defined(_WIN32)
        // A Windows name cannot hold the drive's colon: what a shell would make lands in the
        // working directory, which is the tree.
        m_inputs = {
            base + "/with blank",      base + "\\two  blanks, and ! %PATH% %%x ^& ${HOME} $x",
            base + "/semi;colon",      base + "/$(touch PWNED-1)",
            base + "/`touch PWNED-2`",
            "-leading dash",  // relative to the working directory
            base + "/Größe 日本 ñ",    base + "/'single' & (paren) [bracket] {brace} =+,@#~",
        };
#else
        m_inputs = {
            base + "/with blank",
            base + "/two  blanks\tand a tab, and a blank at the end ",
            base + "/dq\"uote and \"quoted\"",
            base + "/semi;colon",
            base + "/$(touch " + base + "/PWNED-1)",
            base + "/`touch " + base + "/PWNED-2`",
            base + "/new\nline",
            "-leading dash",  // relative to the working directory
            base + "/Größe 日本 ñ",
            base + "/'single' & | < > * ? ! %PATH% ${HOME} $x",
        };
#endif
        for (const std::string& input : m_inputs) {
            for (const std::string& name : kFileNames)
                Touch(ZYLTest::FromUtf8(input) / ZYLTest::FromUtf8(name));
        }
    }

    // The index of the inputs, byte for byte.
    std::string ExpectedIndex(const std::vector<std::string>& inputs) const {
        std::vector<std::string> sorted = kFileNames;
        std::sort(sorted.begin(), sorted.end());
        std::string index = ZYLTest::kIndexHeaderLine;
        for (const std::string& input : inputs) {
            index += "directory " + Escaped(input) + "\n";
            for (const std::string& name : sorted) index += "file " + Escaped(name) + "\n";
        }
        return index + "end " + std::to_string(inputs.size()) + " " +
               std::to_string(inputs.size() * kFileNames.size()) + "\n";
    }

    // No file that a shell would have made exists anywhere in the tree.
    void ExpectNoShellRan() const {
        std::set<std::string> made;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_temp.Path())) {
            const std::string name = ZYLTest::Utf8(entry.path().filename());
            // "PWNED-1)" and "PWNED-2`" are parts of the hostile names themselves.
            if (name.rfind("PWNED-", 0) == 0 && name.find_first_of(")`") == std::string::npos) {
                made.insert(name);
            }
        }
        EXPECT_EQ(made, std::set<std::string>{});
    }

    // The input section of the log: every directory on its line as it was asked for.
    static std::string InputSection(const std::vector<std::string>& inputs) {
        return ZYLTest::ExpectedLog::InputSection(std::to_string(inputs.size()), inputs);
    }

    fs::path IndexOf(const std::string& name) const {
        return m_output / ZYLTest::FromUtf8(name + ".ZYLNxoIdx");
    }

    ZYLTest::ScopedWorkingDirectory m_cwd;
    std::vector<std::string> m_inputs;
};

TEST_F(HostileNames, ThroughBatchMainNothingIsInterpretedAndEveryNameArrivesWhole) {
    const JobOutcome outcome = RunBatchMain(JobSetup(m_inputs, false, Output(), kOutputFileName));
    ASSERT_EQ(outcome.answer, 0) << outcome.log;

    ExpectNoShellRan();
    EXPECT_EQ(ZYLTest::ReadFile(IndexOf(kOutputFileName)), ExpectedIndex(m_inputs));

    const std::string outputPath = Output() + "\\" + kOutputFileName;
    EXPECT_NE(outcome.log.find(InputSection(m_inputs)), std::string::npos) << outcome.log;
    EXPECT_NE(outcome.log.find(ZYLTest::ExpectedLog::OutputSection(Output(), kOutputFileName)),
              std::string::npos);
    // The command as logged is the command the generator got: split, it gives every path back.
    const std::string& header = ZYLTest::ExpectedLog::kCommandHeader;
    const std::string success = "\n" + ZYLTest::ExpectedLog::CreatedLines(outputPath);
    const std::size_t start = outcome.log.find(header);
    ASSERT_NE(start, std::string::npos);
    ASSERT_EQ(outcome.log.size() - success.size(), outcome.log.rfind(success)) << outcome.log;
    const std::string command = outcome.log.substr(
        start + header.size(), outcome.log.size() - success.size() - start - header.size());
    std::vector<std::string> expected = {Generator(), outputPath};
    expected.insert(expected.end(), m_inputs.begin(), m_inputs.end());
    EXPECT_EQ(ZYLWindowsCommandLine::Split(command), expected);
}

TEST_F(HostileNames, ThroughTheHostProgramAndAJobFile) {
    // A job file line cannot hold a line feed; every other name goes in double quotes as it is.
    std::vector<std::string> inputs;
    std::copy_if(m_inputs.begin(), m_inputs.end(), std::back_inserter(inputs),
                 [](const std::string& input) { return input.find('\n') == std::string::npos; });
    std::string job = "[input]\nPathsNumber = " + std::to_string(inputs.size()) + "\n";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        job += "InputDirectories" + std::to_string(i + 1) + " = \"" + inputs[i] + "\"\n";
    }
    job += "InputOverwrite = 0\n[output]\nOutputDirectory = \"" + Output() +
           "\"\nOutputFilename = \"" + kOutputFileName + "\"\n";
    const fs::path jobFile = m_temp.Path() / "hostile.job";
    const fs::path log = m_temp.Path() / "hostile.log";
    ZYLTest::WriteFile(jobFile, job);

    const ZYLTest::ProgramRun host =
        ZYLTest::RunProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
                            {"run", ZYLTest::Utf8(jobFile), "--log", ZYLTest::Utf8(log)});
    EXPECT_EQ(host.exitStatus, 0) << host.out << host.err << ZYLTest::ReadFile(log);

    ExpectNoShellRan();
    EXPECT_EQ(ZYLTest::ReadFile(IndexOf(kOutputFileName)), ExpectedIndex(inputs));
    const std::string logText = ZYLTest::ReadFile(log);
    EXPECT_NE(logText.find(InputSection(inputs)), std::string::npos) << logText;
    EXPECT_NE(logText.find(ZYLTest::ExpectedLog::CreatedLines(Output() + "\\" + kOutputFileName)),
              std::string::npos);
}

}  // namespace
}  // namespace ZYLReliability
