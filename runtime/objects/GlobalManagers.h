#pragma once
// Filling and emptying the manager slots: the settings managers read before
// graphics start, the other global managers read after it (or made from code when
// the main data file lacks them), the managers of a loaded scene, and their
// destruction before the next scene.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PostLoadQueue;

// The serialized file holding the project's global managers, in the data folder.
constexpr const char* kMainDataFileName = "mainData";

// The five slots filled before graphics start, in this order.
constexpr int kPreloadedManagerSlotCount = 5;
extern const int kPreloadedManagerSlots[kPreloadedManagerSlotCount];

// (class id, instance id) of every global manager stored in the file, sorted by class
// id; the objects are not loaded. Empty when the file cannot be opened.
using GlobalManagerList = std::vector<std::pair<int32_t, InstanceID>>;
GlobalManagerList CollectGlobalManagersInFile(const std::string& path);
// The manager of exactly that class in the list, loaded when needed; null when the
// list has none or it cannot be produced.
Object* FindLoadedManagerOfClass(const GlobalManagerList& list, int classID);
// A manager of the class with its default values: produced under a new run-time id,
// reset, post-loaded (mode 0) and named after its class. Null when the class cannot
// be produced.
Object* CreateManagerFromCode(int classID);

// Each returns "" on success, else the error text.
std::string PreloadGlobalManagers(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path);
// Puts the one live manager of each global slot's class into its slot; describes
// every global slot with none or several.
std::string VerifyGlobalManagerSlots();

// After a scene was loaded: post-loads the queue's managers (mode 3) and fills all 22
// slots from the live managers, making a manager from code for each empty slot.
void InstallLoadedManagers(PostLoadQueue& queue);
// Appends the instance ids of the slots' level managers, in slot order.
void CollectLevelManagerIDs(DynamicArray<int>& ids);
// Destroys the managers of the loaded scene; their slots empty.
void DestroyLevelManagers();
// Destroys every manager object, global and level, and empties all slots (shutdown).
void DestroyAllManagers();
