/*
 * Starts the Facebook SDK, then draws an immediate-mode test screen that asks the helper for its
 * state again on each OnGUI call, so a finished start or login shows without any callback.
 */
#include "game/debug/FacebookTest.h"

#include "api/GUI.h"
#include "api/Screen.h"
#include "game/online/FacebookHelper.h"

#include <string>

namespace game
{
using System::String;
namespace VE = VantaEngine;

namespace
{
const char* Flag(bool value)
{
    return value ? "True" : "False";
}
}

void FacebookTest::Start()
{
    FacebookHelper::CallFBInit(nullptr);
}

VE::Rect FacebookTest::LoginButtonRect(float width, float height)
{
    // Scales each axis on its own. On 1920 x 1280 the button is 320 x 200 at (800, 540); on a
    // screen of another shape it stretches with it.
    const float w = width * BUTTON_WIDTH / SCREEN_WIDTH;
    const float h = height * BUTTON_HEIGHT / SCREEN_HEIGHT;
    return VE::Rect((width - w) / 2.0f, (height - h) / 2.0f, w, h);
}

bool FacebookTest::ShowsLogin()
{
    return FacebookHelper::IsInitialized() && !FacebookHelper::IsLoggedIn();
}

void FacebookTest::OnGUI()
{
    const float width = static_cast<float>(VE::Screen::get_width());
    const float height = static_cast<float>(VE::Screen::get_height());
    VE::GUI::Label(VE::Rect(5.0f, 0.0f, 300.0f, 30.0f),
                   String::NewUtf8(std::string("FB.IsInitialized: ") + Flag(FacebookHelper::IsInitialized())));
    VE::GUI::Label(VE::Rect(5.0f, 15.0f, 300.0f, 30.0f),
                   String::NewUtf8(std::string("FB.IsLoggedIn: ") + Flag(FacebookHelper::IsLoggedIn())));
    VE::GUI::Label(VE::Rect(5.0f, 30.0f, 300.0f, 30.0f),
                   String::NewUtf8("Screen: " + std::to_string(VE::Screen::get_width()) + "x" +
                                   std::to_string(VE::Screen::get_height())));
    // The state is tested first, so the button is neither drawn nor clickable otherwise. Button
    // returns true on the call in which it is clicked, which starts one login per click.
    if (ShowsLogin() && VE::GUI::Button(LoginButtonRect(width, height), String::NewUtf8("Login Facebook")))
        FacebookHelper::CallFBLogin(nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::FacebookTest, "", "FacebookTest")
{
    using T = game::FacebookTest;
    c.Method("Start", &T::Start, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
}
