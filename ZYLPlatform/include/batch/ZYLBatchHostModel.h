// The host side of the batch host: what a host program or a test sets up before it runs a job,
// and what it reads back afterwards. One job at a time per process.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ZYLPlatformExport.h"

namespace ZYLHost {

// Parameter name -> value, both UTF-8.
using ParameterMap = std::map<std::string, std::string>;

// What the knowledge services answer in place of their own work (a test seam).
struct KnowledgePathsAnswer {
    int status = 0;
    std::vector<std::string> entries;
};

struct BatchSetup {
    bool hasStatePublisher = true;
    bool hasCurrentBatch = true;
    // nullopt: the set cannot be had (negative status). A name without entry cannot be had.
    std::optional<ParameterMap> input = ParameterMap{};
    std::optional<ParameterMap> output = ParameterMap{};
    // The knowledge module's settings, KnowledgeBuildPath among them.
    std::map<std::string, std::string> settings;
    // When set, GetListOfKnowledgePathes answers this instead of listing ZYLKnowledgePath.
    std::optional<KnowledgePathsAnswer> knowledgePaths;
};

// Starts a job: ends any job still running, then makes the batch, the parameter sets and the
// state publisher of setup current, and clears the captured log and states.
ZYLPLATFORM_API void BeginJob(const BatchSetup& setup);

// Ends the job: releases the batch, the parameter sets, the parameters and every BSTR handed out
// since the job began (values and ConvertToBSTR results). Without a job it only releases BSTRs.
ZYLPLATFORM_API void EndJob();

// The batch log and the published states since the last BeginJob (also outside a job).
ZYLPLATFORM_API const std::string& CapturedLog();
ZYLPLATFORM_API const std::vector<int>& CapturedStates();
// Both in the order they arrived: the log's texts as they stand, each published state as the
// marker "<state N>" among them, so that a test sees which line a publication came before.
ZYLPLATFORM_API const std::string& CapturedSequence();
ZYLPLATFORM_API void ClearCaptured();

// Each log text and each published state is also handed to these sinks as it arrives (empty
// function: none). The captured copies are kept either way unless capture is switched off.
ZYLPLATFORM_API void SetLogSink(std::function<void(std::string_view)> sink);
ZYLPLATFORM_API void SetStateSink(std::function<void(int)> sink);
ZYLPLATFORM_API void SetCapture(bool enabled);

// Ends the job on scope exit.
class ScopedJob {
  public:
    explicit ScopedJob(const BatchSetup& setup) { BeginJob(setup); }
    ~ScopedJob() { EndJob(); }
    ScopedJob(const ScopedJob&) = delete;
    ScopedJob& operator=(const ScopedJob&) = delete;
};

}  // namespace ZYLHost
