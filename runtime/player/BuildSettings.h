#pragma once
// The global manager that describes how the player's data was built (manager slot
// 10): the levels in build order, the version the data was built with, the
// serialization hashes of the engine classes and a few switches other subsystems
// read. Loaded from "mainData" with the other global managers.
#include "runtime/objects/GameManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BuildSettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 141;

    BuildSettings(MemoryLabel label, int mode);

    // Names the level files (level 0 "mainData", level i "level<i-1>"; no levels: one
    // level "mainData") and computes the packed data version from m_Version.
    void PostLoad(int mode) override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    // The version the data was built with, packed by ParseVersionNumber ("1.6.0" until loaded).
    uint32_t GetPackedDataVersion() const { return m_PackedDataVersion; }
    const std::string& GetVersion() const { return m_Version; }
    const std::vector<std::string>& GetLevels() const { return m_Levels; }
    bool IsDebugBuild() const { return m_IsDebugBuild; }
    bool UsesOnMouseEvents() const { return m_UsesOnMouseEvents; }
    // Empty for an index outside the levels.
    std::string GetLevelFileName(int index) const;
    int GetLevelCount() const { return static_cast<int>(m_LevelFileNames.size()); }
    // The first level whose scene path, without folder and extension, equals the name
    // ignoring ASCII case; -1 when none does.
    int GetLevelIndexByName(const std::string& name) const;
    // The recorded serialization hash of the class; 0 when it is not listed.
    uint32_t GetRuntimeClassHash(int classID) const;
    // Whether small meshes are drawn in dynamic batches.
    bool GetEnableDynamicBatching() const { return m_EnableDynamicBatching; }
    void SetEnableDynamicBatching(bool enable) { m_EnableDynamicBatching = enable; }

private:
    std::vector<std::string> m_Levels;
    std::vector<std::string> m_LevelFileNames;
    std::map<int, uint32_t> m_RuntimeClassHashes;
    bool m_ReservedFlags[3] = {};
    bool m_EnableDynamicBatching = true;
    bool m_ReservedSwitches[8] = {};
    bool m_IsDebugBuild = true;
    bool m_UsesOnMouseEvents = true;
    bool m_HasOculusPlugin = false;
    std::string m_ReservedText;
    uint32_t m_PackedDataVersion = 0;
    std::string m_Version;
};

// The manager in slot 10, or null before the global managers are loaded.
BuildSettings* GetBuildSettings();
// The same manager, for callers that test for it before the global managers load.
BuildSettings* GetBuildSettingsPtr();
// Enters the class's registration with the class registry (engine start).
void RegisterBuildSettingsClassCallbacks();
