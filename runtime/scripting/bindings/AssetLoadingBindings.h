#pragma once
// Where the asset layer meets script code: VantaEngine.AsyncOperation's release of its
// native operation, coroutines that yield an operation, and what script objects keep
// alive when unused assets are unloaded. Installed at start-up by whoever links the
// asset layer (the player's entry, tests).
void InstallAssetLoadingBindings();
