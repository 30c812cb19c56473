// The environment that a starter hands to a child it starts: its own, with the request to end
// with it (ZYLProgramStart.h) set when asked for. Not asked for, the environment goes as it is: a
// program of ours took its own request out at its start, so one that stands there now was put
// there on purpose (a test of a starter that is gone).
#pragma once

#include <string>
#include <vector>

namespace ZYLSystem {

class ChildEnvironment {
  public:
    // This process's environment as it is now; with endWithParent the child is asked to end with
    // this process (in place of any request that stands), and the calling thread must then wait
    // for the child until it has ended.
    explicit ChildEnvironment(bool endWithParent);

    // The null-terminated vector for posix_spawn, valid while this object lives.
    char* const* Get() const { return m_pointers.data(); }

  private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_pointers;
};

}  // namespace ZYLSystem
