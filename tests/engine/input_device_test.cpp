/*
 * Drives the input device through injected keyboard and pad state and checks what it reports. A
 * test first injects pads and keys, then calls Configure with a mode, then Update for a frame, and
 * finally asks Held or Pressed. Update is the step that carries new input into the answers, so an
 * injection or a button request has no effect before it. The injected state lives outside the
 * fixture and is shared by the devices of a test.
 */
#include "game/engine/input_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

using sorine::testing::InjectedPad;

class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        sorine::testing::SetKeyDown(0, false);  // injected keyboard, all keys up
        sorine::testing::SetPad(7, InjectedPad{});  // injected pads; 0 and 1 absent so far
    }
    // The injected state would otherwise outlast the fixture and leak keys or pads into the next
    // test.
    void TearDown() override { sorine::testing::ClearInjectedInput(); }

    // Starts from a default InjectedPad on each call, so nothing carries over from an earlier one.
    // To change just the buttons, pass the axes again; 32767 lies between the two thresholds and
    // presses no direction.
    static void Pad(UINT id, UINT x, UINT y, UINT buttons) {
        InjectedPad pad;
        pad.x = x;
        pad.y = y;
        pad.buttons = buttons;
        sorine::testing::SetPad(id, pad);
    }
};

// One line per frame: which keys are down, then what the device answers.
TEST_F(InputDeviceTest, KeyboardEdgesFrameByFrame) {
    CInputDevice device;
    device.Configure(nullptr, INPUT_MODE_KEYBOARD);
    struct Frame {
        bool z_down;
        bool pressed;  // Pressed(BUTTON_SHOT), asked once
        bool held;
    };
    // Up, press, two frames of holding, release, press again. Pressed is true in frames 1 and 5,
    // where the key goes from up to down, while Held follows the key itself.
    const Frame frames[] = {
        {false, false, false}, {true, true, true}, {true, false, true},
        {true, false, true},   {false, false, false}, {true, true, true},
    };
    int n = 0;
    for (const Frame& f : frames) {
        sorine::testing::SetKeyDown('Z', f.z_down);
        device.Update();
        // Held is asked first on purpose: reading it must not use up the press that the next line
        // expects.
        EXPECT_EQ(device.Held(BUTTON_SHOT), f.held) << "frame " << n;
        EXPECT_EQ(device.Pressed(BUTTON_SHOT), f.pressed) << "frame " << n;
        ++n;
    }
}

TEST_F(InputDeviceTest, PressedIsConsumedAndAnyPressedConsumesAll) {
    CInputDevice device;
    device.Configure(nullptr, INPUT_MODE_KEYBOARD);
    sorine::testing::SetKeyDown('Z', true);
    sorine::testing::SetKeyDown('X', true);
    device.Update();
    EXPECT_TRUE(device.Pressed(BUTTON_SHOT));
    EXPECT_FALSE(device.Pressed(BUTTON_SHOT));
    // The shot's press is already consumed, so this true comes from X alone. The call clears that
    // press too, which is why the bomb's own query then fails, while the held state stays.
    EXPECT_TRUE(device.AnyPressed());
    EXPECT_FALSE(device.Pressed(BUTTON_BOMB));
    EXPECT_FALSE(device.AnyPressed());
    EXPECT_TRUE(device.AnyHeld());
    // The flag of a press that nobody asked for lives one update only.
    sorine::testing::SetKeyDown('C', true);
    device.Update();
    // C was already down at the previous update, so this one sees no new edge and drops the
    // unasked press.
    device.Update();
    EXPECT_FALSE(device.Pressed(BUTTON_SPECIAL));
    EXPECT_TRUE(device.Held(BUTTON_SPECIAL));
}

TEST_F(InputDeviceTest, KeyTableCoversTheTwelveButtons) {
    CInputDevice device;
    // The position in this list is the button number, so the order matters: index 4, 'Z', is the
    // shot.
    const int keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
    EXPECT_FALSE(device.Held(0));
    device.Configure(nullptr, INPUT_MODE_KEYBOARD);
    for (int b = 0; b < 12; ++b) {
        sorine::testing::SetKeyDown(keys[b], true);
        device.Update();
        for (int other = 0; other < 12; ++other) {
            EXPECT_EQ(device.Held(other), other == b) << b << "/" << other;
        }
        // Released before the next pass; otherwise button 0 would still be held when b is 1 and
        // the inner comparison would fail.
        sorine::testing::SetKeyDown(keys[b], false);
    }
}

TEST_F(InputDeviceTest, UnconfiguredDeviceReadsNothing) {
    CInputDevice device;  // mode 18, no key codes copied yet, no pads probed
    sorine::testing::SetKeyDown('Z', true);
    device.Update();
    EXPECT_FALSE(device.Held(BUTTON_SHOT));
    EXPECT_EQ(device.Mode(), INPUT_MODE_KEYBOARD_PAD);
}

TEST_F(InputDeviceTest, AxisThresholdsAtOneAndTwoThirds) {
    // Injected before Configure, because that is when the device looks for pads. Mode 0 then reads
    // pad 0.
    Pad(0, 32767, 32767, 0);
    CInputDevice device;
    device.Configure(nullptr, 0);
    struct Case {
        UINT x, y;
        bool up, down, left, right;
    };
    // Range 0..65535: thresholds 21845 and 43690, compared strictly.
    const Case cases[] = {
        {32767, 32767, false, false, false, false}, {21845, 32767, false, false, false, false},
        {21844, 32767, false, false, true, false},  {43690, 32767, false, false, false, false},
        {43691, 32767, false, false, false, true},  {32767, 0, true, false, false, false},
        {32767, 65535, false, true, false, false},  {0, 65535, false, true, true, false},
    };
    // Smaller y means up, so 0 is up and 65535 is down. The last case, {0, 65535}, holds left and
    // down together, since the axes are judged separately.
    for (const Case& c : cases) {
        Pad(0, c.x, c.y, 0);
        device.Update();
        EXPECT_EQ(device.Held(BUTTON_UP), c.up) << c.x << "," << c.y;
        EXPECT_EQ(device.Held(BUTTON_DOWN), c.down) << c.x << "," << c.y;
        EXPECT_EQ(device.Held(BUTTON_LEFT), c.left) << c.x << "," << c.y;
        EXPECT_EQ(device.Held(BUTTON_RIGHT), c.right) << c.x << "," << c.y;
    }
}

TEST_F(InputDeviceTest, KeyboardOrPadPressIsOneAndConsumesBoth) {
    Pad(0, 32767, 32767, 0);
    CInputDevice device;
    device.Configure(nullptr, INPUT_MODE_KEYBOARD_PAD);
    sorine::testing::SetKeyDown('Z', true);
    Pad(0, 32767, 32767, 0x01);  // button 1 = physical 4 = shot
    device.Update();
    // Key and pad button go down in the same update, yet one query takes the press for both. With
    // a flag left over per source, the second query would be true.
    EXPECT_TRUE(device.Pressed(BUTTON_SHOT));
    EXPECT_FALSE(device.Pressed(BUTTON_SHOT));
    sorine::testing::SetKeyDown('Z', false);
    device.Update();
    EXPECT_TRUE(device.Held(BUTTON_SHOT));  // the pad alone still holds it
}

TEST_F(InputDeviceTest, ButtonMapSendsShotToAnotherButton) {
    Pad(0, 32767, 32767, 0);
    CInputDevice device;
    device.Configure(nullptr, INPUT_MODE_KEYBOARD_PAD);
    ButtonMap map = device.GetButtonMap();
    // The index is the game's button and the value is the physical input. Pad buttons start at 4,
    // so bit n of the mask is input 4 + n: 0x01 gives 4 and 0x02 gives 5.
    map[BUTTON_SHOT] = 5;
    device.SetButtonMap(map);
    Pad(0, 32767, 32767, 0x01);  // button 1: no longer the shot
    device.Update();
    EXPECT_FALSE(device.Held(BUTTON_SHOT));
    Pad(0, 32767, 32767, 0x02);  // button 2 is physical 5
    device.Update();
    EXPECT_TRUE(device.Held(BUTTON_SHOT));
    sorine::testing::SetKeyDown('Z', true);
    // Clears the pad so that the keyboard alone can account for the held shot.
    Pad(0, 32767, 32767, 0);
    device.Update();
    EXPECT_TRUE(device.Held(BUTTON_SHOT));  // the keyboard does not go through the map
}

TEST_F(InputDeviceTest, MapEntriesBeyondTheInputsAndMissingPadsReadAsUp) {
    Pad(0, 0, 0, 0xFF);  // everything down
    CInputDevice device;
    device.Configure(nullptr, 0);
    ButtonMap map = device.GetButtonMap();
    // The inputs are numbered 0 to 11, so 12 is the first value past the end, and 255 is far
    // beyond it.
    map[BUTTON_SHOT] = 12;
    map[BUTTON_BOMB] = 255;
    device.SetButtonMap(map);
    device.Update();
    // Proves that the pad is being read, so the shot and bomb are up because of their map entries.
    EXPECT_TRUE(device.Held(BUTTON_UP));
    EXPECT_FALSE(device.Held(BUTTON_SHOT));
    EXPECT_FALSE(device.Pressed(BUTTON_BOMB));
    for (std::int32_t mode : {5, 15, -3, 1}) {  // pads 5, 15, -3 do not exist; pad 1 is absent
        CInputDevice other;
        // Pad 0 still has everything down, so a mode that fell back to it would show here.
        other.Configure(nullptr, mode);
        other.Update();
        EXPECT_FALSE(other.AnyHeld()) << mode;
        EXPECT_FALSE(other.AnyPressed()) << mode;
    }
}

TEST_F(InputDeviceTest, AbsentOrFailingPad) {
    Pad(1, 32767, 32767, 0);
    CInputDevice device;
    device.Configure(nullptr, 1);
    Pad(1, 32767, 32767, 0x01);
    device.Update();
    EXPECT_TRUE(device.Held(BUTTON_SHOT));
    // Button 1 remains set in the injected pad, so the release below can come from nothing but the
    // failed read.
    sorine::testing::SetPadPositionFails(1, true);  // failing reads count as up
    device.Update();
    EXPECT_FALSE(device.Held(BUTTON_SHOT));
}

TEST_F(InputDeviceTest, CodePadsTakeRequestsAtTheNextUpdate) {
    CInputDevice device;
    device.Configure(nullptr, INPUT_MODE_CODE_PAD_A);
    device.SetPadButton(BUTTON_SHOT, 1);
    // The request is merely noted until the next Update.
    EXPECT_FALSE(device.Held(BUTTON_SHOT));
    device.Update();
    EXPECT_TRUE(device.Pressed(BUTTON_SHOT));
    EXPECT_TRUE(device.Held(BUTTON_SHOT));
    device.SetPadButton(BUTTON_SHOT, 0);
    device.Update();
    EXPECT_FALSE(device.Held(BUTTON_SHOT));
    sorine::testing::SetKeyDown('Z', true);
    device.Update();
    EXPECT_FALSE(device.Held(BUTTON_SHOT));  // the keyboard is not read in this mode

    CInputDevice keyboard;
    keyboard.Configure(nullptr, INPUT_MODE_KEYBOARD);
    sorine::testing::SetKeyDown('Z', false);
    keyboard.SetPadButton(BUTTON_SHOT, 1);  // ignored outside the code-pad modes
    // Switching modes after the request shows that it was dropped rather than kept: a stored one
    // would make the shot held after the Update.
    keyboard.SetMode(INPUT_MODE_CODE_PAD_A);
    keyboard.Update();
    EXPECT_FALSE(keyboard.Held(BUTTON_SHOT));
}

TEST_F(InputDeviceTest, SystemHandlesShareSevenDevices) {
    EXPECT_EQ(CInputSystem::GetDevice(0), nullptr);
    {
        CInputSystem first;
        CInputDevice* device = CInputSystem::GetDevice(0);
        ASSERT_NE(device, nullptr);
        {
            CInputSystem second;
            EXPECT_EQ(CInputSystem::GetDevice(0), device);
        }
        // Destroying the second handle leaves the devices in place, at the same address; they go
        // when the last handle does. Valid indices are 0 to 6.
        EXPECT_EQ(CInputSystem::GetDevice(0), device);
        EXPECT_NE(CInputSystem::GetDevice(6), nullptr);
        EXPECT_EQ(CInputSystem::GetDevice(7), nullptr);
        device->Configure(nullptr, INPUT_MODE_KEYBOARD);
        sorine::testing::SetKeyDown('X', true);
        CInputSystem::UpdateAll();
        EXPECT_TRUE(device->Pressed(BUTTON_BOMB));
    }
    EXPECT_EQ(CInputSystem::GetDevice(0), nullptr);
}

TEST_F(InputDeviceTest, ProbeFindsPadsFromTheirCapabilities) {
    CJoystickInput probe;
    probe.Probe();
    EXPECT_FALSE(probe.IsPresent(0));
    EXPECT_FALSE(probe.IsPresent(1));
    Pad(1, 0, 0, 0);
    // Presence is settled by Probe, so the new pad needs another one. The absent pad 0 does not
    // stop the search from reaching pad 1.
    probe.Probe();
    EXPECT_FALSE(probe.IsPresent(0));
    EXPECT_TRUE(probe.IsPresent(1));
}

}  // namespace
