#pragma once
// The internal calls of VantaEngine.Font and the fonts' texture-rebuilt callback into
// script code.

// The font layer's call into script code when a dynamic font's texture was rebuilt
// (installed with the bridge's hooks, InstallScriptingHooks).
void InstallFontScriptHooks();
// Registers "VantaEngine.Font::..." (material, HasCharacter, dynamic, fontSize); one
// of the bridge's built-in areas.
void RegisterFontBindings();
