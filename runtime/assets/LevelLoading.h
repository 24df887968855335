#pragma once
// Loading a level file into the running player: every object of the file that is
// not loaded yet is read on the "VantaPreload" thread, registered on the main
// thread, post-loaded in class order, and the level is activated (level managers
// installed, game objects activated and their components awoken).
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"

#include <string>
#include <vector>

class PostLoadQueue;

// The loaded level: one record for the process.
struct LoadedLevelState
{
    // Build index of the loaded level; -1 before the first level, negative for a
    // level loaded from a memory stream.
    int m_LevelIndex = -1;
    // Objects kept across level loads; duplicates allowed.
    DynamicArray<int> m_KeptObjects{kMemDynamicArray};
    bool m_FromMemoryStream = false;
    std::string m_LevelName;
    std::string m_PendingLevelName;

    // Frees the kept objects, sets the index, clears the stream flag and both names.
    void Reset(int levelIndex);
};
LoadedLevelState& GetLoadedLevelState();

// Reads every loadable object of the file that is not loaded yet on a loading
// thread (blocking until it is done), then moves them into the queue and registers
// them. The instance ids of the objects read are appended to `loaded` in file
// order. False when the file cannot be opened.
bool LoadLevelObjects(const std::string& path, PostLoadQueue& queue, std::vector<InstanceID>& loaded);

// Activates a loaded level: the loaded objects other than managers become scene
// objects (no longer tied to their file), the level managers are installed in their
// slots, every queued object is post-loaded in class order and the root game
// objects are activated, which awakes the components of the active hierarchies.
void LoadLevelIntoPlayer(PostLoadQueue& queue, const std::vector<InstanceID>& loaded);

// The whole blocking load of one level file; returns the number of objects loaded,
// -1 when the file cannot be opened.
int LoadLevelBlocking(const std::string& path, int levelIndex);

// Installs this loader as the player's level loader (at start-up, before the first level).
void InstallLevelLoader();
