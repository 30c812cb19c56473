#include "job/JobFileReading.h"

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

// A job file holds a few parameters: one past this size is refused, read no further than that.
constexpr std::size_t kJobFileLimit = 4u << 20;
constexpr const char* kJobFileLimitText = "4 MiB (4194304 bytes)";

}  // namespace

JobFileRead ReadJobFileOnce(const std::string& path) {
    JobFileRead read;
    std::string content;
    SystemError error;
    if (!ReadRegularFileUpTo(path, kJobFileLimit, content, error)) {
        read.fault = "cannot read the job file: " + error.text;
        return read;
    }
    // The limit itself is still accepted: 4194304 bytes pass, 4194305 do not.
    if (content.size() > kJobFileLimit) {
        read.fault =
            "cannot read the job file: larger than the limit of " + std::string(kJobFileLimitText);
        return read;
    }
    JobFileResult parsed = ParseJobFile(content);
    if (!parsed.setup) {
        read.faultLine = parsed.error.line;
        read.fault = parsed.error.cause;
        return read;
    }
    read.setup = std::move(parsed.setup);
    read.names = std::move(parsed.names);
    read.text = std::move(content);
    return read;
}

std::string JobFileFaultLine(const std::string& name, int faultLine, const std::string& fault) {
    return name + (faultLine > 0 ? ":" + std::to_string(faultLine) : std::string()) + ": " + fault;
}

}  // namespace ZYLBatch
