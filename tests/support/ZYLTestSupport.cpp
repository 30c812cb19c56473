/*
 * Gives the tests their surroundings and puts them back: directories, variables and the working
 * directory are changed by a constructor and restored by the destructor. Platform differences stay
 * inside the functions, with Windows going through the wide calls and POSIX through bytes and mode
 * bits. On POSIX as root, a check that depends on file modes runs in a forked child that gives up
 * its privileges and answers through a pipe. That child shares no later changes in memory with the
 * test program, so text and an exit status are all it hands back.
 */
#include "ZYLTestSupport.h"

#include "ZYLChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

#include "ZYLEnvironment.h"
#include "ZYLUtfText.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ZYLTest {

std::string Utf8(const fs::path& path) {
#if defined(_WIN32)
    return path.u8string();  // a std::string of UTF-8 in C++17
#else
    return path.string();
#endif
}

fs::path FromUtf8(const std::string& text) {
#if defined(_WIN32)
    return fs::u8path(text);
#else
    return fs::path(text);
#endif
}

TempDir::TempDir() {
    // Tells apart the directories of one process; the random number tells apart processes that run
    // at once.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "zyltest-" << random() << "-" << counter++;
        fs::path candidate = base / name.str();
        std::error_code error;
        // Answers false for a directory that already exists, so a taken name leads to another
        // attempt and never to a shared directory.
        if (fs::create_directory(candidate, error)) {
            m_path = fs::canonical(candidate);
            // Set outright, since the umask may have withheld the rights that the user of
            // RunUnprivileged needs to enter.
            fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

// Uses the error_code forms throughout, so that a failed removal does not throw from a destructor.
TempDir::~TempDir() {
    std::error_code error;
    // Read-only parts would block the removal.
    for (auto it = fs::recursive_directory_iterator(m_path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        MakeWritable(it->path());
    }
    // The iteration above visits what lies inside the directory, not the directory itself.
    MakeWritable(m_path);
    fs::remove_all(m_path, error);
}

#if defined(_WIN32)
static std::wstring Wide(const std::string& text) {
    return ZYLSystem::WideFromUtf8(text);
}
#endif

// No value removes the variable, while an empty string sets it to empty; ScopedEnv relies on the
// difference to restore either state.
void SetEnv(const std::string& name, const std::optional<std::string>& value) {
#if defined(_WIN32)
    SetEnvironmentVariableW(Wide(name).c_str(), value ? Wide(*value).c_str() : nullptr);
#else
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
#endif
}

std::optional<std::string> GetEnv(const std::string& name) {
    return ZYLSystem::EnvironmentValue(name.c_str());
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path& directory)
    : m_previous(fs::current_path()) {
    fs::current_path(directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    fs::current_path(m_previous);
}

// m_name is declared before m_previous and so is initialised first; GetEnv must read m_name, as
// name has been moved from by then. The old value is taken before the body changes it.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : m_name(std::move(name)), m_previous(GetEnv(m_name)) {
    SetEnv(m_name, value);
}

ScopedEnv::~ScopedEnv() {
    SetEnv(m_name, m_previous);
}

fs::path RecordingGenerator() {
    return RunnableBuildPath(ZYL_RECORDING_GENERATOR);
}
fs::path RealGenerator() {
    return RunnableBuildPath(ZYL_REAL_GENERATOR);
}

fs::path MakeInstallRoot(const fs::path& root, const fs::path& generator) {
    fs::path bin = root / "code" / "bin";
    fs::create_directories(bin);
    // The copy has the .exe name on every platform, and a second call with the same root replaces
    // the generator.
    fs::copy_file(generator, bin / "ZYLVmoGenerateIdx.exe", fs::copy_options::overwrite_existing);
    return root;
}

// Copies go into directories numbered 0, 1 and so on by the size of the map, so two programs with
// the same file name do not collide. Call it before RunUnprivileged: a copy made in the child
// would be recorded in that process alone.
fs::path RunnableByAnyUser(const fs::path& program) {
    static const TempDir directory;
    static std::map<fs::path, fs::path> copies;
    auto found = copies.find(program);
    if (found != copies.end()) return found->second;
    const fs::path copy = directory.Path() / std::to_string(copies.size()) / program.filename();
    fs::create_directory(copy.parent_path());
    fs::permissions(copy.parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copies.emplace(program, copy).first->second;
}

// Binary mode keeps CR LF and NUL bytes as they are. A file that cannot be opened reads as empty
// text.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Moves on by one character, not by the length of part, so "aa" is found twice in "aaa", at 0
    // and at 1.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Without a further "\n", end is npos and the length is still larger than what is left, so
        // substr takes the rest. "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a".
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::vector<std::string> ReadRecordedArguments(const fs::path& recordFile) {
    std::string content = ReadFile(recordFile);
    std::vector<std::string> args;
    std::string current;
    for (char c : content) {
        // NUL ends an argument rather than standing between two, so an empty argument is kept as
        // an entry. Text after the last NUL is not counted.
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return args;
}

#if !defined(_WIN32)
namespace {

// What failed and why, as one line: "setuid(65534): Operation not permitted".
std::string Failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// In the forked child: hands the text to the parent and ends this process, never returning into
// the test program (which would go on as a second run of the remaining tests).
[[noreturn]] void AnswerAndExit(int channel, const std::string& text, int status) {
    // One write may take only part of a long text, hence the loop; status 91 means that the pipe
    // failed.
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(channel, text.data() + written, text.size() - written);
        if (n <= 0) _exit(91);
        written += static_cast<size_t>(n);
    }
    _exit(status);
}

// Stops every C++ exception here, since one that left the child's code would unwind into the
// copied test program. Status stays 92 unless body returns, and the exception's text becomes the
// answer that the parent reports.
std::string AnswerOfBody(const std::function<std::string()>& body, int& status) {
    status = 92;
    try {
        std::string answer = body();
        status = 0;
        return answer;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace
#endif

std::string RunUnprivileged(const std::function<std::string()>& body) {
#if defined(_WIN32)
    return body();
#else
    // Only root can change its user, so others run body right here. In the child, a gtest failure
    // would be recorded in the child's memory and lost, so body should put its findings in its
    // answer.
    if (geteuid() != 0) return body();
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error(Failure("pipe"));
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) throw std::runtime_error(Failure("fork"));
    if (child == 0) {
        close(channel[0]);
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        // The user goes last: after setuid the process may no longer change its groups, and root's
        // supplementary groups would still open files to it.
        if (setgroups(0, nullptr) != 0) AnswerAndExit(channel[1], Failure("setgroups"), 90);
        if (setgid(nobodyGroup) != 0) AnswerAndExit(channel[1], Failure("setgid(65534)"), 90);
        if (setuid(nobody) != 0) AnswerAndExit(channel[1], Failure("setuid(65534)"), 90);
        int status = 0;
        const std::string answer = AnswerOfBody(body, status);
        AnswerAndExit(channel[1], answer, status);
    }
    // The read below ends only when no process holds the write end any more.
    close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    // A read interrupted by a signal is tried again; 0 is the end of the pipe.
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) answer.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Status 90 means that privileges could not be dropped, 91 that the answer could not be
    // written, 92 that body threw. WEXITSTATUS holds only after a normal exit, so a signal is told
    // apart first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the unprivileged child (uid 65534) failed ("
                      << (WIFEXITED(status) ? "exit status " : "signal ")
                      << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status))
                      << "): " << answer;
        return std::string();
    }
    return answer;
#endif
}

void MakeReadOnly(const fs::path& path) {
#if defined(_WIN32)
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
    }
#else
    std::error_code error;
    // Takes away the write bits alone; the rights to read and execute stay.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
#endif
}

void MakeWritable(const fs::path& path) {
#if defined(_WIN32)
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
#else
    std::error_code error;
    // Gives back the owner's write bit only, so this does not fully undo MakeReadOnly: 0664
    // becomes 0444 and then 0644.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
#endif
}

}  // namespace ZYLTest
