// ZYLInstallPath as the installer edits it: a list of install roots separated by semicolons, to
// which the installer appends its own root once and from which it removes that root again,
// leaving every other entry as it was.
#pragma once

#include <string>

namespace ZYLInstaller {

// Whether an entry names root: the same text once trailing separators are set aside (a drive
// root keeps its backslash), with ASCII letters compared regardless of case.
bool NamesRoot(const std::wstring& entry, const std::wstring& root);

// Whether an entry of the list names root.
bool AnyEntryNamesRoot(const std::wstring& list, const std::wstring& root);

// The list with root appended (without its trailing separators), unless an entry names it.
std::wstring WithRoot(const std::wstring& list, const std::wstring& root);

// The list without the entries that name root; the others keep their order and their text.
std::wstring WithoutRoot(const std::wstring& list, const std::wstring& root);

// The list with root where it stood in earlier, the list as it was before the version being
// upgraded was removed: earlier itself when the list is earlier without its entries naming root
// (all that removal did), else WithRoot(list, root).
std::wstring WithRootAsEarlier(const std::wstring& list, const std::wstring& root,
                               const std::wstring& earlier);

// What the append is handed: the install directory and the value it will compare with, the
// variable as it was before an upgrade removed the earlier version (type 0 when it was not set,
// or was no text). A directory holds no '|', so the first one ends it.
struct AppendData {
    std::wstring root;
    unsigned long earlierType = 0;
    std::wstring earlier;
};
std::wstring JoinAppendData(const AppendData& data);
// False when text is not what JoinAppendData makes, or names no directory.
bool SplitAppendData(const std::wstring& text, AppendData& data);

}  // namespace ZYLInstaller
