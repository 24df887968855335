#pragma once
// The internal calls of VantaEngine.Font and the fonts' texture-rebuilt callback into
// script code.

// At start-up, before the script runtime starts: the calls and the font hook.
void InstallFontBindings();
// Registers "VantaEngine.Font::..." (material, HasCharacter, dynamic, fontSize).
void RegisterFontBindings();
