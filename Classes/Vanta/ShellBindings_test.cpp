/*
 * Checks the bindings from the script side, by name. One test compares the newly registered names
 * with the list of script API names; the other resolves functions by name, calls them, and checks
 * that the screen record and the touch input answer. Registrations and the screen record are
 * process-wide, so the first test looks at new names alone and the second cleans up after itself.
 */
#include "Classes/Vanta/ShellBindings.h"

#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/TouchInput.h"
#include "runtime/scripting/IcallNameList.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
template <class F>
F Resolve(const char* name)
{
    // The cast below is unchecked, so F has to repeat the exact signature of the registered
    // function.
    ScriptingInternalCall call = ResolveInternalCall(name);
    EXPECT_NE(call, nullptr) << name;
    return reinterpret_cast<F>(call);
}

TEST(ShellBindingsTest, EveryNameIsAScriptInternalCall)
{
    // Other code may have registered names already; counting them first limits the loop to the
    // names added here.
    size_t before = GetRegisteredInternalCallNames().size();
    RegisterShellDisplayAndTouchBindings();
    const std::vector<std::string>& names = GetRegisteredInternalCallNames();
    // Without at least one new name the loop below would check nothing and still pass.
    ASSERT_GT(names.size(), before);
    IcallNameList list;
    std::string error;
    ASSERT_TRUE(ReadIcallNameList(VANTA_ICALL_NAMES, list, error)) << error;
    for (size_t i = before; i < names.size(); ++i)
        EXPECT_NE(std::find(list.names.begin(), list.names.end(), names[i]), list.names.end()) << names[i];
}

TEST(ShellBindingsTest, ScreenAndTouchCallsReachTheShell)
{
    RegisterShellDisplayAndTouchBindings();
    // Removes a manager left by an earlier test, since creation keeps an existing one along with
    // its record.
    SetScreenManager(nullptr);
    CreateIPhoneScreenManager();
    SetShellSystemResolution(1136, 640, 3);

    Resolve<void (*)(int32_t)>("VantaEngine.Screen::set_orientation")(3);
    // Landscape was requested just before, so 640 x 960 is stored as 960 x 640.
    Resolve<void (*)(int32_t, int32_t, bool, int32_t)>("VantaEngine.Screen::SetResolution")(640, 960, true, 60);
    // The second report turns the stored request into the current size; without it get_width would
    // still give 1136.
    SetShellSystemResolution(1136, 640, 3);
    EXPECT_EQ(Resolve<int32_t (*)()>("VantaEngine.Screen::get_width")(), 960);
    EXPECT_EQ(Resolve<int32_t (*)()>("VantaEngine.Screen::get_height")(), 640);
    EXPECT_EQ(Resolve<int32_t (*)()>("VantaEngine.Screen::get_orientation")(), 3);
    Resolve<void (*)(bool)>("VantaEngine.Screen::set_autorotateToLandscapeRight")(true);
    EXPECT_TRUE(IsAutorotationOrientationEnabled(ScreenManager::kAutorotateToLandscapeRight));

    // One touch in the frame: the count and the record, as the scripts read them.
    plat::View view({568.0f, 320.0f});
    plat::Touch touch;
    touch.view = &view;
    // The centre of the 568 x 320 view.
    touch.location = touch.previousLocation = {284.0f, 160.0f};
    plat::TouchEvent event;
    event.allTouches = {&touch};
    InitTouchInput();
    ProcessTouchEvent({&touch}, event);
    // The count and the touch are read after the frame's input has been processed.
    ProcessInputForFrame();
    EXPECT_EQ(Resolve<int32_t (*)()>("VantaEngine.Input::get_touchCount")(), 1);
    ScriptTouch result{};
    Resolve<void (*)(int32_t, ScriptTouch*)>("VantaEngine.Input::GetTouch")(0, &result);
    EXPECT_EQ(result.m_Phase, kTouchBegan);
    // 284 of 568 points is half the width, and half of the 960 pixel screen is 480. The y value
    // works the same way: 160 of 320 gives 320 of 640.
    EXPECT_EQ(result.m_Position.x, 480.0f);
    EXPECT_EQ(result.m_Position.y, 320.0f);
    // The touch state and the screen record outlive this test, so both are cleared along with the
    // manager.
    ResetTouches();
    SetScreenManager(nullptr);
    GetIPhoneScreenState() = IPhoneScreenState();
}
} // namespace
