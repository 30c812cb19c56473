/*
 * Brings Windows paths into the "\\?\" form by text work alone. SplitFull cuts a full path into a
 * root in long form and the rest after it; Resolve cleans the names of that rest and joins them to
 * the root. LongForm runs both, and for a relative path first borrows the root, and where needed
 * the names, of the current directory. ForSystem uses the result only when the path is long enough
 * to need it.
 */
#include "ZYLLongPath.h"

#include <algorithm>
#include <vector>

namespace ZYLSystem {

namespace {

constexpr std::wstring_view kLong = L"\\\\?\\";
constexpr std::wstring_view kLongUnc = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "\\?\", "\??\" (taken as they are by the system) and "\\.\" (devices).
bool IsLongOrDevice(std::wstring_view path) {
    // Only the device form may be spelled with slashes; the other two prefixes must stand exactly.
    return StartsWith(path, kLong) || StartsWith(path, L"\\??\\") ||
           (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'.' &&
            IsSeparator(path[3]));
}

bool IsDriveAbsolute(std::wstring_view path) {
    return path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

bool IsUnc(std::wstring_view path) {
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// The end of the name that starts at from.
size_t NameEnd(std::wstring_view path, size_t from) {
    while (from < path.size() && !IsSeparator(path[from])) ++from;
    return from;
}

// For a full path, plain or long: the root in the long form ("\\?\C:", "\\?\UNC\server\share")
// and the rest after it. False for any other path.
bool SplitFull(std::wstring_view path, std::wstring& root, std::wstring_view& rest) {
    size_t end = 0;
    if (StartsWith(path, kLongUnc)) {
        root = L"\\\\?\\UNC";
        // The index of the prefix's last backslash, so that the loop below starts at the server's
        // name.
        end = kLongUnc.size() - 1;
    } else if (StartsWith(path, kLong)) {
        // LongForm returns a long path before it gets here, so the two long branches serve a
        // current directory that is itself in long form.
        root = L"\\\\?\\";
        std::wstring_view after = path.substr(kLong.size());
        // The root is a drive or else the first name: for "\\?\C:\a" end is 4 + 2 = 6, which
        // leaves "\a" as the rest.
        end = kLong.size() + (after.size() >= 2 && after[1] == L':' ? 2 : NameEnd(after, 0));
        root.append(path.substr(kLong.size(), end - kLong.size()));
        rest = path.substr(end);
        return true;
    } else if (IsDriveAbsolute(path)) {
        root = std::wstring(kLong).append(path.substr(0, 2));
        rest = path.substr(2);
        return true;
    } else if (IsUnc(path) && !IsLongOrDevice(path)) {
        root = L"\\\\?\\UNC";
        // The second of the two leading separators. For "\\server\share\a" the loop moves end from
        // 1 to 8 and then to 14, and the rest is "\a".
        end = 1;
    } else {
        return false;
    }
    // \\server\share: both names belong to the root.
    for (int name = 0; name < 2 && end < path.size(); ++name) {
        size_t start = end + 1;
        while (start < path.size() && IsSeparator(path[start])) ++start;
        if (start >= path.size()) break;
        size_t stop = NameEnd(path, start);
        root += L'\\';
        root.append(path.substr(start, stop - start));
        end = stop;
    }
    rest = path.substr(std::min(end, path.size()));
    return true;
}

// The names of text joined to root, as Windows resolves a plain path.
std::wstring Resolve(const std::wstring& root, std::wstring_view text, bool trailingSeparator) {
    std::vector<std::wstring_view> names;
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && IsSeparator(text[at])) ++at;
        size_t end = NameEnd(text, at);
        std::wstring_view name = text.substr(at, end - at);
        at = end;
        if (name.empty() || name == L".") continue;
        if (name == L"..") {
            // At the root ".." has nothing to remove and is dropped: "C:\..\a" gives "\\?\C:\a".
            if (!names.empty()) names.pop_back();
            continue;
        }
        // "a." names "a"; "a.." stays.
        if (name.size() >= 2 && name.back() == L'.' && name[name.size() - 2] != L'.') {
            name.remove_suffix(1);
        }
        names.push_back(name);
    }
    // Only a last name without a separator after it loses all its ending dots and blanks: "C:\b
    // .." gives "\\?\C:\b", while "C:\b ..\" keeps them.
    if (!trailingSeparator && !names.empty()) {
        std::wstring_view& last = names.back();
        while (!last.empty() && (last.back() == L'.' || last.back() == L' ')) last.remove_suffix(1);
        // A name of dots alone, such as "...", is trimmed to nothing and must not leave an empty
        // name behind.
        if (last.empty()) names.pop_back();
    }
    std::wstring full = root;
    for (std::wstring_view name : names) full.append(1, L'\\').append(name);
    // A bare root needs its backslash, "\\?\C:\" rather than "\\?\C:"; the single condition keeps
    // it from being added twice.
    if (names.empty() || trailingSeparator) full += L'\\';
    return full;
}

}  // namespace

// Whatever is none of the complete forms counts as relative, so "C:a", "\a" and the empty path do
// too.
bool IsRelative(std::wstring_view path) {
    return !IsLongOrDevice(path) && !IsDriveAbsolute(path) && !IsUnc(path);
}

std::wstring LongForm(std::wstring_view path, std::wstring_view currentDirectory) {
    if (path.empty() || IsLongOrDevice(path)) return std::wstring(path);
    // Noted here because Resolve skips empty names and could not tell "a\" from "a" afterwards.
    const bool trailingSeparator = IsSeparator(path.back());
    std::wstring root;
    std::wstring_view rest;
    if (SplitFull(path, root, rest)) return Resolve(root, rest, trailingSeparator);

    std::wstring currentRoot;
    std::wstring_view currentRest;
    if (!SplitFull(currentDirectory, currentRoot, currentRest)) return std::wstring(path);
    std::wstring text;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == L':') {
        // "C:a": from the current directory when it is on that drive, else from the drive's root.
        const bool sameDrive = currentRoot.size() == kLong.size() + 2 &&
                               currentRoot[kLong.size() + 1] == L':' &&
                               Lower(currentRoot[kLong.size()]) == Lower(path[0]);
        if (sameDrive) {
            root = currentRoot;
            // "C:a" from "C:\x" makes the text "\x\a"; "C:" alone makes "\x\" and so resolves to
            // the current directory.
            text.assign(currentRest).append(1, L'\\');
        } else {
            root = std::wstring(kLong).append(path.substr(0, 2));
        }
        text.append(path.substr(2));
    } else if (IsSeparator(path[0])) {
        root = currentRoot;  // "\a": from the current directory's root
        text.assign(path);
    } else {
        root = currentRoot;
        // Joined before resolving, so that ".." can climb into the current directory: "..\b" from
        // "C:\x\y" gives "\\?\C:\x\b".
        text.assign(currentRest).append(1, L'\\').append(path);
    }
    return Resolve(root, text, trailingSeparator);
}

std::wstring ForSystem(std::wstring_view path, std::wstring_view currentDirectory) {
    if (path.empty() || IsLongOrDevice(path)) return std::wstring(path);
    std::wstring full = LongForm(path, currentDirectory);
    if (!StartsWith(full, kLong)) return std::wstring(path);  // not to be resolved
    // The length of the plain full path: "\\" in place of "\\?\UNC\", nothing for "\\?\".
    size_t plain =
        StartsWith(full, kLongUnc) ? full.size() - kLongUnc.size() + 2 : full.size() - kLong.size();
    // "\\?\UNC\server\share\a" has 22 characters and counts as 22 - 8 + 2 = 16. At 239 the
    // caller's own spelling is returned, even a relative one; at 240 the long form is.
    if (plain < kLongFrom) return std::wstring(path);
    return full;
}

}  // namespace ZYLSystem
