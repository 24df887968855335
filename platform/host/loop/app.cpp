/*
 * Keeps the one application object and turns lifecycle events into state changes, delegate calls
 * and notifications. DeliverLifecycleEvent sets the state first, then calls the delegate if there
 * is one, and posts the notification last, so delegate and observers both find the new state in
 * place. OpenURL opens nothing: it checks the scheme, then records and prints the URL.
 */
#include "plat/app.h"

#include "plat/host.h"
#include "plat/notify.h"


namespace plat
{
Application& Application::Shared()
{
    static Application application;
    return application;
}

bool Application::OpenURL(const std::string& url)
{
    // A URL has a scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    size_t colon = url.find(':');
    // The first character is checked here, so the loop starts at 1. "mailto:x" passes, "1a:x"
    // fails here and "a b:x" fails in the loop at the space.
    bool valid = colon != std::string::npos && colon > 0 &&
                 ((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z'));
    for (size_t i = 1; valid && i < colon; ++i)
    {
        char c = url[i];
        valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                c == '.';
    }
    if (!valid)
        return false;
    m_OpenedURLs.push_back(url);
    PrintProgress("OpenURL: %s\n", url.c_str());
    return true;
}

// The shared object lives as long as the process, so its fields are set back one by one; the
// delegate is only forgotten, not deleted.
void Application::Reset()
{
    m_Delegate = nullptr;
    m_State = ApplicationState::Inactive;
    m_IdleTimerDisabled = false;
    m_StatusBarHidden = false;
    m_StatusBarStyle = 0;
    m_StatusBarStyleAnimated = false;
    m_OpenedURLs.clear();
}

void DeliverLifecycleEvent(LifecycleEvent event)
{
    Application& application = Application::Shared();
    ApplicationDelegate* delegate = application.GetDelegate();
    const char* name = nullptr;
    switch (event)
    {
    case LifecycleEvent::Resign:
        application.SetState(ApplicationState::Inactive);
        if (delegate)
            delegate->willResignActive();
        name = notification::kApplicationWillResignActive;
        break;
    case LifecycleEvent::Activate:
        application.SetState(ApplicationState::Active);
        if (delegate)
            delegate->didBecomeActive();
        name = notification::kApplicationDidBecomeActive;
        break;
    case LifecycleEvent::Background:
        application.SetState(ApplicationState::Background);
        if (delegate)
            delegate->didEnterBackground();
        name = notification::kApplicationDidEnterBackground;
        break;
    case LifecycleEvent::Foreground:
        // Coming to the foreground is not yet being active: the state becomes Active only with the
        // Activate event.
        application.SetState(ApplicationState::Inactive);
        if (delegate)
            delegate->willEnterForeground();
        name = notification::kApplicationWillEnterForeground;
        break;
    case LifecycleEvent::MemoryWarning:
        // This event and the two below leave the state as it is.
        if (delegate)
            delegate->didReceiveMemoryWarning();
        name = notification::kApplicationDidReceiveMemoryWarning;
        break;
    case LifecycleEvent::TimeChange:
        if (delegate)
            delegate->significantTimeChange();
        name = notification::kApplicationSignificantTimeChange;
        break;
    case LifecycleEvent::Terminate:
        if (delegate)
            delegate->willTerminate();
        name = notification::kApplicationWillTerminate;
        break;
    }
    NotificationCenter::Default().Post({name, &application, {}});
}
} // namespace plat
