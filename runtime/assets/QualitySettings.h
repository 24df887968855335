#pragma once
// The global manager of the named quality levels and the current one (manager slot
// 11). Loaded from "mainData" or made from code with six built-in levels; at load it
// takes the current level from the player preferences and pushes the level's texture
// settings into the texture system.
#include "runtime/objects/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

struct QualitySetting
{
    std::string name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 47;

    QualitySettings(MemoryLabel label, int mode);

    // The six built-in levels, "Good" current.
    void Reset() override;
    void CheckConsistency() override;
    // The preference "VantaGraphicsQuality" chooses the level, then ApplySettings.
    void PostLoad(int mode) override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static void RegisterClass();

    // The current level's texture anisotropy and quality level into the texture system.
    void ApplySettings();
    std::vector<std::string> GetLevelNames() const;
    const QualitySetting& GetCurrent() const { return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)]; }
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    int GetQualityLevel() const { return m_CurrentQuality; }

    std::vector<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// The manager in slot 11, or null before the global managers exist.
QualitySettings* GetQualitySettings();
// A second accessor with the same result.
QualitySettings* GetQualitySettingsPtr();
// Told the level-of-detail part whenever a level is applied: the level's "lodBias" and
// its "maximumLODLevel" (in play mode at least "m_StrippedMaximumLODLevel"). Installed
// by the LOD groups; null removes it.
void SetQualityLODHook(void (*hook)(float lodBias, int maximumLODLevel));
// The preference key of the current level.
inline constexpr const char* kGraphicsQualityPreference = "VantaGraphicsQuality";
