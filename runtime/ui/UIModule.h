#pragma once
// The canvas UI module: its classes join the engine through the optional module list.

// Installs the module's registration (before the engine starts).
void InstallCanvasUIModule();
// The class callbacks of the module's classes.
void RegisterCanvasUIClasses();
