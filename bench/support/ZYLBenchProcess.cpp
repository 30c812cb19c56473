/*
 * Gives benchmarks child processes, scratch directories, scoped environment variables and small
 * files. Directory creation and file writing throw on failure, while SpawnAndWait answers -1. The
 * two scope classes undo their effect in their destructors, and a variable set by one is seen by
 * the whole process.
 */
#include "ZYLBenchProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "ZYLProcessStart.h"

namespace ZYLBench {

int SpawnAndWait(const std::vector<std::string>& argv, const std::string& errorFile) {
    if (argv.empty()) return -1;
    ZYLSystem::ProgramStart start;
    start.program = argv[0];
    start.arguments = argv;
    start.output = ZYLSystem::StreamChoice::NullDevice();
    if (!errorFile.empty()) start.error = ZYLSystem::StreamChoice::File(errorFile);
    ZYLSystem::StartedProgram started;
    // A true result means that the start failed.
    if (ZYLSystem::StartProgram(start, started)) return -1;
    const ZYLSystem::ProgramEnd end = ZYLSystem::WaitForProgram(started);
    return end.known && end.signal == 0 ? end.exitStatus : -1;
}

ScratchDir::ScratchDir(const char* prefix) {
    const char* base = std::getenv("ZYL_BENCH_TMP");
    if (!base || !*base) base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string pattern = std::string(base) + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code error;
    // The error_code overload reports failure without throwing, which would end the program from a
    // destructor.
    fs::remove_all(m_path, error);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name)) {
    // Copied before the change, since setenv may invalidate getenv's pointer. An unset variable
    // leaves m_previous empty, and the destructor then removes it.
    if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
    if (value) {
        setenv(m_name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (m_previous) {
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void MakeInstallRoot(const fs::path& root, const fs::path& generator) {
    fs::path bin = root / "code" / "bin";
    fs::create_directories(bin);
    fs::copy_file(generator, bin / "ZYLVmoGenerateIdx.exe", fs::copy_options::overwrite_existing);
}

}  // namespace ZYLBench
