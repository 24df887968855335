#include "plat/localnotify.h"

namespace plat
{
NotificationFake& NotificationFake::Get()
{
    static NotificationFake s_Fake;
    return s_Fake;
}

void NotificationFake::Schedule(const LocalNotification& notification)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scheduled.push_back(notification);
}

void NotificationFake::CancelAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scheduled.clear();
}

std::vector<LocalNotification> NotificationFake::Scheduled()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Scheduled;
}

void NotificationFake::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scheduled.clear();
    m_HasLocalNotificationClass = true;
}
} // namespace plat
