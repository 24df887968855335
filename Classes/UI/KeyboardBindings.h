#pragma once
// Internal calls of VantaEngine.TouchScreenKeyboard over the shell's on-screen keyboard.
// A script keyboard keeps its native record (type, flags, placeholder) in m_Ptr.

// Registers them (an internal-call registration area, added at start-up).
void RegisterKeyboardBindings();
