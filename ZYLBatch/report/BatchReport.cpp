/*
 * Turns job records and run totals into single-line JSON objects and appends them to the report
 * file. JobRecordLine and SummaryLine only build text; the optional helpers give null for an
 * absent value, so the keys of a line are the same whatever is known. BatchReport::Write adds the
 * line break and hands the line to LineFile. Write returns nothing: a failure is kept in m_error
 * until Close reports it, so a caller that needs to know must call Close itself.
 */
#include "report/BatchReport.h"

#include <ctime>

#include "report/JsonText.h"

namespace ZYLBatch {

namespace {

std::string OptionalText(const std::optional<std::string>& text) {
    // Absent text becomes a bare null, while present but empty text becomes "", so a reader can
    // tell the two apart.
    return text ? JsonString(*text) : "null";
}

std::string OptionalNumber(const std::optional<long long>& number) {
    return number ? std::to_string(*number) : "null";
}

const char* OutcomeName(JobRecord::Outcome outcome) {
    switch (outcome) {
        case JobRecord::Outcome::Succeeded:
            return "succeeded";
        case JobRecord::Outcome::Failed:
            return "failed";
        case JobRecord::Outcome::TimedOut:
            return "timed out";
        case JobRecord::Outcome::Invalid:
            return "invalid";
        // NotStarted comes here, as would a value outside the enumeration.
        default:
            return "not started";
    }
}

}  // namespace

std::string IsoTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // The time is cut to whole milliseconds first, then split: 1500 ms since the epoch gives 1
    // second and 500 millis, written as 00:00:01.500Z.
    const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000);
    const int millis = static_cast<int>(sinceEpoch.count() % 1000);
    // The run is single-threaded: gmtime's shared buffer is safe here.
    const std::tm* utc = std::gmtime(&seconds);
    // gmtime gives null for a time whose year it cannot represent; the epoch then keeps the field
    // a well-formed time.
    if (!utc) return "1970-01-01T00:00:00.000Z";
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc->tm_year + 1900,
                  utc->tm_mon + 1, utc->tm_mday, utc->tm_hour, utc->tm_min, utc->tm_sec, millis);
    return text;
}

std::string JobRecordLine(const JobRecord& record) {
    // Start time, duration and attempts mean something only for a job that ran. For the other two
    // outcomes the record still holds defaults, such as attempts = 1, so the line gives null, null
    // and 0 instead.
    const bool started = record.outcome != JobRecord::Outcome::NotStarted &&
                         record.outcome != JobRecord::Outcome::Invalid;
    // The list is an array even when empty: no states gives [], and 3 then 0 gives [3,0].
    std::string states = "[";
    for (std::size_t i = 0; i < record.states.size(); ++i) {
        if (i > 0) states += ',';
        states += std::to_string(record.states[i]);
    }
    states += ']';
    // Zero stands for "no signal" in the record and becomes null in the line.
    std::optional<long long> signal;
    if (record.signal != 0) signal = record.signal;
    std::optional<long long> duration;
    if (started) duration = record.duration.count();
    return std::string("{\"job\":") + JsonString(record.jobFile) + ",\"outcome\":\"" +
           OutcomeName(record.outcome) + "\",\"cause\":" + OptionalText(record.cause) +
           ",\"status\":" + OptionalNumber(record.exitStatus) +
           ",\"signal\":" + OptionalNumber(signal) +
           ",\"answer\":" + OptionalNumber(record.answer) + ",\"states\":" + states +
           ",\"index\":" + OptionalText(record.index) +
           ",\"command\":" + OptionalText(record.command) + ",\"log\":" + OptionalText(record.log) +
           ",\"stderr\":" + OptionalText(record.errorOutput) +
           ",\"start\":" + (started ? "\"" + IsoTime(record.start) + "\"" : std::string("null")) +
           ",\"duration_ms\":" + OptionalNumber(duration) +
           ",\"attempts\":" + std::to_string(started ? record.attempts : 0) +
           ",\"content\":" + OptionalText(record.content) +
           ",\"shard\":" + OptionalText(record.shard) + "}";
}

std::string SummaryLine(const BatchSummary& summary) {
    // As in a job's line, 0 becomes null. The leading "summary" key tells this line from the job
    // lines, which begin with "job".
    std::optional<long long> stop;
    if (summary.stopSignal != 0) stop = summary.stopSignal;
    return "{\"summary\":true,\"succeeded\":" + std::to_string(summary.succeeded) +
           ",\"failed\":" + std::to_string(summary.failed) +
           ",\"not_started\":" + std::to_string(summary.notStarted) +
           ",\"timed_out\":" + std::to_string(summary.timedOut) +
           ",\"invalid\":" + std::to_string(summary.invalid) +
           ",\"stopped_by\":" + OptionalNumber(stop) +
           ",\"halted\":" + OptionalText(summary.halted) +
           ",\"shard\":" + OptionalText(summary.shard) +
           ",\"resumed\":" + OptionalText(summary.resumed) +
           ",\"already_succeeded\":" + std::to_string(summary.alreadySucceeded) +
           ",\"duration_ms\":" + std::to_string(summary.duration.count()) + "}";
}

// The error is dropped here, since a destructor has no way to return it.
BatchReport::~BatchReport() {
    SystemError error;
    Close(error);
}

bool BatchReport::Open(const std::string& path, SystemError& error, bool append) {
    m_error = {};
    // A line that a run cut short (SIGKILL, a full disk) left unfinished, before this run or
    // beside it, is ended before the next line of this run.
    return m_file.Open(path, append, error);
}

void BatchReport::Write(const std::string& line) {
    // Without an open file the line is dropped and no error is recorded.
    if (!m_file.IsOpen()) return;
    SystemError error;
    // Only the first failure is kept; later lines are still tried, and one that succeeds does not
    // clear it.
    if (!m_file.Write(line + '\n', error) && !m_error) m_error = error;
}

bool BatchReport::Close(SystemError& error) {
    if (!m_file.IsOpen()) return true;
    SystemError closing;
    // A failed close counts only when no write failed before it, so the earliest cause is the one
    // reported.
    if (!m_file.Close(closing) && !m_error) m_error = closing;
    const SystemError failure = m_error;
    // Cleared once taken, so a failure is reported a single time; a second Close finds the file
    // closed and returns true.
    m_error = {};
    if (failure) error = failure;
    return !failure;
}

}  // namespace ZYLBatch
