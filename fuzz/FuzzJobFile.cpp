// The job file reader of ZYLBatch. Any text either gives a batch, which written out again in the
// plainest form (every value in double quotes) reads back as the same batch, or an error whose line
// lies within the text and whose cause is one line.
#include <algorithm>

#include "FuzzSupport.h"
#include "job/JobFile.h"

namespace {

void WriteSection(std::string& out, const char* header, const ZYLHost::ParameterMap& entries) {
    out += header;
    out += '\n';
    for (const auto& [name, value] : entries) out += name + " = \"" + value + "\"\n";
}

std::string WriteOut(const ZYLHost::BatchSetup& setup) {
    std::string text;
    if (setup.input) WriteSection(text, "[input]", *setup.input);
    if (setup.output) WriteSection(text, "[output]", *setup.output);
    WriteSection(text, "[settings]", setup.settings);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = ZYLFuzz::Bytes(data, size);
    const ZYLBatch::JobFileResult result = ZYLBatch::ParseJobFile(text);
    if (!result.setup) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        ZYL_FUZZ_CHECK(result.error.line >= 1 && result.error.line <= lines);
        ZYL_FUZZ_CHECK(!result.error.cause.empty());
        ZYL_FUZZ_CHECK(result.error.cause.find('\n') == std::string::npos);
        return 0;
    }
    const ZYLHost::BatchSetup& setup = *result.setup;
    const ZYLBatch::JobFileResult again = ZYLBatch::ParseJobFile(WriteOut(setup));
    ZYL_FUZZ_CHECK(again.setup.has_value());
    ZYL_FUZZ_CHECK(again.setup->input == setup.input);
    ZYL_FUZZ_CHECK(again.setup->output == setup.output);
    ZYL_FUZZ_CHECK(again.setup->settings == setup.settings);
    return 0;
}
