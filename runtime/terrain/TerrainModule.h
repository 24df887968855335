#pragma once
// The terrain module's entry in the optional-module list: it registers TerrainData
// (whose class initialisation makes the terrain manager) and then Tree.
void RegisterTerrainClasses();
// Enters the module (before the engine starts).
void InstallTerrainModule();
