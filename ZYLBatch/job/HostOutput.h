// Where the batch log and the published states of the jobs go while the host runs them.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "HostError.h"

namespace ZYLBatch {

class HostOutput {
  public:
    HostOutput() = default;
    ~HostOutput();
    HostOutput(const HostOutput&) = delete;
    HostOutput& operator=(const HostOutput&) = delete;

    // The log goes to logPath (created or truncated), or to standard output without one; each
    // published state is appended to statePath as a decimal line. On a terminal, standard error
    // shows the progress too. False with the failing file and its cause when a file cannot be
    // opened; nothing is attached then.
    bool Open(const std::optional<std::string>& logPath,
              const std::optional<std::string>& statePath, std::string& failedFile,
              SystemError& error);

    // Hands the log and the states of every job from now on to the files.
    void Attach();

    // Keeps a copy of the log and the states as well, for a report on the job.
    void Record() { m_recording = true; }
    const std::string& RecordedLog() const { return m_recordedLog; }
    const std::vector<int>& RecordedStates() const { return m_recordedStates; }

    // Notes whether a job logs this line, for a word of the host's own after the job.
    void WatchFor(std::string line) { m_watched = std::move(line); }
    bool WatchedLineLogged() const { return m_watchedLogged; }

    // Stops handing them over and closes the files. False with the failing file when something
    // could not be written.
    bool Close(std::string& failedFile, SystemError& error);

  private:
    void WriteLog(const char* data, std::size_t size);
    void WriteState(int state);

    std::FILE* m_log = nullptr;
    bool m_logIsFile = false;
    SystemError m_logError;  // the first failed write to the log
    std::string m_logName;
    std::FILE* m_states = nullptr;
    SystemError m_statesError;
    std::string m_statesName;
    bool m_showProgress = false;
    bool m_attached = false;
    bool m_recording = false;
    std::string m_recordedLog;
    std::vector<int> m_recordedStates;
    std::string m_watched;
    bool m_watchedLogged = false;
};

}  // namespace ZYLBatch
