// JSON texts for the batch report: a string literal escaped as JSON requires.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZYLBatch {

// The text as a JSON string literal, double quotes included. Quotes, backslashes and control
// characters are escaped; everything else stands as UTF-8. A byte that does not belong to a well
// formed UTF-8 sequence becomes U+FFFD, so that the report stays valid JSON whatever a POSIX
// path holds.
std::string JsonString(std::string_view text);

// Whether JsonString writes the text whole: every byte of it belongs to a well formed UTF-8
// sequence, so that none becomes U+FFFD.
bool JsonStringKeepsWhole(std::string_view text);

// The text that a JSON string literal (double quotes included) stands for, its escapes undone
// (a "u" escape of four hex digits as UTF-8, a pair of surrogates as one character); none when it
// is not one literal.
std::optional<std::string> JsonStringValue(std::string_view literal);

}  // namespace ZYLBatch
