#pragma once
// Plug-in objects that hear about the application's lifecycle and system events
// through the default notification center. Every handler is optional: one left empty
// means the listener does not respond to it, and it is not subscribed to that
// notification. Main thread only.
#include "plat/notify.h"

#include <functional>

class LifeCycleListener
{
public:
    using Handler = std::function<void(const plat::Notification&)>;
    virtual ~LifeCycleListener() = default;

    Handler didFinishLaunching;
    Handler didBecomeActive;
    Handler willResignActive;
    Handler didEnterBackground;
    Handler willEnterForeground;
    Handler willTerminate;
};

// Subscribes the listener (object nil) to the lifecycle notifications it has
// handlers for: did finish launching, did become active, will resign active, did
// enter background, will enter foreground, will terminate.
void RegisterLifeCycleListener(LifeCycleListener* listener);
// Removes every subscription made for the listener (before it goes away).
void UnregisterListener(const LifeCycleListener* listener);
