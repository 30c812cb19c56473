// Environment variables for one test, starting clean: every variable that the job, the environment
// table, the recording generator or the real generator reads is unset first.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZYLTestSupport.h"

namespace ZYLTest {

// All the variables set or removed through it are restored afterwards, latest first.
class TestEnvironment {
  public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    void Set(const std::string& name, const std::optional<std::string>& value);

  private:
    std::vector<std::unique_ptr<ScopedEnv>> m_scopes;
};

}  // namespace ZYLTest
