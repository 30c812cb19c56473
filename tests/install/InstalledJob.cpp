/*
 * Sets up a small indexing job in a scratch directory, runs it through an install root's batch
 * host and checks the results. WriteJob creates the input and predicts the index text; the
 * path-spelling function passed to it shapes the paths in both the job file and the prediction, so
 * they agree for native and Wine spellings alike. ExpectJobRunsFromRoot then runs the host with
 * the loader's tracing on and judges the exit status, the log, the index and the libraries named
 * in the trace.
 */
#include "InstalledJob.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ZYLChildProcess.h"
#include "ZYLIndexHeader.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestSupport.h"

namespace ZYLTest {

namespace fs = std::filesystem;

std::string NativePathText(const fs::path& path) {
    return path.string();
}

std::string WinePathText(const fs::path& path) {
    // Wine's drive Z: is the Unix root.
    std::string text = "Z:" + fs::absolute(path).string();
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

namespace {

// Doubles each backslash for the expected index text: Z:\tmp\tree becomes Z:\\tmp\\tree, while a
// path without backslashes stays unchanged.
std::string IndexValue(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The files of ours that the loader initialised, from its LD_DEBUG=files report.
std::vector<fs::path> LoadedLibrariesOfOurs(const std::string& loaderReport) {
    std::vector<fs::path> libraries;
    std::istringstream lines(loaderReport);
    const std::string marker = "calling init: ";
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        const fs::path file = line.substr(at + marker.size());
        if (file.filename().string().rfind("libZYL", 0) == 0) libraries.push_back(file);
    }
    return libraries;
}

bool IsInside(const fs::path& file, const fs::path& root) {
    const std::string inner = fs::weakly_canonical(file).string();
    // The added slash ends the prefix at a directory boundary: with root /opt/r, the file
    // /opt/r2/lib/x.so does not count as inside. Both paths are made canonical first, so symbolic
    // links and .. do not skew the text comparison.
    const std::string outer = fs::weakly_canonical(root).string() + "/";
    return inner.compare(0, outer.size(), outer) == 0;
}

}  // namespace

JobFiles WriteJob(const fs::path& dir, const PathText& text) {
    const fs::path tree = dir / "tree";
    const fs::path out = dir / "out";
    fs::create_directories(tree / "sub");
    fs::create_directories(out);
    WriteFile(tree / "a.txt", "a\n");
    WriteFile(tree / "sub" / "b.txt", "b\n");

    JobFiles job;
    job.jobFile = dir / "job.ini";
    job.log = dir / "job.log";
    job.index = out / "idx.ZYLNxoIdx";
    WriteFile(job.jobFile, "[input]\nPathsNumber = 1\nInputDirectories1 = " + text(tree) +
                               "\nInputOverwrite = 1\n\n[output]\nOutputDirectory = " + text(out) +
                               "\nOutputFilename = idx\n");
    job.expectedIndex = ZYLTest::kIndexHeaderLine + "directory " + IndexValue(text(tree)) +
                        "\nfile a.txt\nfile sub/b.txt\nend 1 2\n";
    return job;
}

void ExpectJobRunsFromRoot(const fs::path& root, const fs::path& scratch) {
    const JobFiles job = WriteJob(scratch, NativePathText);
    TestEnvironment environment;
    environment.Set("ZYLInstallPath", root.string());
    environment.Set("LD_LIBRARY_PATH", std::nullopt);
    environment.Set("LD_DEBUG", std::string("files"));

    const ProgramRun host = RunProgram(root / "bin" / "ZYLBatch",
                                       {"run", job.jobFile.string(), "--log", job.log.string()});
    // A host that fails early may leave no log; the assertions below then print an empty text
    // instead of reading a file that does not exist.
    const std::string log = fs::exists(job.log) ? ReadFile(job.log) : "";
    ASSERT_EQ(host.exitStatus, 0) << log;
    EXPECT_NE(log.find(root.string() + "\\code\\bin\\ZYLVmoGenerateIdx"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(job.index)) << log;
    EXPECT_EQ(ReadFile(job.index), job.expectedIndex);

    const std::vector<fs::path> loaded = LoadedLibrariesOfOurs(host.err);
    bool platform = false;
    bool jobLibrary = false;
    for (const fs::path& file : loaded) {
        EXPECT_TRUE(IsInside(file, root)) << file << " loaded from outside " << root;
        const std::string name = file.filename().string();
        // Matching only the start of the name also accepts a version suffix, as in
        // libZYLPlatform.so.1.
        platform = platform || name.rfind("libZYLPlatform.so", 0) == 0;
        jobLibrary = jobLibrary || name.rfind("libZYLVmoGenerateIdxBatch.so", 0) == 0;
    }
    // An empty list would pass the loop above without a single check, so both libraries must have
    // been seen.
    EXPECT_TRUE(platform && jobLibrary) << "the loader's report:\n" << host.err;
}

}  // namespace ZYLTest
