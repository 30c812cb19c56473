/*
 * Pairs each error code with its kind and text, and fills the inserts of system messages in one
 * pass from left to right, so that a "%1" inside the subject is not expanded again.
 */
#include "ZYLSystemError.h"

#include <utility>

namespace ZYLSystem {

SystemError ErrorFromErrno(int code) {
    if (code == 0) return {};
    return {ErrorKind::errnoValue, code, ErrorText(ErrorKind::errnoValue, code)};
}

SystemError ErrorFromWindows(unsigned long code, std::string_view subject) {
    return {ErrorKind::windowsCode, static_cast<int>(code),
            ErrorText(ErrorKind::windowsCode, code, subject)};
}

SystemError ErrnoInWords(int code, std::string text) {
    return {ErrorKind::errnoValue, code, std::move(text)};
}

std::string FilledInserts(std::string_view text, std::string_view subject) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string filled;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 2, "%%") == 0) {
            filled += '%';
            at += 2;
            continue;
        }
        // A "%" that ends the text or stands before anything but 1 to 9 ("%0") is copied as it is.
        if (text[at] != '%' || at + 1 == text.size() || text[at + 1] < '1' || text[at + 1] > '9') {
            filled += text[at++];
            continue;
        }
        std::size_t end = at + 2;
        if (end < text.size() && isDigit(text[end])) ++end;
        if (end < text.size() && text[end] == '!') {
            // Without a closing "!", the "!" stays as ordinary text.
            const std::size_t close = text.find('!', end + 1);
            if (close != std::string_view::npos) end = close + 1;
        }
        // Without a subject one blank goes too: "open %1 now" becomes "open now"; at the start,
        // the blank after it.
        if (!subject.empty()) {
            filled += subject;
        } else if (!filled.empty() && filled.back() == ' ') {
            filled.pop_back();
        } else if (end < text.size() && text[end] == ' ') {
            ++end;
        }
        at = end;
    }
    return filled;
}

}  // namespace ZYLSystem
