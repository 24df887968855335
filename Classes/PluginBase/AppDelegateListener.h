#pragma once
// A plug-in listener for the application delegate's events: the lifecycle, remote and
// local notifications, device-token registration, opened URLs, memory warnings,
// time changes and status-bar changes.
#include "Classes/PluginBase/LifeCycleListener.h"

class AppDelegateListener : public LifeCycleListener
{
public:
    Handler didRegisterForRemoteNotificationsWithDeviceToken;
    Handler didFailToRegisterForRemoteNotificationsWithError;
    Handler didReceiveRemoteNotification;
    Handler didReceiveLocalNotification;
    Handler onOpenURL;
    Handler applicationDidReceiveMemoryWarning;
    Handler applicationSignificantTimeChange;
    Handler applicationWillChangeStatusBarFrame;
    Handler applicationWillChangeStatusBarOrientation;
};

// RegisterLifeCycleListener, then a subscription (object nil) for each of the other
// handlers the listener has. UnregisterListener removes them all.
void RegisterAppDelegateListener(AppDelegateListener* listener);
