#pragma once
// Icons of the monster and may-drop rows. Until the shared icon loaders are in,
// an icon keeps the texture its prefab gives it and takes a tint of its own per
// kind and id, so neighbouring icons read apart.
#include "api/values/Color.h"
#include "game/widgets/UITexture.h"

#include <cstdint>

namespace game::row_icons
{
inline VantaEngine::Color TintOf(uint32_t kind, uint32_t id)
{
    uint32_t h = (id * 2654435761u) ^ (kind * 40503u);
    auto channel = [&](int shift) { return 0.35f + static_cast<float>((h >> shift) & 0xff) / 255.0f * 0.65f; };
    return VantaEngine::Color(channel(0), channel(8), channel(16), 1.0f);
}

inline void Show(const objrt::Ref<UITexture>& icon, uint32_t kind, uint32_t id)
{
    if (VantaEngine::Object::op_Implicit(icon))
        icon->set_color(TintOf(kind, id));
}

// The unit's portrait (kind 3 of the loot kinds).
inline void SetUnitIconTexture(const objrt::Ref<UITexture>& icon, uint32_t unitId) { Show(icon, 3, unitId); }
// A reward icon by its reward type (12 gems, 11 gold).
inline void SetRewardIconTexture(const objrt::Ref<UITexture>& icon, int32_t rewardType)
{
    Show(icon, 100, static_cast<uint32_t>(rewardType));
}
inline void SetItemIconTexture(const objrt::Ref<UITexture>& icon, uint32_t itemId) { Show(icon, 4, itemId); }
}
