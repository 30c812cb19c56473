// ZYLInstallPath as the installer edits it: a list of install roots separated by semicolons, to
// which the installer appends its own root once and from which it removes that root again,
// leaving every other entry as it was.
#pragma once

#include <string>

namespace ZYLInstaller {

// Whether an entry names root: the same text once trailing separators are set aside (a drive
// root keeps its backslash), with ASCII letters compared regardless of case.
bool NamesRoot(const std::wstring& entry, const std::wstring& root);

// The list with root appended (without its trailing separators), unless an entry names it.
std::wstring WithRoot(const std::wstring& list, const std::wstring& root);

// The list without the entries that name root; the others keep their order and their text.
std::wstring WithoutRoot(const std::wstring& list, const std::wstring& root);

}  // namespace ZYLInstaller
