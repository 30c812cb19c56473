#include "GeneratorKiller.h"

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ZYLReliability {

namespace {

// The parent of a process, from the field after the command name in /proc/<pid>/stat; -1 when
// the process is gone.
pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 4 >= stat.size()) return -1;
    return static_cast<pid_t>(std::atol(stat.c_str() + end + 4));
}

}  // namespace

GeneratorKiller::GeneratorKiller(std::filesystem::path directory, std::string indexName,
                                 int signalNumber, bool viaItsHost)
    : m_directory(std::move(directory)),
      m_prefix(std::move(indexName) + ".tmp"),
      m_signal(signalNumber),
      m_viaItsHost(viaItsHost),
      m_thread([this] { Watch(); }) {}

GeneratorKiller::~GeneratorKiller() {
    Stop();
}

bool GeneratorKiller::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    return m_sent;
}

void GeneratorKiller::Watch() {
    while (!m_stop && !TrySignal()) std::this_thread::yield();
}

bool GeneratorKiller::TrySignal() {
    DIR* directory = opendir(m_directory.c_str());
    if (!directory) return false;
    std::vector<pid_t> writers;
    while (dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.compare(0, m_prefix.size(), m_prefix) == 0) {
            writers.push_back(static_cast<pid_t>(std::atol(name.c_str() + m_prefix.size())));
        }
    }
    closedir(directory);
    for (pid_t writer : writers) {
        // Only a generator that this process started, never a process that took over the number
        // of one that left its file behind.
        if (writer <= 0) continue;
        const pid_t target = m_viaItsHost ? ParentOf(writer) : writer;
        if (target <= 0 || ParentOf(target) != getpid()) continue;
        if (kill(target, m_signal) == 0) {
            m_sent = true;
            return true;
        }
    }
    return false;
}

}  // namespace ZYLReliability
