/*
 * Keeps each change to the environment as a scoped object that remembers the value it found, so a
 * test begins without the listed variables and leaves the process as it was. The constructor's
 * removals go through the same stack as the test's own settings.
 */
#include "ZYLTestEnvironment.h"

namespace ZYLTest {

TestEnvironment::TestEnvironment() {
    for (const char* name : {"ZYLInstallPath",
                             "ZYLKnowledgePath",
                             "ZYLGraphicPath",
                             "TRV_QST_OUT",
                             "TRV_QST_TMP",
                             "ZYL_RECORD_FILE",
                             "ZYL_RECORD_EXIT",
                             "ZYL_RECORD_NO_INDEX",
                             "ZYL_RECORD_SIGNAL",
                             "ZYL_RECORD_HOLD",
                             "ZYL_RECORD_HANDSHAKE",
                             "ZYL_RECORD_DISPOSITIONS",
                             "ZYL_RECORD_CAUGHT",
                             "ZYL_RECORD_ERROR",
                             "ZYL_GENERATOR_FAIL_AFTER_BYTES",
                             "ZYL_GENERATOR_THREADS",
                             "ZYL_GENERATOR_KEPT_DIRECTORIES",
                             "ZYL_GENERATOR_PROGRESS_MS",
                             "ZYL_GENERATOR_SHOW_HELPERS",
                             "ZYL_GENERATOR_LISTING_CACHE",
                             "ZYL_GENERATOR_CACHE_WINDOW_MS",
                             "ZYL_GENERATOR_REPORT_CACHE"}) {
        Set(name, std::nullopt);
    }
}

// Popped by hand because the order matters when a name was changed twice. If it held "a", was
// unset here and then set to "b", the newest scope goes back to unset and the oldest to "a"; the
// other way round it would end unset.
TestEnvironment::~TestEnvironment() {
    while (!m_scopes.empty()) m_scopes.pop_back();
}

void TestEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
    m_scopes.push_back(std::make_unique<ScopedEnv>(name, value));
}

}  // namespace ZYLTest
