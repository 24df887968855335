#pragma once
// Internal calls of the script API served by the shell's notifications:
// VantaEngine.LocalNotification and VantaEngine.NotificationServices.

// Registers them (an internal-call registration area, added at start-up).
void RegisterNotificationBindings();
