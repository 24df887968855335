/*
 * Holds the list of graphics quality levels, repairs loaded values and pushes the selected level
 * into the texture and LOD code. After loading, CheckConsistency brings the fields into range,
 * then PostLoad picks the index, letting the player's stored preference override the serialized
 * one, and calls ApplySettings. Levels are referred to by position in m_QualitySettings, so that
 * list must be non-empty and m_CurrentQuality must stay inside it. The LOD side is reached through
 * a hook shared by the whole process, which may be unset.
 */
#include "runtime/assets/QualitySettings.h"

#include "runtime/core/files/PlayerPrefs.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

namespace
{
// Null until SetQualityLODHook is called; ApplySettings skips the LOD values while it is.
void (*g_LODHook)(float lodBias, int maximumLODLevel) = nullptr;

constexpr uint32_t kQualityFieldFlags = 0x800;
// The bits of kQualityFieldFlags plus the lowest one; used for softVegetation alone.
constexpr uint32_t kSoftVegetationFlags = 0x801;

// Many neighbouring parameters are plain ints, so two swapped arguments still compile; check a row
// against this order. Each level made here also gets shadowProjection 1 and maximumLODLevel 0.
QualitySetting MakeLevel(const char* name, int pixelLights, int shadows, int shadowResolution, int cascades,
                         float shadowDistance, int blendWeights, int textureQuality, int aniso, int antiAliasing,
                         int vSync, bool softParticles, bool softVegetation, float lodBias, int raycastBudget)
{
    QualitySetting level;
    level.name = name;
    level.pixelLightCount = pixelLights;
    level.shadows = shadows;
    level.shadowResolution = shadowResolution;
    level.shadowProjection = 1;
    level.shadowCascades = cascades;
    level.shadowDistance = shadowDistance;
    level.blendWeights = blendWeights;
    level.textureQuality = textureQuality;
    level.anisotropicTextures = aniso;
    level.antiAliasing = antiAliasing;
    level.vSyncCount = vSync;
    level.softParticles = softParticles;
    level.softVegetation = softVegetation;
    level.lodBias = lodBias;
    level.maximumLODLevel = 0;
    level.particleRaycastBudget = raycastBudget;
    return level;
}

// Row order matters: the serialized index and the player's preference both store a position, so
// inserting or moving a row changes which level a saved number selects. The values already lie in
// the ranges CheckConsistency enforces, so a repair leaves them as they are.
std::vector<QualitySetting> BuiltinLevels()
{
    return {
        MakeLevel("Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4),
        MakeLevel("Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16),
        MakeLevel("Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64),
        MakeLevel("Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256),
        MakeLevel("Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024),
        MakeLevel("Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096),
    };
}
// Zero-based index into BuiltinLevels, so 3 is "Good". CheckConsistency indexes with it unchecked,
// so it must stay below the number of rows.
constexpr int kDefaultLevel = 3;
} // namespace

// The order of the calls is the order of the fields in the stream, and it differs from the order
// in MakeLevel: vSyncCount comes after the bools.
template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kQualityFieldFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityFieldFlags);
    transfer.Transfer(shadows, "shadows", kQualityFieldFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kQualityFieldFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kQualityFieldFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kQualityFieldFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kQualityFieldFlags);
    transfer.Transfer(blendWeights, "blendWeights", kQualityFieldFlags);
    transfer.Transfer(textureQuality, "textureQuality", kQualityFieldFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityFieldFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kQualityFieldFlags);
    transfer.Transfer(softParticles, "softParticles", kQualityFieldFlags);
    transfer.Transfer(softVegetation, "softVegetation", kSoftVegetationFlags);
    // The two bools before this leave the stream position unaligned; padding here lets the integer
    // that follows start on a boundary.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kQualityFieldFlags);
    transfer.Transfer(lodBias, "lodBias", kQualityFieldFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityFieldFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kQualityFieldFlags);
    transfer.Align();
}

QualitySettings::QualitySettings(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityFieldFlags);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityFieldFlags);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySettings::RegisterClass()
{
    RegisterClassRecordOf<QualitySettings>("QualitySettings", false);
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = BuiltinLevels();
    m_CurrentQuality = kDefaultLevel;
}

// Adding a level first when the list is empty keeps `last` at 0 or more below, which std::clamp
// needs because its upper bound may not be less than its lower one.
void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(BuiltinLevels()[kDefaultLevel]);
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = std::clamp(level.shadows, 0, 2);
        level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = std::clamp(level.shadowCascades, 1, 4);
        // Only 1, 2 and 4 cascades remain after this; 3 passes the clamp and is rounded down.
        if (level.shadowCascades == 3)
            level.shadowCascades = 2;
        int aa = level.antiAliasing;
        // Rounds down to 0, 2, 4 or 8 samples: 1 and negatives give 0, 3 gives 2, 6 gives 4, 16
        // gives 8.
        level.antiAliasing = aa <= 1 ? 0 : aa <= 3 ? 2 : aa <= 7 ? 4 : 8;
        // With 0.0f as the first argument, a NaN distance also becomes 0, since std::max returns
        // its first argument when the comparison is false.
        level.shadowDistance = std::max(0.0f, level.shadowDistance);
        level.blendWeights = std::clamp(level.blendWeights, 1, 4);
        if (level.blendWeights == 3)
            level.blendWeights = 2;
        level.textureQuality = std::clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
        level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
        // The negated test catches NaN as well as negative values; `lodBias <= 0.0f` would let NaN
        // through.
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
    }
    int last = static_cast<int>(m_QualitySettings.size()) - 1;
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, last);
}

void QualitySettings::PostLoad(int)
{
    // A record whose repair did not run (a manager made from code without levels)
    // still gets a level to point at.
    if (m_QualitySettings.empty())
        CheckConsistency();
    // The serialized index serves as the default when the player has no stored preference.
    int value = PlayerPrefs::GetInt(kGraphicsQualityPreference, m_CurrentQuality);
    int last = static_cast<int>(m_QualitySettings.size()) - 1;
    // The preference may come from a longer list of levels, so it is bounded again: with six
    // levels, 9 becomes 5 and -2 becomes 0.
    m_CurrentQuality = value < 0 ? 0 : std::min(value, last);
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrent();
    SetAnisotropicFilteringMode(level.anisotropicTextures);
    SetTextureQualityLevel(level.textureQuality, true);
    if (g_LODHook)
    {
        int maximumLODLevel = level.maximumLODLevel;
        // In play mode the level cannot go below the stripped one: a setting of 0 with a stripped
        // level of 2 passes 2 to the hook, while outside play mode it passes 0.
        if (IsPlayModeActive())
            maximumLODLevel = std::max(maximumLODLevel, m_StrippedMaximumLODLevel);
        g_LODHook(level.lodBias, maximumLODLevel);
    }
}

// Only stores the pointer; the current level reaches a new hook at the next ApplySettings. Passing
// null turns the LOD part off.
void SetQualityLODHook(void (*hook)(float lodBias, int maximumLODLevel))
{
    g_LODHook = hook;
}

// Names are in list order, so a name's position is the index of its level.
std::vector<std::string> QualitySettings::GetLevelNames() const
{
    std::vector<std::string> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

QualitySettings* GetQualitySettings()
{
    // A program that leaves the asset classes out keeps a stand-in of the class in the slot.
    return dynamic_cast<QualitySettings*>(GetManagerInSlot(kQualitySettingsSlot));
}

QualitySettings* GetQualitySettingsPtr()
{
    return GetQualitySettings();
}
