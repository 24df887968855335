#include "game/base/Notifications.h"

#include "api/services/Notifications.h"
#include "api/services/Random.h"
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
Ref<String> Localized(const char* prefix, int32_t variant)
{
    return game::LocalizationService::GetLocalizedText(String::NewUtf8(prefix + std::to_string(variant)), nullptr);
}
}

void NotificationHandler::ScheduleLocalNotification(NotificationType type, Ref<String> message,
                                                    System::DateTime fireDate)
{
    std::string text = "Scheduling notification " + objrt::ToUtf8(objrt::Box(type)->ToString()) + " at " +
                       objrt::ToUtf8(fireDate.ToString()) + " : " + (message ? objrt::ToUtf8(message) : "");
    D::Log(String::NewUtf8(text), false);
}

void NotificationHandler::ReschedAllLocalNotifications()
{
    ReschedNotificationForEnergyFull();
    ReschedNotificationForComeBackAndPlay();
}

bool NotificationHandler::MayNotify()
{
    // After the loader is gone (the application quitting) there is no player.
    if (!GameLoader::S().s_instance)
        return false;
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    if (!player)
        return false;
    if (player->GetSetting(String::NewUtf8(game::GameConstant::KEY_PUSHNOTIF_SETTING)) == 0)
        return false;
    return static_cast<bool>(Service::Get<game::LocalizationService>());
}

void NotificationHandler::ReschedNotificationForEnergyFull()
{
    if (!MayNotify())
        return;
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    if (player->GetCurrentEnergy() >= player->GetMaxEnergy())
        return;
    int32_t seconds = player->GetTotalEnergyRefillTime();
    Ref<String> text = Localized("ENERGY_IS_FULL_NOTIFY", VantaEngine::Random::Range(1, 6));
    ScheduleLocalNotification(NotificationType::ENERGY, text, System::DateTime::get_Now().AddSeconds(seconds));
}

void NotificationHandler::ReschedNotificationForComeBackAndPlay()
{
    if (!MayNotify())
        return;
    const std::pair<int32_t, NotificationType> invitations[] = {
        {1, NotificationType::ONE_DAY}, {7, NotificationType::SEVEN_DAY}, {30, NotificationType::MONTH}};
    for (const auto& [days, type] : invitations)
    {
        Ref<String> text = Localized("COME_BACK_TO_PLAY_NOTIFY", VantaEngine::Random::Range(1, 9));
        ScheduleLocalNotification(type, text, System::DateTime::get_Now().AddDays(days));
    }
}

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

void IOSNotification::ReschedAllLocalNotifications()
{
    ClearAllLocalNotifications();
    ReschedNotificationForEnergyFull();
    ReschedNotificationForComeBackAndPlay();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::NotificationType, "UlviBase", "NotificationType")
{
    c.Enum({{"DEFAULT", 0}, {"ENERGY", 1}, {"ONE_DAY", 2}, {"SEVEN_DAY", 3}, {"MONTH", 4}, {"MAX", 5}});
}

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

OBJRT_REGISTER(UlviBase::IOSNotification, "UlviBase", "IOSNotification")
{
    using T = UlviBase::IOSNotification;
    c.Ctor(&T::ctor);
    c.Method("ScheduleLocalNotification", &T::ScheduleLocalNotification, Public | Virtual);
    c.Method("ClearAllLocalNotifications", &T::ClearAllLocalNotifications, Public | Virtual);
    c.Method("ReschedAllLocalNotifications", &T::ReschedAllLocalNotifications, Public | Virtual);
}
