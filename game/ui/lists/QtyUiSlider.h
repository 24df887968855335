#pragma once
// The game's slider for choosing an amount: the toolkit slider's rules (steps,
// clamping, drawing by scale or fill, the thumb, the arrow keys, the message and the
// delegate), as a component of its own that screens place in their scenes. Unlike the
// toolkit's, a touch is measured from the collider's near edge, so the collider spans
// the whole range whatever its centre. The slider being reported is UISlider's
// `current`.
#include "game/widgets/UISlider.h"

namespace game
{
class QtyUiSlider : public UISlider
{
    OBJRT_CLASS(QtyUiSlider, UISlider)

public:
    void ctor() { UISlider::ctor(); }
    void UpdateDrag() override;
};
}
