#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat
{
struct LaunchOptions
{
    std::string url;                // --launch-url
    std::string localNotification;  // JSON text, empty when none
    std::string remoteNotification; // JSON text, empty when none
};

// The application delegate: the host calls these on the main thread as the
// platform's application object would.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const LaunchOptions& options) = 0;
    virtual void didBecomeActive() = 0;
    virtual void willResignActive() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didReceiveMemoryWarning() {}
    virtual void significantTimeChange() {}
    virtual void willTerminate() = 0;
    // sourceApplication and annotation are empty when absent.
    virtual bool openURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation)
    {
        (void)url, (void)sourceApplication, (void)annotation;
        return false;
    }
    // Notifications that arrive while the application runs (JSON objects), and the
    // answer to the registration for remote notifications.
    virtual void didReceiveLocalNotification(const std::string& json) { (void)json; }
    virtual void didReceiveRemoteNotification(const std::string& json) { (void)json; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) { (void)token; }
    virtual void didFailToRegisterForRemoteNotificationsWithError(const std::string& description)
    {
        (void)description;
    }
};

enum class ApplicationState
{
    Active,
    Inactive,
    Background,
};

// The shared application object's state.
class Application
{
public:
    static Application& Shared();

    ApplicationDelegate* GetDelegate() const { return m_Delegate; }
    void SetDelegate(ApplicationDelegate* delegate) { m_Delegate = delegate; }
    ApplicationState GetState() const { return m_State; }
    void SetState(ApplicationState state) { m_State = state; }

    bool IsStatusBarHidden() const { return m_StatusBarHidden; }
    void SetStatusBarHidden(bool hidden) { m_StatusBarHidden = hidden; }
    // The status bar's style (default 0, light content 1); the last change's
    // animation flag is kept.
    int GetStatusBarStyle() const { return m_StatusBarStyle; }
    bool WasStatusBarStyleAnimated() const { return m_StatusBarStyleAnimated; }
    void SetStatusBarStyle(int style, bool animated)
    {
        m_StatusBarStyle = style;
        m_StatusBarStyleAnimated = animated;
    }
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

    // Nothing is launched: the URL is recorded and logged "OpenURL: <url>". False for
    // a text that is not a URL (no scheme), which opens nothing.
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedURLs() const { return m_OpenedURLs; }

    // Back to the state at process start (tests).
    void Reset();

private:
    ApplicationDelegate* m_Delegate = nullptr;
    ApplicationState m_State = ApplicationState::Inactive;
    bool m_IdleTimerDisabled = false;
    int m_StatusBarStyle = 0;
    bool m_StatusBarStyleAnimated = false;
    bool m_StatusBarHidden = false;
    std::vector<std::string> m_OpenedURLs;
};

// A lifecycle event the host delivers to the delegate.
enum class LifecycleEvent
{
    Resign,
    Activate,
    Background,
    Foreground,
    MemoryWarning,
    TimeChange,
    Terminate,
};

// Delivers the event to the shared application's delegate and updates its state.
void DeliverLifecycleEvent(LifecycleEvent event);
} // namespace plat
