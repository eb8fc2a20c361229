// The installer's three dialogs driven as a user would (GTK, so under xvfb-run).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/commctrl.h"
#include "platform/testing_dialogs.h"
#include "setup/dialog_kit/picture_loader.h"
#include "setup/install_folder_dialog.h"
#include "setup/install_progress_dialog.h"
#include "setup/registry_access.h"
#include "setup/setup_image_loader.h"
#include "setup/setup_main_dialog.h"
#include "setup/setup_resources.h"
#include "tests/setup/setup_fixture.h"
#include "tools/bmp_writer.h"

namespace {

using sorine::test::SetupTest;
namespace fs = std::filesystem;
namespace t = sorine::testing;

// A picture of a single colour as 24-bit BMP bytes, ready to be put into an archive. Tests
// recognise it later by that colour.
std::string Bmp(int w, int h, std::uint32_t colour) {
    sorine::tools::Picture pic(w, h, colour);
    sorine::tools::Bytes bytes;
    sorine::tools::EncodeBmp(pic, 24, bytes);
    return std::string(bytes.begin(), bytes.end());
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Reads a control's text into a fixed buffer. Text of 512 bytes or more would be cut, which is far
// above what the dialogs show here.
std::string Text(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class SetupDialogTest : public SetupTest {
protected:
    // The dialog templates must be registered before a dialog is shown, and pictures are loaded
    // through the loader set here.
    SetupDialogTest() {
        RegisterSetupResources();
        SetPictureLoader(&loader_);
    }
    // Hook, drives and loader outlive a single test. The loader pointer refers to a member of this
    // fixture, so it has to be cleared before the member is destroyed.
    ~SetupDialogTest() override {
        t::OnDialogShown(nullptr);
        t::SetFakeDrives({});
        SetPictureLoader(nullptr);
    }
    // A setup.dat with `config` (vendor Acme, product Tool first) and a one-program script.
    void WriteSetup(const std::string& config, const std::string& script = "copy game\r\nend\r\n") {
        // vendor and product come first so that %vendor and %product in `config` can be replaced.
        // The three pictures are in each archive, but a dialog shows one only if the settings name
        // it.
        WriteArchive({{"config.txt", "vendor Acme\r\nproduct Tool\r\n" + config},
                      {"install.txt", script},
                      {"bg.bmp", Bmp(320, 200, 0xFF3050A0u)},
                      {"side.bmp", Bmp(100, 600, 0xFF208040u)},
                      {"prog.bmp", Bmp(300, 80, 0xFF804020u)}});
        // Settings from an earlier call in the same test would otherwise mix with the new ones.
        ResetSetupConfig();
        SetSourceFolder(Win(source_) + "\\");
        ReadSetupConfig();
    }
    // Runs the main dialog with `hook` answering each dialog shown (by template id).
    INT_PTR RunMain(std::function<void(HWND, int)> hook) {
        // The hook must be in place before Show(), which does not return until the dialog has
        // ended. It is removed afterwards because it refers to the caller's local variables.
        t::OnDialogShown(std::move(hook));
        CSetupMainDialog dialog;
        const INT_PTR result = dialog.Show();
        t::OnDialogShown(nullptr);
        return result;
    }
    static void RunProgressToEnd(HWND dialog) {
        // Fires the timers by hand instead of waiting for them. The dialog is finished when it has
        // no timer left, and the limit stops a copy that does not end.
        for (int i = 0; i < 10000 && !t::LiveTimers(dialog).empty(); ++i) {
            t::FireTimers(dialog);
        }
    }

    CSetupImageLoader loader_;
};

TEST_F(SetupDialogTest, MainButtonsFollowTheProductKeyAndTheSettings) {
    struct Case {
        const char* what;
        bool config_read, key;
        bool play, install, uninstall;
    };
    // Columns are whether config.txt was read, whether the product's registry key exists, and the
    // expected state of PLAY, INSTALL and UNINSTALL.
    const Case cases[] = {
        {"not installed", true, false, false, true, false},
        {"installed", true, true, true, false, true},
        {"no config.txt", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSetup("caption \"Acme Setup\"\r\nwindow 320 200\r\nbackground bg.bmp\r\nexit_btn Quit 10 150 80 30\r\n");
        if (!c.config_read) {
            // WriteSetup has already read the settings, so they are thrown away again and not read
            // a second time. The dialog then runs with empty settings.
            ResetSetupConfig();
            SetSourceFolder(Win(source_) + "\\");
        }
        // The key's existence alone marks the product as installed. Writing any value creates it.
        if (c.key) {
            WriteRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Version", "1");
        } else {
            DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Acme\\Tool");
        }
        // The checks sit inside the hook, so without this flag the test would pass even if the
        // dialog did not appear.
        bool shown = false;
        RunMain([&](HWND dialog, int id) {
            ASSERT_EQ(id, 101);
            shown = true;
            EXPECT_EQ(Enabled(dialog, CSetupMainDialog::kPlay), c.play);
            EXPECT_EQ(Enabled(dialog, CSetupMainDialog::kInstall), c.install);
            EXPECT_EQ(Enabled(dialog, CSetupMainDialog::kUninstall), c.uninstall);
            EXPECT_TRUE(Enabled(dialog, CSetupMainDialog::kExit));
            if (c.config_read) {
                char caption[64] = {};
                GetWindowTextA(dialog, caption, sizeof caption);
                EXPECT_STREQ(caption, "Acme Setup");
                RECT client{};
                GetClientRect(dialog, &client);
                EXPECT_EQ(client.right - client.left, 320);
                EXPECT_EQ(client.bottom - client.top, 200);
                EXPECT_EQ(Text(dialog, CSetupMainDialog::kExit), "Quit");
                std::vector<std::uint32_t> pixels;
                int w = 0, h = 0;
                ASSERT_TRUE(t::ReadWindowSurface(dialog, pixels, w, h));
                // Pixel (100, 100), row times width plus column, lies in the background picture.
                // The mask drops the top byte, leaving the colour given to bg.bmp.
                EXPECT_EQ(pixels[static_cast<std::size_t>(100) * w + 100] & 0xFFFFFFu, 0x3050A0u);
            } else {
                EXPECT_EQ(Text(dialog, CSetupMainDialog::kExit), "EXIT");  // the template's
            }
            // The dialog runs until something closes it, so the hook has to end with a click that
            // does.
            t::ClickButton(dialog, CSetupMainDialog::kExit);
        });
        EXPECT_TRUE(shown);
    }
}

TEST_F(SetupDialogTest, VendorOrProductThatCannotNameAFolderOffersOnlyExit) {
    // The archive itself is readable here. The vendor ".." is what makes the settings unusable.
    WriteArchive({{"config.txt", "vendor ..\r\nproduct Tool\r\nwindow 320 200\r\n"}});
    ResetSetupConfig();
    SetSourceFolder(Win(source_) + "\\");
    ReadSetupConfig();
    RunMain([&](HWND dialog, int) {
        EXPECT_FALSE(Enabled(dialog, CSetupMainDialog::kInstall));
        EXPECT_FALSE(Enabled(dialog, CSetupMainDialog::kPlay));
        t::ClickButton(dialog, CSetupMainDialog::kExit);
    });
}

TEST_F(SetupDialogTest, FolderDialogListsFixedDrivesAndTakesAClickedOne) {
    // 20971520 bytes are 20 MB, which gives the expected rows: 60 - 20 = 40 and 2000 - 20 = 1980.
    WriteSetup("const_path Games\\%vendor\\%product\r\ninstall_size 20971520\r\n");
    t::SetFakeDrives({{'C', DRIVE_FIXED, 60ull << 20, false},
                      {'D', DRIVE_FIXED, 2000ull << 20, false},
                      {'E', DRIVE_CDROM, 700ull << 20, false}});
    t::OnDialogShown([&](HWND dialog, int id) {
        ASSERT_EQ(id, 102);
        HWND list = GetDlgItem(dialog, CInstallFolderDialog::kDriveList);
        EXPECT_EQ(t::ListColumns(list), (std::vector<std::string>{"ドライブ", "空き容量", "インストール後空き容量"}));
        EXPECT_EQ(t::ListColumnWidths(list).front(), 80);
        EXPECT_EQ(t::ListRows(list), (std::vector<std::vector<std::string>>{{"C:\\", "60 MB", "40 MB"},
                                                                            {"D:\\", "2000 MB", "1980 MB"}}));
        EXPECT_EQ(Text(dialog, CInstallFolderDialog::kRequired), "必要空き容量　20.0 MB");
        // The starting folder is the first listed drive with const_path behind it.
        EXPECT_EQ(Text(dialog, CInstallFolderDialog::kFolder), "C:\\Games\\Acme\\Tool\\");
        // 60 MB is less than 20 + 50: refused, the dialog stays.
        ClearBoxes();
        t::ClickButton(dialog, CInstallFolderDialog::kAccept);
        EXPECT_EQ(Boxes(), std::vector<std::string>{
                               "ドライブの空き容量が足りません。必要容量 + 50MB以上の空きを作ってください"});
        // Rows count from 0, so this is D. Just the drive changes and the rest of the path stays.
        t::ClickListRow(dialog, CInstallFolderDialog::kDriveList, 1);
        EXPECT_EQ(Text(dialog, CInstallFolderDialog::kFolder), "D:\\Games\\Acme\\Tool\\");
        // A CD drive is not in the list but can still be typed, so the check on accepting has to
        // refuse it.
        SetDlgItemTextA(dialog, CInstallFolderDialog::kFolder, "E:\\Games\\");
        ClearBoxes();
        t::ClickButton(dialog, CInstallFolderDialog::kAccept);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"インストールできないドライブです"});
        // Sets the answer of the folder chooser in advance. const_path is added behind the chosen
        // folder, so the product still gets a folder of its own.
        t::ScriptFolderChooser(std::string("C:\\Data\\"));
        t::ClickButton(dialog, CInstallFolderDialog::kBrowse);
        EXPECT_EQ(Text(dialog, CInstallFolderDialog::kFolder), "C:\\Data\\Games\\Acme\\Tool\\");
        t::ClearFolderChooser();
        t::ClickButton(dialog, CInstallFolderDialog::kCancel);
    });
    CInstallFolderDialog folder;
    // Cancelling returns 0 and leaves install_folder empty, even though several folders had been
    // entered.
    EXPECT_EQ(folder.Show(nullptr), 0);
    EXPECT_EQ(InstallerConfig().install_folder, "");
}

TEST_F(SetupDialogTest, FolderDialogMakesRoomForItsPicture) {
    // The first run, without a picture, records size and positions. The second is compared with
    // it, so the test does not depend on the pixel sizes of the template.
    WriteSetup("const_path Tool\r\n");
    RECT plain{};
    POINT plain_caption{}, plain_accept{};
    // A control's top-left in its dialog's client pixels.
    const auto at = [](HWND dialog, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(dialog, &p);
        return p;
    };
    t::OnDialogShown([&](HWND dialog, int) {
        GetClientRect(dialog, &plain);
        plain_caption = at(dialog, CInstallFolderDialog::kCaption);
        plain_accept = at(dialog, CInstallFolderDialog::kAccept);
        t::ClickButton(dialog, CInstallFolderDialog::kCancel);
    });
    CInstallFolderDialog().Show(nullptr);
    WriteSetup("const_path Tool\r\npathslctdlg_image side.bmp\r\n");
    t::OnDialogShown([&](HWND dialog, int) {
        RECT client{};
        GetClientRect(dialog, &client);
        // side.bmp is 100 by 600 pixels: the dialog grows by the picture's width and takes over
        // its height.
        EXPECT_EQ(client.right, plain.right + 100);
        EXPECT_EQ(client.bottom, 600);  // the picture is taller than the controls
        const POINT caption = at(dialog, CInstallFolderDialog::kCaption);
        EXPECT_EQ(caption.x, plain_caption.x + 100);
        EXPECT_EQ(caption.y, plain_caption.y);
        // The buttons go down by as much as the dialog grew.
        const POINT accept = at(dialog, CInstallFolderDialog::kAccept);
        EXPECT_EQ(accept.x, plain_accept.x + 100);
        EXPECT_EQ(accept.y, plain_accept.y + (600 - plain.bottom));
        t::ClickButton(dialog, CInstallFolderDialog::kCancel);
    });
    CInstallFolderDialog().Show(nullptr);
}

TEST_F(SetupDialogTest, InstallPlayAndUninstallFromTheMainDialog) {
    // The "game" records that it was started.
    const std::string started = home_ / "started.txt";
    home_.folder().Write("cdrom/game", "#!/bin/sh\ntouch \"" + started + "\"\n");
    ::chmod((source_ + "/game").c_str(), 0755);
    home_.folder().Write("cdrom/data/a.bin", std::string(3u << 20, 'a'));
    // missing.txt is in the script but not in the source folder, so one failure is expected at the
    // end. The announced 8388608 bytes are 8 MiB, more than the 3 MiB and a few bytes really
    // copied.
    WriteSetup(
        "const_path Games\\%vendor\\%product\r\nregistry_value Path %path\r\ninstall_size 8388608\r\n"
        "call_exe game\r\nwindow 320 200\r\ninst_bg prog.bmp\r\n",
        "mkdir data\r\ncopy game\r\ncopy data\\a.bin\r\ncopy missing.txt\r\nend\r\n");
    // Message boxes are answered with yes from here on, which lets the folder dialog create its
    // missing folder.
    ClearBoxes(IDYES);
    std::vector<std::uint32_t> bar_pixels;
    int bar_w = 0, bar_h = 0;
    RECT progress_client{};
    // One hook serves three dialogs. The click on INSTALL opens the folder and progress dialogs,
    // which call the hook again with their own id before that click returns.
    RunMain([&](HWND dialog, int id) {
        if (id == 102) {
            t::ClickButton(dialog, CInstallFolderDialog::kAccept);  // asks to make the folder: yes
            return;
        }
        if (id == 106) {
            GetClientRect(dialog, &progress_client);
            RunProgressToEnd(dialog);
            // The bar is read while its dialog is still open, after the last timer.
            t::ReadWindowSurface(GetDlgItem(dialog, CInstallProgressDialog::kBar), bar_pixels, bar_w, bar_h);
            return;
        }
        t::ClickButton(dialog, CSetupMainDialog::kInstall);
        // These checks run after the installation is over, still in the same main dialog, so the
        // buttons must have been updated in place.
        EXPECT_TRUE(Enabled(dialog, CSetupMainDialog::kPlay));
        EXPECT_FALSE(Enabled(dialog, CSetupMainDialog::kInstall));
        EXPECT_TRUE(Enabled(dialog, CSetupMainDialog::kUninstall));
        t::ClickButton(dialog, CSetupMainDialog::kPlay);  // starts the game and ends the dialog
    });
    const std::vector<std::string> boxes = Boxes();
    // Exactly two boxes: the question about the folder and the completion text. A third would mean
    // that a later step failed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "C:\\Games\\Acme\\Tool\\は存在しません。作成しますか？");
    EXPECT_EQ(boxes[1],
              "イントールが完了しました\n\n次のファイルはインストールできませんでした（1件）：\nmissing.txt");
    EXPECT_EQ(t::GetShownMessageBoxes()[1].caption, "完了メッセージ");
    // The picture is 300 by 80 and the bar area below it takes 40 more, which makes 120.
    EXPECT_EQ(progress_client.right, 300);
    EXPECT_EQ(progress_client.bottom, 120);
    ASSERT_GT(bar_w, 10);
    // The bar ended full, blue from the left to the right, though install_size was more than
    // the copy took.
    EXPECT_EQ(bar_pixels[static_cast<std::size_t>(bar_h / 2) * bar_w + 3] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(bar_pixels[static_cast<std::size_t>(bar_h / 2) * bar_w + bar_w - 3] & 0xFFFFFFu, 0x0000FFu);

    EXPECT_EQ(fs::file_size(home_ / "Games/Acme/Tool/data/a.bin"), 3u << 20);
    EXPECT_FALSE(fs::exists(home_ / "Games/Acme/Tool/missing.txt"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Path"), "C:\\Games\\Acme\\Tool\\");
    EXPECT_TRUE(fs::exists(home_ / u8".local/share/applications/Acme/Tool/環境設定.desktop"));
    // The program runs as a process of its own, so its file may appear late. The loop waits up to
    // 1000 times 10 ms, about ten seconds, and stops as soon as the file is there.
    for (int i = 0; i < 1000 && !fs::exists(started); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(started));

    // UNINSTALL: asked, then everything the install made goes.
    home_.folder().Write("Games/Acme/Tool/syscfg.dat", "s");
    fs::remove(started);
    ClearBoxes(IDYES);
    RunMain([&](HWND dialog, int) {
        t::ClickButton(dialog, CSetupMainDialog::kUninstall);
        // Removing the product turns the buttons back without a restart of the dialog.
        EXPECT_FALSE(Enabled(dialog, CSetupMainDialog::kPlay));
        EXPECT_TRUE(Enabled(dialog, CSetupMainDialog::kInstall));
        t::ClickButton(dialog, CSetupMainDialog::kExit);
    });
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"アンインストールしてもよろしいですか？", "アンインストールが完了しました"}));
    // The install had made Games and Acme as well, so they go along with Tool.
    EXPECT_FALSE(fs::exists(home_ / "Games"));
    EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/Acme/Tool"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Acme\\Tool"));
}

TEST_F(SetupDialogTest, PlayStartsOnlyAProgramInsideTheInstallFolder) {
    const std::string started = home_ / "started.txt";
    home_.folder().Write("outside/game", "#!/bin/sh\ntouch \"" + started + "\"\n");
    ::chmod((home_ / "outside/game").c_str(), 0755);
    fs::create_directories(home_ / "Games/Tool");
    // One path climbs out of the install folder and the other names a drive. Both lead to a
    // program that exists and could run, so a missing file cannot be the reason that nothing
    // starts.
    for (const char* call_exe : {"..\\..\\outside\\game", "C:\\outside\\game"}) {
        WriteSetup(std::string("call_exe ") + call_exe + "\r\n");
        // With the key present PLAY is enabled, and Path tells where the product is installed.
        WriteRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Path", "C:\\Games\\Tool\\");
        RunMain([&](HWND dialog, int) {
            t::ClickButton(dialog, CSetupMainDialog::kPlay);  // does nothing
            t::ClickButton(dialog, CSetupMainDialog::kExit);
        });
    }
    // A program started by mistake would need a moment to write its file. Without the pause the
    // check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(started));
}

TEST_F(SetupDialogTest, ProgressWithoutPictureIsTheBarAlone) {
    // A size of 0 counts as full from the start, and a script with nothing but a comment ends with
    // its text. The dialog has to finish all the same.
    WriteSetup("install_size 0\r\n", "; no end line\r\n");
    InstallerConfig().install_folder = Win(home_ / "inst") + "\\";
    // The folder dialog is skipped here, so the test names and creates the install folder itself.
    fs::create_directories(home_ / "inst");
    t::OnDialogShown([&](HWND dialog, int) {
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, 256);
        EXPECT_EQ(client.bottom, 40);
        // Without inst_bg the picture control does not exist, and the dialog is just the bar's 256
        // by 40 pixels.
        EXPECT_EQ(GetDlgItem(dialog, CInstallProgressDialog::kPicture), nullptr);
        RunProgressToEnd(dialog);
    });
    ClearBoxes();
    CInstallProgressDialog progress;
    // A finished run returns 1, and with no failures the box holds the plain completion text.
    EXPECT_EQ(progress.Show(nullptr), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"イントールが完了しました"});
}

}  // namespace
