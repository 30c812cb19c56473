#include "TreeWalk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "DirectoryReader.h"
#include "DiskWaitRule.h"
#include "IndexFormat.h"
#include "Processors.h"
#include "ZYLProcessorCount.h"

namespace ZYLGenerator {

namespace {

struct WalkJob {
    DirectoryJob place;
    DirectoryNode* node = nullptr;
    size_t root = 0;
    std::string escapedPrefix;  // the directory's path below the root, "" or ending in "/"
};

// One thread's own part: where its nodes live, what it counts, its scratch listing.
struct Walker {
    TreeStore* store = nullptr;
    std::uint64_t files = 0;
    DirectoryListing listing;
    std::string lines;  // the directory's lines while it is read, then kept in store
    std::vector<WalkJob> found;
    std::vector<WalkJob> taken;  // from the shared queue, to read before taking more
    ListingCache* cache = nullptr;
    std::string key;  // the cache's name for the directory
    ThreadDiskLooks diskLooks;
};

// The directory's entries in sorted order, from the cache when there is one.
ReadOutcome ListSorted(WalkJob& job, const std::string& rootPath, Walker& walker,
                       Failure& failure) {
    if (walker.cache) {
        walker.key = std::to_string(job.root);
        walker.key += ':';
        walker.key += job.escapedPrefix;
        return walker.cache->List(job.place, walker.key, rootPath, walker.listing, failure);
    }
    ReadOutcome outcome = ReadDirectory(job.place, rootPath, walker.listing, failure);
    if (outcome == ReadOutcome::read) walker.listing.Sort();
    return outcome;
}

// Reads one directory and writes its lines; its subdirectories go into walker.found.
ReadOutcome Visit(WalkJob& job, const std::string& rootPath, Walker& walker, Failure& failure) {
    DirectoryListing& listing = walker.listing;
    listing.Clear();
    ReadOutcome outcome = ListSorted(job, rootPath, walker, failure);
    if (outcome != ReadOutcome::read) return outcome;
    DirectoryNode& node = *job.node;
    std::string& lines = walker.lines;
    lines.clear();
    for (const DirectoryListing::Entry& entry : listing.Entries()) {
        std::string_view name = listing.Name(entry);
        if (!entry.directory) {
            AppendFileLine(lines, job.escapedPrefix, name);
            ++walker.files;
            continue;
        }
        WalkJob child;
        child.place = SubdirectoryJob(job.place, name);
        child.node = &walker.store->nodes.emplace_back();
        child.root = job.root;
        child.escapedPrefix = job.escapedPrefix;
        AppendEscaped(child.escapedPrefix, name);
        child.escapedPrefix += '/';
        node.subdirectories.push_back({lines.size(), child.node});
        walker.found.push_back(std::move(child));
    }
    node.lines = walker.store->text.Keep(lines);
    return ReadOutcome::read;
}

// How often a directory is tried again when no descriptor is to be had, and the longest pause
// between two tries: up to some seconds for other programs to give some back.
constexpr unsigned kOpenAttempts = 1000;
constexpr unsigned kLongestPauseMs = 10;

// The calling thread reads alone until it has read this many directories or listed this many
// entries, whichever comes first: a tree read by then starts no thread (a thread costs about what
// reading a few small directories does), and a larger one has shown that it has work to share.
// Counted, not timed, so that the same tree is always walked the same way.
constexpr std::uint64_t kFirstBatchDirectories = 32;
constexpr std::uint64_t kFirstBatchEntries = 2048;

// The most directories that a thread takes from the queue at once.
constexpr size_t kMostTakenAtOnce = 16;

// The most subdirectories whose room a thread keeps between two directories.
constexpr size_t kFoundKept = 1024;

// The directories still to read, shared by the threads. Taken last in, first out, so that the
// walk stays deep and few parent directories have to be kept open for their subdirectories.
// The calling thread leads: it reads alone at first, and starts a helper only when directories
// wait that no thread is free to take: up to one thread per processor, and up to one per walker
// once the walk is seen to wait on the disk.
class WalkPool {
  public:
    WalkPool(const std::vector<std::string>& roots, std::vector<Walker>& walkers,
             size_t processorThreads, WalkProgress* progress)
        : m_roots(roots),
          m_walkers(walkers),
          m_progress(progress),
          m_processorThreads(processorThreads) {
        m_helpers.reserve(walkers.size() - 1);
    }

    void Add(WalkJob job) { m_pending.push_back(std::move(job)); }

    // The calling thread's share: reads directories, starting helpers as they are needed, until
    // none is left; then waits for the helpers.
    void Lead() {
        Guarded([&] { WorkUntilDone(m_walkers[0], true); });
        for (std::thread& helper : m_helpers) helper.join();
    }

    size_t HelpersStarted() const { return m_helpers.size(); }

    // attempt() again while it answers outOfDescriptors, after the waiting directories and own
    // have given their descriptors back, pausing while other threads or programs still hold the
    // rest. Gives up after some seconds; the failure that attempt() wrote then names the cause.
    template <typename Attempt>
    ReadOutcome TryFreeingDescriptors(DirectoryJob& own, const Attempt& attempt) {
        ReadOutcome outcome = attempt();
        for (unsigned tries = 1; outcome == ReadOutcome::outOfDescriptors; ++tries) {
            if (tries == kOpenAttempts) return ReadOutcome::failed;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (WalkJob& waiting : m_pending) ForgetDescriptors(waiting.place);
            }
            ForgetDescriptors(own);
            if (tries > 1) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::min(tries - 1, kLongestPauseMs)));
            }
            outcome = attempt();
        }
        return outcome;
    }

    bool Failed(Failure& failure) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failed) failure = m_failure;
        return m_failed;
    }

  private:
    void WorkUntilDone(Walker& walker, bool leads) {
        walker.diskLooks.Start(BlocksReadByThisThread());
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return m_failed || !m_pending.empty() || m_busy == 0; });
            --m_idle;
            if (m_failed || m_pending.empty()) break;
            if (leads && StartHelpers(lock)) continue;  // the lock was let go: look again
            // Several at once while many wait: a directory that comes from the cache takes a few
            // microseconds, and taking each alone would make the lock the walk's cost.
            size_t take =
                std::min(kMostTakenAtOnce,
                         std::max<size_t>(1, m_pending.size() / (4 * (m_helpers.size() + 1))));
            for (size_t i = 0; i < take; ++i) {
                walker.taken.push_back(std::move(m_pending.back()));
                m_pending.pop_back();
            }
            Run(walker, lock);
        }
    }

    // How many helpers to start now: one for each waiting directory beyond the one that the
    // leader takes and those that idle helpers are about to take, once the first batch is read.
    size_t HelpersWanted() {
        size_t threads =
            m_waitsOnDisk.load(std::memory_order_relaxed) ? m_walkers.size() : m_processorThreads;
        if (m_refused || m_helpers.size() + 1 >= threads) return 0;
        size_t left = threads - 1 - m_helpers.size();
        if (m_pending.size() <= 1 + m_idle) return 0;
        if (m_read < kFirstBatchDirectories && m_listed < kFirstBatchEntries) return 0;
        return std::min(left, m_pending.size() - 1 - m_idle);
    }

    // Starts the helpers wanted, with the lock let go; answers whether it let the lock go.
    bool StartHelpers(std::unique_lock<std::mutex>& lock) {
        size_t wanted = HelpersWanted();
        if (wanted == 0) return false;
        lock.unlock();
        bool refused = false;
        for (size_t i = 0; i < wanted && !refused; ++i) {
            Walker* walker = &m_walkers[m_helpers.size() + 1];
            try {
                m_helpers.emplace_back(
                    [this, walker] { Guarded([&] { WorkUntilDone(*walker, false); }); });
            } catch (const std::system_error&) {
                refused = true;  // fewer threads than asked for still do the whole walk
            }
        }
        lock.lock();
        if (refused) m_refused = true;
        return true;
    }

    template <typename Body>
    void Guarded(const Body& body) {
        try {
            body();
        } catch (const std::bad_alloc&) {
            // Only memory can fail outside Visit; the others stop as after a failed directory.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failed) m_failure = OutOfMemoryReading(m_roots[0]);
            m_failed = true;
            m_wake.notify_all();
        }
    }

    // Reads the directories taken with the lock released, then queues their subdirectories.
    void Run(Walker& walker, std::unique_lock<std::mutex>& lock) {
        ++m_busy;
        lock.unlock();

        Failure failure;
        bool read = true;
        DiskLook look = DiskLook::none;
        size_t listed = 0;
        size_t visited = 0;
        for (WalkJob& job : walker.taken) {
            if (!read) break;
            try {
                std::uint64_t filesBefore = walker.files;
                read = VisitFreeingDescriptors(job, walker, failure);
                listed += walker.listing.Entries().size();
                DiskLook seen = LookAtDisk(walker);
                if (seen != DiskLook::none) look = seen;
                if (read && m_progress) m_progress->Count(walker.files - filesBefore);
            } catch (const std::bad_alloc&) {
                failure = OutOfMemoryReading(m_roots[job.root]);
                read = false;
            }
            ++visited;
            job = WalkJob{};  // a parent whose subdirectories are all open closes here
        }
        walker.taken.clear();

        lock.lock();
        --m_busy;
        m_read += visited;
        m_listed += listed;
        if (m_diskLooksInARow.Count(look)) {
            m_waitsOnDisk.store(true, std::memory_order_relaxed);
        }
        if (!read && !m_failed) {
            m_failed = true;
            m_failure = failure;
        }
        size_t added = walker.found.size();
        // Reversed, so that the first subdirectory is taken first.
        for (auto child = walker.found.rbegin(); child != walker.found.rend(); ++child) {
            m_pending.push_back(std::move(*child));
        }
        walker.found.clear();
        // A very wide directory's room is not kept for the small ones that follow.
        if (walker.found.capacity() > kFoundKept) walker.found.shrink_to_fit();
        if (m_failed || added > 1 || (m_busy == 0 && m_pending.empty())) {
            m_wake.notify_all();
        } else if (added == 1) {
            m_wake.notify_one();
        }
    }

    // Whether the directories visited since the thread last looked were read from the disk; once
    // the walk is known to wait on it, no thread needs to look again.
    DiskLook LookAtDisk(Walker& walker) {
        if (m_walkers.size() <= m_processorThreads) return DiskLook::none;  // no more threads
        if (m_waitsOnDisk.load(std::memory_order_relaxed)) return DiskLook::none;
        if (!walker.diskLooks.DueAfterDirectory()) return DiskLook::none;
        return walker.diskLooks.Look(BlocksReadByThisThread());
    }

    // Visit, and when the system has no descriptor left, again after the waiting directories have
    // given theirs back (they are opened by their paths then).
    bool VisitFreeingDescriptors(WalkJob& job, Walker& walker, Failure& failure) {
        return TryFreeingDescriptors(job.place, [&] {
                   return Visit(job, m_roots[job.root], walker, failure);
               }) == ReadOutcome::read;
    }

    const std::vector<std::string>& m_roots;
    std::vector<Walker>& m_walkers;  // the leader's first, then one for each helper
    std::vector<std::thread> m_helpers;
    WalkProgress* m_progress;
    size_t m_processorThreads;  // the most threads while the walk does not wait on the disk
    bool m_refused = false;     // the system refused a thread: no more are asked for
    DiskLooksInARow m_diskLooksInARow;
    std::atomic<bool> m_waitsOnDisk{false};
    std::uint64_t m_read = 0;    // directories read
    std::uint64_t m_listed = 0;  // their entries
    unsigned m_idle = 0;         // threads waiting for a directory
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // A deque: a wide tree queues many directories at once, and a vector's growth would hold
    // them twice for a moment and up to twice their room after.
    std::deque<WalkJob> m_pending;
    unsigned m_busy = 0;
    bool m_failed = false;
    Failure m_failure;
};

}  // namespace

bool WalkTrees(const std::vector<std::string>& roots, const WalkLimits& limits, IndexTree& tree,
               Failure& failure, WalkProgress* progress, ListingCache* cache, size_t* helpers) {
    tree = IndexTree{};
    unsigned processorThreads = std::max(limits.threads.processors, 1u);
    std::vector<Walker> walkers(std::max(limits.threads.waitingOnDisk, processorThreads));
    PrepareDescriptors(static_cast<unsigned>(walkers.size()), limits.keptDirectories);
    for (Walker& walker : walkers) {
        tree.stores.push_back(std::make_unique<TreeStore>());
        walker.store = tree.stores.back().get();
        walker.cache = cache;
    }
    WalkPool pool(roots, walkers, processorThreads, progress);
    for (size_t i = 0; i < roots.size(); ++i) {
        WalkJob job;
        ReadOutcome opened = pool.TryFreeingDescriptors(
            job.place, [&] { return OpenRootDirectory(roots[i], job.place, failure); });
        if (opened != ReadOutcome::read) return false;
        job.node = &walkers[0].store->nodes.emplace_back();
        job.root = i;
        tree.roots.push_back(job.node);
        pool.Add(std::move(job));
    }

    pool.Lead();
    if (helpers) *helpers = pool.HelpersStarted();
    for (const Walker& walker : walkers) tree.files += walker.files;
    if (progress) progress->Finish();
    return !pool.Failed(failure);
}

WalkThreadLimits WalkThreads(unsigned asked) {
    if (asked != 0) return {asked, asked};
    // A program pinned to one processor, or held to one by its cgroup, gains nothing from more.
    const auto usable =
        static_cast<unsigned>(std::min<std::size_t>(ZYLSystem::UsableProcessors(), 8));
    return {std::max(usable, 1u), kThreadsWaitingOnDisk};
}

}  // namespace ZYLGenerator
