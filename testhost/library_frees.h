// Which libraries a plug-in frees, and during which of the host's calls into
// it. A plug-in must not free a library from its own unload, where the
// system holds its loader lock; a library that Wine keeps loaded for good
// (its ddraw.dll) shows no such fault by being loaded or not afterwards, so
// the plug-in's own calls are watched: its import of FreeLibrary is pointed
// at a recorder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testhost {

// From now on, every FreeLibrary of `plugin`'s is recorded; false when it
// imports none.
bool watchLibraryFrees(HMODULE plugin);

// Names the host's call into the plug-in under way ("startModule",
// "stopModule", "unload", ...) for as long as it lives.
class CallUnderWay {
public:
    explicit CallUnderWay(const char* name);
    ~CallUnderWay();
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;

private:
    const char* previous_;
};

struct LibraryFree {
    std::string library; // file name, lower case
    std::string during;  // the call under way, or "" between calls
};

std::vector<LibraryFree> libraryFrees();

} // namespace testhost
