#include "plat/localnotify.h"

#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/version.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace plat
{
namespace
{
// Seconds from 1970-01-01 to 2001-01-01.
constexpr double kSeconds1970To2001 = 978307200.0;
// A notification list is small; a larger file is not read.
constexpr size_t kMaxListBytes = 1 << 20;

std::string ListPath(const std::string& folder, const char* name)
{
    return folder + "/" + name;
}

std::vector<LocalNotification> ReadList(const std::string& path)
{
    std::vector<LocalNotification> list;
    std::string text;
    if (ReadFileLimited(path, kMaxListBytes, text) != ReadResult::Ok || !JsonNestingWithin(text))
        return list;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray())
        return list;
    for (const rapidjson::Value& entry : document.GetArray())
    {
        if (!entry.IsObject())
            continue;
        auto date = entry.FindMember("fireDate");
        if (date == entry.MemberEnd() || !date->value.IsNumber())
            continue;
        LocalNotification notification;
        notification.fireDate = date->value.GetDouble();
        auto body = entry.FindMember("alertBody");
        if (body != entry.MemberEnd() && body->value.IsString())
            notification.alertBody = std::string(body->value.GetString(), body->value.GetStringLength());
        auto sound = entry.FindMember("soundName");
        if (sound != entry.MemberEnd() && sound->value.IsString())
            notification.soundName = std::string(sound->value.GetString(), sound->value.GetStringLength());
        auto action = entry.FindMember("alertAction");
        if (action != entry.MemberEnd() && action->value.IsString())
            notification.alertAction = std::string(action->value.GetString(), action->value.GetStringLength());
        auto zone = entry.FindMember("timeZoneSeconds");
        // A zone lies within a day of GMT.
        if (zone != entry.MemberEnd() && zone->value.IsInt() && zone->value.GetInt() > -86400 &&
            zone->value.GetInt() < 86400)
            notification.timeZoneSeconds = zone->value.GetInt();
        auto badge = entry.FindMember("applicationIconBadgeNumber");
        if (badge != entry.MemberEnd() && badge->value.IsInt())
            notification.applicationIconBadgeNumber = badge->value.GetInt();
        list.push_back(std::move(notification));
    }
    return list;
}

void WriteObject(rapidjson::Writer<rapidjson::StringBuffer>& writer, const LocalNotification& notification)
{
    writer.StartObject();
    writer.Key("fireDate");
    writer.Double(notification.fireDate);
    if (notification.alertBody)
    {
        writer.Key("alertBody");
        writer.String(notification.alertBody->c_str(), static_cast<rapidjson::SizeType>(notification.alertBody->size()));
    }
    if (notification.soundName)
    {
        writer.Key("soundName");
        writer.String(notification.soundName->c_str(), static_cast<rapidjson::SizeType>(notification.soundName->size()));
    }
    if (notification.alertAction)
    {
        writer.Key("alertAction");
        writer.String(notification.alertAction->c_str(),
                      static_cast<rapidjson::SizeType>(notification.alertAction->size()));
    }
    if (notification.timeZoneSeconds)
    {
        writer.Key("timeZoneSeconds");
        writer.Int(*notification.timeZoneSeconds);
    }
    if (notification.applicationIconBadgeNumber != 0)
    {
        writer.Key("applicationIconBadgeNumber");
        writer.Int(notification.applicationIconBadgeNumber);
    }
    writer.EndObject();
}

// Replaces the file as a whole: a run stopped halfway leaves the old list.
void WriteList(const std::string& path, const std::vector<LocalNotification>& list)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const LocalNotification& notification : list)
        WriteObject(writer, notification);
    writer.EndArray();
    std::string failure;
    if (!ReplaceFile(path, std::string_view(buffer.GetString(), buffer.GetSize()), failure))
        ReportWriteError(failure);
}
} // namespace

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

void NotificationFake::UnregisterForRemoteNotifications()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_RemoteRegistered = false;
}

bool NotificationFake::IsRegisteredForRemoteNotifications()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_RemoteRegistered;
}

void NotificationFake::RegisterForRemoteNotifications()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_RemoteRegistered = true;
    }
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

void NotificationFake::RegisterForRemoteNotificationTypes(int types)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_RemoteTypeRegistrations.push_back(types);
    }
    RegisterForRemoteNotifications();
}

std::vector<int> NotificationFake::RemoteNotificationTypeRegistrations()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_RemoteTypeRegistrations;
}

bool NotificationFake::HasUserNotificationSettings()
{
    return CompareVersions(CurrentProfile().systemVersion, "8.0") >= 0;
}

void NotificationFake::RegisterUserNotificationSettings(int types)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_SettingsRegistrations.push_back(types);
}

std::vector<int> NotificationFake::UserNotificationSettingsRegistrations()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SettingsRegistrations;
}

void NotificationFake::Schedule(const LocalNotification& notification)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scheduled.push_back(notification);
    SaveLocked();
}

void NotificationFake::CancelAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scheduled.clear();
    SaveLocked();
}

std::vector<LocalNotification> NotificationFake::Delivered()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Delivered;
}

void NotificationFake::SetStateFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Folder = folder;
    m_Scheduled.clear();
    m_Delivered.clear();
    if (folder.empty())
        return;
    m_Scheduled = ReadList(ListPath(folder, "scheduled.json"));
    m_Delivered = ReadList(ListPath(folder, "delivered.json"));
}

void NotificationFake::SaveLocked()
{
    if (m_Folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    WriteList(ListPath(m_Folder, "scheduled.json"), m_Scheduled);
    WriteList(ListPath(m_Folder, "delivered.json"), m_Delivered);
}

double NotificationFake::WallClockNow()
{
    if (Clock::GetMode() == Clock::Mode::Real)
        return static_cast<double>(std::time(nullptr)) - kSeconds1970To2001;
    // The real time once, then the virtual clock's seconds on top of it.
    static const double s_Start = static_cast<double>(std::time(nullptr)) - kSeconds1970To2001;
    return s_Start + Clock::GetMonotonicSeconds();
}

std::string NotificationFake::ToJson(const LocalNotification& notification)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    WriteObject(writer, notification);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void NotificationFake::Update()
{
    const bool active = Application::Shared().GetState() == ApplicationState::Active;
    std::vector<LocalNotification> now;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const double wall = WallClockNow();
        std::vector<LocalNotification> due;
        auto notDue = std::stable_partition(m_Scheduled.begin(), m_Scheduled.end(),
                                            [wall](const LocalNotification& n) { return n.fireDate > wall; });
        due.assign(std::make_move_iterator(notDue), std::make_move_iterator(m_Scheduled.end()));
        m_Scheduled.erase(notDue, m_Scheduled.end());
        std::stable_sort(due.begin(), due.end(),
                         [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
        if (active && m_TapDelivered)
        {
            now.swap(m_Delivered);
        }
        for (LocalNotification& notification : due)
            (active ? now : m_Delivered).push_back(std::move(notification));
        if (!due.empty() || !now.empty())
            SaveLocked();
    }
    if (now.empty())
        return;
    ApplicationDelegate* delegate = Application::Shared().GetDelegate();
    for (const LocalNotification& notification : now)
        if (delegate)
            delegate->didReceiveLocalNotification(ToJson(notification));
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
    m_Delivered.clear();
    m_Folder.clear();
    m_TapDelivered = false;
    m_RemoteRegistered = false;
    m_HasLocalNotificationClass = true;
    m_SettingsRegistrations.clear();
    m_RemoteTypeRegistrations.clear();
}
} // namespace plat
