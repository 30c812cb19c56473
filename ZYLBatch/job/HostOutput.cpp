#include "job/HostOutput.h"

#include <cerrno>
#include <string_view>

#include "HostFiles.h"
#include "StandardStreams.h"
#include "ZYLTerminal.h"
#include "batch/ZYLBatchHostModel.h"

namespace ZYLBatch {

HostOutput::~HostOutput() {
    std::string file;
    SystemError error;
    Close(file, error);
}

bool HostOutput::Open(const std::optional<std::string>& logPath,
                      const std::optional<std::string>& statePath, std::string& failedFile,
                      SystemError& error) {
    if (statePath) {
        m_states = OpenForWriting(*statePath, true, error);
        if (!m_states) {
            failedFile = *statePath;
            return false;
        }
        m_statesName = *statePath;
    }
    if (logPath) {
        m_log = OpenForWriting(*logPath, false, error);
        if (!m_log) {
            failedFile = *logPath;
            Close(failedFile, error);
            return false;
        }
        m_logIsFile = true;
        m_logName = *logPath;
    } else {
        MakeStandardOutputBinary();
        m_log = stdout;
        m_logName = "standard output";
    }
    m_showProgress = ZYLSystem::StandardErrorIsTerminal();
    return true;
}

void HostOutput::Attach() {
    // The host keeps no copies of its own: what a job writes goes straight to the files, so a
    // process that runs many jobs does not grow.
    ZYLHost::SetCapture(false);
    ZYLHost::SetLogSink([this](std::string_view text) { WriteLog(text.data(), text.size()); });
    ZYLHost::SetStateSink([this](int state) { WriteState(state); });
    m_attached = true;
}

void HostOutput::WriteLog(const char* data, std::size_t size) {
    if (m_recording) m_recordedLog.append(data, size);
    if (!m_watched.empty() && !m_watchedLogged) {
        m_watchedLogged = std::string_view(data, size).find(m_watched) != std::string_view::npos;
    }
    // After the first failure (a closed pipe, a full disk) the job runs on unlogged, and the
    // failure is reported when the output is closed.
    if (m_logError) return;
    errno = 0;
    bool failed = std::fwrite(data, 1, size, m_log) != size;
    // The generator that the job starts shares the host's standard streams; what the job logged
    // before must be out first.
    failed = std::fflush(m_log) != 0 || failed;
    NoteWriteFailure(failed, m_logError);
}

void HostOutput::WriteState(int state) {
    if (m_recording) m_recordedStates.push_back(state);
    if (m_states) {
        errno = 0;
        const bool failed = std::fprintf(m_states, "%d\n", state) < 0;
        NoteWriteFailure(std::fflush(m_states) != 0 || failed, m_statesError);
    }
    if (m_showProgress) std::fprintf(stderr, "ZYLBatch: progress %d%%\n", state);
}

bool HostOutput::Close(std::string& failedFile, SystemError& error) {
    if (m_attached) {
        ZYLHost::SetLogSink({});
        ZYLHost::SetStateSink({});
        ZYLHost::SetCapture(true);
        m_attached = false;
    }
    bool written = true;
    const auto finish = [&](std::FILE*& file, bool close, const std::string& name,
                            SystemError& firstError) {
        if (!file) return;
        errno = 0;
        NoteWriteFailure(std::fflush(file) != 0 || std::ferror(file), firstError);
        if (close) {
            errno = 0;
            NoteWriteFailure(std::fclose(file) != 0, firstError);
        }
        if (firstError && written) {
            written = false;
            failedFile = name;
            error = firstError;
        }
        file = nullptr;
        firstError = {};
    };
    finish(m_log, m_logIsFile, m_logName, m_logError);
    finish(m_states, true, m_statesName, m_statesError);
    return written;
}

}  // namespace ZYLBatch
