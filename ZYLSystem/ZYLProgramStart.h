// What each program of ours does first, before it opens anything: the standard streams made safe,
// and, for a program that another of ours started and waits for, an end tied to that starter's.
#pragma once

namespace ZYLSystem {

// Puts the null device (/dev/null, NUL) on each of descriptors 0 to 2 (on Windows, each standard
// handle) that the program was started without, so that no file it opens later takes a standard
// stream's place and receives what is written there.
void OpenMissingStandardStreams();

// The environment variable by which a starter asks its child to end with it: the starter's
// process id. A starter sets it only for a child that the starting thread waits for, since the
// system ties the child's end to that thread's.
extern const char kEndWithParentVariable[];

// On Linux, when the variable names this program's parent: asks the system to send SIGTERM (SIGKILL
// when SIGTERM came ignored) once the parent ends, and ends at once by it when the parent is
// already gone. Everywhere the variable is removed first, so that nothing this program starts
// inherits it.
void EndWithParent();

}  // namespace ZYLSystem
