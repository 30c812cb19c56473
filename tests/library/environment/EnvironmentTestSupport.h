// Lists from and to plain strings, and an environment made of the three variables and the knowledge
// build path setting of a running job.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ZYLTestSupport.h"
#include "batch/ZYLBatchHostModel.h"
#include "platform/ZYLListValZYLUnicodeString.h"

namespace ZYLEnvironmentTest {

using Entries = std::vector<std::string>;

inline ZYLListValZYLUnicodeString MakeList(const Entries& entries) {
    ZYLListValZYLUnicodeString list;
    for (const std::string& entry : entries) list.Append(entry.c_str());
    return list;
}

inline Entries EntriesOf(const ZYLListValZYLUnicodeString& list) {
    Entries entries;
    for (int i = 1; i <= list.Size(); ++i) entries.emplace_back(list[i].CastToCharPtr());
    return entries;
}

// What the environment holds; nullopt: the variable is not set, or the setting does not exist.
struct Sources {
    std::optional<std::string> install;
    std::optional<std::string> buildPath;
    std::optional<std::string> knowledge;
    std::optional<std::string> graphic;
};

inline ZYLHost::BatchSetup SetupWith(const std::optional<std::string>& buildPath) {
    ZYLHost::BatchSetup setup;
    if (buildPath) setup.settings["KnowledgeBuildPath"] = *buildPath;
    return setup;
}

// Sets the variables and runs a job with the setting for the scope, then restores everything.
class ScopedSources {
  public:
    explicit ScopedSources(const Sources& sources)
        : m_install("ZYLInstallPath", sources.install),
          m_knowledge("ZYLKnowledgePath", sources.knowledge),
          m_graphic("ZYLGraphicPath", sources.graphic),
          m_job(SetupWith(sources.buildPath)) {}

  private:
    ZYLTest::ScopedEnv m_install;
    ZYLTest::ScopedEnv m_knowledge;
    ZYLTest::ScopedEnv m_graphic;
    ZYLHost::ScopedJob m_job;
};

}  // namespace ZYLEnvironmentTest
