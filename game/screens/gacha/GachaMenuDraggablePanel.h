#pragma once
// The gacha menu's draggable panel: at the end of a drag it moves the content to a
// stored target that puts a chosen menu entry at the centre, instead of pulling it back
// inside the panel's bounds.
#include "game/ui/MXDraggablePanel.h"

namespace game
{
class GachaMenuDraggablePanel : public MXDraggablePanel
{
    OBJRT_CLASS(GachaMenuDraggablePanel, MXDraggablePanel)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    // Minus the chosen entry's local x; zero until an entry is chosen.
    VantaEngine::Vector3 m_constraint;

    void CalculateConstrain(Args param);
    void CalculateConstrain(VantaEngine::Vector3 selectedObjPos);
    bool RestrictWithinBounds(bool instant) override;
    void OnEnable() override {}
    void OnDisable() override {}
};
}
