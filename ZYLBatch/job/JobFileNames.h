// The names that the job reads from a job file. Any other name is read by no job, most often a
// misspelling that the job then reports as a parameter it cannot get: the host warns about it
// before the job runs, naming the known name nearest to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/JobFile.h"

namespace ZYLBatch {

struct JobFileNameWarning {
    int line = 0;
    std::string text;  // "warning: ...", one line
};

// One warning for each name that no job reads where it stands, in the order of the file.
std::vector<JobFileNameWarning> UnknownNameWarnings(const std::vector<JobFileName>& names);

// The edit distance of two texts: insertions, deletions, substitutions and swaps of two
// neighbouring bytes each count 1. It costs the product of the lengths once their common start
// and end are left out.
std::size_t EditDistance(std::string_view a, std::string_view b);

// More edits than this and a name is no misspelling of a known one.
std::size_t MisspellingDistance(std::string_view name);

}  // namespace ZYLBatch
