#include "runner/FileKeys.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "ZYLSeparators.h"
#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

namespace {

// File systems that compare names without regard to case, by statfs's f_type. HFS+ and the SMB
// family may count case on some volumes or servers; taking them as not counting it can only
// refuse two jobs more, never let two write one file.
constexpr std::uint32_t kNamesWithoutCase[] = {
    0x4d44,      // vfat, msdos
    0x2011BAB0,  // exfat
    0x7366746e,  // ntfs3
    0x5346544e,  // ntfs, the older driver
    0x4244,      // hfs
    0x482b,      // hfsplus
    0xFF534D42,  // cifs
    0xFE534D42,  // smb2
    0x517B,      // smbfs
};

// Opened directories are kept up to this number; past it they are identified and closed again.
constexpr std::size_t kHeldAtMost = 256;

struct DirectoryFacts {
    std::string id;  // device and inode
    bool namesWithoutCase = false;
};

bool TypeComparesWithoutCase(const struct statfs& system) {
    const auto type = static_cast<std::uint32_t>(system.f_type);
    for (const std::uint32_t known : kNamesWithoutCase) {
        if (type == known) return true;
    }
    return false;
}

// A name as a file system without case sees it: each letter folded by the C library's Unicode
// tables (ASCII letters alone where those are missing, or the name is not UTF-8).
std::string Folded(const std::string& name) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    std::wstring wide = ZYLSystem::WideFromUtf8(name);
    const bool utf8 = ZYLSystem::Utf8FromWide(wide) == name;
    if (!utf8 || unicode == locale_t(nullptr)) {
        std::string folded = name;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    for (wchar_t& c : wide) {
        c = static_cast<wchar_t>(towlower_l(towupper_l(static_cast<wint_t>(c), unicode), unicode));
    }
    return ZYLSystem::Utf8FromWide(wide);
}

// A directory as the kernel would walk to it once its missing part is made: each existing link
// followed, a dangling one too (to where its target will be), ".." after a link the parent of
// the link's target, and the missing rest as it stands.
fs::path WalkedDirectory(const fs::path& absolute) {
    // The kernel gives up after 40 links on one walk.
    constexpr int kMostLinks = 40;
    std::vector<fs::path> rest(absolute.begin(), absolute.end());
    std::reverse(rest.begin(), rest.end());
    fs::path walked = rest.back();  // the root
    rest.pop_back();
    int links = 0;
    while (!rest.empty()) {
        const fs::path part = rest.back();
        rest.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            walked = walked.parent_path();
            continue;
        }
        const fs::path next = walked / part;
        std::error_code error;
        if (links < kMostLinks && fs::is_symlink(fs::symlink_status(next, error))) {
            const fs::path target = fs::read_symlink(next, error);
            if (!error) {
                ++links;
                for (auto it = target.end(); it != target.begin();) rest.push_back(*--it);
                if (target.is_absolute()) {
                    rest.pop_back();  // the root
                    walked = target.root_path();
                }
                continue;
            }
        }
        walked = next;
    }
    return walked;
}

// The text of a path whose directory cannot be opened: its nearest existing directory by its
// identity (a bind mount or another way to it is the same directory) and the missing rest.
std::string TextKey(const std::string& slashed) {
    std::error_code error;
    fs::path whole = fs::absolute(slashed, error);
    if (error) whole = slashed;
    if (!whole.is_absolute()) return whole.lexically_normal().string();
    const fs::path walked = WalkedDirectory(whole.parent_path()) / whole.filename();
    for (fs::path existing = walked.parent_path();; existing = existing.parent_path()) {
        struct stat status {};
        if (stat(existing.c_str(), &status) == 0) {
            return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + "/" +
                   walked.lexically_relative(existing).string();
        }
        if (existing == existing.parent_path()) return walked.string();
    }
}

}  // namespace

std::string ComparedName(const std::string& name, bool withoutCase) {
    return withoutCase ? Folded(name) : name;
}

struct FileKeys::Directories {
    std::map<std::string, std::optional<DirectoryFacts>> known;
    std::vector<int> held;

    ~Directories() {
        for (const int descriptor : held) close(descriptor);
    }

    const std::optional<DirectoryFacts>& Facts(const std::string& directory) {
        auto entry = known.find(directory);
        if (entry == known.end()) entry = known.emplace(directory, Open(directory)).first;
        return entry->second;
    }

    // The directory as the kernel walks to it: links followed, ".." after a link is the link
    // target's parent. Opening it asks nothing of it that a job's open would not (no FIFO waits).
    std::optional<DirectoryFacts> Open(const std::string& directory) {
        struct stat status {};
        struct statfs system {};
        DirectoryFacts facts;
        const int descriptor =
            open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            if (fstat(descriptor, &status) != 0 || fstatfs(descriptor, &system) != 0) {
                close(descriptor);
                return std::nullopt;
            }
            // A casefold directory (ext4, f2fs, tmpfs) says so by its flags.
            int flags = 0;
            const bool casefold =
                ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
            facts.namesWithoutCase = casefold || TypeComparesWithoutCase(system);
            if (held.size() < kHeldAtMost) {
                held.push_back(descriptor);
            } else {
                close(descriptor);
            }
        } else {
            // A directory that may be searched but not read (or no descriptor left): its flags
            // cannot be asked, so its names are taken as compared without case.
            if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
                return std::nullopt;
            }
            facts.namesWithoutCase = true;
        }
        facts.id = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
        return facts;
    }
};

FileKeys::FileKeys() : m_directories(std::make_unique<Directories>()) {}

FileKeys::~FileKeys() = default;

std::string FileKeys::Key(const std::string& path) {
    // The kernel resolves the whole path: the file's directory is everything before its own
    // name, the last slash kept, so that "/" and "link/" are walked as the open walks them.
    const std::string slashed = ZYLSystem::SlashSeparated(path);
    const std::size_t slash = slashed.rfind('/');
    const std::string directory = slash == std::string::npos ? "./" : slashed.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? slashed : slashed.substr(slash + 1);
    const std::optional<DirectoryFacts>& facts = m_directories->Facts(directory);
    if (!facts) return "text " + TextKey(slashed);
    // The file's own name is not followed: the index replaces whatever stands there.
    return "file " + facts->id + "/" + ComparedName(name, facts->namesWithoutCase);
}

}  // namespace ZYLBatch
