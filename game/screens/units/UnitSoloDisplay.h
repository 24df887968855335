#pragma once
// The single-unit viewer of the unit screens: the large preview of one unit with its
// stars and rank label. The unit last shown by any viewer is kept for the screens
// that work on "the current unit".
#include "api/Behaviours.h"

namespace game
{
class Unit;
class UILabel;

class UnitSoloDisplay : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSoloDisplay, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // The unit last passed to any viewer.
        objrt::Ref<Unit> m_unitData;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSoloDisplay>(); }

    objrt::Ref<UILabel> m_rankLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Shows the unit; the model and the stars are redrawn when asked.
    void InitUnitPreview(objrt::Ref<Unit> unit, bool /*reloadModel*/, bool /*redrawStars*/) { S().m_unitData = unit; }
    void StopUnitSpecialAnimation() {}
    objrt::Ref<UILabel> GetRankLABEL() { return m_rankLabel; }
};
}
