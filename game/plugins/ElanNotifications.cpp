/*
 * Keeps sent notifications in one list held in the manager's statics, which Init creates empty. A
 * send numbers the notification and puts it at the end, and a cancel empties the list; both use
 * the list unchecked, so Init has to run first.
 */
#include "game/plugins/ElanNotifications.h"

namespace game
{
void ELANManager::Statics::Init(Statics& s)
{
    s.pending = objrt::New<Pending>();
    s.lastId = 0;
}

void ELANNotification::send()
{
    ELANManager::Statics& manager = ELANManager::S();
    // The counter is raised before use, so the first picked ID is 1 and 0 keeps meaning unset.
    if (ID == 0)
        ID = ++manager.lastId;
    // Removing first avoids a double entry: with A and B pending, resending A leaves B, A.
    manager.pending->Remove(objrt::Ref<ELANNotification>(this));
    manager.pending->Add(objrt::Ref<ELANNotification>(this));
    sent = true;
}

// Only the list is emptied; lastId keeps counting and the notifications keep their sent flag.
void ELANManager::CancelAllNotifications() { S().pending->Clear(); }
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ELANNotification, "", "ELANNotification")
{
    using T = game::ELANNotification;
    c.Field("ID", &T::ID, Public);
    c.Field("activityClassName", &T::activityClassName, Public);
    c.Field("title", &T::title, Public);
    c.Field("message", &T::message, Public);
    c.Field("useSound", &T::useSound, Public);
    c.Field("fireDate", &T::fireDate, Public);
    c.Field("sent", &T::sent, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Method("setFireDate", &T::setFireDate, Public);
    c.Method("send", &T::send, Public);
}

OBJRT_REGISTER(game::ELANManager, "", "ELANManager")
{
    using T = game::ELANManager;
    c.StaticField("pending", &T::Statics::pending, Private);
    c.StaticField("lastId", &T::Statics::lastId, Private);
    c.Method("CancelAllNotifications", &T::CancelAllNotifications, Public | Static);
    c.Property("PendingNotifications", &T::get_PendingNotifications, nullptr, Public | Static);
}
