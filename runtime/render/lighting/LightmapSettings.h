#pragma once
// The scene's lightmap settings (manager slot 20): the baked lightmap textures that
// renderers index by their lightmap index byte, the mode they were baked in (single,
// dual or directional lightmaps) and the scene's light probes. A table of the
// lightmaps' GPU texture ids is rebuilt after loading and on every append; the render
// loops bind from it. Additive level loads append their lightmaps through the merge
// hooks this class installs at its class initialisation.
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/objects/GameManager.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

class LightProbes;
class Texture2D;

enum LightmapsMode
{
    kLightmapsModeSingle = 0,
    kLightmapsModeDual = 1,
    kLightmapsModeDirectional = 2,
};

// One lightmap entry: the far (or only) map and the near (or directional) second map.
// The third map is never serialized and stays null.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 157;
    // Lightmaps in all, across additive loads (254 and 255 mean "no lightmap").
    static constexpr int kMaxLightmaps = 254;

    LightmapSettings(MemoryLabel label, int mode) : LevelGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Rebuilds the texture-id table.
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    // The texture ids of one lightmap entry; 0 where a reference does not resolve.
    struct TableEntry
    {
        TextureID ids[3] = {0, 0, 0};
    };
    const std::vector<TableEntry>& GetTable() const { return m_Table; }
    void RebuildTable();
    // Appends up to the 254 limit (logging what is dropped) and rebuilds the table.
    void AppendLightmaps(const LightmapData* entries, int count);

    // The resolved light probe set (loaded when needed), or null.
    LightProbes* GetLightProbes() const;
    void SetLightProbes(LightProbes* probes);
    // Mode 1 with "m_UseDualLightmapsInForward" set.
    bool UseDualLightmapsInForward() const;
    // Dual mode with lightmaps present.
    bool DualLightmapsInUse() const { return m_LightmapsMode == kLightmapsModeDual && !m_Table.empty(); }

    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    // Replaces the list and rebuilds the table.
    void SetLightmaps(std::vector<LightmapData> lightmaps);
    bool GetUseDualLightmapsInForward() const { return m_UseDualLightmapsInForward; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

private:
    PPtr<LightProbes> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = kLightmapsModeDual;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
    std::vector<TableEntry> m_Table;
};

// The manager in slot 20, or null.
LightmapSettings* GetLightmapSettings();
// The light probe set of the lightmap settings, or null.
LightProbes* GetLightProbes();

// Marks where probes were placed when the scene was baked; at run time it carries
// nothing beyond its enabled flag.
class LightProbeGroup : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 220;

    LightProbeGroup(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void EnterActiveState() override {}
    void LeaveActiveState() override {}

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};
