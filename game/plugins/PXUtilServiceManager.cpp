/*
 * Joins the native plugin to the rest of the game in both directions. Requests are static
 * functions that pass straight to the binding and need no instance, while native answers arrive at
 * the instance's On... methods, most of which log them and raise a static event. The statics hold
 * the one current instance and a delegate for each event, so subscribers don't need the manager
 * object. On waking, the manager subscribes to its own registration event, which is how a device
 * token gets from the receiver to the coroutine that sends it to the server. AskForReview and
 * OnRateInAppClickedButton share the RatingApp flag, the first setting it and the second clearing
 * it.
 */
#include "game/plugins/PXUtilServiceManager.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/base/server/LogMask.h"
#include "game/base/server/ServerService.h"
#include "game/content/AssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/GameStatus.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Shared by the text events. The text is handed on as it came, so handlers can receive null.
void Raise(const Ref<PXUtilServiceManager::TextEvent>& event, const Ref<String>& text)
{
    // An event that nobody has subscribed to is a null delegate, and invoking it would fail.
    if (event)
        event->Invoke(text);
}

// Builds a log line and treats null text as empty, so a null error after
// "OnRemoteRegistrationDidFail : " logs the prefix alone. Only the log sees this substitute; the
// event still carries the original reference.
Ref<String> Joined(const char* prefix, const Ref<String>& text)
{
    return String::NewUtf8(std::string(prefix) + (text ? objrt::ToUtf8(text) : std::string()));
}
}

// The parameter is unnamed because nothing is set here. The references start out null, which
// MakeAlive reads as no instance and Raise as no subscribers.
void PXUtilServiceManager::Statics::Init(Statics&)
{
    // AndroidProjectID, the other platform's push sender, is a setting this platform never reads.
}

// Works in three stages: keep the stored instance, else adopt one found in the scenes, else create
// one. s_gameObject is filled only in the last stage, so after adopting a manager from a scene it
// doesn't point to that manager's object.
void PXUtilServiceManager::MakeAlive()
{
    if (!S().s_instance)
        S().s_instance = VantaEngine::Object::FindObjectOfType<PXUtilServiceManager>();
    // Tested again because the search above may have found nothing.
    if (S().s_instance)
        return;
    // Native messages are addressed to this object name, so renaming it here would cut off the
    // On... receivers.
    auto gameObject = objrt::New<VantaEngine::GameObject>(String::NewUtf8("PXUtilServiceManager"));
    S().s_gameObject = gameObject;
    S().s_instance = gameObject->AddComponent<PXUtilServiceManager>();
}

// Each manager that wakes adds a handler of its own to the static event, so two live managers
// would both send the same token. OnDestroy takes the handler away again.
void PXUtilServiceManager::Awake()
{
    // Without this the object would go with its scene at the next load, and later native answers
    // would have no receiver.
    VantaEngine::Object::DontDestroyOnLoad(Ref<VantaEngine::Object>(this));
    // A device token the platform hands over is bound to the account service.
    add_remoteRegistrationDidSucceed(objrt::NewDelegate<TextEvent>(Ref<PXUtilServiceManager>(this),
                                                                   &PXUtilServiceManager::BindDeviceToken));
}

void PXUtilServiceManager::OnDestroy()
{
    // This is a new delegate object, not the one Awake added, so removal relies on the target and
    // method being the same pair. If it were left out, the static event would go on holding a
    // handler for a destroyed manager.
    remove_remoteRegistrationDidSucceed(objrt::NewDelegate<TextEvent>(Ref<PXUtilServiceManager>(this),
                                                                      &PXUtilServiceManager::BindDeviceToken));
    // Only the current instance clears the slot. When a second manager is destroyed, the stored
    // one stays in place; when the stored one goes, the next MakeAlive searches or creates again.
    if (S().s_instance.Get() == this)
        S().s_instance = nullptr;
}

// An event handler can't wait for the server, so it only starts the coroutine and returns.
void PXUtilServiceManager::BindDeviceToken(Ref<String> deviceToken)
{
    StartCoroutine(RegisterDeviceTokenCoroutine(deviceToken));
}

// The tests run in order and the first that fails ends the check, so the services aren't asked
// before a player exists. With a player and no active popup but a busy tutorial, the answer is
// false and the loading state is never read.
bool PXUtilServiceManager::ScreensMayReact()
{
    if (!GameUtility::GetGamePlayer())
        return false;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (popups->get_IsPolling() || popups->get_IsBlocking())
        return false;
    if (!UlviBase::Service::Get<TutorialService>()->IsIdle())
        return false;
    return !GameStatus::get_LoadingScene();
}

PXUIInterfaceOrientation PXUtilServiceManager::GetStatusBarOrientation()
{
    return PXUtilServiceBinding::getStatusBarOrientation();
}

void PXUtilServiceManager::CreateMIOptimizer()
{
    PXUtilServiceBinding::CreateMIOptimizer();
}

void PXUtilServiceManager::RegisterForRemoteNotifcations(PXRemoteNotificationType types)
{
    PXUtilServiceBinding::registerForRemoteNotifcations(types);
    // Runs after the request so that the status check follows the new registration. The loader and
    // its state manager are used without a null test, so this must not be called before both
    // exist.
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->CheckPushNotificationStatus();
}

void PXUtilServiceManager::UnRegisterForRemoteNotifcations()
{
    PXUtilServiceBinding::unregisterForRemoteNotifcations();
}

// The result is a mask, so test one kind with a bitwise and rather than with equality: 5 means
// Badge and Alert, and equals neither of them.
PXRemoteNotificationType PXUtilServiceManager::getEnabledRemoteNotificationTypes()
{
    return PXUtilServiceBinding::getEnabledRemoteNotificationTypes();
}

int32_t PXUtilServiceManager::getBadgeCount()
{
    return PXUtilServiceBinding::getBadgeCount();
}

void PXUtilServiceManager::setBadgeCount(int32_t badgeCount)
{
    PXUtilServiceBinding::setBadgeCount(badgeCount);
}

void PXUtilServiceManager::RegisterLocalNotifications(Ref<String> content, int32_t afterSeconds)
{
    PXUtilServiceBinding::registerForLocalNotifications(content, afterSeconds);
}

// Takes no argument, so a caller can't pick out a single notification to withdraw.
void PXUtilServiceManager::UnRegisterLocalNotificatinos()
{
    PXUtilServiceBinding::unregisterForLocalNotifications();
}

int32_t PXUtilServiceManager::GetCurrentTimeZone()
{
    return PXUtilServiceBinding::getCurrentTimeZone();
}

// Reports the store's locale, not the device's. A null from the binding is passed on, so callers
// need a fallback.
Ref<String> PXUtilServiceManager::GetCurrentLocale()
{
    return PXUtilServiceBinding::getCurrentLocale();
}

Ref<String> PXUtilServiceManager::GetCurrentDeviceLocale()
{
    return PXUtilServiceBinding::getCurrentDeviceLocale();
}

// Only asks the question. It doesn't touch RatingApp, and AskForReview doesn't call it.
bool PXUtilServiceManager::NeedToShowReview()
{
    return PXUtilServiceBinding::needToShowReview();
}

void PXUtilServiceManager::ZipLogFile()
{
    PXUtilServiceBinding::zipLogFile();
}

void PXUtilServiceManager::SetUserData(Ref<String> userId, int32_t level, int32_t friendCount)
{
    PXUtilServiceBinding::setUserData(userId, level, friendCount);
}

void PXUtilServiceManager::TrackPruchase(Ref<String> productId, Ref<String> currency, double price)
{
    PXUtilServiceBinding::trackPurchase(productId, currency, price);
}

void PXUtilServiceManager::AskForReview(Ref<String> url, Ref<String> title, Ref<String> body, Ref<String> button1,
                                        Ref<String> button2, Ref<String> button3)
{
    // Set before the native call, because an answer that came back during that call would clear
    // the flag in OnRateInAppClickedButton. Setting it afterwards would then leave it on with the
    // prompt already closed.
    GameStatus::set_RatingApp(true);
    PXUtilServiceBinding::askForReview(url, title, body, button1, button2, button3);
}

// The token is taken by value, so the coroutine's frame holds its own reference while it is
// suspended. A reference parameter could dangle once BindDeviceToken has returned.
objrt::Coro PXUtilServiceManager::RegisterDeviceTokenCoroutine(Ref<String> deviceToken)
{
    D::Log(String::NewUtf8("VantaLogCat---->start device token ulvi live registration"), false);
    Ref<UlviBase::HttpTask> request =
        UlviBase::Service::Get<UlviBase::ServerService>()->RegisterUlviLiveDeviceToken(deviceToken, 1, nullptr);
    // Suspends until the request has finished; the response is read only after that.
    co_yield request->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = request->get_Response();
    // Both tests are needed, as a finished request may have no response at all. In that case, or
    // with any other status, the coroutine ends without a log line, an event or another try.
    if (response && response->get_Status() == UlviBase::StatusCode::SUCCESS)
    {
        D::Log(String::NewUtf8("++++++device token registration done++++"), false);
        D::Log(String::NewUtf8("VantaLogCat---->device token ulvi live registration done"), false);
    }
}

void PXUtilServiceManager::OnRemoteRegistrationDidSucceed(Ref<String> deviceToken)
{
    // The token binds the device at the account service: never logged whole.
    VantaEngine::Debug::Log(String::NewUtf8("OnRemoteRegistrationDidSucceed : " +
                                            UlviBase::logmask::ShortToken(deviceToken ? objrt::ToUtf8(deviceToken) : "")));
    // Handlers get the whole token, since BindDeviceToken has to send it on; only the log line is
    // shortened. A null token is logged as empty text but raised as null.
    Raise(S().remoteRegistrationDidSucceed, deviceToken);
}

void PXUtilServiceManager::OnRemoteRegistrationDidFail(Ref<String> error)
{
    VantaEngine::Debug::Log(Joined("OnRemoteRegistrationDidFail : ", error));
    Raise(S().remoteRegistrationDidFail, error);
}

// The payload is passed on as raw text. Nothing is parsed here, so each subscriber has to read the
// JSON and cope with malformed input.
void PXUtilServiceManager::OnRemoteNotificationWasReceived(Ref<String> json)
{
    VantaEngine::Debug::Log(Joined("OnRemoteNotificationWasReceived : ", json));
    Raise(S().remoteNotificationWasReceived, json);
}

// Whatever text arrives is logged and raised, even though the parameter is called empty.
void PXUtilServiceManager::OnUlviLiveRegistrationDidSucceed(Ref<String> empty)
{
    VantaEngine::Debug::Log(Joined("OnUlviLiveRegistrationDidSucceed : ", empty));
    Raise(S().ulviLiveRegistrationDidSucceed, empty);
}

void PXUtilServiceManager::OnUlviLiveRegistrationDidFail(Ref<String> error)
{
    VantaEngine::Debug::Log(Joined("OnUlviLiveRegistrationDidFail : ", error));
    Raise(S().ulviLiveRegistrationDidFail, error);
}

void PXUtilServiceManager::OnRateInAppClickedButton(Ref<String> title)
{
    // Cleared before the event is raised, so a handler that reads the flag already sees the prompt
    // as finished.
    GameStatus::set_RatingApp(false);
    Raise(S().alertRateInAppClickedButton, title);
}

// Acts directly on the asset service instead of raising an event, so it works without any
// subscriber.
void PXUtilServiceManager::OnReceiveMemoryWarning()
{
    UlviBase::Service::Get<AssetService>()->UnloadUnusedAssetsFromResource();
}

// A press that comes at the wrong moment is dropped, not queued: nothing is raised later when the
// popup closes or the scene has loaded.
void PXUtilServiceManager::OnAndroidBackClicked()
{
    if (!ScreensMayReact())
        return;
    D::Log(String::NewUtf8("VantaLogCat---->++++on android back button clicked++++"), false);
    // Raise takes text events only, so the two key events, which carry no argument, go through
    // InvokeEvent.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAndroidBackClicked);
}

void PXUtilServiceManager::OnAndroidMenuClicked()
{
    // The idle test applies to the menu key alone, so a back press can get through at a moment
    // when a menu press is dropped.
    if (!ScreensMayReact() || !GameStatus::get_IdleInGame())
        return;
    D::Log(String::NewUtf8("VantaLogCat---->++++on android menu button clicked++++"), false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAndroidMenuClicked);
}

// Defines one event's add_ and remove_ pair by pasting the name, so
// PX_EVENT(remoteRegistrationDidFail, TextEvent) gives add_remoteRegistrationDidFail and
// remove_remoteRegistrationDidFail, both working on the static of that name. A new event also
// needs its field in Statics, two declarations in the header and its registration lines below. A
// type with a comma between template arguments would need an alias such as TextEvent's, since the
// preprocessor splits macro arguments at commas.
#define PX_EVENT(Name, Type)                                                                                           \
    void PXUtilServiceManager::add_##Name(Ref<Type> handler) { objrt::AddHandler(S().Name, handler); }                 \
    void PXUtilServiceManager::remove_##Name(Ref<Type> handler) { objrt::RemoveHandler(S().Name, handler); }
PX_EVENT(remoteRegistrationDidSucceed, TextEvent)
PX_EVENT(remoteRegistrationDidFail, TextEvent)
PX_EVENT(remoteNotificationWasReceived, TextEvent)
PX_EVENT(ulviLiveRegistrationDidSucceed, TextEvent)
PX_EVENT(ulviLiveRegistrationDidFail, TextEvent)
PX_EVENT(alertRateInAppClickedButton, TextEvent)
PX_EVENT(onAndroidBackClicked, System::Action<>)
PX_EVENT(onAndroidMenuClicked, System::Action<>)
#undef PX_EVENT
}

using namespace objrt::attrs;

// Lists the statics and methods the runtime can find by name. ScreensMayReact isn't among them and
// can be reached only from C++.
OBJRT_REGISTER(game::PXUtilServiceManager, "", "PXUtilServiceManager")
{
    using T = game::PXUtilServiceManager;
    c.StaticField("s_instance", &T::Statics::s_instance, Private);
    c.StaticField("s_gameObject", &T::Statics::s_gameObject, Private);
    c.StaticField("AndroidProjectID", &T::Statics::AndroidProjectID, Public);
    // The delegates are Private while their add_ and remove_ methods are Public, so outside code
    // can subscribe but isn't meant to raise or replace an event.
    c.StaticField("remoteRegistrationDidSucceed", &T::Statics::remoteRegistrationDidSucceed, Private);
    c.StaticField("remoteRegistrationDidFail", &T::Statics::remoteRegistrationDidFail, Private);
    c.StaticField("remoteNotificationWasReceived", &T::Statics::remoteNotificationWasReceived, Private);
    c.StaticField("ulviLiveRegistrationDidSucceed", &T::Statics::ulviLiveRegistrationDidSucceed, Private);
    c.StaticField("ulviLiveRegistrationDidFail", &T::Statics::ulviLiveRegistrationDidFail, Private);
    c.StaticField("alertRateInAppClickedButton", &T::Statics::alertRateInAppClickedButton, Private);
    c.StaticField("onAndroidBackClicked", &T::Statics::onAndroidBackClicked, Private);
    c.StaticField("onAndroidMenuClicked", &T::Statics::onAndroidMenuClicked, Private);
    c.Method("MakeAlive", &T::MakeAlive, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("GetStatusBarOrientation", &T::GetStatusBarOrientation, Public);
    c.Method("CreateMIOptimizer", &T::CreateMIOptimizer, Public);
    c.Method("RegisterForRemoteNotifcations", &T::RegisterForRemoteNotifcations, Public);
    c.Method("UnRegisterForRemoteNotifcations", &T::UnRegisterForRemoteNotifcations, Public);
    c.Method("getEnabledRemoteNotificationTypes", &T::getEnabledRemoteNotificationTypes, Public);
    c.Method("getBadgeCount", &T::getBadgeCount, Public);
    c.Method("setBadgeCount", &T::setBadgeCount, Public);
    c.Method("RegisterLocalNotifications", &T::RegisterLocalNotifications, Public);
    c.Method("UnRegisterLocalNotificatinos", &T::UnRegisterLocalNotificatinos, Public);
    c.Method("GetCurrentTimeZone", &T::GetCurrentTimeZone, Public);
    c.Method("GetCurrentLocale", &T::GetCurrentLocale, Public);
    c.Method("GetCurrentDeviceLocale", &T::GetCurrentDeviceLocale, Public);
    c.Method("NeedToShowReview", &T::NeedToShowReview, Public);
    c.Method("ZipLogFile", &T::ZipLogFile, Public);
    c.Method("SetUserData", &T::SetUserData, Public);
    c.Method("TrackPruchase", &T::TrackPruchase, Public);
    c.Method("AskForReview", &T::AskForReview, Public);
    c.Method("MinimizeApp", &T::MinimizeApp, Public);
    c.Method("RegisterDeviceTokenCoroutine", &T::RegisterDeviceTokenCoroutine, Public);
    // The receivers are called by these names from the native side, so a name changed here has to
    // change there as well.
    c.Method("OnRemoteRegistrationDidSucceed", &T::OnRemoteRegistrationDidSucceed, Public);
    c.Method("OnRemoteRegistrationDidFail", &T::OnRemoteRegistrationDidFail, Public);
    c.Method("OnRemoteNotificationWasReceived", &T::OnRemoteNotificationWasReceived, Public);
    c.Method("OnUlviLiveRegistrationDidSucceed", &T::OnUlviLiveRegistrationDidSucceed, Public);
    c.Method("OnUlviLiveRegistrationDidFail", &T::OnUlviLiveRegistrationDidFail, Public);
    c.Method("OnRateInAppClickedButton", &T::OnRateInAppClickedButton, Public);
    c.Method("OnReceiveMemoryWarning", &T::OnReceiveMemoryWarning, Public);
    c.Method("OnAndroidBackClicked", &T::OnAndroidBackClicked, Public);
    c.Method("OnAndroidMenuClicked", &T::OnAndroidMenuClicked, Public);
    // Private because it is reached through the delegate made in Awake and not called from
    // outside.
    c.Method("BindDeviceToken", &T::BindDeviceToken, Private);
    c.Method("add_remoteRegistrationDidSucceed", &T::add_remoteRegistrationDidSucceed, Public);
    c.Method("remove_remoteRegistrationDidSucceed", &T::remove_remoteRegistrationDidSucceed, Public);
    c.Method("add_remoteRegistrationDidFail", &T::add_remoteRegistrationDidFail, Public);
    c.Method("remove_remoteRegistrationDidFail", &T::remove_remoteRegistrationDidFail, Public);
    c.Method("add_remoteNotificationWasReceived", &T::add_remoteNotificationWasReceived, Public);
    c.Method("remove_remoteNotificationWasReceived", &T::remove_remoteNotificationWasReceived, Public);
    c.Method("add_ulviLiveRegistrationDidSucceed", &T::add_ulviLiveRegistrationDidSucceed, Public);
    c.Method("remove_ulviLiveRegistrationDidSucceed", &T::remove_ulviLiveRegistrationDidSucceed, Public);
    c.Method("add_ulviLiveRegistrationDidFail", &T::add_ulviLiveRegistrationDidFail, Public);
    c.Method("remove_ulviLiveRegistrationDidFail", &T::remove_ulviLiveRegistrationDidFail, Public);
    c.Method("add_alertRateInAppClickedButton", &T::add_alertRateInAppClickedButton, Public);
    c.Method("remove_alertRateInAppClickedButton", &T::remove_alertRateInAppClickedButton, Public);
    c.Method("add_onAndroidBackClicked", &T::add_onAndroidBackClicked, Public);
    c.Method("remove_onAndroidBackClicked", &T::remove_onAndroidBackClicked, Public);
    c.Method("add_onAndroidMenuClicked", &T::add_onAndroidMenuClicked, Public);
    c.Method("remove_onAndroidMenuClicked", &T::remove_onAndroidMenuClicked, Public);
}
