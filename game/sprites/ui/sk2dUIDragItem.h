#pragma once
// Drags its object with the pointer pressing its item, in the object's own
// depth plane, keeping the offset from the point where it was grabbed.
#include "game/sprites/ui/sk2dUIItem.h"

namespace game
{
class sk2dUIDragItem : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIDragItem, sk2dUIBaseItemControl)

public:
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<sk2dUIManager> uiManager;
    Vector3 offset;
    objrt::Bool isBtnActive;

    void ctor() { sk2dUIBaseItemControl::ctor(); }
    void OnEnable() { Subscribe(true); }
    void OnDisable();
    void ButtonDown();
    void ButtonRelease();
    void UpdateBtnPosition();

private:
    void Subscribe(bool add);
    Vector3 CalculateNewPos();
    objrt::Ref<System::Action<>> UpdateHandler();
};
} // namespace game
