// Opens a file the user named for reading. Only a file is opened: a folder,
// or a device's name (aux, com1.mod), which Windows opens as the device at
// any folder and with any extension, gives nullptr as a missing file does.
// A device's read waits for input that may never come, and the player's
// thread with it. Portable, no windows.h.
#pragma once

#include <cstdio>

namespace jk {

std::FILE* openFileToRead(const char* path);

} // namespace jk
