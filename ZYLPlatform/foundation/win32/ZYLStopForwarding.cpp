#include "ZYLStopForwarding.h"

namespace ZYLWin32 {

namespace {

// The job object that every started program joins, made once and never closed: the system closes
// it when this process ends, and then ends whatever still runs in it. Null when it cannot be had.
HANDLE ChildrenJob() {
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (!made) return HANDLE{};
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits)) {
            CloseHandle(made);
            return HANDLE{};
        }
        return made;
    }();
    return job;
}

}  // namespace

void EndWithTheCaller(HANDLE process) {
    if (HANDLE job = ChildrenJob()) AssignProcessToJobObject(job, process);
}

}  // namespace ZYLWin32
