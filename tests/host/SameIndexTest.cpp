// When two jobs of a run write one index file: judged by what the system will open (the directory
// by its identity, the name as its file system compares names), not by the text of the paths.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <cstdint>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"
#include "runner/FileKeys.h"
#include "runner/IndexPath.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::TempDir;
using ZYLTest::Utf8;

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// What a row needs beyond the plain tree.
// rootFiles: the row's paths name files in "/" itself and stand as they are; POSIX only, since
// "//" begins a network name on Windows.
enum class Needs { nothing, rootFiles, links, unreadable, bindMount, fatMount, casefoldMount };

// The tree every row names its two index files in:
//   real/sub/, link -> real/sub, dangling -> out/new (not there), danglingAbsolute -> the same by
//   its absolute path, out/x/, Out/, locked/ (mode 311)
//   and the empty bind/ and mnt/ for the mounts.
void MakeTree(const fs::path& root) {
    for (const char* directory : {"real/sub", "out/x", "Out", "bind", "mnt"}) {
        fs::create_directories(root / directory);
    }
    if (kWindows) return;
    fs::create_directory_symlink("real/sub", root / "link");
    // A link to a directory that a job may make during the run.
    fs::create_directory_symlink("out/new", root / "dangling");
    fs::create_directory_symlink(root / "out/new", root / "danglingAbsolute");
    // A directory that may be searched but not read: its flags cannot be asked.
    fs::create_directory(root / "locked");
    fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::owner_exec |
                                         fs::perms::group_exec | fs::perms::others_exec);
}

bool Shared(const fs::path& root, const std::string& first, const std::string& second) {
    const std::string base = first[0] == '/' ? "" : Utf8(root) + "/";
    return ZYLBatch::FindSharedIndex({base + first + ".ZYLNxoIdx", base + second + ".ZYLNxoIdx"})
        .has_value();
}

#if !defined(_WIN32)
bool WriteText(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool written = write(file, text.data(), text.size()) == ssize_t(text.size());
    close(file);
    return written;
}

std::string Failed(const std::string& what) {
    return "cannot " + what + ": " + std::strerror(errno);
}

// A mount namespace of this process's own, its mounts private so that none is seen outside; in a
// user namespace of its own where this user may not make one otherwise. Empty when done, or why
// not.
std::string EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string uid = std::to_string(getuid());
        const std::string gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return Failed(
                       "make a mount namespace (unshare(CLONE_NEWNS), as a user with "
                       "CLONE_NEWUSER)") +
                   ": needs root, or user namespaces";
        }
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + uid + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + gid + " 1")) {
            return Failed("map the user into its namespace (/proc/self/uid_map)") +
                   ": needs root, or user namespaces";
        }
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // In a chroot "/" is no mount point of its own, and the call answers EINVAL.
        return Failed("make the mounts private (mount --make-rprivate /)") +
               ": needs a mount namespace whose / is a mount point, not a chroot";
    }
    return "";
}

// The FAT image at image on a free loop device, mounted at directory; the device goes when the
// mount does. Empty when mounted, or why not.
std::string MountFat(const fs::path& image, const fs::path& directory) {
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) return Failed("open /dev/loop-control") + ": needs root and loop devices";
    const int number = ioctl(control, LOOP_CTL_GET_FREE);
    close(control);
    if (number < 0) return Failed("get a free loop device");
    const std::string device = "/dev/loop" + std::to_string(number);
    const int loop = open(device.c_str(), O_RDWR | O_CLOEXEC);
    const int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (loop < 0 || backing < 0) return Failed("open " + device + " and the image");
    loop_config config{};
    config.fd = static_cast<__u32>(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    // LOOP_CONFIGURE came with Linux 5.8; before it, the two steps it replaces.
    loop_info64 status{};
    status.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(loop, LOOP_CONFIGURE, &config) != 0 &&
        (ioctl(loop, LOOP_SET_FD, backing) != 0 || ioctl(loop, LOOP_SET_STATUS64, &status) != 0)) {
        return Failed("attach the image to " + device);
    }
    const bool mounted = mount(device.c_str(), directory.c_str(), "vfat", 0, nullptr) == 0;
    const std::string cause = mounted ? "" : Failed("mount the vfat image");
    close(backing);
    close(loop);
    return cause;
}

// Why a vfat image cannot be made here, or empty when root/fat.img is one.
std::string MakeFatImage(const fs::path& root) {
    if (ZYLTest::ReadFile("/proc/filesystems").find("\tvfat\n") == std::string::npos) {
        return "the kernel has no vfat";
    }
    fs::path mkfs;
    for (const char* candidate : {"/usr/sbin/mkfs.vfat", "/sbin/mkfs.vfat", "/usr/bin/mkfs.vfat"}) {
        if (fs::exists(candidate)) mkfs = candidate;
    }
    if (mkfs.empty()) return "mkfs.vfat is not installed (dosfstools)";
    const fs::path image = root / "fat.img";
    ZYLTest::WriteFile(image, "");
    fs::resize_file(image, std::uintmax_t{4} << 20);
    const ZYLTest::ProgramRun made = ZYLTest::RunProgram(mkfs, {Utf8(image)});
    if (made.exitStatus != 0) return "mkfs.vfat failed: " + made.err;
    return "";
}

// A tmpfs that compares names without case at mnt/, with its directory Out/ made a casefold one.
// Empty when made, or why not.
std::string MountCasefoldTmpfs(const fs::path& directory) {
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, "casefold") != 0) {
        return Failed("mount a tmpfs with casefold (mount -t tmpfs -o casefold)") +
               ": needs a kernel whose tmpfs has casefold (Linux 6.13 or later, built with "
               "CONFIG_UNICODE)";
    }
    const fs::path out = directory / "Out";
    if (mkdir(out.c_str(), 0755) != 0) return Failed("make mnt/Out");
    const int descriptor = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    const bool made = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_CASEFOLD_FL, ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    const std::string cause = made ? "" : Failed("make mnt/Out a casefold directory");
    if (descriptor >= 0) close(descriptor);
    return cause;
}

// The row's mount, in this process's own mount namespace. Empty when made, or why not.
std::string Mount(const fs::path& root, Needs needs) {
    if (needs == Needs::bindMount) {
        const bool bound =
            mount((root / "real").c_str(), (root / "bind").c_str(), nullptr, MS_BIND, nullptr) == 0;
        return bound ? "" : Failed("bind-mount real on bind (mount --bind)");
    }
    if (needs == Needs::casefoldMount) return MountCasefoldTmpfs(root / "mnt");
    std::string cause = MountFat(root / "fat.img", root / "mnt");
    if (cause.empty() && mkdir((root / "mnt/Out").c_str(), 0755) != 0) {
        cause = Failed("make mnt/Out");
    }
    return cause;
}

// Answers "shared" or "apart" for the row's two paths, from a child process in a mount namespace
// of its own with the row's mount in it, or why the mount could not be made.
std::string SharedInOwnMounts(const fs::path& root, Needs needs, const std::string& first,
                              const std::string& second) {
    int channel[2];
    if (pipe(channel) != 0) return Failed("make a pipe");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return Failed("fork");
    if (child == 0) {
        close(channel[0]);
        std::string answer = EnterOwnMountNamespace();
        if (answer.empty()) answer = Mount(root, needs);
        if (answer.empty()) answer = Shared(root, first, second) ? "shared" : "apart";
        const bool written =
            write(channel[1], answer.data(), answer.size()) == ssize_t(answer.size());
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    std::string answer;
    char buffer[512];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer.empty() ? "the child gave no answer, status " + std::to_string(status) : answer;
}
#endif

// A row: two index paths under the tree's root, as the job writes them, and whether the system
// opens one file for both.
struct Row {
    const char* name;
    Needs needs;
    const char* first;
    const char* second;
    bool shared;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.first << " and " << row.second;
}

const Row kRows[] = {
    {"TwoNamesInOneDirectory", Needs::nothing, "out\\a", "out\\b", false},
    {"BackslashAndSlashAlike", Needs::nothing, "out\\a", "out/a", true},
    {"DotAndDotDotThroughADirectoryThatExists", Needs::nothing, "out/./x/..\\a", "out\\a", true},
    {"OneMissingDirectoryByOneText", Needs::nothing, "missing\\a", "missing/.\\a", true},
    // Every spelling of the root is the root; nothing is written, so "/" need not be writable.
    {"TheRootAndTwoSlashes", Needs::rootFiles, "/x", "//x", true},
    {"TheRootAndItsDot", Needs::rootFiles, "/./x", "/x", true},
    {"TheRootAndItsDotDot", Needs::rootFiles, "/../x", "\\x", true},
    {"TwoNamesInTheRoot", Needs::rootFiles, "/x", "//y", false},
    // The kernel follows the link before "..": link/.. is real, not the link's own directory.
    {"LinkDotDotAndTheLinkTargetsParent", Needs::links, "link/..\\a", "real\\a", true},
    {"LinkWithDotDotInTheNameAndTheLinkTargetsParent", Needs::links, "link\\../a", "real\\a", true},
    {"LinkDotDotAndTheLinksOwnDirectory", Needs::links, "link/..\\a", ".\\a", false},
    // A directory not there yet: where the kernel will walk once it is made.
    {"ADanglingLinkAndTheDirectoryItNames", Needs::links, "dangling\\a", "out/new\\a", true},
    {"ADanglingAbsoluteLinkAndTheDirectoryItNames", Needs::links, "danglingAbsolute\\a",
     "out/new\\a", true},
    // Where it cannot be asked whether a directory folds case, it is taken as folding it.
    {"LetterCaseInADirectoryThatCannotBeRead", Needs::unreadable, "locked\\Idx", "locked\\idx",
     true},
    {"OneDirectoryThroughABindMount", Needs::bindMount, "bind\\a", "real\\a", true},
    {"AMissingDirectoryThroughABindMount", Needs::bindMount, "bind/new\\a", "real/new\\a", true},
    {"LetterCaseWhereTheFileSystemCountsIt", Needs::nothing, "Out\\Idx", "Out\\idx", kWindows},
    {"LetterCaseWhereTheFileSystemDoesNotCountIt", kWindows ? Needs::nothing : Needs::fatMount,
     kWindows ? "Out\\Idx" : "mnt/Out\\Idx", kWindows ? "OUT\\idx" : "mnt/OUT\\idx", true},
    {"LetterCaseInACasefoldDirectory", Needs::casefoldMount, "mnt/Out\\Idx", "mnt/OUT\\idx", true},
};

class SameIndex : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override { MakeTree(m_dir.Path()); }
    // The owner may read locked/ again, so that the tree can be removed by one who is not root.
    void TearDown() override {
        std::error_code error;
        fs::permissions(m_dir.Path() / "locked", fs::perms::owner_all, error);
    }
    TempDir m_dir;
};

TEST_P(SameIndex, AsTheSystemWillOpenIt) {
    const Row& row = GetParam();
    const fs::path& root = m_dir.Path();
    if (row.needs == Needs::nothing) {
        EXPECT_EQ(Shared(root, row.first, row.second), row.shared);
        return;
    }
#if defined(_WIN32)
    GTEST_SKIP() << "POSIX only: \"//\" begins a network name; links need a privilege on "
                    "Windows, which takes \"..\" by the text; no bind mounts, no modes";
#else
    if (row.needs == Needs::links || row.needs == Needs::rootFiles) {
        EXPECT_EQ(Shared(root, row.first, row.second), row.shared);
        return;
    }
    if (row.needs == Needs::unreadable) {
        // Root reads any directory: the check runs as a user who cannot.
        EXPECT_EQ(ZYLTest::RunUnprivileged(
                      [&] { return Shared(root, row.first, row.second) ? "shared" : "apart"; }),
                  row.shared ? "shared" : "apart");
        return;
    }
    if (row.needs == Needs::fatMount) {
        const std::string cause = MakeFatImage(root);
        if (!cause.empty()) GTEST_SKIP() << cause;
    }
    const std::string answer = SharedInOwnMounts(root, row.needs, row.first, row.second);
    if (answer != "shared" && answer != "apart") GTEST_SKIP() << answer;
    EXPECT_EQ(answer, row.shared ? "shared" : "apart");
#endif
}

INSTANTIATE_TEST_SUITE_P(Rows, SameIndex, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

#if defined(_WIN32)
// The long form names the directory that the plain form names: the same volume and file ID.
TEST(SameIndexWindows, TheLongAndThePlainFormOfOneDirectory) {
    TempDir dir;
    fs::create_directory(dir.Path() / "out");
    const std::string out = Utf8(fs::absolute(dir.Path() / "out"));
    EXPECT_TRUE(ZYLBatch::FindSharedIndex({"\\\\?\\" + out + "\\a", out + "\\A"}));
    EXPECT_FALSE(ZYLBatch::FindSharedIndex({"\\\\?\\" + out + "\\a", out + "\\b"}));
}
#endif

// Two names as a directory compares them, given its file system's answer: the folding runs here
// even where no file system at hand compares names without case (the vfat and casefold rows skip).
TEST(SameIndexNames, AsTheDirectoryComparesThem) {
    struct NameRow {
        const char* first;
        const char* second;
        bool withoutCase;
        bool same;
    };
    const NameRow rows[] = {
        {"Idx", "IDX", true, true},
        {"Idx", "IDX", false, false},
        {"Idx", "Idy", true, false},
        // Letters beyond ASCII by the Unicode tables; an accent is not a case.
        {"Émile", "éMILE", true, true},
        {"Ключ", "кЛЮЧ", true, true},
        {"Émile", "Emile", true, false},
        {"Émile", "émile", false, false},
#if !defined(_WIN32)
        // A name that is not UTF-8: its ASCII letters alone.
        {"Idx\xff", "IDX\xff", true, true},
#endif
    };
    for (const NameRow& row : rows) {
        EXPECT_EQ(ZYLBatch::ComparedName(row.first, row.withoutCase) ==
                      ZYLBatch::ComparedName(row.second, row.withoutCase),
                  row.same)
            << row.first << " and " << row.second << (row.withoutCase ? " without" : " with")
            << " case";
    }
}

// A relative directory is the working directory's.
TEST(SameIndexRelative, ADirectoryByTheWorkingDirectory) {
    TempDir dir;
    fs::create_directory(dir.Path() / "out");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    EXPECT_TRUE(
        ZYLBatch::FindSharedIndex({std::string("out\\a"), Utf8(dir.Path() / "out") + "\\a"}));
    fs::current_path(previous);
}

}  // namespace
