#pragma once
// The shell around a script GUI test: a 320 × 480 point view over a 640 × 960 pixel
// screen on the main window, the player loop with touch input, the shell's display and
// touch bindings (and the keyboard's when asked), the GUI services and a screen manager
// that bounds automatic layout. Stop undoes all of it, the keyboard's state included.
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "plat/view.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/GUIBehaviours.h"

#include <memory>

namespace gui_test
{
class GUIShellScene
{
public:
    void Start(bool withKeyboard)
    {
        m_WithKeyboard = withKeyboard;
        m_SavedProfile = plat::CurrentProfile();
        plat::DeviceProfile profile = m_SavedProfile;
        profile.mainScreen = {320, 480, 2.0f, 2.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        plat::Screen::Reset();
        plat::TouchInjector::Get().Reset();
        m_Window = std::make_unique<plat::Window>(&plat::Screen::Main());
        m_View = std::make_unique<VantaView>(plat::Size{320.0f, 480.0f}, 2.0f);
        m_Window->AddSubview(m_View.get());
        m_Window->MakeKeyAndVisible();

        m_Player = std::make_unique<player_test::PlayerFixture>();
        GetIPhoneScreenState() = IPhoneScreenState();
        SetShellSystemResolution(640, 960, 1);
        InitTouchInput();
        GetInputEventQueue().Clear();
        RegisterShellDisplayAndTouchBindings();
        if (withKeyboard)
            RegisterKeyboardBindings();
        InstallGUIServices();
        SetScreen(640, 960);
    }

    void Stop()
    {
        CleanupGUIServices();
        if (m_WithKeyboard)
        {
            HideKeyboard();
            plat::MainQueue::Get().Drain();
            KeyboardDelegate::DestroyForTests();
            plat::SystemKeyboard::Get().Reset();
        }
        ResetTouches();
        ResetMouseEmulation();
        GetInputEventQueue().Clear();
        GetIPhoneScreenState() = IPhoneScreenState();
        m_Player.reset();
        SetScreenManager(nullptr);
        m_Window.reset();
        m_View.reset();
        plat::TouchInjector::Get().Reset();
        plat::SetCurrentProfile(m_SavedProfile);
        plat::Screen::Reset();
    }

    // Replaces the screen manager with one of this size.
    static void SetScreen(int width, int height)
    {
        auto screen = std::make_unique<ScreenManager>();
        screen->SetScreenSize(width, height);
        SetScreenManager(std::move(screen));
    }

    player_test::PlayerFixture& Player() { return *m_Player; }

private:
    bool m_WithKeyboard = false;
    plat::DeviceProfile m_SavedProfile;
    std::unique_ptr<plat::Window> m_Window;
    std::unique_ptr<VantaView> m_View;
    std::unique_ptr<player_test::PlayerFixture> m_Player;
};
}
