// The foundation's system functions: environment, file status, access checks, directory creation.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <string>

#include "ZYLTestSupport.h"
#include "platform/ZYLFoundation.h"

namespace {

using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;

constexpr unsigned kDirectory = 0x4000;
constexpr unsigned kRegularFile = 0x8000;

unsigned FileKind(const std::string& path) {
    ZYLStatRecord info{};
    if (ZYLGetFileInfo(path.c_str(), &info) != 0) return 0;
    return static_cast<unsigned>(info.st_mode) & 0xF000u;
}

// The environment contract, stated once for both backends; the rows where the systems differ.
struct SystemRow {
    // Windows compares variable names without regard to case.
    bool namesIgnoreCase;
};
#if defined(_WIN32)
constexpr SystemRow kSystem{true};
#else
constexpr SystemRow kSystem{false};
#endif

const char kUnicodeValue[] = "Wert-\xc3\xbc-\xe7\x9b\xae\xe5\xbd\x95";  // Wert-ü-目录

// An empty value is a set variable on every system. On Windows SetEnvironmentVariableW with ""
// (what a host's own environment change does) keeps "NAME=" in the process's block, and the
// backend reads that block, so the variable is there with an empty value; only the C runtime's
// _putenv("NAME=") and cmd's "set NAME=" remove it, and the platform uses neither.
TEST(EnvironmentTest, GetEnvAnswersSetVariablesOnly) {
    ScopedEnv set("ZYL_PLATFORM_TEST_VAR", std::string(kUnicodeValue));
    ScopedEnv empty("ZYL_PLATFORM_TEST_EMPTY", std::string());
    ScopedEnv unset("ZYL_PLATFORM_TEST_UNSET", std::nullopt);
    ASSERT_NE(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR"), nullptr);
    EXPECT_STREQ(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR"), kUnicodeValue);
    ASSERT_NE(ZYLGetEnv("ZYL_PLATFORM_TEST_EMPTY"), nullptr);
    EXPECT_STREQ(ZYLGetEnv("ZYL_PLATFORM_TEST_EMPTY"), "");
    EXPECT_EQ(ZYLGetEnv("ZYL_PLATFORM_TEST_UNSET"), nullptr);
    EXPECT_EQ(ZYLGetEnv(nullptr), nullptr);

    const char* otherCase = ZYLGetEnv("zyl_platform_test_var");
    EXPECT_EQ(otherCase != nullptr, kSystem.namesIgnoreCase);
    if (otherCase) {
        EXPECT_STREQ(otherCase, kUnicodeValue);
    }
}

TEST(EnvironmentTest, GetEnvValueHandsOverACopy) {
    ScopedEnv set("ZYL_PLATFORM_TEST_VAR", std::string("C:\\a;D:\\b"));
    ScopedEnv empty("ZYL_PLATFORM_TEST_EMPTY", std::string());
    ScopedEnv unset("ZYL_PLATFORM_TEST_UNSET", std::nullopt);

    char* value = nullptr;
    ASSERT_EQ(ZYLGetEnvValue("ZYL_PLATFORM_TEST_VAR", &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "C:\\a;D:\\b");
    value[0] = 'X';  // the copy is the caller's, not the environment
    EXPECT_STREQ(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR"), "C:\\a;D:\\b");
    std::free(value);

    char* emptyCopy = nullptr;
    ASSERT_EQ(ZYLGetEnvValue("ZYL_PLATFORM_TEST_EMPTY", &emptyCopy), 0);
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_STREQ(emptyCopy, "");
    std::free(emptyCopy);

    char* missing = nullptr;
    EXPECT_NE(ZYLGetEnvValue("ZYL_PLATFORM_TEST_UNSET", &missing), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(ZYLGetEnvValue(nullptr, &missing), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(ZYLGetEnvValue("ZYL_PLATFORM_TEST_VAR", nullptr), 0);
}

// The text handed out stays valid while its value is unchanged, and follows a change made behind
// the platform's back, a long value included.
TEST(EnvironmentTest, GetEnvFollowsChangesAndKeepsTheTextOfAnUnchangedValue) {
    ScopedEnv set("ZYL_PLATFORM_TEST_VAR", std::string("first"));
    const char* first = ZYLGetEnv("ZYL_PLATFORM_TEST_VAR");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR"), first);
    ScopedEnv other("ZYL_PLATFORM_TEST_OTHER", std::string("other"));
    EXPECT_STREQ(ZYLGetEnv("ZYL_PLATFORM_TEST_OTHER"), "other");
    EXPECT_STREQ(first, "first");

    const std::string longValue(5000, 'v');
    ZYLTest::SetEnv("ZYL_PLATFORM_TEST_VAR", longValue);
    ASSERT_NE(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR"), nullptr);
    EXPECT_EQ(std::string(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR")), longValue);
    ZYLTest::SetEnv("ZYL_PLATFORM_TEST_VAR", std::nullopt);
    EXPECT_EQ(ZYLGetEnv("ZYL_PLATFORM_TEST_VAR"), nullptr);
}

TEST(FileSystemTest, FileInfoTellsDirectoriesFromFiles) {
    TempDir dir;
    ZYLTest::WriteFile(dir.Path() / "index.ZYLNxoIdx", "x");
    EXPECT_EQ(FileKind(dir.Str()), kDirectory);
    EXPECT_EQ(FileKind(dir.Str() + "/index.ZYLNxoIdx"), kRegularFile);
    EXPECT_EQ(FileKind(dir.Str() + "\\index.ZYLNxoIdx"), kRegularFile);  // a backslash separates
    ZYLStatRecord info{};
    EXPECT_NE(ZYLGetFileInfo((dir.Str() + "/missing").c_str(), &info), 0);
    EXPECT_NE(ZYLGetFileInfo(nullptr, &info), 0);
    EXPECT_NE(ZYLGetFileInfo(dir.Str().c_str(), nullptr), 0);
}

TEST(FileSystemTest, FileAccessChecksExistenceAndWriting) {
    TempDir dir;
    const std::string file = dir.Str() + "\\file";
    ZYLTest::WriteFile(dir.Path() / "file", "x");
    EXPECT_EQ(ZYLFileAccess(dir.Str().c_str(), 0), 0);
    EXPECT_EQ(ZYLFileAccess(dir.Str().c_str(), 2), 0);
    EXPECT_EQ(ZYLFileAccess(file.c_str(), 0), 0);
    EXPECT_EQ(ZYLFileAccess(file.c_str(), 2), 0);
    EXPECT_NE(ZYLFileAccess((dir.Str() + "/missing").c_str(), 0), 0);
    EXPECT_NE(ZYLFileAccess((dir.Str() + "/missing").c_str(), 2), 0);
    EXPECT_NE(ZYLFileAccess(nullptr, 0), 0);
    EXPECT_NE(ZYLFileAccess(file.c_str(), 1), 0);  // not a mode of the check
}

TEST(FileSystemTest, FileAccessRefusesWritingToWriteProtectedTargets) {
    TempDir dir;
    ZYLTest::WriteFile(dir.Path() / "file", "x");
    ZYLTest::MakeReadOnly(dir.Path() / "file");
    const std::string file = dir.Str() + "/file";
    std::string answer = ZYLTest::RunUnprivileged([&] {
        return std::to_string(ZYLFileAccess(file.c_str(), 0) == 0) +
               std::to_string(ZYLFileAccess(file.c_str(), 2) == 0);
    });
    EXPECT_EQ(answer, "10");  // exists, not writable
#if !defined(_WIN32)  // on Windows the read-only attribute of a directory does not protect it
    ZYLTest::MakeReadOnly(dir.Path());
    answer = ZYLTest::RunUnprivileged(
        [&] { return std::to_string(ZYLFileAccess(dir.Str().c_str(), 2) == 0); });
    EXPECT_EQ(answer, "0");
    ZYLTest::MakeWritable(dir.Path());
#endif
}

TEST(FileSystemTest, CreateDirectoryMakesMissingParents) {
    TempDir dir;
    const std::string deep = dir.Str() + "/a/b/c";
    EXPECT_EQ(ZYLCreateDirectory(deep.c_str()), 0);
    EXPECT_EQ(FileKind(deep), kDirectory);
    EXPECT_EQ(ZYLCreateDirectory(deep.c_str()), 0);  // an existing directory is success
    EXPECT_EQ(ZYLCreateDirectory((dir.Str() + "/a/b/").c_str()), 0);

    // Backslashes separate, doubled separators are one.
    EXPECT_EQ(ZYLCreateDirectory((dir.Str() + "\\x\\\\y\\").c_str()), 0);
    EXPECT_EQ(FileKind(dir.Str() + "/x/y"), kDirectory);

    // Each failure is -1 with the same errno on every system.
    ZYLTest::WriteFile(dir.Path() / "file", "x");
    const std::string file = dir.Str() + "/file";
    const std::string underFile = dir.Str() + "/file/sub";
    const std::pair<const char*, int> failures[] = {
        {file.c_str(), ENOTDIR}, {underFile.c_str(), ENOTDIR}, {"", EINVAL}, {nullptr, EINVAL}};
    for (const auto& [path, error] : failures) {
        SCOPED_TRACE(path ? path : "null");
        errno = 0;
        EXPECT_EQ(ZYLCreateDirectory(path), -1);
        EXPECT_EQ(errno, error);
    }
}

#if !defined(_WIN32)
TEST(FileSystemTest, CreateDirectoryFailsUnderAWriteProtectedParent) {
    TempDir dir;
    ZYLTest::MakeReadOnly(dir.Path());
    const std::string target = dir.Str() + "/new/sub";
    const std::string answer = ZYLTest::RunUnprivileged([&] {
        const int created = ZYLCreateDirectory(target.c_str());
        return std::to_string(created) + " " + std::strerror(errno);
    });
    EXPECT_EQ(answer, std::string("-1 ") + std::strerror(EACCES));
    EXPECT_EQ(FileKind(dir.Str() + "/new"), 0u);
    ZYLTest::MakeWritable(dir.Path());
}
#endif

}  // namespace
