// cmake --install into a fresh prefix: the prefix is an install root that runs a job, also after
// it was moved; another project finds the library through the CMake package or pkg-config.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "InstalledJob.h"
#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ProgramRun;
using ZYLTest::RunProgram;

ProgramRun CMake(const std::vector<std::string>& args) {
    return RunProgram(ZYL_CMAKE_COMMAND, args);
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

class Install : public ::testing::Test {
  protected:
    // Installs the build into dir/name and answers the prefix.
    fs::path InstallInto(const std::string& name) {
        const fs::path prefix = m_dir.Path() / name;
        const ProgramRun install = CMake(
            {"--install", ZYL_BUILD_DIR, "--prefix", prefix.string(), "--config", ZYL_CONFIG});
        EXPECT_EQ(install.exitStatus, 0) << install.out << install.err;
        return prefix;
    }
    ZYLTest::TempDir m_dir;
};

TEST_F(Install, LaysOutAnInstallRoot) {
    const fs::path prefix = InstallInto("prefix");
    const fs::path lib = prefix / ZYL_INSTALL_LIBDIR;
    const fs::path include = prefix / "include" / "ZYLVmoGenerateIdxBatch";
    const fs::path doc = prefix / "share" / "doc" / "ZYLVmoGenerateIdxBatch";
    for (const fs::path& file :
         {prefix / "bin" / "ZYLBatch", prefix / "bin" / "ZYLVmoGenerateIdx",
          prefix / "code" / "bin" / "ZYLVmoGenerateIdx.exe", lib / ZYL_JOB_LIBRARY_FILE_NAME,
          lib / ZYL_PLATFORM_LIBRARY_FILE_NAME, include / "ZYLVmoGenerateIdxBatch.h",
          include / "platform" / "ZYLUnicodeString.h", include / "platform" / "ZYLBatchHost.h",
          lib / "cmake" / "ZYLVmoGenerateIdxBatch" / "ZYLVmoGenerateIdxBatchConfig.cmake",
          lib / "pkgconfig" / "ZYLVmoGenerateIdxBatch.pc", doc / "README.md", doc / "HOST.md",
          doc / "INSTALL.md", prefix / "share" / "man" / "man1" / "ZYLBatch.1",
          prefix / "share" / "man" / "man1" / "ZYLVmoGenerateIdx.1"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    EXPECT_FALSE(fs::exists(prefix / "include" / "platform"));
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        EXPECT_EQ(entry.path().filename().string().find("Static"), std::string::npos)
            << "a white-box copy was installed: " << entry.path();
    }
}

// The doc folder is flat: a page names another by its file name beside it, never by the
// sources' docs/ folder, and the README says first that its build commands belong to the sources.
TEST_F(Install, TheInstalledPagesLinkToEachOtherInTheirFolder) {
    const fs::path doc = InstallInto("prefix") / "share" / "doc" / "ZYLVmoGenerateIdxBatch";
    const std::regex link(R"(\]\(([^)#][^)]*)\))");
    const std::regex sourcePath(R"(docs/[A-Za-z_]+\.md)");
    size_t links = 0;
    for (const auto& entry : fs::directory_iterator(doc)) {
        const std::string page = ZYLTest::ReadFile(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        std::smatch found;
        EXPECT_FALSE(std::regex_search(page, found, sourcePath)) << found.str();
        for (auto it = std::sregex_iterator(page.begin(), page.end(), link);
             it != std::sregex_iterator(); ++it, ++links) {
            EXPECT_TRUE(fs::is_regular_file(doc / (*it)[1].str())) << (*it)[0];
        }
    }
    EXPECT_GT(links, 10u);  // README.md's list of the pages alone has seven
    const std::string readme = ZYLTest::ReadFile(doc / "README.md");
    const size_t note =
        readme.find("> This is the README of the sources, installed with the programs.");
    EXPECT_LT(note, readme.find("cmake --workflow")) << readme.substr(0, 300);
}

// The directories an installed ELF file names for its libraries (RUNPATH or RPATH), as given.
std::vector<std::string> LibrarySearchPath(const fs::path& file) {
    const ProgramRun dynamic = RunProgram(ZYL_READELF, {"-d", file.string()});
    EXPECT_EQ(dynamic.exitStatus, 0) << file << dynamic.err;
    std::vector<std::string> directories;
    std::istringstream lines(dynamic.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(RUNPATH)") == std::string::npos &&
            line.find("(RPATH)") == std::string::npos) {
            continue;
        }
        const std::size_t open = line.find('[');
        const std::size_t close = line.rfind(']');
        std::istringstream entries(line.substr(open + 1, close - open - 1));
        for (std::string entry; std::getline(entries, entry, ':');) directories.push_back(entry);
    }
    return directories;
}

bool IsElfFile(const fs::path& file) {
    return ZYLTest::ReadFile(file).rfind(std::string(1, '\x7F') + "ELF", 0) == 0;
}

// A directory that a file searches for libraries runs whatever library is planted there: each one
// is the install's own, by $ORIGIN, and the generator, which links no library of ours, has none.
TEST_F(Install, NoInstalledFileSearchesADirectoryThePackageDoesNotOwn) {
    if (std::string(ZYL_READELF).empty()) GTEST_SKIP() << "no readelf found to read the files";
    const fs::path prefix = fs::canonical(InstallInto("prefix"));
    std::size_t elfFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (!entry.is_regular_file() || entry.is_symlink() || !IsElfFile(entry.path())) continue;
        ++elfFiles;
        const std::string origin = entry.path().parent_path().string();
        for (const std::string& directory : LibrarySearchPath(entry.path())) {
            SCOPED_TRACE(entry.path().string() + ": " + directory);
            ASSERT_EQ(directory.rfind("$ORIGIN", 0), 0u) << "not relative to the file";
            const fs::path searched = fs::weakly_canonical(origin + directory.substr(7));
            EXPECT_TRUE(fs::is_directory(searched)) << "the install makes no " << searched;
            const std::string text = searched.string() + "/";
            EXPECT_EQ(text.rfind(prefix.string() + "/", 0), 0u) << searched << " is outside";
        }
    }
    EXPECT_GE(elfFiles, 4u);  // the two programs, the generator's copy and the libraries
    for (const fs::path& generator : {prefix / "bin" / "ZYLVmoGenerateIdx",
                                      prefix / "code" / "bin" / "ZYLVmoGenerateIdx.exe"}) {
        EXPECT_EQ(LibrarySearchPath(generator), std::vector<std::string>{}) << generator;
    }
}

TEST_F(Install, AMovedInstallRootRunsAJobWithOnlyZYLInstallPath) {
    const fs::path installed = InstallInto("prefix");
    // A blank in the new place: the generator's path then needs its quotes.
    const fs::path moved = m_dir.Path() / "moved root";
    fs::rename(installed, moved);
    ZYLTest::ExpectJobRunsFromRoot(moved, m_dir.Path());
}

TEST_F(Install, AnotherProjectFindsThePackageAndLinksTheLibrary) {
    // Moved after the install: the package finds its files from its own place.
    const fs::path prefix = m_dir.Path() / "moved";
    fs::rename(InstallInto("prefix"), prefix);
    const fs::path build = m_dir.Path() / "consumer-build";
    std::vector<std::string> configure{
        "-S", ZYL_CONSUMER_SOURCE_DIR, "-B", build.string(), "-G", ZYL_CMAKE_GENERATOR,
        "-DCMAKE_PREFIX_PATH=" + prefix.string(), "-DCMAKE_CXX_COMPILER=" ZYL_CXX_COMPILER,
        "-DCMAKE_BUILD_TYPE=" ZYL_CONFIG,
        // The sanitizer build's libraries need the same runtime.
        "-DCMAKE_CXX_FLAGS=" ZYL_CONSUMER_CXX_FLAGS};
    if (!std::string(ZYL_MAKE_PROGRAM).empty()) {
        configure.push_back("-DCMAKE_MAKE_PROGRAM=" ZYL_MAKE_PROGRAM);
    }
    const ProgramRun configured = CMake(configure);
    ASSERT_EQ(configured.exitStatus, 0) << configured.out << configured.err;
    const ProgramRun built = CMake({"--build", build.string()});
    ASSERT_EQ(built.exitStatus, 0) << built.out << built.err;

    const ProgramRun consumer = RunProgram(build / "consumer", {});
    EXPECT_EQ(consumer.exitStatus, 0) << consumer.err;
    EXPECT_EQ(consumer.out, "marker 1, empty path state 3\n");

    // batchmainQST answers 1 for a wrong argument count: the library was found and called.
    const ProgramRun host = RunProgram(prefix / "bin" / "ZYLBatch", {"qst", "one"});
    EXPECT_EQ(host.exitStatus, 1) << host.err;
    EXPECT_EQ(host.err.rfind("ZYLBatch: qst: takes three ARGs, 1 given", 0), 0u) << host.err;
}

TEST_F(Install, PkgConfigGivesTheFlagsThatBuildAProgramOfTheLibrary) {
    if (std::string(ZYL_PKG_CONFIG).empty()) GTEST_SKIP() << "pkg-config is not installed";
    // Moved after the install: the .pc file finds the prefix from its own place.
    const fs::path prefix = m_dir.Path() / "moved";
    fs::rename(InstallInto("prefix"), prefix);
    ZYLTest::ScopedEnv path("PKG_CONFIG_PATH",
                            (prefix / ZYL_INSTALL_LIBDIR / "pkgconfig").string());
    ZYLTest::ScopedEnv noSystem("PKG_CONFIG_LIBDIR", std::string());
    const ProgramRun flags =
        RunProgram(ZYL_PKG_CONFIG, {"--cflags", "--libs", "ZYLVmoGenerateIdxBatch"});
    ASSERT_EQ(flags.exitStatus, 0) << flags.err;

    const fs::path program = m_dir.Path() / "consumer";
    std::vector<std::string> compile{"-std=c++17", ZYL_CONSUMER_SOURCE_DIR "/main.cpp", "-o",
                                     program.string()};
    for (const std::string& word : Words(ZYL_CONSUMER_CXX_FLAGS)) compile.push_back(word);
    for (const std::string& word : Words(flags.out)) compile.push_back(word);
    compile.push_back("-Wl,-rpath," + (prefix / ZYL_INSTALL_LIBDIR).string());
    const ProgramRun compiled = RunProgram(ZYL_CXX_COMPILER, compile);
    ASSERT_EQ(compiled.exitStatus, 0) << flags.out << "\n" << compiled.err;

    const ProgramRun consumer = RunProgram(program, {});
    EXPECT_EQ(consumer.exitStatus, 0) << consumer.err;
    EXPECT_EQ(consumer.out, "marker 1, empty path state 3\n");
}

}  // namespace
