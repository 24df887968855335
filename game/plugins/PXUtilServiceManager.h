#pragma once
// The plugin service manager: the host forwards the back and menu keys to it, and
// it lets a press through to the screens (events onAndroidBackClicked and
// onAndroidMenuClicked) only when a screen may react: a player exists, no popup
// polls or blocks, the tutorial is idle and no scene loads; the menu key also
// needs the game idle in play. Registering for remote notifications also starts
// the state saver's watch for the device token.
#include "game/base/Service.h"
#include "game/plugins/PXUtilServiceBinding.h"
#include "objrt/delegate.h"

namespace game
{
class PXUtilServiceManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PXUtilServiceManager, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<System::Action<>> onAndroidBackClicked;
        objrt::Ref<System::Action<>> onAndroidMenuClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PXUtilServiceManager>(); }

    static void RegisterForRemoteNotifcations(PXRemoteNotificationType types);
    void OnAndroidBackClicked();
    void OnAndroidMenuClicked();
    static void add_onAndroidBackClicked(objrt::Ref<System::Action<>> handler);
    static void remove_onAndroidBackClicked(objrt::Ref<System::Action<>> handler);
    static void add_onAndroidMenuClicked(objrt::Ref<System::Action<>> handler);
    static void remove_onAndroidMenuClicked(objrt::Ref<System::Action<>> handler);

private:
    // Steps 1 to 5 of both handlers.
    static bool ScreensMayReact();
};
}
