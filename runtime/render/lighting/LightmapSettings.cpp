/*
 * Keeps a list of lightmap entries and a parallel table of their texture ids, where entry i of one
 * matches entry i of the other. Loading, replacing and appending change the list first and then
 * rebuild the whole table, because ids are read by resolving the references at that moment. The
 * level loader works on these objects through free functions installed as hooks, which take plain
 * Object pointers and cast them, so an object of another class gives a neutral answer. The free
 * getters look the manager up again on each call and hold no pointer to it.
 */
#include "runtime/render/lighting/LightmapSettings.h"

#include "runtime/assets/LevelLoading.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/objects/GameObject.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the fields in the serialized data, so a field moved
    // here no longer matches existing content. The table is left out because it can be derived
    // from the list.
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    // Pads after the one-byte flag, so that whatever follows starts on an aligned offset.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

void LightProbeGroup::RegisterClass()
{
    RegisterClassRecordOf<LightProbeGroup>("LightProbeGroup", false);
}

void LightmapSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Transfer fills the list directly and leaves the table alone, so without this call a loaded
    // object would have lightmaps but no ids.
    RebuildTable();
}

void LightmapSettings::RebuildTable()
{
    m_Table.clear();
    m_Table.reserve(m_Lightmaps.size());
    // The id is a snapshot: when a texture is destroyed later, its old id stays in the table until
    // the next rebuild, which then stores 0.
    auto idOf = [](const PPtr<Texture2D>& reference) -> TextureID {
        const Texture2D* texture = reference.Get();
        return texture ? texture->GetTextureID() : 0;
    };
    for (const LightmapData& data : m_Lightmaps)
    {
        TableEntry entry;
        entry.ids[0] = idOf(data.m_Lightmap);
        entry.ids[1] = idOf(data.m_IndirectLightmap);
        entry.ids[2] = idOf(data.m_ThirdLightmap);
        m_Table.push_back(entry);
    }
}

void LightmapSettings::SetLightmaps(std::vector<LightmapData> lightmaps)
{
    m_Lightmaps = std::move(lightmaps);
    RebuildTable();
}

void LightmapSettings::AppendLightmaps(const LightmapData* entries, int count)
{
    const int current = static_cast<int>(m_Lightmaps.size());
    if (current + count > kMaxLightmaps)
    {
        // With 250 entries and 10 more, 254 - 250 leaves room for 4. The floor of 0 covers a list
        // that is already over the limit, since SetLightmaps does not check its length.
        const int allowed = std::max(kMaxLightmaps - current, 0);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                 "Appending only %i lightmaps. Objects that use lightmaps past that limit won't "
                                 "get proper lightmaps.",
                                 count, kMaxLightmaps, allowed)
                        .c_str());
        count = allowed;
    }
    // Also reached when the limit cut the count to 0; list and table then stay exactly as they
    // were.
    if (count <= 0)
        return;
    // The source range must not lie inside m_Lightmaps, because a vector cannot insert a range of
    // its own elements.
    m_Lightmaps.insert(m_Lightmaps.end(), entries, entries + count);
    RebuildTable();
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Get();
}

void LightmapSettings::SetLightProbes(LightProbes* probes)
{
    m_LightProbes = probes;
}

bool LightmapSettings::UseDualLightmapsInForward() const
{
    // The flag is stored whatever the mode is, so it counts again as soon as the mode returns to
    // dual.
    return m_LightmapsMode == kLightmapsModeDual && m_UseDualLightmapsInForward;
}

namespace
{
LightmapSettings* AsLightmapSettings(Object* object)
{
    return dynamic_cast<LightmapSettings*>(object);
}

int MergeLightmapCount(Object* settings)
{
    LightmapSettings* lightmaps = AsLightmapSettings(settings);
    return lightmaps ? static_cast<int>(lightmaps->GetLightmaps().size()) : 0;
}

int MergeLightmapsMode(Object* settings)
{
    LightmapSettings* lightmaps = AsLightmapSettings(settings);
    // The fallback equals the default of a newly made settings object.
    return lightmaps ? lightmaps->GetLightmapsMode() : kLightmapsModeDual;
}

void MergeAppendLightmaps(Object* current, Object* loaded)
{
    LightmapSettings* into = AsLightmapSettings(current);
    LightmapSettings* from = AsLightmapSettings(loaded);
    // Merging an object into itself would double its list, so that case is left out along with
    // failed casts.
    if (!into || !from || into == from)
        return;
    // A copy: appending may not read the list it grows.
    const std::vector<LightmapData> entries = from->GetLightmaps();
    into->AppendLightmaps(entries.data(), static_cast<int>(entries.size()));
}

int MergeRendererLightmapIndex(Object* object)
{
    Renderer* renderer = dynamic_cast<Renderer*>(object);
    return renderer ? renderer->GetLightmapIndexByte() : BaseRenderer::kNoLightmap;
}

void MergeSetRendererLightmapIndex(Object* object, int index)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(object))
        renderer->SetLightmapIndex(index);
}
} // namespace

void LightmapSettings::RegisterClass()
{
    RegisterClassRecordOf<LightmapSettings>("LightmapSettings", false);
}

namespace
{
// The level loader's additive-load merge reaches the lightmap settings through these
// hooks, installed with the module at start-up and removed at exit.
void InstallLightmapMergeHooks()
{
    LightmapMergeHooks& hooks = GetLightmapMergeHooks();
    hooks.lightmapCount = &MergeLightmapCount;
    hooks.lightmapsMode = &MergeLightmapsMode;
    hooks.appendLightmaps = &MergeAppendLightmaps;
    hooks.rendererLightmapIndex = &MergeRendererLightmapIndex;
    hooks.setRendererLightmapIndex = &MergeSetRendererLightmapIndex;
}

void RemoveLightmapMergeHooks()
{
    // Assigning a fresh value resets all hooks in one step, including ones added to the struct
    // later.
    GetLightmapMergeHooks() = LightmapMergeHooks{};
}
// The variable exists so that its initialiser registers the pair during static initialisation; its
// own address is passed along with the two functions.
[[maybe_unused]] void* s_LightmapMergeHooks =
    RegisterInitCleanupPair(&s_LightmapMergeHooks, &InstallLightmapMergeHooks, &RemoveLightmapMergeHooks, 0);
} // namespace

LightmapSettings* GetLightmapSettings()
{
    // A cast of null yields null, so an empty slot and an object of another class look the same to
    // the caller.
    return dynamic_cast<LightmapSettings*>(GetManagerInSlot(kLightmapSettingsSlot));
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings ? settings->GetLightProbes() : nullptr;
}
