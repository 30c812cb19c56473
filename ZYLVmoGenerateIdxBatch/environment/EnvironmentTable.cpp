/*
 * Holds the one table shared by the merge steps, keeps its two lists parallel on insertion and
 * clears it around each use.
 */
#include "environment/EnvironmentTable.h"

namespace ZYLEnvironment {

EnvironmentTable& Table() {
    static EnvironmentTable table;
    return table;
}

void InsertEntry(EnvironmentTable& table, int position, const ZYLUnicodeString& directory,
                 int code) {
    const int end = table.directories->Size() + 1;
    // With three directories, position 9 becomes 4, the same place in both lists.
    const int at = position < end ? position : end;
    table.directories->InsertBefore(at, directory);
    table.codes->InsertAt(at, code);
    ++table.entryCount;
}

ScopedTableUse::ScopedTableUse(EnvironmentTable& table) : m_table(table) {
    m_table = EnvironmentTable{};
}

ScopedTableUse::~ScopedTableUse() {
    delete m_table.directories;
    delete m_table.codes;
    m_table = EnvironmentTable{};
}

}  // namespace ZYLEnvironment
