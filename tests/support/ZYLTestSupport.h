// Helpers shared by the tests: temporary directories, environment variables, install roots with a
// generator in them, files, and running a check without root's privileges.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZYLTest {

namespace fs = std::filesystem;

// Declared ahead: TempDir::Str uses it.
std::string Utf8(const fs::path& path);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return m_path; }
    // The path as the library would be given it: UTF-8, native separators.
    std::string Str() const { return Utf8(m_path); }

  private:
    fs::path m_path;
};

// Sets (or with nullopt removes) an environment variable of the process for the scope, then
// restores what was there.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// Makes directory the working directory for the scope (so that a relative name lands in a test's
// tree), then returns to the one before.
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const fs::path& directory);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    fs::path m_previous;
};

void SetEnv(const std::string& name, const std::optional<std::string>& value);
std::optional<std::string> GetEnv(const std::string& name);

// UTF-8 text of a path, and a path from UTF-8 text.
std::string Utf8(const fs::path& path);
fs::path FromUtf8(const std::string& text);

// The recording generator (see RecordingGenerator.cpp) and the real generator, as paths that this
// process can run.
fs::path RecordingGenerator();
fs::path RealGenerator();

// A copy of program that any user can run: the build tree may lie below a directory that only its
// owner can enter (a clone in root's home), out of reach of the user that RunUnprivileged becomes.
// One copy a program, in a temporary directory that lasts as long as the test program.
fs::path RunnableByAnyUser(const fs::path& program);

// Makes root/code/bin/ZYLVmoGenerateIdx.exe, a copy of generator, and answers root.
fs::path MakeInstallRoot(const fs::path& root, const fs::path& generator);

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& content);

// How many times part stands in text, overlapping ones included.
std::size_t Count(const std::string& text, const std::string& part);

// The lines of text without their "\n"; a last line without one is a line too.
std::vector<std::string> Lines(const std::string& text);

// Text without the CR of CR LF, as a program's text output reads on Windows.
std::string WithoutCarriageReturns(std::string text);

// The NUL-separated arguments that the recording generator wrote.
std::vector<std::string> ReadRecordedArguments(const fs::path& recordFile);

// Runs body as an unprivileged user, so that file modes are honoured even when the tests run as
// root: on POSIX as root it forks, drops to nobody, and hands back what body answered; otherwise
// it runs body in this process. The directories body uses must be reachable by that user (TempDir
// makes its directory 0755), and so must a program that it starts (RunnableByAnyUser). When the
// child cannot drop its privileges or body throws, the child ends at once and the test fails with
// one line naming what failed; the answer is then empty.
std::string RunUnprivileged(const std::function<std::string()>& body);

// Removes write permission (POSIX mode bits, or the Windows read-only attribute).
void MakeReadOnly(const fs::path& path);
void MakeWritable(const fs::path& path);

}  // namespace ZYLTest
