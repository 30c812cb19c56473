// Ends the generator while it writes the index: a thread watches the output directory and, as soon
// as the generator's temporary file appears there (it exists only between the start of the writing
// and the rename that publishes the index), sends the generator a signal.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace ZYLReliability {

class GeneratorKiller {
  public:
    // Watches directory for "<indexName>.tmp<process id>-<n>" of a child of this process, or with
    // viaItsHost of a grandchild, whose parent (the host that started it) then gets the signal.
    GeneratorKiller(std::filesystem::path directory, std::string indexName, int signalNumber,
                    bool viaItsHost = false);
    ~GeneratorKiller();
    GeneratorKiller(const GeneratorKiller&) = delete;
    GeneratorKiller& operator=(const GeneratorKiller&) = delete;

    // Whether the signal was sent; stops watching first.
    bool Stop();

  private:
    void Watch();
    bool TrySignal();

    std::filesystem::path m_directory;
    std::string m_prefix;
    int m_signal;
    bool m_viaItsHost;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sent{false};
    std::thread m_thread;
};

}  // namespace ZYLReliability
