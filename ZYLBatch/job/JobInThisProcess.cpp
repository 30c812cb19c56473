#include "job/JobInThisProcess.h"

#include <cstdio>
#include <new>

namespace ZYLBatch {

namespace {

// Ends the job on every way out, also when the job throws.
struct JobEnd {
    ~JobEnd() { ZYLHost::EndJob(); }
};

}  // namespace

int RunJob(const ZYLHost::BatchSetup& setup, BatchMainFunction batchmain) {
    try {
        JobEnd end;
        ZYLHost::BeginJob(setup);
        return batchmain();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "ZYLBatch: the job ran out of memory\n");
        return -1;
    }
}

int RunCommandLineEntry(const std::vector<std::string>& arguments, BatchMainQSTFunction entry) {
    JobEnd end;
    // The entry may not change the texts, but takes them as char*: hand it copies.
    std::vector<std::string> texts(arguments);
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    return entry(static_cast<int>(texts.size()), argv.data());
}

}  // namespace ZYLBatch
