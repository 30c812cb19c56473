/*
 * Works out which part of a split run this process takes. ParseShard reads the option's text into
 * a request without touching the environment, and ResolveShard turns that request into a shard,
 * asking the lookup only when no fixed shard was given. The count in the request picks the source:
 * without it only the Slurm variables are used, with it JOB_COMPLETION_INDEX comes first. The
 * cause doubles as the failure signal between the helpers, so it must be empty when ResolveShard
 * is called.
 */
#include "runner/Shard.h"

#include <cstdint>

#include "ZYLWholeNumber.h"

namespace ZYLBatch {

namespace {

// More parts than any batch has jobs; small enough that no sum below overflows.
constexpr long long kMostParts = 1000000;

// A decimal number without sign or blanks, up to kMostParts * kMostParts.
std::optional<long long> Decimal(const std::string& text) {
    const std::optional<std::uint64_t> value =
        ZYLSystem::ParseWholeNumber(text, 0, kMostParts * kMostParts);
    if (!value) return std::nullopt;
    return static_cast<long long>(*value);
}

// A part's number or the number of parts: from 1 to kMostParts.
std::optional<long> Count(const std::string& text) {
    const std::optional<std::uint64_t> value = ZYLSystem::ParseWholeNumber(text, 1, kMostParts);
    if (!value) return std::nullopt;
    return static_cast<long>(*value);
}

// The variable's decimal value; the cause names it when it is set to something else.
std::optional<long long> Variable(const EnvironmentLookup& lookup, const char* name,
                                  std::string& cause) {
    const char* value = lookup(name);
    // An unset variable leaves the cause empty, which is how callers tell it from a malformed one;
    // both return null.
    if (!value) return std::nullopt;
    const std::optional<long long> number = Decimal(value);
    if (!number) {
        cause = std::string(name) + "=" + value + ": not a whole number from 0 to " +
                std::to_string(kMostParts * kMostParts);
    }
    return number;
}

// The shard of a Slurm array task, or null with the cause.
std::optional<Shard> SlurmShard(const EnvironmentLookup& lookup, std::string& cause) {
    // The variables are all read before the cause is checked, so of several malformed ones the
    // last read is named.
    const auto id = Variable(lookup, "SLURM_ARRAY_TASK_ID", cause);
    const auto min = Variable(lookup, "SLURM_ARRAY_TASK_MIN", cause);
    const auto count = Variable(lookup, "SLURM_ARRAY_TASK_COUNT", cause);
    const auto step = Variable(lookup, "SLURM_ARRAY_TASK_STEP", cause);
    const auto max = Variable(lookup, "SLURM_ARRAY_TASK_MAX", cause);
    if (!cause.empty()) return std::nullopt;
    if (!id || !min || !count) {
        cause =
            "not a task of a Slurm job array: SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and "
            "SLURM_ARRAY_TASK_COUNT must be set";
        return std::nullopt;
    }
    // A missing step counts as 1. The checks below run left to right: a step of 0 is refused
    // before it can divide, and the count is bounded before it is multiplied. The list 1,5,6 with
    // step 1 fails on its maximum, as 1 + 2 * 1 is 3 and not 6.
    const long long by = step ? *step : 1;
    const std::string values = "SLURM_ARRAY_TASK_ID=" + std::to_string(*id) +
                               ", _MIN=" + std::to_string(*min) + ", _STEP=" + std::to_string(by) +
                               ", _COUNT=" + std::to_string(*count) +
                               (max ? ", _MAX=" + std::to_string(*max) : std::string());
    // An array given as a list ("1,5,6") has no one step: its tasks cannot be told apart here.
    if (*count < 1 || *count > kMostParts || by < 1 || *id < *min || (*id - *min) % by != 0 ||
        (*id - *min) / by >= *count || (max && *min + (*count - 1) * by != *max)) {
        cause = values +
                ": not one evenly stepped array (a list such as --array=1,4,9, or a "
                "re-submission of some tasks): name the part against a count written in the "
                "script, --shard \"$SLURM_ARRAY_TASK_ID/N\" for --array=1-N";
        return std::nullopt;
    }
    // ID 7 with minimum 1, step 3 and count 4 gives (7 - 1) / 3 + 1 = 3, so shard 3/4. The index
    // cannot exceed the count, so both fit a long.
    return Shard{static_cast<long>((*id - *min) / by + 1), static_cast<long>(*count)};
}

}  // namespace

std::optional<ShardRequest> ParseShard(const std::string& text, std::string& cause) {
    ShardRequest request;
    // Only the first slash splits, so "2/4/5" leaves "4/5" as the count. Without a slash, first is
    // the whole text and second is empty.
    const std::size_t slash = text.find('/');
    const std::string first = text.substr(0, slash);
    const std::string second = slash == std::string::npos ? "" : text.substr(slash + 1);
    if (text == "auto") {
        // The count stays empty, which sends ResolveShard straight to the Slurm variables.
        request.fromEnvironment = true;
        return request;
    }
    const std::optional<long> count = Count(second);
    if (slash != std::string::npos && count) {
        if (first == "auto") {
            request.fromEnvironment = true;
            request.count = count;
            return request;
        }
        const std::optional<long> index = Count(first);
        // An index above the count, as in "5/4", falls through to the cause below.
        if (index && *index <= *count) {
            request.fixed = Shard{*index, *count};
            return request;
        }
    }
    cause = text + ": not a shard (I/N with N from 1 to " + std::to_string(kMostParts) +
            " and I from 1 to N, auto for a Slurm job array, auto/N for JOB_COMPLETION_INDEX of N)";
    return std::nullopt;
}

std::optional<Shard> ResolveShard(const ShardRequest& request, const EnvironmentLookup& lookup,
                                  std::string& cause) {
    if (request.fixed) return request.fixed;
    if (!request.count) return SlurmShard(lookup, cause);
    const auto completion = Variable(lookup, "JOB_COMPLETION_INDEX", cause);
    if (!cause.empty()) return std::nullopt;
    if (completion) {
        // The index counts from 0: with auto/4, 3 becomes shard 4/4 and 4 is refused.
        if (*completion >= *request.count) {
            cause = "JOB_COMPLETION_INDEX=" + std::to_string(*completion) +
                    ": not below the count " + std::to_string(*request.count);
            return std::nullopt;
        }
        return Shard{static_cast<long>(*completion + 1), *request.count};
    }
    // Asked here first so that the cause can name both variables; SlurmShard's own would speak of
    // Slurm alone.
    if (!lookup("SLURM_ARRAY_TASK_ID")) {
        cause = "neither JOB_COMPLETION_INDEX nor SLURM_ARRAY_TASK_ID is set";
        return std::nullopt;
    }
    const std::optional<Shard> slurm = SlurmShard(lookup, cause);
    // auto/8 in an array of 4 tasks is refused, not quietly run as four parts.
    if (slurm && slurm->count != *request.count) {
        cause = "SLURM_ARRAY_TASK_COUNT=" + std::to_string(slurm->count) + ": not the count " +
                std::to_string(*request.count);
        return std::nullopt;
    }
    return slurm;
}

// ParseShard reads this form back as the same fixed shard, provided the index and count are in its
// range.
std::string ShardText(const Shard& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

}  // namespace ZYLBatch
