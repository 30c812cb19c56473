// The batch report: JSON Lines, one object for each job of the run and a summary object last.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "HostError.h"
#include "report/LineFile.h"

namespace ZYLBatch {

struct JobRecord {
    enum class Outcome { Succeeded, Failed, TimedOut, NotStarted, Invalid };
    std::string jobFile;
    Outcome outcome = Outcome::NotStarted;
    std::optional<std::string> cause;    // why it failed, in words
    std::optional<int> exitStatus;       // the job's host: 0 success, 1 failure, 2 host error
    int signal = 0;                      // the signal that ended the job's host, 0 for none
    std::optional<int> answer;           // what batchmain answered, when known
    std::vector<int> states;             // the published values, in order
    std::optional<std::string> index;    // the index file, as the job names it
    std::optional<std::string> command;  // the generator's command line, as logged
    std::optional<std::string> log;      // the file that holds the job's log
    // what the job's host and its generator wrote to standard error, in a batch run
    std::optional<std::string> errorOutput;
    std::optional<std::string> content;  // JobContentKey of the job file's bytes that ran
    int attempts = 1;                    // how many times it was started (--retries)
    std::optional<std::string> shard;    // the part of the run that reported it, "I/N"
    std::chrono::system_clock::time_point start;
    std::chrono::milliseconds duration{0};
};

struct BatchSummary {
    std::size_t succeeded = 0;
    std::size_t failed = 0;
    std::size_t notStarted = 0;
    std::size_t timedOut = 0;
    std::size_t invalid = 0;  // jobs that could not run (a job file that cannot be read, ...)
    std::chrono::milliseconds duration{0};
    int stopSignal = 0;                  // the stop request that ended the run early, 0 for none
    std::optional<std::string> shard;    // "2/4", for a run of one shard
    std::optional<std::string> resumed;  // the report that a resumed run read
    std::size_t alreadySucceeded = 0;    // the jobs that it left out for that
    std::optional<std::string> halted;   // why no more jobs started, for a run that halted
};

// The record's line, without its line break.
std::string JobRecordLine(const JobRecord& record);
std::string SummaryLine(const BatchSummary& summary);

// A point in time as ISO 8601 UTC with milliseconds: 2026-12-23T15:21:46.123Z.
std::string IsoTime(std::chrono::system_clock::time_point time);

class BatchReport {
  public:
    BatchReport() = default;
    ~BatchReport();
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;

    // Creates or truncates the file, or appends to it. False with the error.
    bool Open(const std::string& path, SystemError& error, bool append = false);
    bool IsOpen() const { return m_file.IsOpen(); }

    // Each line is written out at once and whole, in one write, so that a reader sees every job
    // as it ends and the lines of runs that append to one report never mix.
    void Write(const std::string& line);

    // False with the error of the first write that failed.
    bool Close(SystemError& error);

  private:
    LineFile m_file;
    SystemError m_error;  // the first failed write
};

}  // namespace ZYLBatch
