// Every plug-in carries its own copy of the C and C++ runtimes and of the
// thread library (a static link), and a host may load and free a plug-in
// many times in one process: Morsk loads its children anew at each start.
// What those copies take for a load they must give back when the library is
// freed, or each load keeps it.
#include <windows.h>

#include <array>

namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE, DWORD, LPVOID);

namespace {

// As the library loads, the C++ runtime sets aside a reserve of some 70 KB
// for exceptions thrown when memory runs out, and never gives it back by
// itself. This gives it back as the library is freed (the runtime offers the
// call to leak checkers); a throw after it still works while memory lasts.
struct ExceptionReserveRelease {
    ~ExceptionReserveRelease() { __gnu_cxx::__freeres(); }
} exceptionReserveRelease;

// Every TLS index a process can hold.
constexpr DWORD tlsSlots = TLS_MINIMUM_AVAILABLE + 1024;

// The thread library keeps a record of each thread not started by it that
// calls certain of its functions (a once-only call, thread-local data,
// starting or joining a thread): an event and a copy of the thread's handle,
// found through one TLS slot that it takes for its first record. The 32-bit
// runtime makes one on the loading thread before any of our code runs, as it
// registers the library's frame tables through a once-only call; statics with
// a thread-safe guard, the C++ locale and the input plug-ins' decode threads
// make one too. A record goes at its thread's DLL_THREAD_DETACH and the slot
// never: a library gets no such call for the thread that frees it, so each
// load kept two handles and the slot, and after about a thousand loads the
// thread library found no free slot and ended the process. This sends that
// thread's detach to the library's TLS callbacks (the thread library's among
// them), which let go of its record and clear its slot, then frees the slot
// so cleared. A thread that ended before the free gave its record back then;
// the record of another thread still running is not ours to touch, and the
// slot stays when only such threads made records.
void releaseThreadRecord(HANDLE instance) {
    const DWORD lastError = GetLastError();
    std::array<void*, tlsSlots> before;
    for (DWORD slot = 0; slot < tlsSlots; ++slot) before[slot] = TlsGetValue(slot);

    // The library's own image: its TLS directory lists those callbacks.
    const auto* base = static_cast<const char*>(instance);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& tlsEntry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (tlsEntry.VirtualAddress != 0) {
        const auto* tls =
            reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + tlsEntry.VirtualAddress);
        auto* callbacks = reinterpret_cast<const PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
        for (; callbacks && *callbacks; ++callbacks)
            (*callbacks)(instance, DLL_THREAD_DETACH, nullptr);
    }

    DWORD cleared = TLS_OUT_OF_INDEXES;
    int clearedCount = 0;
    for (DWORD slot = 0; slot < tlsSlots; ++slot) {
        if (before[slot] && !TlsGetValue(slot)) {
            cleared = slot;
            ++clearedCount;
        }
    }
    // One slot, or none when this thread made no record. Two would mean that
    // another thread freed a slot meanwhile (which clears it in every thread):
    // which one is ours is unknown then, and the other may be another
    // library's by now, so neither is freed.
    if (clearedCount == 1) TlsFree(cleared);
    SetLastError(lastError);
}

} // namespace

// The library's entry (jk_plugin links it so): the C runtime's own, and when
// the library is freed while the process goes on, the release above after
// it: after the plug-in's DllMain, its static destructors and the runtime's
// teardown, any of which may still use the thread library. At the process's
// end (reserved not null) the other threads were stopped wherever they were,
// and everything goes with the process.
extern "C" BOOL WINAPI jkLibraryEntry(HANDLE instance, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) releaseThreadRecord(instance);
    return result;
}
