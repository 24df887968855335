#pragma once
// The managed side of the Android local-notification plug-in: a notification object
// the game fills and sends, and the manager that cancels them all. This platform has
// no Android notification service, so a sent notification is kept in the manager's
// list of pending ones (what the plug-in would hand to the system) until cancelled.
#include "System/Collections/Generic/List.h"
#include "System/DateTime.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace game
{
class ELANNotification : public System::Object
{
    OBJRT_CLASS(ELANNotification, System::Object)

public:
    int32_t ID; // 0: the plug-in picks one on send
    objrt::Ref<System::String> activityClassName;
    objrt::Ref<System::String> title;
    objrt::Ref<System::String> message;
    objrt::Bool useSound;
    System::DateTime fireDate;
    objrt::Bool sent;

    void ctor() { System::Object::ctor(); }
    void ctor(int32_t id)
    {
        ctor();
        ID = id;
    }
    void setFireDate(System::DateTime date) { fireDate = date; }
    // Pending from now on (once: a second send of the same object replaces it).
    void send();
};

class ELANManager : public System::Object
{
    OBJRT_CLASS(ELANManager, System::Object)

public:
    using Pending = System::Collections::Generic::List<objrt::Ref<ELANNotification>>;
    struct Statics
    {
        objrt::Ref<Pending> pending;
        int32_t lastId;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<ELANManager>(); }

    static void CancelAllNotifications();
    static objrt::Ref<Pending> get_PendingNotifications() { return S().pending; }
};
}
