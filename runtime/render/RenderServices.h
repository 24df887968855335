#pragma once
// Start-up wiring of cameras into the player: the class registrations, the loop's
// render step and renderer flush, and what the GUI layer reads of its camera.
void InstallRenderServices();
