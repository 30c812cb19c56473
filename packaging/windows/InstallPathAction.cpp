// The installer's custom actions for the system's ZYLInstallPath, run deferred (as the system,
// between InstallInitialize and InstallFinalize) with the install directory as their data:
//   ZYLAppendInstallRoot  appends the directory unless an entry names it already
//   ZYLRemoveInstallRoot  removes the entries that name it, and the variable once it is empty
// Each is the other's rollback. Windows Installer's own Environment table would do the same on
// Windows, but the msitools at hand cannot write that table, and Wine's implementation of it
// leaves a separator behind at every removal.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

#include "InstallPathList.h"

namespace {

const wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const wchar_t kVariable[] = L"ZYLInstallPath";

// A line in the installer's log (msiexec /l*v). The text goes in as a field, not as the
// template, so that brackets in a path are not taken for properties.
void Log(MSIHANDLE install, const std::wstring& text) {
    const MSIHANDLE record = MsiCreateRecord(1);
    if (record == 0) return;
    MsiRecordSetStringW(record, 0, L"[1]");
    MsiRecordSetStringW(record, 1, text.c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

bool ActionData(MSIHANDLE install, std::wstring& data) {
    DWORD size = 0;
    wchar_t empty[1] = L"";
    UINT status = MsiGetPropertyW(install, L"CustomActionData", empty, &size);
    if (status != ERROR_MORE_DATA && status != ERROR_SUCCESS) return false;
    data.assign(size + 1, L'\0');
    size = static_cast<DWORD>(data.size());
    status = MsiGetPropertyW(install, L"CustomActionData", &data[0], &size);
    if (status != ERROR_SUCCESS) return false;
    data.resize(size);
    return !data.empty();
}

// Reads the variable; a variable that is not set reads as the empty list of type REG_SZ.
LSTATUS ReadList(HKEY key, std::wstring& list, DWORD& type) {
    DWORD size = 0;
    type = REG_SZ;
    LSTATUS status = RegQueryValueExW(key, kVariable, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        list.clear();
        type = REG_SZ;
        return ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key, kVariable, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]),
                              &size);
    if (status != ERROR_SUCCESS) return status;
    buffer.resize(size / sizeof(wchar_t));
    while (!buffer.empty() && buffer.back() == L'\0') buffer.pop_back();
    list = buffer;
    return ERROR_SUCCESS;
}

LSTATUS WriteList(HKEY key, const std::wstring& list, DWORD type) {
    if (list.empty()) {
        const LSTATUS status = RegDeleteValueW(key, kVariable);
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    }
    return RegSetValueExW(key, kVariable, 0, type, reinterpret_cast<const BYTE*>(list.c_str()),
                          static_cast<DWORD>((list.size() + 1) * sizeof(wchar_t)));
}

// Edits the variable with edit(list, root). Programs started afterwards see the new value;
// running ones are told that the environment changed. failure is what a failure answers: an
// install stops on it, a removal only logs it, since a variable that cannot be changed must not
// keep the package from being removed.
template <typename Edit>
UINT EditInstallPath(MSIHANDLE install, Edit edit, const wchar_t* what, UINT failure) {
    std::wstring root;
    if (!ActionData(install, root)) {
        Log(install, std::wstring(what) + L": no install directory was handed over");
        return failure;
    }
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0,
                                   KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    std::wstring before;
    std::wstring after;
    DWORD type = REG_SZ;
    if (status == ERROR_SUCCESS) status = ReadList(key, before, type);
    if (status == ERROR_SUCCESS) {
        after = edit(before, root);
        if (after != before) status = WriteList(key, after, type);
    }
    if (key != nullptr) RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        Log(install, std::wstring(what) + L": cannot change the system's " + kVariable +
                         L" (error " + std::to_wstring(status) + L")");
        return failure;
    }
    Log(install, std::wstring(what) + L": " + kVariable + L" was \"" + before + L"\", is \"" +
                     after + L"\"");
    if (after != before) {
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                            reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                            nullptr);
    }
    return ERROR_SUCCESS;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall ZYLAppendInstallRoot(MSIHANDLE install) {
    return EditInstallPath(install, ZYLInstaller::WithRoot, L"ZYLAppendInstallRoot",
                           ERROR_INSTALL_FAILURE);
}

extern "C" __declspec(dllexport) UINT __stdcall ZYLRemoveInstallRoot(MSIHANDLE install) {
    return EditInstallPath(install, ZYLInstaller::WithoutRoot, L"ZYLRemoveInstallRoot",
                           ERROR_SUCCESS);
}
