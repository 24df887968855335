#pragma once
// The utility plugin's manager, on the game object "PXUtilServiceManager" that
// lives for the whole run: native answers reach it by method name (remote
// registration, notifications, the rating prompt, memory warnings) and go on as
// static events; the game's requests go on to the binding. The host forwards the
// back and menu keys to it, and it lets a press through to the screens (events
// onAndroidBackClicked and onAndroidMenuClicked) only when a screen may react: a
// player exists, no popup polls or blocks, the tutorial is idle and no scene
// loads; the menu key also needs the game idle in play. A device token from a
// successful remote registration is bound to the account service.
#include "game/base/Service.h"
#include "game/plugins/PXUtilServiceBinding.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"

namespace game
{
class PXUtilServiceManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PXUtilServiceManager, VantaEngine::RiziBehaviour)

public:
    using Str = objrt::Ref<System::String>;
    using TextEvent = System::Action<objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Ref<PXUtilServiceManager> s_instance;
        objrt::Ref<VantaEngine::GameObject> s_gameObject;
        objrt::Ref<System::String> AndroidProjectID;
        objrt::Ref<TextEvent> remoteRegistrationDidSucceed;
        objrt::Ref<TextEvent> remoteRegistrationDidFail;
        objrt::Ref<TextEvent> remoteNotificationWasReceived;
        objrt::Ref<TextEvent> ulviLiveRegistrationDidSucceed;
        objrt::Ref<TextEvent> ulviLiveRegistrationDidFail;
        objrt::Ref<TextEvent> alertRateInAppClickedButton;
        objrt::Ref<System::Action<>> onAndroidBackClicked;
        objrt::Ref<System::Action<>> onAndroidMenuClicked;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<PXUtilServiceManager>(); }

    // Takes a manager of the loaded scenes, or makes the object "PXUtilServiceManager"
    // with one; nothing when there is one already.
    static void MakeAlive();
    void Awake();
    void OnDestroy();
    // Binding calls of the same meaning.
    static PXUIInterfaceOrientation GetStatusBarOrientation();
    static void CreateMIOptimizer();
    static void RegisterForRemoteNotifcations(PXRemoteNotificationType types);
    static void UnRegisterForRemoteNotifcations();
    static PXRemoteNotificationType getEnabledRemoteNotificationTypes();
    static int32_t getBadgeCount();
    static void setBadgeCount(int32_t badgeCount);
    static void RegisterLocalNotifications(Str content, int32_t afterSeconds);
    static void UnRegisterLocalNotificatinos();
    static int32_t GetCurrentTimeZone();
    static Str GetCurrentLocale();
    static Str GetCurrentDeviceLocale();
    static bool NeedToShowReview();
    static void ZipLogFile();
    static void SetUserData(Str userId, int32_t level, int32_t friendCount);
    static void TrackPruchase(Str productId, Str currency, double price);
    // Sets GameStatus.RatingApp, then asks for the prompt (shown only when due).
    static void AskForReview(Str url, Str title, Str body, Str button1, Str button2, Str button3);
    static void MinimizeApp() {}
    // Binds the device token to the account service (the caller starts it).
    objrt::Coro RegisterDeviceTokenCoroutine(Str deviceToken);

    // Receivers of native answers.
    void OnRemoteRegistrationDidSucceed(Str deviceToken);
    void OnRemoteRegistrationDidFail(Str error);
    void OnRemoteNotificationWasReceived(Str json);
    void OnUlviLiveRegistrationDidSucceed(Str empty);
    void OnUlviLiveRegistrationDidFail(Str error);
    void OnRateInAppClickedButton(Str title);
    void OnReceiveMemoryWarning();
    void OnAndroidBackClicked();
    void OnAndroidMenuClicked();

    static void add_remoteRegistrationDidSucceed(objrt::Ref<TextEvent> handler);
    static void remove_remoteRegistrationDidSucceed(objrt::Ref<TextEvent> handler);
    static void add_remoteRegistrationDidFail(objrt::Ref<TextEvent> handler);
    static void remove_remoteRegistrationDidFail(objrt::Ref<TextEvent> handler);
    static void add_remoteNotificationWasReceived(objrt::Ref<TextEvent> handler);
    static void remove_remoteNotificationWasReceived(objrt::Ref<TextEvent> handler);
    static void add_ulviLiveRegistrationDidSucceed(objrt::Ref<TextEvent> handler);
    static void remove_ulviLiveRegistrationDidSucceed(objrt::Ref<TextEvent> handler);
    static void add_ulviLiveRegistrationDidFail(objrt::Ref<TextEvent> handler);
    static void remove_ulviLiveRegistrationDidFail(objrt::Ref<TextEvent> handler);
    static void add_alertRateInAppClickedButton(objrt::Ref<TextEvent> handler);
    static void remove_alertRateInAppClickedButton(objrt::Ref<TextEvent> handler);
    static void add_onAndroidBackClicked(objrt::Ref<System::Action<>> handler);
    static void remove_onAndroidBackClicked(objrt::Ref<System::Action<>> handler);
    static void add_onAndroidMenuClicked(objrt::Ref<System::Action<>> handler);
    static void remove_onAndroidMenuClicked(objrt::Ref<System::Action<>> handler);

    // The handler of the manager's own: a registered device token is bound.
    void BindDeviceToken(Str deviceToken);

private:
    // Steps 1 to 5 of both key handlers.
    static bool ScreensMayReact();
};
}
