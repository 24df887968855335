#pragma once
// Internal calls of VantaEngine.SystemInfo and VantaEngine.iPhone: the device facts
// the shell knows and the graphics capabilities.

// Registers them (an internal-call registration area, added at start-up).
void RegisterSystemInfoBindings();
