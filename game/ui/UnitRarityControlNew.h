#pragma once
// A unit's or item's rarity as a row of stars cloned from a template.
// UnitRarityControlNew lays the stars side by side from its root's origin, (gap +
// width) apart, and centres the row by moving the root; UnitRarityControl is the
// older layout that spreads the stars both ways from its own origin.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UnitRarityControlNew : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitRarityControlNew, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Stars = System::Collections::Generic::List<GO>;

    // Set by the prefab: the stars are clones of m_starobj (kept inactive; a node holding
    // the star's sprite, so that a clone at scale 1 keeps the sprite's own size) under
    // m_starListRoot, (m_gap + m_starW) apart; the centring moves the root.
    GO m_starListRoot;
    GO m_starobj;
    int32_t m_gap;
    int32_t m_starW;
    bool m_center;
    int32_t m_rarity;
    objrt::Ref<Stars> m_stars;

    void ctor();
    // Destroys the stars made before and builds `rarity` stars; a count below 1 hides
    // the template and leaves the row empty.
    void SetRarity(int32_t rarity, bool center);
    void CreateStarts(int32_t count);
    GO CreateStar();
    // Every active sprite under the control grey (0.5) or white, alpha 1.
    void DarkenStars(bool darken);
    void OnDisable() {}
};

class UnitRarityControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitRarityControl, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Stars = System::Collections::Generic::List<GO>;

    GO starobj;
    int32_t gap;
    int32_t starW;
    objrt::Ref<Stars> starlist;

    void ctor();
    void SetRarity(int32_t count);
    void CreateOddStars(int32_t count);
    void CreateEvenStars(int32_t count);
    GO CreateStar();
    void OnDisable() { Clear(); }

private:
    void Clear();
    void Place(float x);
};
}
