// A batch run split over many machines: the I-th of N disjoint parts of the sorted job list, named
// on the command line ("2/4") or taken from a scheduler's environment (a Slurm job array, a
// Kubernetes Indexed Job).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ZYLBatch {

struct Shard {
    long index = 1;  // from 1 to count
    long count = 1;
};

// What --shard says: "I/N", "auto" (a Slurm array) or "auto/N" (an index from the environment,
// N parts).
struct ShardRequest {
    std::optional<Shard> fixed;
    bool fromEnvironment = false;
    std::optional<long> count;  // auto/N
};

// The request, or the cause when text is none.
std::optional<ShardRequest> ParseShard(const std::string& text, std::string& cause);

// A variable's value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The shard that the request names: from SLURM_ARRAY_TASK_ID with SLURM_ARRAY_TASK_MIN, _STEP and
// _COUNT (and _MAX when set, which must agree), or, for auto/N, from JOB_COMPLETION_INDEX (from
// 0) or a Slurm array of N tasks. Null with the cause when the variables are missing or disagree.
std::optional<Shard> ResolveShard(const ShardRequest& request, const EnvironmentLookup& lookup,
                                  std::string& cause);

// The shard of count parts that the position-th job (from 0, in the sorted list) belongs to: the
// jobs are dealt out in turn, so that every job is in exactly one shard and shards differ by one
// job at most.
inline Shard ShardOf(std::size_t position, long count) {
    return Shard{static_cast<long>(position % static_cast<std::size_t>(count)) + 1, count};
}

// Whether the position-th job belongs to the shard.
inline bool InShard(std::size_t position, const Shard& shard) {
    return ShardOf(position, shard.count).index == shard.index;
}

// "2/4"
std::string ShardText(const Shard& shard);

}  // namespace ZYLBatch
