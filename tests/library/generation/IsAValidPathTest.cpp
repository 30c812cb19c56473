/*
 * Checks the state number IsAValidPath gives for a path and a wanted kind: 0 for a usable match, 1
 * for a missing path or the wrong kind, 2 for a write-protected match and 3 for an empty path.
 * Tests that need real paths build them in a TempDir of their own, and the socket case is compiled
 * only off Windows.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "GenerationTestFixture.h"
#include "ZYLTestSupport.h"

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace fs = std::filesystem;

namespace {

using ZYLTest::TempDir;

class IsAValidPathTest : public GenerationTest {};

TEST_F(IsAValidPathTest, EmptyPathIsStateThree) {
    EXPECT_EQ(IsAValidPath(ZYLUnicodeString(), false), 3);
    EXPECT_EQ(IsAValidPath(Text(""), true), 3);
}

TEST_F(IsAValidPathTest, StateDependsOnTheRequiredKind) {
    TempDir dir;
    fs::create_directory(dir.Path() / "sub");
    ZYLTest::WriteFile(dir.Path() / "sub" / "file", "x");

    struct Case {
        std::string path;
        bool isFile;
        int state;
    };
    // The tree was made through fs::path but is looked up with backslashes, so on POSIX "sub" and
    // "file" are found only if the backslash counts as a separator.
    const std::vector<Case> cases = {
        {dir.Str(), false, 0},
        {dir.Str(), true, 1},
        {dir.Str() + "\\sub", false, 0},
        {dir.Str() + "\\sub\\file", true, 0},
        {dir.Str() + "\\sub\\file", false, 1},
        {dir.Str() + "\\missing", false, 1},
        {dir.Str() + "\\missing", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.isFile ? " as file" : " as directory"));
        EXPECT_EQ(IsAValidPath(Text(c.path), c.isFile), c.state);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(IsAValidPathTest, WriteProtectedPathsAreStateTwo) {
    TempDir dir;
    const fs::path protectedDir = dir.Path() / "ro";
    const fs::path protectedFile = dir.Path() / "file";
    fs::create_directory(protectedDir);
    ZYLTest::WriteFile(protectedFile, "x");
    ZYLTest::MakeReadOnly(protectedDir);
    ZYLTest::MakeReadOnly(protectedFile);

    // Root ignores write bits on POSIX, hence the unprivileged run. Both states come back as one
    // string: "22" where kReadOnlyProtectsDirectories is true, else "02".
    const std::string states = ZYLTest::RunUnprivileged([&] {
        return std::to_string(IsAValidPath(Text(ZYLTest::Utf8(protectedDir)), false)) +
               std::to_string(IsAValidPath(Text(ZYLTest::Utf8(protectedFile)), true));
    });
    EXPECT_EQ(states, std::string(kReadOnlyProtectsDirectories ? "2" : "0") + "2");
}

#if !defined(_WIN32)
// A socket's type bits hold both the directory and the regular-file bit; it is neither.
TEST_F(IsAValidPathTest, SocketIsNeitherDirectoryNorFile) {
    TempDir dir;
    const std::string socketPath = dir.Str() + "/sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the copy below takes size() + 1 bytes to include the terminating
    // null.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // On Linux the socket type 0140000 contains 0040000 (directory) and 0100000 (regular file), so
    // testing a single bit would wrongly match.
    EXPECT_EQ(IsAValidPath(Text(socketPath), false), 1);
    EXPECT_EQ(IsAValidPath(Text(socketPath), true), 1);
    ::close(fd);
}
#endif

}  // namespace
