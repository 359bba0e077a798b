// The form's commands: each works on the form's own copy of the child list,
// loads a child library only for as long as it needs it, and writes every
// change to "plugin.ini" at once.
#include "morsk/win/config_form.h"
#include "morsk/path_names.h"

#include <commdlg.h>

#include <string>
#include <vector>

namespace morsk {

namespace {

const char htpWebAddress[] = "http://morsk.example.org/";

} // namespace

// Each read or write opens the host's plugin.ini anew, found from the module's plugin instance.
jk::vis::ProfileFile TConfigForm::SettingsFile() const {
    return jk::vis::ProfileFile(jkPluginIniPath(module_->pluginInstance));
}

void TConfigForm::ReadSettings() {
    jk::vis::ProfileFile file = SettingsFile();
    slots_.ReadSettings(file, module_->displayName);
}

void TConfigForm::WriteSettings() {
    jk::vis::ProfileFile file = SettingsFile();
    slots_.WriteSettings(file, module_->displayName);
}

void TConfigForm::Error(const char* text) {
    MessageBoxA(handle_, text, "Error", MB_OK);
}

// Header stays null when the library has no getter or the getter returns null. A non-null Lib must
// still reach FreeChild. A null Lib needs no free.
TConfigForm::LoadedChild TConfigForm::LoadChild(const std::string& path) {
    WinChildLoader loader;
    LoadedChild child;
    child.Lib = static_cast<HMODULE>(loader.LoadLib(path));
    if (!child.Lib) return child;
    if (JukoraVisGetHeader get = loader.FindGetHeader(child.Lib)) child.Header = get();
    return child;
}

// The stored module index is asked for directly, with no search. A missing module leaves Module
// null while Lib may still be loaded.
TConfigForm::LoadedChild TConfigForm::LoadSlotModule(int n) {
    if (!slots_.IsSlot(n) || slots_.Table[n].Name.empty()) return {};
    LoadedChild child = LoadChild(slots_.Table[n].Name);
    if (child.Header && child.Header->moduleByIndex)
        child.Module = child.Header->moduleByIndex(slots_.Table[n].Module);
    return child;
}

void TConfigForm::FreeChild(const LoadedChild& child) {
    if (child.Lib) FreeLibrary(child.Lib);
}

// Each line of the list keeps the number of its slot: the list leaves out
// slots whose library does not load, so positions and slots may differ.
int TConfigForm::SelectedSlot() const {
    // With no selection this returns 0, which IsSlot rejects in every caller.
    LRESULT line = SendMessageA(listBox1_, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR) return 0;
    return int(SendMessageA(listBox1_, LB_GETITEMDATA, WPARAM(line), 0));
}

// The selected position is saved first, because LB_RESETCONTENT clears it. Each slot is loaded
// only long enough to read its module's display name, so a line looks like "Name [a.dll, 2]".
// Slots that do not resolve get no line. The selection is restored by position, so after lines
// vanish it can land on another slot.
void TConfigForm::CreateConfig() {
    if (!handle_ || !module_) return;
    RECT box;
    GetWindowRect(groupBox2_, &box);
    if (box.bottom - box.top == 208) // laid out for large system fonts
        SetWindowPos(handle_, nullptr, 0, 0, 545, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LRESULT selected = SendMessageA(listBox1_, LB_GETCURSEL, 0, 0);
    SendMessageA(listBox1_, LB_RESETCONTENT, 0, 0);
    ReadSettings();
    SendMessageA(checkBox1_, BM_SETCHECK,
                 slots_.Table.CompatibilityMode ? BST_CHECKED : BST_UNCHECKED, 0);
    for (int n = 1; n <= slots_.Table.SlotCount; ++n) {
        LoadedChild child = LoadSlotModule(n);
        if (child.Module) {
            const ChildSlot& slot = slots_.Table[n];
            std::string line =
                std::string(child.Module->displayName ? child.Module->displayName : "") + " [" +
                ExtractName(slot.Name) + ", " + std::to_string(slot.Module) + "]";
            LRESULT at =
                SendMessageA(listBox1_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            // Storing the slot number as item data is what lets SelectedSlot map a line back to
            // its slot.
            SendMessageA(listBox1_, LB_SETITEMDATA, WPARAM(at), n);
        }
        FreeChild(child);
    }
    SendMessageA(listBox1_, LB_SETCURSEL, WPARAM(selected), 0);
}

// A full table (-1) stops this before the dialog opens. The duplicate check compares full paths,
// while the first self check compares file names only.
void TConfigForm::AddDLL() {
    int free = slots_.FirstFreeSlot();
    std::string ownPath = jkLibraryPath(muxInstance);
    std::string folder = ExtractDir(ownPath);
    if (free == -1) {
        Error("You may not add any more visualization plug-ins");
        return;
    }
    // A chosen path is kept and written as it is: no longer than the
    // settings can carry.
    std::vector<char> file(maxSystemText + 1, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = handle_;
    ofn.lpstrFilter = "Jukora Plugin (*.dll)\0*.dll\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "Open Visualization DLL";
    ofn.lpstrDefExt = "dll";
    // The player's working folder stays as it was.
    ofn.Flags =
        OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_NOCHANGEDIR;
    // A cancelled dialog or an empty name adds nothing.
    if (!GetOpenFileNameA(&ofn) || !file[0]) return;
    std::string path = file.data();
    if (slots_.IsListed(path)) {
        Error("You may not add the same library more than once!");
        return;
    }
    if (ExtractName(path) == ExtractName(ownPath)) {
        Error("Sorry, you cannot select the visualization mux!");
        return;
    }
    LoadedChild child = LoadChild(path);
    // A library that does not load is ignored without a message.
    if (!child.Lib) return;
    if (!child.Header || !child.Header->moduleByIndex) {
        Error("Not a valid Visualization Plug-in DLL!");
        FreeChild(child);
        return;
    }
    // The mux under another file name would be refused when it starts.
    if (child.Lib == muxInstance ||
        (child.Header->displayName && std::string(child.Header->displayName) == muxHeaderName)) {
        Error("Sorry, you cannot select the visualization mux!");
        FreeChild(child);
        return;
    }
    // The first index from 0 to lastModuleIndex that yields a module becomes the slot's module. A
    // library with none is refused.
    int index = 0;
    while (index <= lastModuleIndex && !child.Header->moduleByIndex(index)) ++index;
    if (index > lastModuleIndex) {
        Error("This DLL contains no visualizations!");
        FreeChild(child);
        return;
    }
    // Only the path and index are kept, and the library is freed before the settings are written
    // and the list rebuilt.
    slots_.Table[free].Name = path;
    slots_.Table[free].Module = index;
    FreeChild(child);
    WriteSettings();
    CreateConfig();
}

// The slot comes from the line's item data, so removal hits the right slot even when unloadable
// slots have no line.
void TConfigForm::RemoveDLL() {
    int n = SelectedSlot();
    if (!slots_.IsSlot(n)) return;
    slots_.RemoveSlot(n);
    WriteSettings();
    CreateConfig();
}

// The slot's name is cleared when its library has no usable header or StepModule finds no module
// to move to. The settings are written and the list rebuilt in every case that passes the
// selection check.
void TConfigForm::StepPlugin(bool forward) {
    int n = SelectedSlot();
    if (!slots_.IsSlot(n)) return;
    ChildSlot& slot = slots_.Table[n];
    LoadedChild child = LoadChild(slot.Name);
    if (!child.Header || !child.Header->moduleByIndex) {
        slot.Name.clear();
    } else {
        VisHeader* header = child.Header;
        if (!slots_.StepModule(n, forward,
                               [header](int i) { return header->moduleByIndex(i) != nullptr; }))
            slot.Name.clear();
    }
    FreeChild(child);
    WriteSettings();
    CreateConfig();
}

void TConfigForm::NextPlugin() {
    StepPlugin(true);
}

void TConfigForm::BackPlugin() {
    StepPlugin(false);
}

// A library that does not load leaves the slot untouched. One that loads without the stored module
// has its slot name cleared, as StepPlugin does.
void TConfigForm::ConfigPlugin() {
    int n = SelectedSlot();
    if (!slots_.IsSlot(n)) return;
    LoadedChild child = LoadSlotModule(n);
    if (!child.Lib) return;
    if (VisModule* m = child.Module) {
        // The child's record may be the very one a running mux drives: its
        // host fields come back as they were once the settings are closed.
        VisModule saved = *m;
        // For the duration of its settings dialog the child gets its own library handle and the
        // form's window as host fields.
        m->pluginInstance = child.Lib;
        m->hostWindow = handle_;
        m->rateHz = module_->rateHz;
        m->channelCount = module_->channelCount;
        if (m->openModuleSettings) m->openModuleSettings(m);
        m->pluginInstance = saved.pluginInstance;
        m->hostWindow = saved.hostWindow;
        m->rateHz = saved.rateHz;
        m->channelCount = saved.channelCount;
        FreeChild(child);
        return;
    }
    slots_.Table[n].Name.clear();
    FreeChild(child);
    WriteSettings();
    CreateConfig();
}

void TConfigForm::mbHTP() {
    std::string text = std::string("Sorry, this function is not yet available.\r"
                                   "For more information visit\r") +
                       htpWebAddress;
    MessageBoxA(handle_, text.c_str(), "\"Zazu Dad Izedod\" back door", MB_OK);
}

// idMenu1, idMenu2 and idMenu5 need a selected slot. idMenu4 needs a free slot.
void TConfigForm::isValid() {
    bool selected = slots_.IsSlot(SelectedSlot());
    UINT onSelection = MF_BYCOMMAND | (selected ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(popupMenu1_, idMenu1, onSelection);
    EnableMenuItem(popupMenu1_, idMenu2, onSelection);
    EnableMenuItem(popupMenu1_, idMenu5, onSelection);
    EnableMenuItem(popupMenu1_, idMenu4,
                   MF_BYCOMMAND | (slots_.FirstFreeSlot() != -1 ? MF_ENABLED : MF_GRAYED));
}

void TConfigForm::SelectItem(int x, int y) {
    LRESULT hit = SendMessageA(listBox1_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    // A nonzero high word means the point lies outside the list's client area, and -1 clears the
    // selection.
    bool outside = HIWORD(hit) != 0;
    SendMessageA(listBox1_, LB_SETCURSEL, outside ? WPARAM(-1) : WPARAM(LOWORD(hit)), 0);
}

void TConfigForm::CheckBox1Click() {
    bool checked = SendMessageA(checkBox1_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // Nothing is written when the box already matches the table.
    if (checked == slots_.Table.CompatibilityMode) return;
    slots_.Table.CompatibilityMode = checked;
    WriteSettings();
}

void TConfigForm::CloseCfg() {
    // The form is only hidden, not destroyed, and every close is counted.
    if (handle_) ShowWindow(handle_, SW_HIDE);
    ++closeCount_;
}

} // namespace morsk
