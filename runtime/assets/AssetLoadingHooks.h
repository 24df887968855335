#pragma once
// Where asset loading reaches the script side. The scripting bridge installs these
// at start-up; without them script objects keep nothing alive and every bundle script
// is taken as not loaded.
#include "runtime/objects/Object.h"

#include <cstdint>
#include <string>

struct AssetLoadingScriptHooks
{
    // The serialization hash of the loaded script with these names; false when no such
    // script is loaded. `fullName` gets "namespace.class" (the class alone without one).
    bool (*findScriptHash)(const std::string& className, const std::string& nameSpace,
                           const std::string& assemblyName, uint32_t* hash, std::string* fullName) = nullptr;

    // One reachability pass over script objects, used while unused assets are marked:
    // begin reports through `mark` the instance id of every engine object's script
    // wrapper reachable from the runtime's roots; addBehaviour walks from a script
    // component's script object and its running coroutines; end closes the pass.
    void* (*beginLiveness)(int capacity, void (*mark)(InstanceID id, void* userData), void* userData) = nullptr;
    void (*addBehaviour)(void* pass, Object* behaviour) = nullptr;
    void (*endLiveness)(void* pass) = nullptr;
    // The script component's script asset (m_Script), 0 when none.
    InstanceID (*behaviourScript)(Object* behaviour) = nullptr;
    // Runs "OnDisable" and "OnDisableINTERNAL" of a scriptable object about to be unloaded.
    void (*willUnloadScriptableObject)(Object* behaviour) = nullptr;
};

inline AssetLoadingScriptHooks& GetAssetLoadingScriptHooks()
{
    static AssetLoadingScriptHooks s_Hooks;
    return s_Hooks;
}
