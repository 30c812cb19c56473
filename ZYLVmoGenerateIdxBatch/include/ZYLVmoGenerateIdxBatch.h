// The job library's exported functions, all with C linkage and exported by their plain names.
#pragma once

#include "platform/ZYLListValZYLUnicodeString.h"
#include "platform/ZYLUnicodeString.h"

// ZYLVMOGENERATEIDXBATCH_STATIC: linked with the library's static copy (white-box tests), so
// nothing is imported.
#if defined(_WIN32) && defined(ZYLVMOGENERATEIDXBATCH_STATIC)
#define ZYLVMOGENERATEIDXBATCH_API
#elif defined(_WIN32)
#if defined(ZYLVMOGENERATEIDXBATCH_BUILDING)
#define ZYLVMOGENERATEIDXBATCH_API __declspec(dllexport)
#else
#define ZYLVMOGENERATEIDXBATCH_API __declspec(dllimport)
#endif
#else
#define ZYLVMOGENERATEIDXBATCH_API __attribute__((visibility("default")))
#endif

extern "C" {

// ---- Generation run ------------------------------------------------------------------------

// Checks the output target, finds the generator under ZYLInstallPath, starts it with the quoted
// output path and the directories, waits for it and answers a generation code:
// 0 success; 1 empty output directory or file name; 2 no input directory; 3 to 7 the target
// code plus 2; 8 no generator found; 9 the generator could not be started; 10 the generator
// failed (non-zero exit, ended by a signal, or no index file afterwards).
ZYLVMOGENERATEIDXBATCH_API int ZYLVmoGenerateIdxBatchMain(ZYLListValZYLUnicodeString* inputPaths,
                                                          bool overwrite,
                                                          ZYLUnicodeString outputDirectory,
                                                          ZYLUnicodeString outputFileName);

// The output target check for the output path without extension: 0 fine; 1 empty path, no
// directory part, or missing directory; 2 write-protected directory; 3 empty directory part;
// 4 index exists and overwrite is false; 5 index write-protected and overwrite is true.
ZYLVMOGENERATEIDXBATCH_API int FileAndOverwritingInfo(ZYLUnicodeString targetPath, bool overwrite);

// 0 exists with the required kind and is writable; 1 no status or wrong kind; 2 not writable;
// 3 empty path.
ZYLVMOGENERATEIDXBATCH_API int IsAValidPath(const ZYLUnicodeString& path, bool isFile);

// Finds ZYLVmoGenerateIdx in the code\bin directory of the first install root holding it.
ZYLVMOGENERATEIDXBATCH_API bool GetCommandPath(ZYLUnicodeString& commandPath);

// ---- Environment directories -----------------------------------------------------------------

// Splits a ";"-separated path list into a new list (the caller deletes it), dropping empty
// segments. An empty text writes nothing through list.
ZYLVMOGENERATEIDXBATCH_API void GetPathsList(ZYLUnicodeString pathList,
                                             ZYLListValZYLUnicodeString** list);

// Reads one environment variable; false (and value empty) when it is not set.
ZYLVMOGENERATEIDXBATCH_API bool GetEnvVar(const char* name, ZYLUnicodeString& value);

// True when every input directory stands among the environment's directories.
ZYLVMOGENERATEIDXBATCH_API bool ArePathsCoherent(ZYLListValZYLUnicodeString* inputPaths,
                                                 ZYLListValZYLUnicodeString* environmentPaths);

// The directories the environment declares for knowledge types, in a new list that the caller
// deletes. True when that list holds at least one directory. When all three variables are empty
// nothing is written through directories; when ZYLInstallPath is empty it receives null; when it
// holds only separators it receives an empty list (answer false), which the caller deletes too.
ZYLVMOGENERATEIDXBATCH_API bool GetEnvironmentPath(ZYLListValZYLUnicodeString** directories);

// The build-path merge of the environment directory table.
ZYLVMOGENERATEIDXBATCH_API bool FillInputPathsListBuildPath();

// The knowledge (kind 1) or graphic (kind 10) merge of the environment directory table, which
// exists only while GetEnvironmentPath runs. paths is only read. True when there is a table and
// paths holds at least one non-empty entry (as FillInputPathsListBuildPath answers whether it saw
// an entry); false, with no effect, outside a GetEnvironmentPath call or for a null paths.
ZYLVMOGENERATEIDXBATCH_API bool FillInputPathsList(ZYLListValZYLUnicodeString* paths, int kind);

// Whether a directory with this category code gets a knowledgeTypesCustom copy behind it.
ZYLVMOGENERATEIDXBATCH_API bool ContainedInZYLKnowledgePath(int code);

// ---- Entry points --------------------------------------------------------------------------

// Runs the job of the current batch: 0 on success, -1 on any failure.
ZYLVMOGENERATEIDXBATCH_API int batchmain();

// Replaces outputPath by the first knowledge path.
ZYLVMOGENERATEIDXBATCH_API bool ComputeDefaultOutputPath(ZYLUnicodeString& outputPath);

// Command-line entry: argv[1] overwrite, argv[2] output directory, argv[3] output file name.
ZYLVMOGENERATEIDXBATCH_API int batchmainQST(int argc, char** argv);

// True when scratch mode is on (TRV_QST_OUT is set).
ZYLVMOGENERATEIDXBATCH_API bool IsQSTMode();

// The library's marker: always 1.
ZYLVMOGENERATEIDXBATCH_API int KESTRAVO_PLX2_INTERNAL_ZYLVmoGenerateIdxBatch();

}  // extern "C"
