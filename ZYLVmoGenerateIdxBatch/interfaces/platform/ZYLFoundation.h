// The foundation library's system functions. Paths and texts are UTF-8 C texts. On POSIX every
// backslash in a path becomes a slash at the system-call boundary.
#pragma once

#include "ZYLPlatformExport.h"

// Non-null when the variable is set (an empty value included). The text is valid until the next
// call for the same name.
ZYLPLATFORM_API const char* ZYLGetEnv(const char* iName);

// 0 on success, with *oValue a malloc'ed copy of the value that the caller releases with free.
// *oValue must hold null on entry; on failure it stays null.
ZYLPLATFORM_API int ZYLGetEnvValue(const char* iName, char** oValue);

// 0 on success. st_mode carries 0x4000 for a directory and 0x8000 for a regular file.
ZYLPLATFORM_API int ZYLGetFileInfo(const char* iPath, ZYLStatRecord* oInfo);

// iMode 2 asks for writing: 0 when writing is allowed. Mode 0 asks for existence.
ZYLPLATFORM_API int ZYLFileAccess(const char* iPath, int iMode);

// Creates the directory and any missing parent; 0 on success and for an existing directory.
// Otherwise -1 with errno set, the same on every system: EINVAL for a null or empty path, ENOTDIR
// where the path or one of its parents is something else than a directory, otherwise the cause
// (EACCES, ENOENT ...).
ZYLPLATFORM_API int ZYLCreateDirectory(const char* iPath);

// Starts iProgram (followed by ".exe" when its file name has no extension; nothing else is tried)
// with the command line made of iArgv (up to its null end marker) joined by single blanks. The
// program sees that line split by the C runtime's rules. No shell is involved; only descriptors 0
// to 2 are inherited. With iWait 1 the call returns once the program has ended: *oExitStatus
// receives its exit status and *oSignal the number of the signal that ended it (0 when it exited);
// for a program ended by signal n, *oExitStatus is 128 + n, as shells report it, and -1 when the
// end could not be had. A caller stopped meanwhile stops the program too: on POSIX SIGHUP, SIGINT,
// SIGQUIT and SIGTERM go on to it (not one that the caller ignores) and the caller receives the
// signal once the program is reaped; on Linux a program of ours receives SIGTERM if the calling
// thread ends first (even by SIGKILL); on Windows it belongs to a job object that ends it when the
// caller ends. On POSIX the program starts with SIGPIPE and SIGCHLD at their defaults. With any
// other iWait (0) it returns at once and *oExitStatus receives the process id. Answers 0 when the
// program was started; otherwise -1 with errno set, the same on every system: EINVAL for a null or
// empty iProgram, ENOENT when the program is not there, EACCES for a directory or a file that may
// not be executed, ENOEXEC for a file that is no program.
ZYLPLATFORM_API int ZYLStartProcess(const char* iProgram, const char** iArgv, int iWait,
                                    int* oExitStatus, int* oSignal);
