// The installer's custom actions for the system's ZYLInstallPath:
//   ZYLRecordInstallPath      (immediate, before an upgrade removes the earlier version) hands
//                             the append the install directory and the variable as it is now
//   ZYLAppendInstallRoot      (deferred) appends the directory unless an entry names it already,
//                             or puts back the entry where it stood before the upgrade's removal
//   ZYLRemoveInstallRoot      (deferred) removes the entries that name the directory, and the
//                             variable once it is empty
//   ZYLUndoAppendInstallRoot, ZYLUndoRemoveInstallRoot  (rollback) put back the value that the
//                             edit found, byte for byte, when the value is still what it wrote
//   ZYLForgetInstallPathEdits (commit) drops the records the undo would have read
// Windows Installer's own Environment table cannot say "where it stood", the msitools at hand
// cannot write that table, and Wine's implementation of it leaves a separator behind at every
// removal.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

#include "InstallPathList.h"
#include "InstallPathRegistry.h"

namespace {

using ZYLInstaller::Edit;
using ZYLInstaller::RegistryValue;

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

bool Property(MSIHANDLE install, const wchar_t* name, std::wstring& value) {
    DWORD size = 0;
    wchar_t empty[1] = L"";
    UINT status = MsiGetPropertyW(install, name, empty, &size);
    if (status != ERROR_MORE_DATA && status != ERROR_SUCCESS) return false;
    value.assign(size + 1, L'\0');
    size = static_cast<DWORD>(value.size());
    status = MsiGetPropertyW(install, name, &value[0], &size);
    if (status != ERROR_SUCCESS) return false;
    value.resize(size);
    return !value.empty();
}

std::wstring Shown(const RegistryValue& value) {
    return value.present ? L"\"" + ZYLInstaller::TextOf(value) + L"\"" : L"not set";
}

// Programs started afterwards see the new value; running ones are told that it changed.
void Announce() {
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000, nullptr);
}

// Writes edited in place of found, recording both first so that a rollback can undo exactly
// this. what names the action in the log.
LSTATUS Apply(MSIHANDLE install, Edit edit, const RegistryValue& found, const RegistryValue& edited,
              const wchar_t* what) {
    ZYLInstaller::ForgetEdit(edit);
    LSTATUS status = ERROR_SUCCESS;
    if (!(edited == found)) {
        status = ZYLInstaller::RecordEdit(edit, found, edited);
        if (status == ERROR_SUCCESS) status = ZYLInstaller::WriteInstallPath(edited);
    }
    if (status != ERROR_SUCCESS) {
        Log(install, std::wstring(what) + L": cannot change the system's ZYLInstallPath (error " +
                         std::to_wstring(status) + L")");
        return status;
    }
    Log(install,
        std::wstring(what) + L": ZYLInstallPath was " + Shown(found) + L", is " + Shown(edited));
    if (!(edited == found)) Announce();
    return ERROR_SUCCESS;
}

UINT Undo(MSIHANDLE install, Edit edit, const wchar_t* what) {
    RegistryValue found;
    RegistryValue written;
    if (ZYLInstaller::RecordedEdit(edit, found, written)) {
        RegistryValue now;
        const LSTATUS status = ZYLInstaller::ReadInstallPath(now);
        if (status == ERROR_SUCCESS && now == written) {
            if (ZYLInstaller::WriteInstallPath(found) == ERROR_SUCCESS) Announce();
            Log(install, std::wstring(what) + L": ZYLInstallPath is " + Shown(found) + L" again");
        } else {
            Log(install, std::wstring(what) + L": ZYLInstallPath changed since, left as it is");
        }
    }
    ZYLInstaller::ForgetEdit(edit);
    return ERROR_SUCCESS;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall ZYLRecordInstallPath(MSIHANDLE install) {
    ZYLInstaller::AppendData data;
    if (!Property(install, L"INSTALLDIR", data.root)) return ERROR_INSTALL_FAILURE;
    RegistryValue now;
    if (ZYLInstaller::ReadInstallPath(now) == ERROR_SUCCESS && now.present && now.IsText()) {
        data.earlierType = now.type;
        data.earlier = ZYLInstaller::TextOf(now);
    }
    const std::wstring text = ZYLInstaller::JoinAppendData(data);
    return MsiSetPropertyW(install, L"ZYLAppendInstallRoot", text.c_str()) == ERROR_SUCCESS
               ? ERROR_SUCCESS
               : ERROR_INSTALL_FAILURE;
}

extern "C" __declspec(dllexport) UINT __stdcall ZYLAppendInstallRoot(MSIHANDLE install) {
    const wchar_t what[] = L"ZYLAppendInstallRoot";
    std::wstring text;
    ZYLInstaller::AppendData data;
    if (!Property(install, L"CustomActionData", text) ||
        !ZYLInstaller::SplitAppendData(text, data)) {
        Log(install, std::wstring(what) + L": no install directory was handed over");
        return ERROR_INSTALL_FAILURE;
    }
    RegistryValue found;
    LSTATUS status = ZYLInstaller::ReadInstallPath(found);
    if (status == ERROR_SUCCESS && !found.IsText()) status = ERROR_INVALID_DATA;
    if (status != ERROR_SUCCESS) {
        Log(install, std::wstring(what) + L": cannot read the system's ZYLInstallPath (error " +
                         std::to_wstring(status) + L")");
        return ERROR_INSTALL_FAILURE;
    }
    const std::wstring list = ZYLInstaller::TextOf(found);
    const std::wstring edited = ZYLInstaller::WithRootAsEarlier(list, data.root, data.earlier);
    // A variable the earlier version's removal deleted comes back with the type it had.
    DWORD type = found.present ? found.type : REG_SZ;
    if (!found.present && edited == data.earlier && data.earlierType != 0) {
        type = data.earlierType;
    }
    const RegistryValue value = edited == list ? found : ZYLInstaller::FromText(edited, type);
    return Apply(install, Edit::kAppend, found, value, what) == ERROR_SUCCESS
               ? ERROR_SUCCESS
               : ERROR_INSTALL_FAILURE;
}

// A variable that cannot be changed must not keep the package from being removed: failures are
// logged only.
extern "C" __declspec(dllexport) UINT __stdcall ZYLRemoveInstallRoot(MSIHANDLE install) {
    const wchar_t what[] = L"ZYLRemoveInstallRoot";
    std::wstring root;
    RegistryValue found;
    if (!Property(install, L"CustomActionData", root)) {
        Log(install, std::wstring(what) + L": no install directory was handed over");
    } else if (ZYLInstaller::ReadInstallPath(found) != ERROR_SUCCESS || !found.IsText()) {
        Log(install, std::wstring(what) + L": cannot change the system's ZYLInstallPath");
    } else {
        const std::wstring list = ZYLInstaller::TextOf(found);
        const std::wstring edited = ZYLInstaller::WithoutRoot(list, root);
        Apply(install, Edit::kRemove, found,
              edited == list ? found : ZYLInstaller::FromText(edited, found.type), what);
    }
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall ZYLUndoAppendInstallRoot(MSIHANDLE install) {
    return Undo(install, Edit::kAppend, L"ZYLUndoAppendInstallRoot");
}

extern "C" __declspec(dllexport) UINT __stdcall ZYLUndoRemoveInstallRoot(MSIHANDLE install) {
    return Undo(install, Edit::kRemove, L"ZYLUndoRemoveInstallRoot");
}

extern "C" __declspec(dllexport) UINT __stdcall ZYLForgetInstallPathEdits(MSIHANDLE) {
    ZYLInstaller::ForgetEdit(Edit::kAppend);
    ZYLInstaller::ForgetEdit(Edit::kRemove);
    return ERROR_SUCCESS;
}
