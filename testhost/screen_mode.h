// The display's size as the plug-ins see it, and bringing it back to the size
// a test starts from.
#pragma once

#include <windows.h>

namespace testhost {

POINT screenSize();

// What an earlier program did to the display mode may reach this program
// late, and now and then not at all: Wine's desktop can keep the size of a
// mode that the program which set it gave back before it ended, and once in
// a while the settings store itself is left holding that mode, so that every
// later return to it lands there again. Waits a while for the size wanted,
// serving messages so that a display change can arrive; then asks for the
// mode of the settings store; then sets the size wanted and stores it as the
// settings store's mode. True when the screen has the size wanted.
bool waitForScreen(POINT wanted);

// testhost screen WIDTHxHEIGHT: the above on its own, for a test run to start
// from a known display. Prints the size before and after; 0 when the size
// wanted was reached.
int runScreen(int argc, char** argv);

} // namespace testhost
