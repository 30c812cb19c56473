#include "runner/BatchPlan.h"

#include <unordered_map>

#include "HostFiles.h"
#include "ShownText.h"
#include "report/JsonText.h"
#include "runner/IndexPath.h"
#include "runner/JobContent.h"

namespace ZYLBatch {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The first two jobs that name each file, so that each job finds another of its file in one
// look-up.
class Sharers {
  public:
    void Add(const std::string& key, std::size_t job) {
        const auto found = m_first.emplace(key, std::make_pair(job, kNone));
        if (!found.second && found.first->second.second == kNone) found.first->second.second = job;
    }

    // Another job that names the file of this key, or kNone.
    std::size_t Other(const std::string& key, std::size_t job) const {
        const auto found = m_first.find(key);
        if (found == m_first.end() || found->second.second == kNone) return kNone;
        return found->second.first != job ? found->second.first : found->second.second;
    }

  private:
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> m_first;
};

// A job's file in a directory, and the jobs of the list that would share one there.
struct PlacedFiles {
    std::vector<std::string> paths;  // by position; empty for a job that never runs
    std::vector<std::string> keys;
    Sharers sharers;
};

// A part as a report's summary names it: one part of one is the whole list.
std::optional<std::string> WholeOrPart(const std::optional<std::string>& part) {
    return part == "1/1" ? std::nullopt : part;
}

std::string PartText(const std::optional<std::string>& part) {
    return part ? "part " + *part : "the whole list";
}

}  // namespace

ListedJob ListedJobOf(const std::string& jobFile, const JobFileRead& read) {
    ListedJob job;
    job.jobFile = jobFile;
    if (!read.setup) {
        job.faultLine = read.faultLine;
        job.fault = read.fault;
        return job;
    }
    job.index = JobIndexPath(*read.setup);
    job.content = JobContentKey(read.text);
    return job;
}

std::vector<PlannedJob> PlanBatch(const std::vector<ListedJob>& listed,
                                  const PlanSettings& settings, const FileKeyOf& keyOf) {
    const auto inPart = [&](std::size_t i) {
        return !settings.shard || InShard(i, *settings.shard);
    };
    // Every job of the whole list that can run names its index: every part sees the same pairs.
    std::vector<std::string> indexKeys(listed.size());
    Sharers indexes;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!listed[i].fault.empty() || !listed[i].index) continue;
        indexKeys[i] = keyOf(*listed[i].index);
        indexes.Add(indexKeys[i], i);
    }
    const auto sharesIndex = [&](std::size_t i) {
        return !indexKeys[i].empty() && indexes.Other(indexKeys[i], i) != kNone;
    };
    // The indexes that the resumed report says its jobs wrote, each by the job that wrote it.
    std::unordered_map<std::string, const std::string*> written;
    if (settings.resumed) {
        for (const auto& [job, outcome] : settings.resumed->Jobs()) {
            if (outcome.succeeded && outcome.index) written.emplace(keyOf(*outcome.index), &job);
        }
    }
    // The logs, their standard error beside them and the states of the jobs that may run.
    std::vector<PlacedFiles> placed;
    for (const auto& [directory, suffix] :
         {std::make_pair(settings.logDir, ".log"), std::make_pair(settings.stateDir, ".states")}) {
        if (!directory) continue;
        PlacedFiles files{
            std::vector<std::string>(listed.size()), std::vector<std::string>(listed.size()), {}};
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (!listed[i].fault.empty() || sharesIndex(i)) continue;
            files.paths[i] = JobFileInDirectory(*directory, listed[i].jobFile, suffix);
            files.keys[i] = keyOf(files.paths[i]);
            files.sharers.Add(files.keys[i], i);
        }
        placed.push_back(std::move(files));
    }

    // Made at its size: a vector that doubles holds twice as many jobs as it needs while it grows.
    std::size_t planned = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) planned += inPart(i) ? 1 : 0;
    std::vector<PlannedJob> plan;
    plan.reserve(planned);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!inPart(i)) continue;
        const ListedJob& listedJob = listed[i];
        PlannedJob job;
        job.jobFile = listedJob.jobFile;
        job.position = i;
        job.part = ShardOf(i, settings.shard ? settings.shard->count : 1);
        job.index = listedJob.index;
        job.content = listedJob.content;
        job.checkedCopy = listedJob.checkedCopy;
        job.copyIdentity = listedJob.copyIdentity;
        // The directories go first: a file named for one job is for a job without them.
        job.log = settings.log;
        job.states = settings.state;
        if (settings.logDir) {
            job.log = JobFileInDirectory(*settings.logDir, job.jobFile, ".log");
            job.errorOutput = JobFileInDirectory(*settings.logDir, job.jobFile, ".stderr");
        }
        if (settings.stateDir)
            job.states = JobFileInDirectory(*settings.stateDir, job.jobFile, ".states");
        const auto invalid = [&](const std::string& cause) {
            job.action = PlannedJob::Action::Invalid;
            job.cause = cause;
            job.message = job.jobFile + ": " + cause;
        };
        const std::string name = EarlierOutcomes::SeparatorBlindName(JsonString(job.jobFile));
        const auto claim = indexKeys[i].empty() ? written.end() : written.find(indexKeys[i]);
        if (!listedJob.fault.empty()) {
            invalid(listedJob.fault);
            job.message = JobFileFaultLine(job.jobFile, listedJob.faultLine, listedJob.fault);
            if (listedJob.faultLine > 0)
                job.cause = "line " + std::to_string(listedJob.faultLine) + ": " + listedJob.fault;
        } else if (settings.resumed && settings.resumed->SucceededWith(job.jobFile, job.content)) {
            job.action = PlannedJob::Action::SkipSucceeded;
            job.cause = "succeeded in " + settings.resumedPath;
        } else if (sharesIndex(i)) {
            invalid("the same index file as " + listed[indexes.Other(indexKeys[i], i)].jobFile +
                    ": " + *job.index);
        } else if (claim != written.end() &&
                   EarlierOutcomes::SeparatorBlindName(*claim->second) != name) {
            invalid("the same index file as " +
                    JsonStringValue(*claim->second).value_or(*claim->second) +
                    ", which succeeded in " + settings.resumedPath + ": " + *job.index);
        } else {
            for (const PlacedFiles& files : placed) {
                const std::size_t other = files.sharers.Other(files.keys[i], i);
                if (other == kNone) continue;
                invalid("the same file name as " + listed[other].jobFile + ": " + files.paths[i]);
                break;
            }
        }
        plan.push_back(std::move(job));
    }
    return plan;
}

std::string ResumedPartRefusal(const std::vector<std::string>& listed,
                               const std::optional<Shard>& shard, const EarlierOutcomes& report,
                               const std::string& reportPath) {
    const std::optional<std::string> part =
        WholeOrPart(shard ? std::optional<std::string>(ShardText(*shard)) : std::nullopt);
    for (const std::optional<std::string>& earlier : report.Parts()) {
        if (WholeOrPart(earlier) != part) {
            return reportPath + ": the report of " + PartText(WholeOrPart(earlier)) +
                   ", and this run is " + PartText(part) +
                   " (resume each part from its own report)";
        }
    }
    if (!shard) return {};
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        positions.emplace(EarlierOutcomes::SeparatorBlindName(JsonString(listed[i])), i);
    }
    for (const auto& [job, outcome] : report.Jobs()) {
        const auto found = positions.find(EarlierOutcomes::SeparatorBlindName(job));
        if (found == positions.end() || InShard(found->second, *shard)) continue;
        return reportPath + ": holds " + JsonStringValue(job).value_or(job) +
               ", which is now a job of part " + ShardText(ShardOf(found->second, shard->count)) +
               ", not of this run's part " + ShardText(*shard) + " (the job list changed since)";
    }
    return {};
}

const char* ActionName(PlannedJob::Action action) {
    switch (action) {
        case PlannedJob::Action::Run:
            return "run";
        case PlannedJob::Action::SkipSucceeded:
            return "skip";
        default:
            return "invalid";
    }
}

std::string PlanLine(const PlannedJob& job) {
    return ShardText(job.part) + "\t" + ActionName(job.action) + "\t" + ShownText(job.jobFile) +
           "\t" + (job.index ? ShownText(*job.index) : "-") + "\t" +
           (job.cause.empty() ? "-" : ShownText(job.cause));
}

}  // namespace ZYLBatch
