#pragma once
// The bridge's side of the audio layer: the hooks script filters call (float arrays,
// "OnAudioFilterRead", thread attachment) and the audio module's registration.
// Called from InstallScriptingHooks.
void InstallAudioScriptHooks();
