/*
 * Starts and runs the whole application on substitutes: a virtual clock, recorded video, manual
 * audio, scripted message boxes and one registered scene. A test sets the desktop depth, the
 * config file or the scene's script, calls Initialize, and where frames matter calls Run, which
 * blocks until the application quits. The application creates and destroys the scene itself, so
 * scene and test talk through ScriptedScene's static members. Those and the platform switches
 * outlast a test, which is why the fixture sets them before and turns the platform back
 * afterwards.
 */
#include "game/engine/application.h"

#include <gtest/gtest.h>

#include <string>

#include "game/engine/boot_log.h"
#include "game/engine/graphics_device.h"
#include "game/engine/scene.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"

namespace {

using sorine::test::TempFolder;

// Counts its frames and answers `next` once it has run `frames` of them.
class ScriptedScene : public CScene {
public:
    ScriptedScene() : CScene(SCENE_LOGO) { ++made; }
    ~ScriptedScene() override { ++destroyed; }
    // Answering SCENE_LOGO, its own id, keeps the scene running. With frames = 5 and next =
    // SCENE_QUIT, calls 1 to 4 answer SCENE_LOGO and the fifth answers SCENE_QUIT.
    std::int32_t Run() override {
        ++runs;
        return runs >= frames ? next : SCENE_LOGO;
    }
    static inline int made = 0;
    static inline int destroyed = 0;
    static inline int runs = 0;
    // 1 << 30 frames are far more than a test runs, so by default the scene does not end by itself
    // and something outside has to stop the application.
    static inline int frames = 1 << 30;
    static inline std::int32_t next = SCENE_QUIT;
};

class Application : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before the log restarts, so the log lands in the temporary folder,
        // where the config test reads it.
        sorine::testing::SetProgramFolder(folder_.path());
        sorine::RestartBootLog();
        sorine::testing::UseVirtualClock(true);
        sorine::testing::UseRecordingVideo(true);
        sorine::testing::UseManualAudio(true);
        sorine::testing::ScriptMessageBoxes(IDOK);
        sorine::testing::SetDesktopBitsPerPixel(32);
        ScriptedScene::made = ScriptedScene::destroyed = ScriptedScene::runs = 0;
        ScriptedScene::frames = 1 << 30;
        ScriptedScene::next = SCENE_QUIT;
        // Cleared first so that SCENE_LOGO is the one scene with a factory; the unregistered scene
        // case below relies on it.
        sorine::ClearSceneFactories();
        sorine::RegisterSceneFactory(SCENE_LOGO, []() -> std::unique_ptr<CScene> {
            return std::make_unique<ScriptedScene>();
        });
    }
    // folder_ is destroyed after TearDown, so the program folder and the log are turned away from
    // it here first.
    void TearDown() override {
        sorine::ClearSceneFactories();
        sorine::testing::SetDesktopBitsPerPixel(0);
        sorine::testing::UseManualAudio(false);
        sorine::testing::UseRecordingVideo(false);
        sorine::testing::UseVirtualClock(false);
        sorine::testing::SetProgramFolder("");
        sorine::RestartBootLog();
    }
    // Writes a 30-byte record: flags at 1, 26 and 29, and two runs of the values 0 to 11 at 2 to
    // 13 and 14 to 25. Bytes 0, 27 and 28 stay zero.
    void WriteConfig(bool windowed, bool depth32, bool fps) {
        std::string record(30, '\0');
        record[1] = windowed ? 1 : 0;
        for (int i = 0; i < 12; ++i) {
            record[static_cast<std::size_t>(2 + i)] = static_cast<char>(i);
            record[static_cast<std::size_t>(14 + i)] = static_cast<char>(i);
        }
        record[26] = depth32 ? 1 : 0;
        record[29] = fps ? 1 : 0;
        folder_.Write("gamecfg.dat", record);
    }
    TempFolder folder_;
};

TEST_F(Application, DesktopDepthDecidesWhetherItStarts) {
    // The refused depth stands between two accepted ones, so the 32-bit pass also shows that a
    // failed start leaves nothing behind to block the next.
    for (int bits : {16, 24, 32}) {
        sorine::testing::SetDesktopBitsPerPixel(bits);
        // Scripted anew in each pass: the box shown at 24 bits must not count in the 32-bit pass,
        // which expects none.
        sorine::testing::ScriptMessageBoxes(IDOK);
        {
            // The inner scope runs the destructor before the handle and the device are checked for
            // null, after a refused start as well as a good one.
            CApplication application;
            const bool ok = application.Initialize();
            EXPECT_EQ(ok, bits != 24) << bits;
            EXPECT_EQ(GameWindowHandle != nullptr, bits != 24) << bits;
            const auto& boxes = sorine::testing::GetShownMessageBoxes();
            if (bits == 24) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "ディスプレイの画像度を16bitあるいは32bitに変更してください");
                EXPECT_EQ(boxes[0].caption, "");
                EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
            } else {
                EXPECT_TRUE(boxes.empty());
                EXPECT_NE(WindowActive, 0u);
            }
        }
        EXPECT_EQ(GameWindowHandle, nullptr);
        EXPECT_EQ(GetD3DDevice(), nullptr);
    }
}

TEST_F(Application, GameConfigMissingOrPresent) {
    struct Row {
        const char* name;
        bool write;
        bool windowed;
        bool depth32;
        bool fps;
    };
    // The missing row has to come first, because the file written by a later row stays in the
    // folder. It shows the defaults: window mode, 16-bit textures and no frame rate display.
    for (const Row& row : {Row{"missing", false, true, false, false}, Row{"fullScreen32Fps", true, false, true, true},
                           Row{"window16", true, true, false, false}}) {
        if (row.write) {
            WriteConfig(row.windowed, row.depth32, row.fps);
        }
        // Starts the log afresh, so a mode line from the previous row cannot satisfy the search.
        sorine::RestartBootLog();
        CApplication application;
        ASSERT_TRUE(application.Initialize()) << row.name;
        EXPECT_EQ(GetTextureFormat(), row.depth32 ? D3DFMT_A8R8G8B8 : D3DFMT_A4R4G4B4) << row.name;
        EXPECT_EQ(FpsDisplayFlag, row.fps ? 1u : 0u) << row.name;
        const std::string log = folder_.Read("bootlog.txt");
        EXPECT_NE(log.find(row.windowed ? "-> ... Window Mode\r\n" : "-> ... FullScreen Mode\r\n"), std::string::npos)
            << row.name;
        EXPECT_NE(log.find("DirectSound Initialize Section"), std::string::npos) << row.name;
    }
}

TEST_F(Application, WaysOut) {
    struct Row {
        const char* name;
        // A plain function pointer, so the actions can capture nothing and reach the window
        // through the global GameWindowHandle.
        void (*act)();
        int frames;
        std::int32_t next;
    };
    const Row rows[] = {
        {"escape", [] { PostMessageA(GameWindowHandle, WM_KEYDOWN, VK_ESCAPE, 0); }, 1 << 30, SCENE_QUIT},
        {"closeMessage", [] { PostMessageA(GameWindowHandle, WM_CLOSE, 0, 0); }, 1 << 30, SCENE_QUIT},
        {"closeBox", [] { sorine::testing::SimulateHostEvent(sorine::testing::HostEvent::kCloseBox); }, 1 << 30,
         SCENE_QUIT},
        {"signal", [] { sorine::testing::SimulateHostEvent(sorine::testing::HostEvent::kQuit); }, 1 << 30, SCENE_QUIT},
        {"sceneQuits", [] {}, 5, SCENE_QUIT},
        {"unregisteredScene", [] {}, 3, SCENE_TITLE},
    };
    for (const Row& row : rows) {
        // SetUp resets the counters once per test, but this loop runs several applications in one.
        ScriptedScene::made = ScriptedScene::destroyed = ScriptedScene::runs = 0;
        ScriptedScene::frames = row.frames;
        ScriptedScene::next = row.next;
        {
            CApplication application;
            ASSERT_TRUE(application.Initialize()) << row.name;
            EXPECT_EQ(ScriptedScene::made, 1);
            // Needs the window made by Initialize. A posted message waits in the queue until Run
            // starts to take messages.
            row.act();
            application.Run();  // returns only once the quit message arrived
            // Checked before the application leaves scope, so it is Run, not the destructor, that
            // must have released the scene, the device and the window. The global handle may still
            // hold its old value here, hence IsWindow.
            EXPECT_EQ(ScriptedScene::destroyed, 1) << row.name;
            EXPECT_EQ(GetD3DDevice(), nullptr) << row.name;
            EXPECT_FALSE(IsWindow(GameWindowHandle)) << row.name;
        }
        if (row.frames < (1 << 30)) {
            // Only rows with a frame limit have a known count; how many frames pass before an
            // outside event is noticed is left open.
            EXPECT_EQ(ScriptedScene::runs, row.frames) << row.name;
        }
        EXPECT_EQ(GameWindowHandle, nullptr) << row.name;
    }
}

TEST_F(Application, FramesArePresentedAtSixtyASecond) {
    ScriptedScene::frames = 120;
    CApplication application;
    ASSERT_TRUE(application.Initialize());
    // Drops what Initialize recorded, so the counts below belong to Run alone.
    sorine::testing::ClearVideoRecord();
    // With the virtual clock on, the measured time does not depend on how fast the machine runs
    // the test.
    const DWORD start = timeGetTime();
    application.Run();
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_EQ(sorine::testing::GetVideoRecord().scenes_ended, 120);
    // Every frame is presented, and the first paint of the window shows the last frame again.
    EXPECT_EQ(sorine::testing::GetVideoRecord().presents, 121);
    EXPECT_EQ(sorine::testing::GetVideoRecord().clears.front(), 0xFF000000u);
    // 120 frames 16.67 ms apart: two seconds of the virtual clock, give or take a frame.
    EXPECT_GE(elapsed, 1980u);
    EXPECT_LE(elapsed, 2040u);
}

}  // namespace
