/*
 * Fills two tables of function pointers with the shell's own functions: one for the process entry
 * and the application controller, one for the script calls that ask about the device. Nothing is
 * started here; sensors and keyboard run when a hook is called.
 */
#include "Classes/Vanta/ShellServices.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/LocalNotifications.h"
#include "Classes/Vanta/MotionInput.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "runtime/scripting/bindings/Bindings.h"

void InstallShellServiceHooks()
{
    // A reference to the shared table, so each assignment takes effect at once and fields not
    // named here keep their values.
    ShellHooks& hooks = GetShellHooks();
    hooks.initKeyboard = &InitKeyboard;
    hooks.loadGameControllerFramework = &LoadGameControllerFramework;
    hooks.startMotionSensors = &StartMotionSensors;
    hooks.stopMotionSensors = &StopMotionSensors;
    hooks.sampleMotionSensors = &SampleMotionSensors;
    InstallNotificationShellHooks();

    // What the script calls read of the device: language, network, motion sensors.
    ShellQueryHooks queries;
    queries.systemLanguage = &GetSystemLanguage;
    // The hook deals in plain integers, so the enumeration is converted.
    queries.internetReachability = [] { return static_cast<int>(GetInternetReachability()); };
    queries.acceleration = &GetAcceleration;
    queries.gravity = &GetGravity;
    // The two directions differ: switching on starts the motion sensors as a whole, while
    // switching off stops the gyroscope alone and leaves the accelerometer readings to the other
    // hooks.
    queries.setGyroscopeEnabled = [](bool enabled) { enabled ? StartMotionSensors() : StopGyroscope(); };
    // Comes last, once the fields above are set.
    SetShellQueryHooks(&queries);
}
