#include "plat/localnotify.h"

#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include <openssl/evp.h>

namespace plat
{
NotificationFake& NotificationFake::Get()
{
    static NotificationFake s_Fake;
    return s_Fake;
}

bool NotificationFake::HasLocalNotificationClass() const
{
    return m_HasLocalNotificationClass && CurrentProfile().localNotificationClass;
}

std::vector<uint8_t> NotificationFake::DeviceToken()
{
    const std::string text = CurrentProfile().vendorId + Bundle::Main().GetIdentifier();
    std::vector<uint8_t> token(32);
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), token.data(), &length, EVP_sha256(), nullptr);
    token.resize(length);
    return token;
}

void NotificationFake::RegisterForRemoteNotifications()
{
    const std::string error = CurrentProfile().remoteRegistrationError;
    MainQueue::Get().Post([error] {
        ApplicationDelegate* delegate = Application::Shared().GetDelegate();
        if (!delegate)
            return;
        if (error.empty())
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(DeviceToken());
        else
            delegate->didFailToRegisterForRemoteNotificationsWithError(error);
    });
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
