// testhost reload PLUGIN.dll [--times N]: loads and frees the library once,
// then N times more, and reports what the process held after the first free
// and after the last. A player may load a plug-in anew for each use, and
// Morsk does so at each start: whatever a library keeps of a load (a handle,
// a TLS slot, memory, a block on a heap) grows with every load and shows
// between the two.
#include "testhost/commands.h"
#include "testhost/json_writer.h"
#include "testhost/resource_use.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testhost {

namespace {

// Counted by taking every free slot and giving them back: the lowest free
// index alone misses a slot kept at each load when a library that the plug-in
// imports takes a lower slot at its load and frees it at its unload. The
// plug-in is not loaded and starts no thread while this counts.
int64_t freeTlsSlots() {
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
    for (DWORD slot : taken) TlsFree(slot);
    return int64_t(taken.size());
}

bool loadAndFree(const char* path) {
    void* lib = loadPlugin(path);
    if (!lib) return false;
    FreeLibrary(static_cast<HMODULE>(lib));
    return true;
}

} // namespace

int runReload(int argc, char** argv) {
    int times = 10;
    if (argc == 3 && std::strcmp(argv[1], "--times") == 0) times = std::atoi(argv[2]);
    if ((argc != 1 && argc != 3) || times < 1) {
        std::fputs("usage: testhost reload PLUGIN.dll [--times N]\n", stderr);
        return 2;
    }
    // The player opens the common dialogs itself, so a plug-in's import of
    // them neither loads nor frees them: loaded and freed with each plug-in,
    // Wine's comdlg32 keeps a handle and some memory of each of its own loads.
    if (!LoadLibraryA("comdlg32.dll")) return 1;
    std::array<ResourceUse, 2> use;
    std::array<int64_t, 2> tlsSlots{}, heapBytes{};
    if (!loadAndFree(argv[0])) return 1;
    // The count first: its first use makes room for every thread's TLS
    // slots past the first 64, memory that stays.
    tlsSlots[0] = freeTlsSlots();
    use[0] = resourceUse();
    heapBytes[0] = heapBytesInUse();
    for (int i = 0; i < times; ++i)
        if (!loadAndFree(argv[0])) return 1;
    tlsSlots[1] = freeTlsSlots();
    use[1] = resourceUse();
    heapBytes[1] = heapBytesInUse();
    JsonWriter j;
    j.beginObject();
    j.key("command").value("reload");
    j.key("times").value(times);
    describeResourceUse(j, use);
    j.key("heapBytes").beginArray().value(heapBytes[0]).value(heapBytes[1]).endArray();
    j.key("freeTlsSlots").beginArray().value(tlsSlots[0]).value(tlsSlots[1]).endArray();
    j.endObject();
    std::printf("%s\n", j.text().c_str());
    return 0;
}

} // namespace testhost
