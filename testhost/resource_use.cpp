/*
 * Measures what the process holds, so that rounds of loading or starting a plug-in can be
 * compared. resourceUse records the number of a freshly made event handle, as a gauge of how far
 * handle numbers have grown, along with the committed memory. heapBytesInUse walks every heap
 * under its lock and adds up the busy blocks. peakMemoryBytes reports the larger peak.
 * describeResourceUse writes a first and a last sample as pairs.
 */
#include "testhost/resource_use.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>

namespace testhost {

ResourceUse resourceUse() {
    ResourceUse r;
    HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The handle is closed at once; only its number is kept.
    r.nextHandle = int64_t(reinterpret_cast<uintptr_t>(probe));
    CloseHandle(probe);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        r.memoryBytes = int64_t(pmc.PagefileUsage);
    return r;
}

int64_t heapBytesInUse() {
    // On the stack: a list on a heap would count itself.
    std::array<HANDLE, 256> heaps;
    const DWORD count =
        std::min<DWORD>(GetProcessHeaps(DWORD(heaps.size()), heaps.data()), DWORD(heaps.size()));
    int64_t bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

int64_t peakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return 0;
    return int64_t(std::max(pmc.PeakWorkingSetSize, pmc.PeakPagefileUsage));
}

void describeResourceUse(JsonWriter& j, const std::array<ResourceUse, 2>& use) {
    j.key("nextHandle").beginArray().value(use[0].nextHandle).value(use[1].nextHandle).endArray();
    j.key("memoryBytes")
        .beginArray()
        .value(use[0].memoryBytes)
        .value(use[1].memoryBytes)
        .endArray();
}

} // namespace testhost
