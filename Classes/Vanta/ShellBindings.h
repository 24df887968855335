#pragma once
// Internal calls of the script API served by the shell's touch input, screen manager
// and display manager: VantaEngine.Input (touches), VantaEngine.Screen and
// VantaEngine.Display. Value types cross by pointer, screens as native handles.

// Registers them (an internal-call registration area, added at start-up).
void RegisterShellDisplayAndTouchBindings();

// Adds every area of the script API's internal calls that the shell serves: display
// and touch, system information, keyboard, notifications and Game Center. The one
// place for all of them: the player adds them at start-up (InstallDisplayShellHooks)
// and the coverage program counts the same. (The game plugins' natives are not
// script API calls; the player's entry adds them.)
void AddShellInternalCallRegistrations();
