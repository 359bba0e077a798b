/*
 * Records each FreeLibrary call a watched plug-in makes. watchLibraryFrees finds the plug-in's
 * import slot for kernel32's FreeLibrary, saves the address there and puts recordedFreeLibrary in
 * its place. Each recorded call notes the freed module's lower-cased file name and the name set by
 * the innermost live CallUnderWay, then calls the saved function. libraryFrees returns a copy of
 * the list.
 */
#include "testhost/library_frees.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace testhost {

namespace {

using FreeLibraryFunction = BOOL(WINAPI*)(HMODULE);

// The address the patched slot held before, as saved by the latest watchLibraryFrees.
FreeLibraryFunction realFreeLibrary = nullptr;
// Null between calls; each CallUnderWay sets it and then restores the value it found.
const char* callUnderWay = nullptr;
std::vector<LibraryFree> frees;

std::string fileName(HMODULE library) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(library, path, sizeof path);
    std::string name = path;
    // Keeps what follows the last slash or backslash; when there is none, npos + 1 wraps to 0 and
    // the whole name stays.
    name.erase(0, name.find_last_of("\\/") + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

BOOL WINAPI recordedFreeLibrary(HMODULE library) {
    // The name is looked up before the real call, while the handle still names a loaded module.
    frees.push_back({fileName(library), callUnderWay ? callUnderWay : ""});
    return realFreeLibrary(library);
}

// The slot of the import table through which `module` calls dll!function.
ULONG_PTR* importSlot(HMODULE module, const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return nullptr;
    // The descriptor list ends at an entry whose Name is 0, and DLL names are compared without
    // regard to case.
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // Imports by ordinal carry no name to match, so they are skipped.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

} // namespace

bool watchLibraryFrees(HMODULE plugin) {
    ULONG_PTR* slot = importSlot(plugin, "kernel32.dll", "FreeLibrary");
    if (!slot) return false;
    DWORD protection = 0;
    // The import table may sit in read-only pages, so the slot is made writable for the swap and
    // its old protection is restored afterwards.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return false;
    realFreeLibrary = reinterpret_cast<FreeLibraryFunction>(*slot);
    *slot = reinterpret_cast<ULONG_PTR>(&recordedFreeLibrary);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

// Saving the previous name lets scopes nest: the outer name returns when the inner scope ends.
CallUnderWay::CallUnderWay(const char* name) : previous_(callUnderWay) {
    callUnderWay = name;
}

CallUnderWay::~CallUnderWay() {
    callUnderWay = previous_;
}

std::vector<LibraryFree> libraryFrees() {
    return frees;
}

} // namespace testhost
