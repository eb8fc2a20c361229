/*
 * Sets key, pad and virtual joystick states through the testing hooks and reads them back through
 * GetAsyncKeyState, joyGetDevCapsA and joyGetPos. The injected state outlives a single test, so
 * the fixture clears it after each one.
 */
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

class Input : public ::testing::Test {
protected:
    void TearDown() override { sorine::testing::ClearInjectedInput(); }
};

TEST_F(Input, InjectedKeysReadWithTheTopBit) {
    EXPECT_EQ(GetAsyncKeyState('Z') & 0x8000, 0);  // no window: every key is up
    sorine::testing::SetKeyDown('Z', true);
    sorine::testing::SetKeyDown(VK_UP, true);
    EXPECT_NE(GetAsyncKeyState('Z') & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_UP) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState('X') & 0x8000, 0);
    sorine::testing::SetKeyDown('Z', false);
    EXPECT_EQ(GetAsyncKeyState('Z') & 0x8000, 0);
}

TEST_F(Input, InjectedPads) {
    sorine::testing::InjectedPad pad;
    pad.x = 100;
    pad.buttons = 0x105;  // only bits 0..7 are buttons 1..8
    sorine::testing::SetPad(1, pad);
    JOYCAPSA caps;
    EXPECT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_UNPLUGGED);
    // 404 bytes is the full size of the Win32 JOYCAPSA.
    ASSERT_EQ(joyGetDevCapsA(1, &caps, 404), JOYERR_NOERROR);
    EXPECT_EQ(caps.wXmax, 65535u);
    JOYINFO info;
    ASSERT_EQ(joyGetPos(1, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.wXpos, 100u);
    // 0x105 loses bit 8 and leaves 0x05, buttons 1 and 3.
    EXPECT_EQ(info.wButtons, 0x05u);
    sorine::testing::SetPadPositionFails(1, true);
    EXPECT_NE(joyGetPos(1, &info), JOYERR_NOERROR);
    // The pad is still plugged in, so the short size is what gets refused.
    EXPECT_EQ(joyGetDevCapsA(1, &caps, 100), MMSYSERR_INVALPARAM);
}

TEST_F(Input, SdlVirtualJoystickIsPadZero) {
    if (!sorine::testing::AttachSdlVirtualPad()) {
        GTEST_SKIP() << "SDL cannot attach a virtual joystick here";
    }
    JOYCAPSA caps;
    ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wNumButtons, 8u);
    // The signed SDL axis range is shifted up by 32768: -32768 reads as 0 and 32767 as 65535.
    sorine::testing::SetSdlVirtualPad(-32768, 32767, 0x82);
    JOYINFO info;
    ASSERT_EQ(joyGetPos(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.wXpos, 0u);
    EXPECT_EQ(info.wYpos, 65535u);
    EXPECT_EQ(info.wButtons, 0x82u);
    sorine::testing::DetachSdlVirtualPad();
    // Once detached, the slot answers as unplugged again, not with the last position.
    EXPECT_EQ(joyGetPos(0, &info), JOYERR_UNPLUGGED);
}

}  // namespace
