#pragma once
// Internal calls of the script API served by the shell's touch input, screen manager
// and display manager: VantaEngine.Input (touches), VantaEngine.Screen and
// VantaEngine.Display. Value types cross by pointer, screens as native handles.

// Registers them (an internal-call registration area, added at start-up).
void RegisterShellDisplayAndTouchBindings();
