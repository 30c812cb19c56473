#include "TreeWalk.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "DirectoryReader.h"
#include "IndexFormat.h"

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
    std::deque<DirectoryNode>* store = nullptr;
    std::uint64_t files = 0;
    DirectoryListing listing;
    std::vector<WalkJob> found;
};

// Reads one directory and writes its lines; its subdirectories go into walker.found.
bool Visit(WalkJob& job, const std::string& rootPath, Walker& walker, Failure& failure) {
    DirectoryListing& listing = walker.listing;
    listing.Clear();
    if (!ReadDirectory(job.place, rootPath, listing, failure)) return false;
    listing.Sort();
    DirectoryNode& node = *job.node;
    for (const DirectoryListing::Entry& entry : listing.Entries()) {
        std::string_view name = listing.Name(entry);
        if (!entry.directory) {
            AppendFileLine(node.lines, job.escapedPrefix, name);
            ++walker.files;
            continue;
        }
        WalkJob child;
        child.place = SubdirectoryJob(job.place, name);
        child.node = &walker.store->emplace_back();
        child.root = job.root;
        child.escapedPrefix = job.escapedPrefix;
        AppendEscaped(child.escapedPrefix, name);
        child.escapedPrefix += '/';
        node.subdirectories.push_back({node.lines.size(), child.node});
        walker.found.push_back(std::move(child));
    }
    return true;
}

// The directories still to read, shared by the threads. Taken last in, first out, so that the
// walk stays deep and few parent directories have to be kept open for their subdirectories.
class WalkPool {
  public:
    explicit WalkPool(const std::vector<std::string>& roots) : m_roots(roots) {}

    void Add(WalkJob job) { m_pending.push_back(std::move(job)); }

    // One thread's share: reads directories until none is left.
    void Work(Walker& walker) {
        Guarded([&] { WorkUntilDone(walker); });
    }

    // Reads directories on the calling thread alone while at most one waits, so that a small tree
    // costs no thread starts. Answers whether enough waits to be worth sharing.
    bool WorkAlone(Walker& walker) {
        Guarded([&] {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_failed && m_pending.size() == 1) {
                WalkJob job = std::move(m_pending.back());
                m_pending.pop_back();
                Run(std::move(job), walker, lock);
            }
        });
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_failed && !m_pending.empty();
    }

    bool Failed(Failure& failure) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failed) failure = m_failure;
        return m_failed;
    }

  private:
    void WorkUntilDone(Walker& walker) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_failed || !m_pending.empty() || m_busy == 0; });
            if (m_failed || m_pending.empty()) break;
            WalkJob job = std::move(m_pending.back());
            m_pending.pop_back();
            Run(std::move(job), walker, lock);
        }
    }

    template <typename Body>
    void Guarded(const Body& body) {
        try {
            body();
        } catch (const std::bad_alloc&) {
            // Only memory can fail outside Visit; the others stop as after a failed directory.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failed) m_failure = Failure{"cannot read directory", m_roots[0], ENOMEM, ""};
            m_failed = true;
            m_wake.notify_all();
        }
    }

    // Reads one directory with the lock released, then queues its subdirectories.
    void Run(WalkJob job, Walker& walker, std::unique_lock<std::mutex>& lock) {
        ++m_busy;
        lock.unlock();

        Failure failure;
        bool read = false;
        try {
            read = Visit(job, m_roots[job.root], walker, failure);
        } catch (const std::bad_alloc&) {
            failure = Failure{"cannot read directory", m_roots[job.root], ENOMEM, ""};
        }
        job = WalkJob{};  // a parent whose subdirectories are all open closes here

        lock.lock();
        --m_busy;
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
        if (m_failed || added > 1 || (m_busy == 0 && m_pending.empty())) {
            m_wake.notify_all();
        } else if (added == 1) {
            m_wake.notify_one();
        }
    }

    const std::vector<std::string>& m_roots;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<WalkJob> m_pending;
    unsigned m_busy = 0;
    bool m_failed = false;
    Failure m_failure;
};

}  // namespace

bool WalkTrees(const std::vector<std::string>& roots, unsigned threads, IndexTree& tree,
               Failure& failure) {
    RaiseOpenFileLimit();
    tree = IndexTree{};
    std::vector<Walker> walkers(std::max(threads, 1u));
    for (Walker& walker : walkers) {
        tree.stores.push_back(std::make_unique<std::deque<DirectoryNode>>());
        walker.store = tree.stores.back().get();
    }
    WalkPool pool(roots);
    for (size_t i = 0; i < roots.size(); ++i) {
        WalkJob job;
        if (!OpenRootDirectory(roots[i], job.place, failure)) return false;
        job.node = &walkers[0].store->emplace_back();
        job.root = i;
        tree.roots.push_back(job.node);
        pool.Add(std::move(job));
    }

    std::vector<std::thread> helpers;
    const bool shared = walkers.size() > 1 && pool.WorkAlone(walkers[0]);
    for (size_t i = 1; shared && i < walkers.size(); ++i) {
        try {
            Walker* walker = &walkers[i];
            helpers.emplace_back([&pool, walker] { pool.Work(*walker); });
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for still do the whole walk
        }
    }
    pool.Work(walkers[0]);
    for (std::thread& helper : helpers) helper.join();
    for (const Walker& walker : walkers) tree.files += walker.files;
    return !pool.Failed(failure);
}

unsigned WalkThreads() {
    if (const char* asked = std::getenv("ZYL_GENERATOR_THREADS")) {
        long count = std::strtol(asked, nullptr, 10);
        if (count >= 1 && count <= 256) return static_cast<unsigned>(count);
    }
    unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, 8u);
}

}  // namespace ZYLGenerator
