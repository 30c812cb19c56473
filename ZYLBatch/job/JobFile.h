// The job file: UTF-8 text in three sections, [input], [output] and [settings], each holding lines
// NAME = VALUE. Reading it is a pure function of its text, so it can be tested and fuzzed alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ZYLBatchHostModel.h"

namespace ZYLBatch {

struct JobFileError {
    int line = 0;       // 1-based line of the fault
    std::string cause;  // what is wrong, one line of text
};

// Where a name stands in the file, so that a name no job reads can be pointed at.
struct JobFileName {
    std::string section;  // "input", "output" or "settings"
    std::string name;
    int line = 0;
};

struct JobFileResult {
    // The batch as the file describes it; empty when the file is malformed.
    std::optional<ZYLHost::BatchSetup> setup;
    std::vector<JobFileName> names;  // in the order of the file, with a setup
    JobFileError error;              // meaningful only without a setup
};

// Rules:
// - A UTF-8 byte order mark at the start is skipped; lines end with LF or CR LF.
// - Blank lines and lines whose first non-blank character is "#" or ";" are ignored. There are
//   no comments at the end of a line: "#" and ";" inside a value belong to the value.
// - "[input]", "[output]" and "[settings]" open a section; each may appear once.
// - NAME = VALUE: split at the first "="; name and value lose surrounding blanks and tabs. A value
//   wrapped in double quotes keeps its inside exactly (blanks, "#", "=" and quotes included).
// - [input] and [output] are the batch's two parameter sets: a set whose section is absent cannot
//   be had. [settings] holds the knowledge module's settings.
// - Errors: a line before any section, an unknown or repeated section, a line without "=", an
//   empty name, a name given twice in one section, a value that opens a double quote without
//   closing it, text that is not UTF-8, a NUL character, a carriage return not ending a line.
JobFileResult ParseJobFile(std::string_view text);

}  // namespace ZYLBatch
