/*
 * Turns the handlers a listener has filled in into notification-center observers, and keeps their
 * tokens per listener so that one call can remove them all. Both register functions go through
 * Subscribe, which adds the observer and files its token in the shared map that UnregisterListener
 * later empties. The two senders at the end are a separate path: on each call they look up the
 * current controller's render delegate and pass it the message if it responds. Observers hold the
 * listener by raw pointer, so it must be unregistered before it is destroyed.
 */
#include "Classes/PluginBase/AppDelegateListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/VantaAppController.h"

#include <map>
#include <vector>

namespace
{
// The observer tokens made for each listener.
std::map<const LifeCycleListener*, std::vector<int>>& Subscriptions()
{
    // Built on first use, so a listener registered during static initialisation still finds the
    // map ready.
    static std::map<const LifeCycleListener*, std::vector<int>> subscriptions;
    return subscriptions;
}

// A subscription for the handler when the listener has one; the handler is looked up
// when the notification comes.
template <class Listener>
void Subscribe(Listener* listener, LifeCycleListener::Handler Listener::*handler, const char* name)
{
    // Emptiness is judged at registration: a handler assigned later is not heard unless the
    // listener is registered again.
    if (!(listener->*handler))
        return;
    int token = plat::NotificationCenter::Default().AddObserver(
        name, nullptr, [listener, handler](const plat::Notification& notification) {
            // Tested again because the handler may have been cleared since, and calling an empty
            // std::function throws.
            if (listener->*handler)
                (listener->*handler)(notification);
        });
    // An AppDelegateListener converts to its LifeCycleListener base here, so tokens from both
    // register functions collect under one key. Registering twice adds a second set, and each
    // handler then runs twice per event.
    Subscriptions()[listener].push_back(token);
}
} // namespace

void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    if (!listener)
        return;
    namespace n = plat::notification;
    Subscribe(listener, &LifeCycleListener::didFinishLaunching, n::kApplicationDidFinishLaunching);
    Subscribe(listener, &LifeCycleListener::didBecomeActive, n::kApplicationDidBecomeActive);
    Subscribe(listener, &LifeCycleListener::willResignActive, n::kApplicationWillResignActive);
    Subscribe(listener, &LifeCycleListener::didEnterBackground, n::kApplicationDidEnterBackground);
    Subscribe(listener, &LifeCycleListener::willEnterForeground, n::kApplicationWillEnterForeground);
    Subscribe(listener, &LifeCycleListener::willTerminate, n::kApplicationWillTerminate);
}

void RegisterAppDelegateListener(AppDelegateListener* listener)
{
    if (!listener)
        return;
    RegisterLifeCycleListener(listener);
    namespace n = plat::notification;
    using L = AppDelegateListener;
    Subscribe(listener, &L::didRegisterForRemoteNotificationsWithDeviceToken,
              n::kDidRegisterForRemoteNotificationsWithDeviceToken);
    Subscribe(listener, &L::didFailToRegisterForRemoteNotificationsWithError,
              n::kDidFailToRegisterForRemoteNotificationsWithError);
    Subscribe(listener, &L::didReceiveRemoteNotification, n::kDidReceiveRemoteNotification);
    Subscribe(listener, &L::didReceiveLocalNotification, n::kDidReceiveLocalNotification);
    Subscribe(listener, &L::onOpenURL, n::kOnOpenURL);
    Subscribe(listener, &L::applicationDidReceiveMemoryWarning, n::kApplicationDidReceiveMemoryWarning);
    Subscribe(listener, &L::applicationSignificantTimeChange, n::kApplicationSignificantTimeChange);
    Subscribe(listener, &L::applicationWillChangeStatusBarFrame, n::kApplicationWillChangeStatusBarFrame);
    Subscribe(listener, &L::applicationWillChangeStatusBarOrientation, n::kApplicationWillChangeStatusBarOrientation);
}

void UnregisterListener(const LifeCycleListener* listener)
{
    auto found = Subscriptions().find(listener);
    // A listener that never registered, had no handlers or was already removed has no entry.
    // RenderPluginDelegateBase counts on this, as its destructor calls here in any case.
    if (found == Subscriptions().end())
        return;
    for (int token : found->second)
        plat::NotificationCenter::Default().RemoveObserver(token);
    Subscriptions().erase(found);
}

bool PerformOnRenderDelegate(RenderDelegateMessage message)
{
    VantaAppController* controller = VantaAppController::Current();
    RenderPluginDelegate* delegate = controller ? controller->renderDelegate() : nullptr;
    if (!delegate || !delegate->RespondsTo(message))
        return false;
    return delegate->Perform(message);
}

void PerformOnRenderDelegateWithArg(RenderDelegateMessage message, intptr_t argument)
{
    VantaAppController* controller = VantaAppController::Current();
    RenderPluginDelegate* delegate = controller ? controller->renderDelegate() : nullptr;
    if (delegate && delegate->RespondsTo(message))
        delegate->Perform(message, argument);
}
