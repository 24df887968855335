#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat
{
// The names of the notifications the shell posts for plug-ins and those of the
// platform's application lifecycle.
namespace notification
{
inline constexpr const char* kDidReceiveLocalNotification = "kVantaDidReceiveLocalNotification";
inline constexpr const char* kDidReceiveRemoteNotification = "kVantaDidReceiveRemoteNotification";
inline constexpr const char* kDidRegisterForRemoteNotificationsWithDeviceToken =
    "kVantaDidRegisterForRemoteNotificationsWithDeviceToken";
inline constexpr const char* kDidFailToRegisterForRemoteNotificationsWithError =
    "kVantaDidFailToRegisterForRemoteNotificationsWithError";
inline constexpr const char* kOnOpenURL = "kVantaOnOpenURL";

inline constexpr const char* kApplicationDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminate = "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarning = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kApplicationSignificantTimeChange = "UIApplicationSignificantTimeChangeNotification";
inline constexpr const char* kApplicationWillChangeStatusBarFrame = "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr const char* kApplicationWillChangeStatusBarOrientation =
    "UIApplicationWillChangeStatusBarOrientationNotification";
} // namespace notification

// A posted notification: its name, the posting object and the user info (texts by key).
struct Notification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
};

// Observers by notification name, optionally only for one posting object. Posts run
// the observers synchronously on the posting thread, in the order they were added.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& Default();

    // object null: every poster. Returns a token for RemoveObserver.
    int AddObserver(const std::string& name, const void* object, Observer observer);
    void RemoveObserver(int token);
    void Post(const Notification& notification);
    void RemoveAll();

private:
    struct Entry
    {
        int token;
        std::string name;
        const void* object;
        Observer observer;
    };
    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
    int m_NextToken = 1;
};
} // namespace plat
