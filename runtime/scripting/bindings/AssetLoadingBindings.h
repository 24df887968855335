#pragma once
// Where the asset layer meets script code: VantaEngine.AsyncOperation's release of its
// native operation, coroutines that yield an operation, and what script objects keep
// alive when unused assets are unloaded.

// The hooks of the asset layer into script code (coroutines that yield an operation,
// liveness of script objects), installed at start-up by whoever links the asset
// layer (the player's entry, tests).
void InstallAssetLoadingBindings();
// Registers the internal calls (one of the bridge's built-in areas).
void RegisterAssetLoadingBindings();
