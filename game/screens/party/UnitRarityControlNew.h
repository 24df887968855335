#pragma once
// A unit's or item's rarity as a row of stars cloned from a template, side by side
// from the control's origin or centred on it.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UnitRarityControlNew : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitRarityControlNew, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_starTemplate;
    float m_starSpacing;
    bool m_center;
    int32_t m_rarity;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>> m_stars;

    void ctor();
    // Destroys the stars made before, keeps the centring and builds `rarity` stars; a
    // rarity below 1 hides the template.
    void SetRarity(int32_t rarity, bool center);
};
}
