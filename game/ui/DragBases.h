#pragma once
// The abstract bases of the drag-and-select lists of the unit sale and material
// screens: a draggable list entry answering the event camera's press and drag, and
// the screen-side listener of the entries' selection events.
#include "api/Behaviours.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class DListItem;
class UILabel;
class UISprite;

class DDragContent : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DDragContent, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<DListItem> m_dsl;
    objrt::Ref<UILabel> m_label;
    objrt::Ref<UISprite> m_sprite;
    // The sprite's two looks: grey and white.
    objrt::Ref<objrt::Array<VantaEngine::Color>> m_color;

    void ctor();
    objrt::Ref<UISprite> get_Image() { return m_sprite; }
    void set_Image(objrt::Ref<UISprite> value) { m_sprite = value; }
    // Abstract in the managed view: concrete entries answer both.
    virtual void OnPress(bool) {}
    virtual void OnDrag(VantaEngine::Vector2) {}
};

class DControlListener : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DControlListener, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    // Abstract in the managed view: concrete listeners give all five.
    virtual void OnSelection(Args) {}
    virtual void OnDeselection(Args) {}
    virtual void OnDrag(Args) {}
    // A listener subscribes to the entries' selection events while enabled
    // (protected in the managed view).
    virtual void OnEnable() {}
    virtual void OnDisable() {}
};
}
