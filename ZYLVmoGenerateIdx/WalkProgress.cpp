/*
 * Threads add to two atomic totals without a lock, and one that finds a showing due takes the lock
 * to redraw the line.
 */
#include "WalkProgress.h"

namespace ZYLGenerator {

namespace {

std::string Counted(std::uint64_t count, const char* one, const char* more) {
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

}  // namespace

WalkProgress::WalkProgress(std::chrono::steady_clock::duration interval)
    : m_interval(interval),
      m_next((std::chrono::steady_clock::now() + interval).time_since_epoch().count()) {}

void WalkProgress::Count(std::uint64_t files) {
    // fetch_add answers the total before the addition, so this call's share is added again: 40
    // files and 3 more give 43.
    std::uint64_t directories = m_directories.fetch_add(1, std::memory_order_relaxed) + 1;
    std::uint64_t allFiles = m_files.fetch_add(files, std::memory_order_relaxed) + files;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (now < m_next.load(std::memory_order_relaxed)) return;
    // Reading goes on rather than wait for the terminal; the counts are already in the totals for
    // a later showing.
    std::unique_lock<std::mutex> lock(m_output, std::try_to_lock);
    if (!lock.owns_lock()) return;  // another thread is showing it right now
    m_next.store(now + m_interval.count(), std::memory_order_relaxed);
    m_line.Draw("ZYLVmoGenerateIdx: " + Counted(directories, "directory", "directories") + ", " +
                Counted(allFiles, "file", "files"));
}

// Waits for the lock, unlike Count, so a line being drawn is complete before it is cleared.
void WalkProgress::Finish() {
    std::lock_guard<std::mutex> lock(m_output);
    m_line.Clear();
}

std::unique_ptr<WalkProgress> ProgressOnTerminal(std::chrono::milliseconds interval) {
    if (!ZYLSystem::StandardErrorIsTerminal()) return nullptr;
    return std::make_unique<WalkProgress>(interval);
}

}  // namespace ZYLGenerator
