/*
 * Checks the input manager by feeding it key, joystick, pointer and scroll events, running frames
 * of the player loop and reading the axes back. Events change the key state at once, while the
 * smoothed axis values move only when a frame updates them, so most tests follow the order set,
 * Frame, get. Later tests compare the serialized axes with a byte stream built by hand and load it
 * into a second manager. Axes are often reached by their index in the default list, so the order
 * of that list matters throughout.
 */
#include "runtime/player/InputManager.h"

#include "runtime/player/PlayerTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace player_test;

namespace
{
class InputManagerTest : public ::testing::Test, public PlayerFixture
{
protected:
    InputManagerTest()
    {
        // The two frames after the clocks' reset take no measured time.
        Frame();
        Frame();
    }

    // One frame of 0.1 s (6 refreshes) of the real loop.
    void Frame100ms() { Frame(6); }

    // An unknown name gives 0, a code that SetKeyState ignores, so a misspelt name here presses
    // nothing instead of raising an error.
    int Key(const char* name) { return NameToKeyCode(name); }
};

TEST(KeyNames, TableCoversEveryDeviceAndRoundTrips)
{
    // This test runs without the fixture, so it builds the table itself before the first lookup.
    BuildKeyNameTable();
    struct Case
    {
        int code;
        const char* name;
    };
    // The cases sit at the edges of each range. Numbered joysticks take 20 codes each from 350 on,
    // so joystick 11 button 19 is 350 + 10 * 20 + 19 = 569.
    const Case cases[] = {
        {8, "backspace"},   {32, "space"},         {33, "!"},         {48, "0"},
        {64, "@"},          {92, "\\"},            {96, "`"},         {97, "a"},
        {122, "z"},         {127, "delete"},       {160, "world 0"},  {255, "world 95"},
        {256, "[0]"},       {270, "[+]"},          {271, "enter"},    {276, "left"},
        {281, "page down"}, {282, "f1"},           {296, "f15"},      {300, "numlock"},
        {311, "left super"}, {312, "right super"}, {322, "undo"},     {323, "mouse 0"},
        {329, "mouse 6"},   {330, "joystick button 0"}, {349, "joystick button 19"},
        {350, "joystick 1 button 0"}, {569, "joystick 11 button 19"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCodeToName(c.code), c.name);
        EXPECT_EQ(NameToKeyCode(c.name), c.code);
    }
    // Gaps and both outer ends give the empty name. Codes 65 and 90 are the capital letters, which
    // have no name because letter keys use the codes 97 to 122.
    for (int unnamed : {0, 7, 37, 65, 90, 123, 159, 297, 299, -1, 570})
        EXPECT_EQ(KeyCodeToName(unnamed), "") << unnamed;
    EXPECT_EQ(NameToKeyCode("Space"), 0); // names are case-sensitive
    EXPECT_EQ(NameToKeyCode(""), 0);
}

TEST_F(InputManagerTest, KeyAxisRampsBySensitivityAndFallsBackByGravity)
{
    // The key stays held over the following frames until an up event arrives; no repeated down
    // events are needed.
    input->SetKeyState(Key("right"), true);
    std::vector<float> held;
    for (int i = 0; i < 5; ++i)
    {
        Frame100ms();
        held.push_back(input->GetAxis("Horizontal"));
        // The raw value jumps to 1 in the first frame, while the smoothed value is still at 0.3.
        EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
    }
    input->SetKeyState(Key("right"), false);
    std::vector<float> released;
    for (int i = 0; i < 4; ++i)
    {
        Frame100ms();
        released.push_back(input->GetAxis("Horizontal"));
        EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
    }
    // The axis moves 3 units per second, so 0.3 per frame of 0.1 s. The fourth step would reach
    // 1.2 and is clamped to 1. On release, 0.1 - 0.3 stops at 0 instead of crossing to the
    // negative side.
    const float expectedHeld[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    const float expectedReleased[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(held[i], expectedHeld[i], 1e-5) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(released[i], expectedReleased[i], 1e-5) << i;
    EXPECT_EQ(released.back(), 0.0f); // exactly 0, never past it
}

TEST_F(InputManagerTest, SnapAndOpposingKeys)
{
    input->SetKeyState(Key("d"), true); // the alternative positive key
    Frame100ms();
    Frame100ms();
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.6f, 1e-5);

    // Snap: pressing the other direction drops the value to 0 first.
    input->SetKeyState(Key("d"), false);
    input->SetKeyState(Key("left"), true);
    Frame100ms();
    // The frame that snaps ends at 0 without a step of its own; the ramp of -0.3 per frame starts
    // with the next one.
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    Frame100ms();
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.3f, 1e-5);

    // Both directions: the value stays, the raw value is 0.
    input->SetKeyState(Key("right"), true);
    Frame100ms();
    // With both directions held, neither gravity nor snap may act, or the value would leave -0.3.
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.3f, 1e-5);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);

    // Without snap, the value climbs back by sensitivity and gravity together.
    InputAxis& horizontal = input->GetAxes()[0];
    // GetAxes returns the live list, so these edits take effect in the next update. With "left"
    // released and "right" still held, 0.1 s adds (3 + 3) * 0.1 = 0.6 and takes -0.5 to 0.1.
    horizontal.snap = false;
    horizontal.axisValue = -0.5f;
    input->SetKeyState(Key("left"), false);
    Frame100ms();
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.1f, 1e-5);
}

TEST_F(InputManagerTest, ButtonAxesAndKeyStatesOfOneFrame)
{
    // A key down and up within one frame counts for that frame only.
    int space = Key("space");
    input->SetKeyState(space, true);
    input->SetKeyState(space, false);
    // The up event must not end the held state before the frame is over, or code polling GetKey
    // would miss a quick tap.
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetKeyUp(space));
    // No frame has run since the event, so GetButtonDown has to look at the key states and not at
    // the axis value.
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    Frame100ms();
    EXPECT_FALSE(input->GetKey(space) || input->GetKeyDown(space) || input->GetKeyUp(space));

    // Button preset: 1 in the first frame of the press, 0 in the first frame after release.
    int fire = Key("mouse 0");
    input->SetKeyState(fire, true);
    Frame(1);
    EXPECT_EQ(input->GetAxis("Fire1"), 1.0f);
    input->SetKeyState(fire, true); // a repeated down event is not a new press
    // The frame has cleared the earlier press and the key is still held, so a second down event
    // changes nothing.
    EXPECT_FALSE(input->GetKeyDown(fire));
    input->SetKeyState(fire, false);
    Frame(1);
    EXPECT_EQ(input->GetAxis("Fire1"), 0.0f);

    // Negative keys count for GetButtonDown; the joystick axis of the same name does not.
    input->SetKeyState(Key("left"), true);
    EXPECT_TRUE(input->GetButtonDown("Horizontal"));
    EXPECT_FALSE(input->GetButtonDown("Vertical"));
    EXPECT_FALSE(input->GetButtonDown("No Such Axis"));
    EXPECT_EQ(input->GetAxis("No Such Axis"), 0.0f);

    // Out of range codes are ignored and read as not held.
    input->SetKeyState(kKeyCodeCount, true);
    // Code 0 stands for "no key" in the button fields of an axis. If it could be pressed, axes
    // with an unassigned button would react to it.
    input->SetKeyState(0, true);
    EXPECT_FALSE(input->GetKey(kKeyCodeCount));
    EXPECT_FALSE(input->GetKey(0));
}

TEST_F(InputManagerTest, JoystickAxesMergeAndCutTheDeadZone)
{
    struct Case
    {
        float raw;
        float horizontal;
    };
    // Beyond the dead zone of 0.19 the rest is stretched to the full range: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5. An input of 0.1 lies inside the zone and gives 0; 1.5 and -3 are
    // clamped to 1 and -1.
    const Case cases[] = {{0.1f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.5f, 1.0f}, {-3.0f, -1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        input->SetJoystickPosition(1, 0, c.raw);
        input->SetJoystickPosition(1, 1, c.raw);
        Frame(1);
        EXPECT_NEAR(input->GetAxis("Horizontal"), c.horizontal, 1e-6);
        // The default joystick "Vertical" is inverted.
        EXPECT_NEAR(input->GetAxis("Vertical"), -c.horizontal, 1e-6);
        EXPECT_NEAR(input->GetAxisRaw("Vertical"), -c.horizontal, 1e-6); // the processed value
        // axisRawValue is taken after the inversion but before the dead zone and the clamp, so an
        // input of 1.5 is kept as -1.5 while GetAxisRaw returns -1.
        EXPECT_EQ(input->GetAxes()[10].axisRawValue, -c.raw);
    }

    // Row 0 holds the value of largest magnitude; the lower joystick wins a tie.
    input->SetJoystickPosition(1, 0, 0.3f);
    input->SetJoystickPosition(2, 0, -0.7f);
    Frame(1);
    // Magnitudes are compared, but the winner keeps its sign: 0.7 beats 0.3, and the result is
    // -0.7.
    EXPECT_EQ(input->GetJoystickPosition(0, 0), -0.7f);
    input->SetJoystickPosition(1, 0, 0.5f);
    input->SetJoystickPosition(2, 0, -0.5f);
    Frame(1);
    EXPECT_EQ(input->GetJoystickPosition(0, 0), 0.5f);

    // Outside the table: ignored when written, 0 when read.
    input->SetJoystickPosition(12, 0, 1.0f);
    input->SetJoystickPosition(1, -1, 1.0f);
    EXPECT_EQ(input->GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickPosition(-1, 0), 0.0f);

    // Two axes of one name: the larger magnitude, the first in settings order on a tie.
    input->SetJoystickPosition(1, 0, 0.0f);
    input->SetJoystickPosition(2, 0, 0.0f);
    Frame(1);
    // The values are written straight into the axes and no frame follows, since an update would
    // overwrite them. Index 0 is the key axis and index 9 the joystick axis, both named
    // "Horizontal".
    input->GetAxes()[0].axisValue = 0.4f;
    input->GetAxes()[9].axisValue = -0.4f;
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.4f);
    input->GetAxes()[0].axisValue = 0.0f;
    EXPECT_EQ(input->GetAxis("Horizontal"), -0.4f);
}

TEST_F(InputManagerTest, PointerAxesLastOneFrame)
{
    // Deltas are set once, before the frame whose update turns them into axis values.
    input->SetPointerDelta(10.0f, -4.0f);
    input->SetScrollDelta(0.0f, 2.0f);
    Frame(1);
    // The movement is scaled by the sensitivity of 0.1 and not by the frame time: 10 * 0.1 = 1.
    // The scroll of 2 becomes 0.2 in the same way.
    EXPECT_NEAR(input->GetAxis("Mouse X"), 1.0f, 1e-6);
    EXPECT_NEAR(input->GetAxisRaw("Mouse X"), 1.0f, 1e-6); // the processed value, not the raw 10
    EXPECT_EQ(input->GetAxes()[6].axisRawValue, 10.0f);
    EXPECT_NEAR(input->GetAxis("Mouse Y"), -0.4f, 1e-6);
    EXPECT_NEAR(input->GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6);
    // The end of the frame cleared the deltas: the next frame reads 0.
    EXPECT_EQ(input->GetPointerDelta().x, 0.0f);
    Frame(1);
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputManagerTest, ResetInputStateClearsEverythingButThePointerPosition)
{
    input->SetKeyState(Key("right"), true);
    input->SetJoystickPosition(3, 4, 0.9f);
    input->SetPointerPosition(5.0f, 6.0f);
    Frame100ms();
    // Guards against an empty check: without a nonzero axis before the reset, the zeros below
    // would prove nothing.
    ASSERT_NE(input->GetAxis("Horizontal"), 0.0f);
    input->ResetInputState();
    // No frame runs after the reset, so the stored axis values themselves must have been cleared,
    // not merely recomputed.
    for (const InputAxis& axis : input->GetAxes())
    {
        EXPECT_EQ(axis.axisValue, 0.0f);
        EXPECT_EQ(axis.axisRawValue, 0.0f);
    }
    EXPECT_FALSE(input->GetKey(Key("right")));
    EXPECT_EQ(input->GetJoystickPosition(3, 4), 0.0f);
    EXPECT_EQ(input->GetPointerPosition().x, 5.0f);
    EXPECT_EQ(input->GetPointerPosition().y, 6.0f);
}

TEST_F(InputManagerTest, DefaultAxesAreTheBuiltInTable)
{
    const std::vector<InputAxis>& axes = input->GetAxes();
    // Stops the test on a wrong count, before the fixed indices below could reach past the end.
    ASSERT_EQ(axes.size(), 18u);
    const char* names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump",
                           "Mouse X",    "Mouse Y",  "Mouse ScrollWheel", "Horizontal", "Vertical",
                           "Fire1",      "Fire2",    "Fire3", "Jump", "Submit", "Submit", "Cancel"};
    // Order is part of the contract: names repeat, and GetAxis settles a tie in favour of the
    // earlier entry.
    for (size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(axes[i].m_Name, names[i]) << i;
    EXPECT_EQ(axes[1].altNegativeButton, Key("s"));
    EXPECT_EQ(axes[4].positiveButton, Key("left cmd"));
    EXPECT_EQ(axes[4].altPositiveButton, Key("mouse 2"));
    EXPECT_EQ(axes[14].positiveButton, Key("joystick button 3"));
    EXPECT_EQ(axes[16].altPositiveButton, Key("space"));
    EXPECT_EQ(axes[17].altPositiveButton, Key("joystick button 1"));
    EXPECT_EQ(axes[10].dead, 0.19f);
    EXPECT_TRUE(axes[10].invert);
    // Axis 2 of the mouse input is the vertical scroll, the second argument of SetScrollDelta.
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_EQ(axes[8].dead, 0.0f);
    // At 1000 per second, one refresh of 1/60 s allows a step of about 16.7, more than the whole
    // range, so a button axis drops from 1 to 0 in one frame.
    EXPECT_EQ(axes[5].gravity, 1000.0f);
    EXPECT_EQ(axes[0].dead, 0.001f);
}

// The stream of one axis, written by hand.
std::vector<uint8_t> AxisBytes()
{
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        uint8_t b[4];
        // Copies the bytes in the machine's own order, so the expected stream matches a native
        // write.
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    };
    auto f32 = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    };
    auto str = [&](const std::string& s) {
        // A string is its length, its characters without a terminator, then zeros up to a multiple
        // of 4. "Up" takes 4 + 2 + 2 = 8 bytes, and an empty string only the 4 of its length.
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4)
            bytes.push_back(0);
    };
    u32(1);        // axis count
    str("Throttle");
    str("Up");
    str("");
    str("s");      // negativeButton
    str("w");      // positiveButton
    str("");       // altNegativeButton: a code without a name is written as ""
    str("mouse 1"); // altPositiveButton
    f32(2.0f);     // gravity
    f32(0.25f);    // dead
    f32(4.0f);     // sensitivity
    bytes.push_back(1); // snap
    bytes.push_back(0); // invert
    // The two bools fill 2 bytes; two zero bytes restore the 4-byte alignment before the integers
    // that follow.
    bytes.push_back(0);
    bytes.push_back(0);
    u32(0);        // type
    u32(3);        // axis
    u32(2);        // joyNum
    return bytes;
}

TEST_F(InputManagerTest, AxesAreStoredWithKeyNames)
{
    InputAxis axis("Throttle");
    axis.descriptiveName = "Up";
    // Key 37 has no name, so it is written as an empty string. The call also turns snap on, which
    // the constructor leaves off and the expected stream holds as 1.
    axis.MakeKeyAxis(Key("w"), Key("s"), Key("mouse 1"), 37);
    axis.gravity = 2.0f;
    axis.dead = 0.25f;
    axis.sensitivity = 4.0f;
    axis.axis = 3;
    axis.joyNum = 2;
    input->GetAxes() = {axis};
    EXPECT_EQ(serialize_test::WriteToBytes(*input), AxisBytes());

    // Reading replaces the defaults.
    auto* loaded = static_cast<InputManager*>(Object::Produce(InputManager::kClassID, 0, kMemBaseObject, 0));
    // A newly produced manager already has the 18 defaults, so a count of 1 after the read shows
    // that the list was replaced and not extended.
    ASSERT_EQ(loaded->GetAxes().size(), 18u);
    serialize_test::ReadFromBytes(*loaded, AxisBytes());
    ASSERT_EQ(loaded->GetAxes().size(), 1u);
    const InputAxis& read = loaded->GetAxes()[0];
    EXPECT_EQ(read.m_Name, "Throttle");
    EXPECT_EQ(read.negativeButton, Key("s"));
    EXPECT_EQ(read.positiveButton, Key("w"));
    // The unnamed code 37 does not survive the round trip; its empty name loads as 0.
    EXPECT_EQ(read.altNegativeButton, 0);
    EXPECT_EQ(read.altPositiveButton, Key("mouse 1"));
    EXPECT_EQ(read.sensitivity, 4.0f);
    EXPECT_TRUE(read.snap);
    EXPECT_EQ(read.axis, 3);
    EXPECT_EQ(read.joyNum, 2);
    // The test produced this object itself and so has to destroy it.
    DestroyObjectNow(loaded);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, input, sizeof(InputManager));
    input->TransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Type, "InputManager");
    EXPECT_EQ(tree.m_Version, 2);
    const TypeTree* element = FindTypeTreeNodeByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "InputAxis");
    EXPECT_EQ(element->m_Version, 3);
    std::vector<std::string> fields;
    for (const TypeTree& child : element->m_Children)
        fields.push_back(std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str());
    // The order must match the stream in AxisBytes. Buttons appear as strings although they are
    // integer codes in memory, and the runtime values axisValue and axisRawValue are not stored.
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_Name:string", "descriptiveName:string", "descriptiveNegativeName:string",
                          "negativeButton:string", "positiveButton:string", "altNegativeButton:string",
                          "altPositiveButton:string", "gravity:float", "dead:float", "sensitivity:float",
                          "snap:bool", "invert:bool", "type:int", "axis:int", "joyNum:int"}));
}

TEST_F(InputManagerTest, UnknownKeyNamesLoadAsNoKey)
{
    std::vector<uint8_t> bytes = AxisBytes();
    // Replace "w" (positiveButton, its character at offset 40) by "W", which is not a key name.
    ASSERT_EQ(bytes[40], 'w');
    // One character replaces another, so the length and all later offsets stay valid.
    bytes[40] = 'W';
    auto* loaded = static_cast<InputManager*>(Object::Produce(InputManager::kClassID, 0, kMemBaseObject, 0));
    serialize_test::ReadFromBytes(*loaded, bytes);
    ASSERT_EQ(loaded->GetAxes().size(), 1u);
    EXPECT_EQ(loaded->GetAxes()[0].positiveButton, 0);
    // Written back, the unassigned key is the empty name.
    std::vector<uint8_t> written = serialize_test::WriteToBytes(*loaded);
    // "W" took 4 bytes of length and 4 of padded text; the empty name needs only its length, hence
    // 4 bytes less.
    EXPECT_EQ(written.size(), bytes.size() - 4);
    DestroyObjectNow(loaded);
}
}

namespace
{
TEST_F(InputManagerTest, DefaultAxisHasTheDocumentedDefaults)
{
    const InputAxis plain;
    const InputAxis named("Fire3");
    EXPECT_EQ(named.m_Name, "Fire3");
    // Both constructors must agree on everything but the name.
    for (const InputAxis* axis : {&plain, &named})
    {
        EXPECT_EQ(axis->descriptiveName, "");
        EXPECT_EQ(axis->descriptiveNegativeName, "");
        EXPECT_EQ(axis->positiveButton, 0);
        EXPECT_EQ(axis->negativeButton, 0);
        EXPECT_EQ(axis->altPositiveButton, 0);
        EXPECT_EQ(axis->altNegativeButton, 0);
        EXPECT_EQ(axis->joyNum, 0);
        EXPECT_EQ(axis->type, InputAxis::kKeyOrButton);
        EXPECT_EQ(axis->axis, 0);
        EXPECT_EQ(axis->axisValue, 0.0f);
        EXPECT_EQ(axis->gravity, 0.0f);
        EXPECT_EQ(axis->dead, 0.001f); // the nearest single-precision values
        EXPECT_EQ(axis->sensitivity, 0.1f);
        EXPECT_FALSE(axis->snap);
        EXPECT_FALSE(axis->invert);
    }
    EXPECT_EQ(plain.m_Name, "");

    // Updated with no key held it stays at 0, and so does its raw value.
    InputAxis updated;
    // Starts from a nonzero raw value, so the 0 expected below must come from Update.
    updated.axisRawValue = 0.5f;
    // This axis is not in the manager's list; the manager is passed only as the source of input.
    updated.Update(*input, 0.1f);
    EXPECT_EQ(updated.axisValue, 0.0f);
    EXPECT_EQ(updated.axisRawValue, 0.0f);
}
}
