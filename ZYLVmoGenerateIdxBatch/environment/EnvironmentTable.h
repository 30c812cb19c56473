// The environment directory table: the directories that the environment declares for knowledge
// types, each with its category code. It is the library's only module-level state and exists only
// while GetEnvironmentPath runs; the merge operations work on it. Internal to the job library.
#pragma once

#include "platform/ZYLListValZYLUnicodeString.h"
#include "platform/ZYLRawCollint.h"
#include "platform/ZYLUnicodeString.h"

namespace ZYLEnvironment {

struct EnvironmentTable {
    // Null when there is none. Handed to GetEnvironmentPath's caller at the end.
    ZYLListValZYLUnicodeString* directories = nullptr;
    // Null when there is none. The code at position p belongs to the directory at position p.
    ZYLRawCollint* codes = nullptr;
    // The number of directories in the directory list.
    int entryCount = 0;
    // The number of install roots minus 1, set when the code table is created.
    int insertionBase = 0;
};

// The table of this loaded library.
EnvironmentTable& Table();

// Inserts directory and its code at position in both lists, so that they stay parallel, and
// counts it. A position past the end appends to both. Needs a directory list and a code table.
void InsertEntry(EnvironmentTable& table, int position, const ZYLUnicodeString& directory,
                 int code);

// Replaces a directory by its custom subdirectory, or adds that subdirectory right behind it, as
// the codes ask, and counts the added copies.
void RunCustomTypesPass(EnvironmentTable& table);

// Empties the table when it is made and again when it goes, deleting what the table still holds,
// so that the table is empty after every GetEnvironmentPath call, also when one leaves by the
// out-of-memory exception.
class ScopedTableUse {
  public:
    explicit ScopedTableUse(EnvironmentTable& table);
    ~ScopedTableUse();
    ScopedTableUse(const ScopedTableUse&) = delete;
    ScopedTableUse& operator=(const ScopedTableUse&) = delete;

  private:
    EnvironmentTable& m_table;
};

}  // namespace ZYLEnvironment
