// The system's ZYLInstallPath as the installer's custom actions read and write it, byte for
// byte, and the record each edit leaves for its rollback: what it found and what it wrote.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ZYLInstaller {

// A registry value as stored: present or not, its type and its bytes.
struct RegistryValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;

    bool operator==(const RegistryValue& other) const {
        return present == other.present &&
               (!present || (type == other.type && bytes == other.bytes));
    }
    bool IsText() const { return !present || type == REG_SZ || type == REG_EXPAND_SZ; }
};

// The text of a text value (without its terminating NULs); "" when it is not set.
std::wstring TextOf(const RegistryValue& value);
// The value that holds list with type, or no value for the empty list.
RegistryValue FromText(const std::wstring& list, DWORD type);

LSTATUS ReadInstallPath(RegistryValue& value);
LSTATUS WriteInstallPath(const RegistryValue& value);

// The edits that record themselves; each has its own record, since the removal of an earlier
// version and the install of the next can both be undone in one rollback.
enum class Edit { kAppend, kRemove };
LSTATUS RecordEdit(Edit edit, const RegistryValue& found, const RegistryValue& written);
// The record of edit, if there is one.
bool RecordedEdit(Edit edit, RegistryValue& found, RegistryValue& written);
void ForgetEdit(Edit edit);

}  // namespace ZYLInstaller
