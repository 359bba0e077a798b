// testhost: a stand-in for the player. It loads a plug-in and drives it the
// way the player does, writes what it gets, and reports one JSON line.
#include "testhost/commands.h"
#include "testhost/screen_mode.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>

// Printed for a missing or unknown subcommand, each time followed by exit code 2.
static void usage() {
    std::fputs("usage:\n"
               "  testhost info PLUGIN.dll\n"
               "  testhost play PLUGIN.dll FILE [--wav OUT.wav] [--max-seconds S]\n"
               "                [--seek MS@AT_MS]... [--pause AT_MS:FOR_MS]... [--dsp]\n"
               "                [--realtime] [--timeout S] [--restarts N]\n"
               "                [--dialog config|about|details@AT_MS [--do SCRIPT]]...\n"
               "  testhost config|about PLUGIN.dll [--do SCRIPT]\n"
               "  testhost details PLUGIN.dll FILE [--do SCRIPT]\n"
               "  testhost vis VIS.dll [--module N] [--frames F] [--signal SIGNAL] [--rate HZ]\n"
               "               [--channels C] [--shot OUT] [--shot-every K] [--config]\n"
               "               [--realtime] [--stop-twice] [--do SCRIPT] [--restarts N]\n"
               "               [--refuse-window CLASS] [--hold-class CLASS] [--host-title TEXT]\n"
               "               [--key-at FRAME:VK]... [--pause FRAME:MS]...\n"
               "               [--player KEY=VALUE,...] [--player-windows] [--timeout S]\n"
               "  testhost reload PLUGIN.dll [--times N]\n"
               "  testhost idle\n"
               "  testhost screen WIDTHxHEIGHT\n"
               "SCRIPT drives the windows the plug-in opens; see window_driver.h.\n",
               stderr);
}

int main(int argc, char** argv) {
    // Without a subcommand there is nothing to run, so this is a usage error.
    if (argc < 2) {
        usage();
        return 2;
    }
    // As the player does: plug-in dialogs may hold trackbars and list views.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    // Registered before any subcommand runs, so a dialog opened from any path finds these control
    // classes.
    InitCommonControlsEx(&icc);
    const char* command = argv[1];
    // Each subcommand gets only the arguments after its own name: for "testhost play X.dll F",
    // argc - 2 is 2 and argv + 2 starts at "X.dll".
    if (std::strcmp(command, "info") == 0) return testhost::runInfo(argc - 2, argv + 2);
    if (std::strcmp(command, "play") == 0) return testhost::runPlay(argc - 2, argv + 2);
    if (std::strcmp(command, "reload") == 0) return testhost::runReload(argc - 2, argv + 2);
    if (std::strcmp(command, "idle") == 0) return testhost::runIdle(argc - 2, argv + 2);
    if (std::strcmp(command, "screen") == 0) return testhost::runScreen(argc - 2, argv + 2);
    if (std::strcmp(command, "vis") == 0) return testhost::runVis(argc - 2, argv + 2);
    // The three dialog commands share one runner, which receives the command word as which.
    if (std::strcmp(command, "config") == 0 || std::strcmp(command, "about") == 0 ||
        std::strcmp(command, "details") == 0)
        return testhost::runDialog(command, argc - 2, argv + 2);
    // An unknown subcommand is a usage error, just like a missing one.
    usage();
    return 2;
}
