/*
 * Decides which local notifications to schedule and hands them to the platform. The rules in the
 * base class pick text, kind and time, then call the virtual ScheduleLocalNotification; the
 * platform override delivers the message and afterwards calls the base version, which writes the
 * log line. The Android variant also keeps arrays indexed by the numeric value of
 * NotificationType, so those values, the array size and the preference keys must stay in step. The
 * registrations at the end describe these types to the object runtime.
 */
#include "game/base/Notifications.h"

#include "api/services/Notifications.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "game/plugins/ElanNotifications.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/box.h"

#include <string>

namespace UlviBase
{
using objrt::Ref;
using System::String;

namespace
{
// The variant number is appended to the prefix to form the text key: "ENERGY_IS_FULL_NOTIFY" with
// 3 looks up "ENERGY_IS_FULL_NOTIFY3".
Ref<String> Localized(const char* prefix, int32_t variant)
{
    return game::LocalizationService::GetLocalizedText(String::NewUtf8(prefix + std::to_string(variant)), nullptr);
}
}

// Delivers nothing itself. The type is boxed to reach its ToString, and a null message is logged
// as empty text.
void NotificationHandler::ScheduleLocalNotification(NotificationType type, Ref<String> message,
                                                    System::DateTime fireDate)
{
    std::string text = "Scheduling notification " + objrt::ToUtf8(objrt::Box(type)->ToString()) + " at " +
                       objrt::ToUtf8(fireDate.ToString()) + " : " + (message ? objrt::ToUtf8(message) : "");
    D::Log(String::NewUtf8(text), false);
}

// Each rule makes its own checks, so one may schedule nothing while the other still does.
void NotificationHandler::ReschedAllLocalNotifications()
{
    ReschedNotificationForEnergyFull();
    ReschedNotificationForComeBackAndPlay();
}

// Both rules call this first and then use the player without a null check of their own, so the
// player test here has to stay.
bool NotificationHandler::MayNotify()
{
    // After the loader is gone (the application quitting) there is no player.
    if (!GameLoader::S().s_instance)
        return false;
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    if (!player)
        return false;
    // A stored value of 0 means the player has switched notifications off.
    if (player->GetSetting(String::NewUtf8(game::GameConstant::KEY_PUSHNOTIF_SETTING)) == 0)
        return false;
    return static_cast<bool>(Service::Get<game::LocalizationService>());
}

void NotificationHandler::ReschedNotificationForEnergyFull()
{
    if (!MayNotify())
        return;
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // With energy at or above the maximum there is no refill moment to announce.
    if (player->GetCurrentEnergy() >= player->GetMaxEnergy())
        return;
    int32_t seconds = player->GetTotalEnergyRefillTime();
    Ref<String> text = Localized("ENERGY_IS_FULL_NOTIFY", VantaEngine::Random::Range(1, 6));
    // The refill time counts from now: 600 seconds at 12:00 gives 12:10. The call is virtual, so
    // it reaches the platform's override.
    ScheduleLocalNotification(NotificationType::ENERGY, text, System::DateTime::get_Now().AddSeconds(seconds));
}

void NotificationHandler::ReschedNotificationForComeBackAndPlay()
{
    if (!MayNotify())
        return;
    // Pairs the delay in days with its kind, since the enum value is not the delay: seven days
    // goes with SEVEN_DAY, whose value is 3.
    const std::pair<int32_t, NotificationType> invitations[] = {
        {1, NotificationType::ONE_DAY}, {7, NotificationType::SEVEN_DAY}, {30, NotificationType::MONTH}};
    for (const auto& [days, type] : invitations)
    {
        // Drawn inside the loop, so the three invitations can carry different texts.
        Ref<String> text = Localized("COME_BACK_TO_PLAY_NOTIFY", VantaEngine::Random::Range(1, 9));
        ScheduleLocalNotification(type, text, System::DateTime::get_Now().AddDays(days));
    }
}

// The kind is not stored in the platform's notification; it goes no further than the log line
// written by the base call.
void IOSNotification::ScheduleLocalNotification(NotificationType type, Ref<String> message, System::DateTime fireDate)
{
    auto notification = objrt::New<VantaEngine::LocalNotification>();
    notification->set_alertBody(message);
    notification->set_fireDate(fireDate);
    notification->set_soundName(VantaEngine::LocalNotification::get_defaultSoundName());
    VantaEngine::NotificationServices::ScheduleLocalNotification(notification);
    NotificationHandler::ScheduleLocalNotification(type, message, fireDate);
}

void IOSNotification::ClearAllLocalNotifications()
{
    VantaEngine::NotificationServices::ClearLocalNotifications();
    VantaEngine::NotificationServices::CancelAllLocalNotifications();
}

// Clearing has to come first, or it would take away what the rules have just scheduled. It runs
// even when MayNotify then refuses, so switching notifications off also drops the earlier ones.
void IOSNotification::ReschedAllLocalNotifications()
{
    ClearAllLocalNotifications();
    ReschedNotificationForEnergyFull();
    ReschedNotificationForComeBackAndPlay();
}

namespace
{
// The player preferences holding the ids of kinds 1 to 4.
constexpr const char* kAndroidIdKeys[AndroidNotification::kKinds] = {nullptr, "ENERGY_NOTIFY_KEY", "ONEDAY_NOTIFY_KEY",
                                                                     "SEVEN_DAY_NOTIFY_KEY", "MONTH_NOTIFY_KEY"};
}

// Entry 0 has no preference key and is skipped by the loop, so its id stays 0. The notification
// slots stay null until Send first needs them.
void AndroidNotification::ctor()
{
    NotificationHandler::ctor();
    notifications = objrt::Array<Ref<game::ELANNotification>>::New(kKinds);
    notificationKeys = objrt::Array<int32_t>::New(kKinds);
    for (int32_t i = 1; i < kKinds; ++i)
    {
        Ref<String> key = String::NewUtf8(kAndroidIdKeys[i]);
        int32_t id = VantaEngine::PlayerPrefs::GetInt(key, 0);
        // 0 is the default passed to GetInt, so it stands for an id not yet made.
        if (id == 0)
        {
            // A time of 12.5 gives 12500, and a random part of 1000 makes the id 13500. The sum is
            // unsigned so that a large one wraps instead of overflowing a signed integer.
            const auto ms = static_cast<uint32_t>(static_cast<int32_t>(VantaEngine::Time::get_time() * 1000.0f));
            id = static_cast<int32_t>(ms + static_cast<uint32_t>(VantaEngine::Random::Range(0, 0x3FFFFFFF)));
            VantaEngine::PlayerPrefs::SetInt(key, id);
        }
        (*notificationKeys)[i] = id;
    }
    // Saved once after the loop, covering whatever ids were added in it.
    VantaEngine::PlayerPrefs::Save();
}

// Creates the slot's notification on first use and reuses it later, overwriting title, message and
// date before each send. Callers supply an index below kKinds.
void AndroidNotification::Send(int32_t index, Ref<String> message, System::DateTime fireDate)
{
    Ref<game::ELANNotification>& slot = (*notifications)[index];
    // slot is a reference into the array, so the assignment keeps the new object for later calls.
    // An id of 0, as in entry 0, selects the constructor without an id.
    if (!slot)
        slot = (*notificationKeys)[index] != 0 ? objrt::New<game::ELANNotification>((*notificationKeys)[index])
                                               : objrt::New<game::ELANNotification>();
    slot->activityClassName = String::NewUtf8("com.vanta.plugin.overrideActivity");
    slot->title = game::LocalizationService::GetLocalizedText(String::NewUtf8("GAME_TITLE"), nullptr);
    slot->message = message;
    slot->useSound = true;
    slot->setFireDate(fireDate);
    slot->send();
}

void AndroidNotification::ScheduleLocalNotification(NotificationType type, Ref<String> message, System::DateTime fireDate)
{
    // The enum value is the array index. MAX is 5, equal to kKinds, and is therefore rejected
    // before anything is sent or logged.
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= kKinds)
        objrt::ThrowIndexOutOfRange();
    Send(index, message, fireDate);
    NotificationHandler::ScheduleLocalNotification(type, message, fireDate);
}

// Uses slot 0, apart from the four scheduled kinds, and bypasses the log line.
void AndroidNotification::DebugReusableNotification(Ref<String> message, System::DateTime fireDate)
{
    Send(0, message, fireDate);
}

// The slots and ids are left in place, so later sends go on using them.
void AndroidNotification::ClearAllLocalNotifications() { game::ELANManager::CancelAllNotifications(); }
}

using namespace objrt::attrs;

// Repeats the names and values of the C++ enum, so a change there has to be made here too.
OBJRT_REGISTER(UlviBase::NotificationType, "UlviBase", "NotificationType")
{
    c.Enum({{"DEFAULT", 0}, {"ENERGY", 1}, {"ONE_DAY", 2}, {"SEVEN_DAY", 3}, {"MONTH", 4}, {"MAX", 5}});
}

// Marked abstract for the runtime, although the C++ class has no pure virtual method. The
// protected rules and MayNotify are not registered.
OBJRT_REGISTER(UlviBase::NotificationHandler, "UlviBase", "NotificationHandler")
{
    using T = UlviBase::NotificationHandler;
    c.Abstract();
    c.Ctor(&T::ctor);
    c.Method("DebugReusableNotification", &T::DebugReusableNotification, Public | Virtual);
    c.Method("ScheduleLocalNotification", &T::ScheduleLocalNotification, Public | Virtual);
    c.Method("ClearAllLocalNotifications", &T::ClearAllLocalNotifications, Public | Virtual);
    c.Method("ReschedAllLocalNotifications", &T::ReschedAllLocalNotifications, Public | Virtual);
}

// Lists the constructor and the three overrides; DebugReusableNotification keeps the empty body
// inherited from the base.
OBJRT_REGISTER(UlviBase::IOSNotification, "UlviBase", "IOSNotification")
{
    using T = UlviBase::IOSNotification;
    c.Ctor(&T::ctor);
    c.Method("ScheduleLocalNotification", &T::ScheduleLocalNotification, Public | Virtual);
    c.Method("ClearAllLocalNotifications", &T::ClearAllLocalNotifications, Public | Virtual);
    c.Method("ReschedAllLocalNotifications", &T::ReschedAllLocalNotifications, Public | Virtual);
}

// ReschedAllLocalNotifications is not listed because this class inherits the base version. Both
// arrays are registered as private, though they are public in C++.
OBJRT_REGISTER(UlviBase::AndroidNotification, "UlviBase", "AndroidNotification")
{
    using T = UlviBase::AndroidNotification;
    c.Field("notifications", &T::notifications, Private);
    c.Field("notificationKeys", &T::notificationKeys, Private);
    c.Ctor(&T::ctor);
    c.Method("DebugReusableNotification", &T::DebugReusableNotification, Public | Virtual);
    c.Method("ScheduleLocalNotification", &T::ScheduleLocalNotification, Public | Virtual);
    c.Method("ClearAllLocalNotifications", &T::ClearAllLocalNotifications, Public | Virtual);
}
