// The batch log and the state publisher as a job sees them.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "batch/ZYLBatchHostState.h"
#include "platform/ZYLBatchHost.h"

// Formats into a stack buffer and falls back to the heap for long texts. Returns -1 and logs
// nothing for a null format or a formatting error.
int ZYLBatUtil::PutInLog(const char* iFormat, ...) {
    if (!iFormat) return -1;
    char small[512];
    std::va_list arguments;
    va_start(arguments, iFormat);
    std::va_list again;
    // The first vsnprintf uses up its argument list, so a second pass needs a copy of its own.
    va_copy(again, arguments);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::vsnprintf(small, sizeof small, iFormat, arguments);
    std::string text;
    // The length leaves out the closing zero: 511 characters still fit in the 512 bytes, 512 need
    // the second pass.
    if (length >= 0 && static_cast<std::size_t>(length) >= sizeof small) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), iFormat, again);
        // Drops the closing zero, which needed room but is not part of the text.
        text.resize(static_cast<std::size_t>(length));
    } else if (length >= 0) {
        text.assign(small, static_cast<std::size_t>(length));
    }
#pragma GCC diagnostic pop
    va_end(again);
    va_end(arguments);
    if (length < 0) return -1;
    ZYLHostState::Log(text);
    return 0;
}

// The text is logged as it stands, so a percent sign in it has no special meaning.
int ZYLBatUtil::PutInLog(const ZYLUnicodeString& iText) {
    ZYLHostState::Log(iText.Utf8());
    return 0;
}

ZYLBatStatePub* ZYLBatStatePub::GetStatePub() {
    return ZYLHostState::CurrentStatePublisher();
}

int ZYLBatStatePub::PublishState(int iState) {
    ZYLHostState::State(iState);
    return 0;
}

ZYLBatStatePub::~ZYLBatStatePub() = default;
