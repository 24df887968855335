#pragma once
// The storehouse's column draggable panel: it springs back to a fixed constraint position,
// which a material cell that is chosen moves to its own height.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/DList.h"

namespace game
{
class ItemScrollDraggableMenu : public ColomnScrollDraggableMenu
{
    OBJRT_CLASS(ItemScrollDraggableMenu, ColomnScrollDraggableMenu)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UlviAction> m_onSelected;

    void ctor() { ColomnScrollDraggableMenu::ctor(); }
    void OnEnable() override;
    void OnDisable() override;
    // [an object (ignored), the float y]: the constraint becomes (its x, y, -1); logged
    // with the constraint before.
    void CalculateConstrain(Args args);
    // A constraint of length in (0, 0.001] leaves the panel; an instant restriction, or
    // one without momentum and spring, moves it by the constraint and stops it; else a
    // spring of strength 13 takes it there.
    bool RestrictWithinBounds(bool instant) override;
};
}
