#pragma once
// The level-up stat preview of the enhancement screens: two panels side by side, the
// left one with the viewer's unit's level and stats, the right one with the level and
// stats the selected materials would bring it to.
#include "api/Behaviours.h"
#include "objrt/array.h"

namespace game
{
class UILabel;
class UISlider;
class UnitMaterialList;

class UnitSoloUpLvlDisplay : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSoloUpLvlDisplay, VantaEngine::RiziBehaviour)

public:
    using Labels = objrt::Array<objrt::Ref<UILabel>>;

    // [0] level, [1] HP, [2] attack, [3] defence, [4] recovery, [5] next level's experience.
    objrt::Ref<Labels> statsDisplay;
    objrt::Ref<UISlider> slider;
    objrt::Bool m_right;
    objrt::Ref<UnitMaterialList> m_materialList;
    objrt::Ref<objrt::Array<int32_t>> baseStats;

    void ctor();
    void OnEnable() { DisplayData(); }
    void DisplayData();
};
}
