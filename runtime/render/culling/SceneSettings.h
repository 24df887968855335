#pragma once
// The scene's occlusion settings (manager slot 17): the baked occlusion data with the
// renderers and portals its object and gate numbers name. Its class callbacks make and
// free the culling scene. Data the occlusion kit cannot use loads as none (with a
// warning) and the level culls without occlusion.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

namespace occlusion
{
struct Tome;
}

// What the baked references name: renderers and occlusion portals (by class id only;
// the references are resolved when occlusion data is rebuilt).
struct BakedRendererClass
{
    static constexpr int kClassID = 25;
};
struct BakedPortalClass
{
    static constexpr int kClassID = 41;
};

class SceneSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 29;

    SceneSettings(MemoryLabel label, int mode) : LevelGameManager(label, mode) {}
    ~SceneSettings() override;
    int GetClassID() const override { return kClassID; }
    // The culling scene forgets the previous level's occlusion data.
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    // The manager part, "m_PVSData" (bytes, aligned), "m_PVSObjectsArray",
    // "m_PVSPortalsArray".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // Makes the culling scene (class initialisation) and frees it (clean-up).
    static void InitClass();
    static void CleanupClass();

    // The loaded occlusion data, null when none.
    const occlusion::Tome* GetTome() const { return m_Tome; }
    // Loads the bytes through the kit; data the kit cannot use logs a warning and
    // leaves no tome.
    void SetOcclusionData(const uint8_t* bytes, size_t length);

    DynamicArray<PPtr<BakedRendererClass>> m_PVSObjectsArray{kMemRenderer};
    DynamicArray<PPtr<BakedPortalClass>> m_PVSPortalsArray{kMemRenderer};

private:
    void ReleaseTome();

    occlusion::Tome* m_Tome = nullptr;
};

// The manager in slot 17, or null.
SceneSettings* GetSceneSettings();
