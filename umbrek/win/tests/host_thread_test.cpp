// The plug-in loaded as the player loads it: the current folder stays the
// host's from start to stop (the plug-in finds its data in its own folder by
// full path), and the floating-point control word the engine sets is the
// host's again whenever a call returns (the host and the plug-ins it runs
// between our frames keep theirs), after a failed start too.
#include "host/testing/player_thread.h"
#include "host/vis_module.h"
#include "tests/test_files.h"
#include "umbrek/assets/scene_archive.h"

#include <windows.h>

#include <float.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using jk::test::tempFolder;
using jk::test::tempPath;
using jk::test::writeFile;

// Rounding and precision a host might have chosen, unlike the engine's.
#if defined(__i386__)
constexpr unsigned hostControl = _RC_UP | _PC_53, controlMask = _MCW_RC | _MCW_PC;
#else
constexpr unsigned hostControl = _RC_UP, controlMask = _MCW_RC;
#endif

std::string currentFolder() {
    return fs::current_path().string();
}

// Closes the start failure's box ("cannot open zephrin file", caption "logo").
DWORD WINAPI closeLogoBox(void*) {
    for (int tries = 0; tries < 500; ++tries) {
        if (HWND box = FindWindowA(nullptr, "logo")) {
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(10);
    }
    return 1;
}

class HostThread : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of each test's own: the archive of one must not serve another.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        pluginFolder = tempPath(test + "-plugin");
        hostFolder = tempPath(test + "-host");
        fs::create_directories(pluginFolder);
        fs::create_directories(hostFolder);
        const char* dist = std::getenv("JK_DIST_DIR");
        ASSERT_NE(dist, nullptr);
        const std::string copy = (fs::path(pluginFolder) / "umbrek.dll").string();
        ASSERT_TRUE(
            CopyFileA((fs::path(dist) / "umbrek.dll").string().c_str(), copy.c_str(), FALSE))
            << copy;
        library = LoadLibraryA(copy.c_str());
        ASSERT_NE(library, nullptr);
        auto getHeader = reinterpret_cast<JukoraVisGetHeader>(
            reinterpret_cast<void*>(GetProcAddress(library, "jukoraVisGetHeader")));
        ASSERT_NE(getHeader, nullptr);
        module = getHeader()->moduleByIndex(0);
        ASSERT_NE(player.window(), nullptr);
        module->hostWindow = player.window();
        module->pluginInstance = library;
        fs::current_path(hostFolder);
        _controlfp(hostControl, controlMask);
    }
    void TearDown() override {
        _controlfp(_CW_DEFAULT, controlMask);
        fs::current_path(tempFolder());
        player.quit(); // before the library goes, whose windows it owned
        if (library) FreeLibrary(library);
    }
    void expectHostThread() {
        EXPECT_EQ(fs::equivalent(currentFolder(), hostFolder), true) << currentFolder();
        EXPECT_EQ(_controlfp(0, 0) & controlMask, hostControl);
    }
    std::string pluginFolder, hostFolder;
    HMODULE library = nullptr;
    // The player's window on its own thread; the module runs on this one.
    jk::testing::PlayerThread player{
        DefWindowProcA, "UmbrekHostThreadTest", true, {true, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100}};
    VisModule* module = nullptr;
};

TEST_F(HostThread, TheHostsFolderAndControlWordStayBetweenCalls) {
    const auto archive = umbrek::assets::writeArchive();
    writeFile(pluginFolder + "/zephrin.dat", archive.data(), archive.size());
    ASSERT_EQ(module->startModule(module), 0);
    expectHostThread();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(module->renderFrame(module), 0);
        expectHostThread();
    }
    module->stopModule(module);
    expectHostThread();
}

TEST_F(HostThread, GivenBackAfterAFailedStart) {
    // No archive: the start fails once the engine has set its precision. Its
    // message box is closed by the thread below.
    HANDLE closer = CreateThread(nullptr, 0, closeLogoBox, nullptr, 0, nullptr);
    EXPECT_EQ(module->startModule(module), 1);
    WaitForSingleObject(closer, 10000);
    CloseHandle(closer);
    expectHostThread();
}

} // namespace
