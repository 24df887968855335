#include "Classes/Vanta/ShellServices.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/Vanta/MotionInput.h"

void InstallShellServiceHooks()
{
    ShellHooks& hooks = GetShellHooks();
    hooks.initKeyboard = &InitKeyboard;
    hooks.loadGameControllerFramework = &LoadGameControllerFramework;
    hooks.startMotionSensors = &StartMotionSensors;
    hooks.stopMotionSensors = &StopMotionSensors;
    hooks.sampleMotionSensors = &SampleMotionSensors;
}
