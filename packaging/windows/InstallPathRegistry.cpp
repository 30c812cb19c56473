/*
 * Reads and writes the system's ZYLInstallPath as raw bytes with their registry type, so that a
 * value can be put back exactly. Before the variable is changed, RecordEdit stores the found and
 * the written value under a separate key, because the undo runs as its own action and shares no
 * memory with the edit. RecordedEdit reads that pair back, and ForgetEdit drops it along with keys
 * left empty. The append and the removal keep separate records.
 */
#include "InstallPathRegistry.h"

namespace ZYLInstaller {

namespace {

const wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const wchar_t kVariable[] = L"ZYLInstallPath";
// The records live below a key of the product's own, which goes when it holds nothing else.
const wchar_t kProductKey[] = L"SOFTWARE\\ZYLVmoGenerateIdxBatch";
const wchar_t kRecordKey[] = L"SOFTWARE\\ZYLVmoGenerateIdxBatch\\InstallPathEdits";
// Programs of 32 and 64 bits would otherwise see different SOFTWARE keys; every open, create and
// delete of the record keys needs this same view.
const REGSAM kView = KEY_WOW64_64KEY;

std::wstring RecordName(Edit edit, const wchar_t* part) {
    return std::wstring(edit == Edit::kAppend ? L"Append" : L"Remove") + part;
}

// A missing value is a success with present false; errors are left for real failures. The first
// query only asks for the size, the second fetches the bytes.
LSTATUS ReadValue(HKEY key, const wchar_t* name, RegistryValue& value) {
    value = RegistryValue();
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        // The type is not reliable after a failed query, and FromRecorded relies on REG_NONE here.
        value.type = REG_NONE;
        return ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) return status;
    value.bytes.resize(size);
    status = RegQueryValueExW(key, name, nullptr, &value.type,
                              value.bytes.empty() ? nullptr : value.bytes.data(), &size);
    if (status != ERROR_SUCCESS) return status;
    // The value may have shrunk between the two queries; one that grew fails the second query
    // instead.
    value.bytes.resize(size);
    value.present = true;
    return ERROR_SUCCESS;
}

// Writing an absent value deletes it, and one already gone counts as done.
LSTATUS WriteValue(HKEY key, const wchar_t* name, const RegistryValue& value) {
    if (!value.present) {
        const LSTATUS status = RegDeleteValueW(key, name);
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    }
    return RegSetValueExW(key, name, 0, value.type, value.bytes.data(),
                          static_cast<DWORD>(value.bytes.size()));
}

// A value that was not set is recorded as an empty REG_NONE, which ZYLInstallPath never is
// when an edit is recorded (it must be text then).
RegistryValue AsRecorded(const RegistryValue& value) {
    return value.present ? value : RegistryValue{true, REG_NONE, {}};
}

RegistryValue FromRecorded(const RegistryValue& value) {
    return value.type == REG_NONE ? RegistryValue() : value;
}

// A key that cannot be opened or queried counts as not empty, so ForgetEdit leaves it alone.
// Values must be counted too, since deleting a key takes its values along.
bool IsEmptyKey(HKEY parent, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name, 0, KEY_QUERY_VALUE | kView, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD subkeys = 1;
    DWORD values = 1;
    const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr,
                                            nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

}  // namespace

// Registry text may be stored with or without a terminator, so all trailing NULs go; an odd last
// byte is dropped by the division.
std::wstring TextOf(const RegistryValue& value) {
    std::wstring text(value.bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) memcpy(&text[0], value.bytes.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// An empty list becomes an absent value, which makes WriteInstallPath delete the variable.
// Otherwise the terminator is stored too: "C:\A" takes (4 + 1) * 2 = 10 bytes.
RegistryValue FromText(const std::wstring& list, DWORD type) {
    if (list.empty()) return RegistryValue();
    RegistryValue value{true, type, std::vector<BYTE>((list.size() + 1) * sizeof(wchar_t))};
    memcpy(value.bytes.data(), list.c_str(), value.bytes.size());
    return value;
}

LSTATUS ReadInstallPath(RegistryValue& value) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS) return status;
    status = ReadValue(key, kVariable, value);
    RegCloseKey(key);
    return status;
}

LSTATUS WriteInstallPath(const RegistryValue& value) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS) return status;
    status = WriteValue(key, kVariable, value);
    RegCloseKey(key);
    return status;
}

// Creating the key also creates the product key above it when missing. An error returned here
// keeps Apply from changing the variable.
LSTATUS RecordEdit(Edit edit, const RegistryValue& found, const RegistryValue& written) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, 0,
                                     KEY_SET_VALUE | kView, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    status = WriteValue(key, RecordName(edit, L"Found").c_str(), AsRecorded(found));
    // Written last: a record without it is no record.
    if (status == ERROR_SUCCESS) {
        status = WriteValue(key, RecordName(edit, L"Written").c_str(), AsRecorded(written));
    }
    RegCloseKey(key);
    return status;
}

bool RecordedEdit(Edit edit, RegistryValue& found, RegistryValue& written) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_QUERY_VALUE | kView, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    // At this point present says that the record exists, not that the variable was set, so the
    // test must come before FromRecorded turns the marker back into an absent value.
    const bool recorded =
        ReadValue(key, RecordName(edit, L"Found").c_str(), found) == ERROR_SUCCESS &&
        ReadValue(key, RecordName(edit, L"Written").c_str(), written) == ERROR_SUCCESS &&
        found.present && written.present;
    RegCloseKey(key);
    found = FromRecorded(found);
    written = FromRecorded(written);
    return recorded;
}

void ForgetEdit(Edit edit) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_SET_VALUE | kView, &key) ==
        ERROR_SUCCESS) {
        // Written goes first, so that an interruption leaves only a lone Found, which RecordedEdit
        // does not accept.
        RegDeleteValueW(key, RecordName(edit, L"Written").c_str());
        RegDeleteValueW(key, RecordName(edit, L"Found").c_str());
        RegCloseKey(key);
    }
    // The record key stays while the other edit still has values in it. It must go before the
    // product key, which is not empty as long as it has this subkey.
    if (IsEmptyKey(HKEY_LOCAL_MACHINE, kRecordKey)) {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, kView, 0);
    }
    if (IsEmptyKey(HKEY_LOCAL_MACHINE, kProductKey)) {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kProductKey, kView, 0);
    }
}

}  // namespace ZYLInstaller
