// What each program of ours does first, before it opens anything: the standard streams made safe,
// and, for a program that another of ours started and waits for, an end tied to that starter's.
#pragma once

#include <string>

namespace ZYLSystem {

// Puts the null device (/dev/null, NUL) on each of descriptors 0 to 2 (on Windows, each standard
// handle, and the C runtime's descriptor and stream for it) that the program was started without,
// so that no file it opens later takes a standard stream's place and receives what is written
// there, and writing there does not fail.
void OpenMissingStandardStreams();

// The environment variable by which a starter asks its child to end with it: EndWithStarter's
// text for the starter. A starter sets it only for a child that the starting thread waits for,
// since the system ties the child's end to that thread's.
extern const char kEndWithParentVariable[];

// The variable's value that names the process: "<process id>/<its start time>" on Linux, where
// the start time (in clock ticks since the system started; 0 when unknown) tells the process from
// a later one with the same id. Any other text is no request.
std::string EndWithStarter(long long processId);

// On Linux, when the variable names this program's parent: asks the system to send SIGTERM
// (SIGKILL when SIGTERM came ignored) once the parent ends, and ends at once by it when the parent
// ended before the request was made. When it names another process that still runs (a wrapper
// between the starter and this program, which runs it as a child), or is no request (set by
// hand), nothing is asked: the program is not ended for a starter that still runs. When the
// process it names has ended and the program's parent is now the system's heir of its children
// (a process that started no later than the starter), the starter is gone, and the program ends
// at once the same way.
// Everywhere the variable is removed first, so that nothing this program starts inherits it.
void EndWithParent();

}  // namespace ZYLSystem
