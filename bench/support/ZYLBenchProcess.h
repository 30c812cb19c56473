// What the benchmarks need around a process: start a program and wait for it, a scratch directory
// on disk, environment variables for a scope, small files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZYLBench {

namespace fs = std::filesystem;

// Starts argv[0] as every program of ours starts another (no shell, this process's environment,
// no descriptor but 0 to 2 inherited), its standard output on /dev/null and its standard error in
// errorFile (inherited when empty), and waits for it. Answers the exit status, or -1 when it could
// not be started or did not exit normally.
int SpawnAndWait(const std::vector<std::string>& argv, const std::string& errorFile = {});

// A fresh directory under ZYL_BENCH_TMP, else TMPDIR, else /tmp; removed with its contents.
class ScratchDir {
  public:
    explicit ScratchDir(const char* prefix = "zylbench");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& Path() const { return m_path; }

  private:
    fs::path m_path;
};

// Sets (or with nullopt removes) an environment variable for the scope, then restores it.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

void WriteText(const fs::path& path, const std::string& text);

// root/code/bin/ZYLVmoGenerateIdx.exe as a copy of generator: where the library looks for it.
void MakeInstallRoot(const fs::path& root, const fs::path& generator);

}  // namespace ZYLBench
