#pragma once
// Fills the engine's start-up and shutdown steps that live above the player: the GUI
// dispatcher and state, the text generator cache's flush, the built-in resources and
// the error shader, the temporary render-texture pool and the device's last frame work.
// Called once at start-up, before the engine starts; the shell adds its own steps.
void InstallEngineSteps();
