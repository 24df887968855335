/*
 * Delivers named notifications to registered observers. AddObserver returns a token for
 * RemoveObserver, and the mutex guards the entries but is not held while Post runs the observers.
 */
#include "plat/notify.h"

namespace plat
{
NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::AddObserver(const std::string& name, const void* object, Observer observer)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    int token = m_NextToken++;
    m_Entries.push_back({token, name, object, std::move(observer)});
    return token;
}

void NotificationCenter::RemoveObserver(int token)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->token == token)
        {
            m_Entries.erase(it);
            return;
        }
}

void NotificationCenter::Post(const Notification& notification)
{
    // Observers may add or remove observers: run a copy of the matching ones.
    std::vector<Observer> matching;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // An entry with a null object matches notifications from any object. Matches are called in
        // the order they were added, and one removed while Post is running is still called in that
        // round.
        for (const Entry& entry : m_Entries)
            if (entry.name == notification.name && (!entry.object || entry.object == notification.object))
                matching.push_back(entry.observer);
    }
    for (const Observer& observer : matching)
        observer(notification);
}

void NotificationCenter::RemoveAll()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Entries.clear();
}
} // namespace plat
