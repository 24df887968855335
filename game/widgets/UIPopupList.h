#pragma once
// A drop-down or pop-up selection control. A click on the control builds the
// list at run time from an atlas and a bitmap font, as a child of the
// control's parent: a background, a highlight that follows the hovered item,
// separators and one label per item. Tapping an item, hovering or the arrow
// keys choose; the choice shows in an optional label, goes to a delegate and
// by name to a receiver, and the interface click sound plays. Losing the
// selection or Escape closes the list with a short fade, after which the
// update manager destroys it.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/services/Input.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "objrt/delegate.h"

namespace game
{
class UIAtlas;
class UIFont;
class UILabel;
class UIPanel;
class UISprite;
class UIWidget;
class Localization;

class UIPopupListOnSelectionChange : public objrt::DelegateOf<void(objrt::Ref<System::String>)>
{
    OBJRT_CLASS(UIPopupListOnSelectionChange, objrt::DelegateOf<void(objrt::Ref<System::String>)>)
};

class UIPopupList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPopupList, VantaEngine::RiziBehaviour)

public:
    enum class Position : int32_t
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    };
    using OnSelectionChange = UIPopupListOnSelectionChange;
    using Strings = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Labels = System::Collections::Generic::List<objrt::Ref<UILabel>>;
    using GameObject = VantaEngine::GameObject;
    using Color = VantaEngine::Color;
    using Vector2 = VantaEngine::Vector2;
    static constexpr float animSpeed = 0.15f;
    // The most rows a list is built with: each new row looks at every widget already
    // built, so a longer list (from outside data) is refused like an empty one.
    static constexpr int32_t kMaxItems = 1000;

    struct Statics
    {
        objrt::Ref<UIPopupList> current;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIPopupList>(); }

    objrt::Ref<UIAtlas> atlas;
    objrt::Ref<UIFont> font;
    objrt::Ref<UILabel> textLabel;
    objrt::Ref<System::String> backgroundSprite;
    objrt::Ref<System::String> highlightSprite;
    objrt::Ref<System::String> seperatorSprite;
    Position position;
    objrt::Ref<Strings> items;
    Vector2 padding;
    float textScale;
    Color textColor;
    Color backgroundColor;
    Color highlightColor;
    objrt::Bool isAnimated;
    objrt::Bool isLocalized;
    objrt::Ref<GameObject> eventReceiver;
    objrt::Ref<System::String> functionName;
    objrt::Ref<OnSelectionChange> onSelectionChange;
    objrt::Ref<System::String> mSelectedItem;
    objrt::Ref<UIPanel> mPanel;
    objrt::Ref<GameObject> mChild;
    objrt::Ref<UISprite> mBackground;
    objrt::Ref<UISprite> mHighlight;
    objrt::Ref<UILabel> mHighlightedLabel;
    objrt::Ref<Labels> mLabelList;
    float mBgBorder;
    objrt::Ref<UISprite> mSeperator;

    void ctor();

    bool get_isOpen() { return static_cast<bool>(mChild); }
    objrt::Ref<System::String> get_selection() { return mSelectedItem; }
    void set_selection(objrt::Ref<System::String> value);
    bool get_handleEvents();
    void set_handleEvents(bool value);

    void Start();
    void OnLocalize(objrt::Ref<Localization> loc);
    void OnClick();
    void OnSelect(bool isSelected);
    void OnKey(VantaEngine::KeyCode key);
    void OnItemHover(objrt::Ref<GameObject> go, bool isOver);
    void OnItemPress(objrt::Ref<GameObject> go, bool isPressed);
    void OnItemScroll(objrt::Ref<GameObject> go, float delta);
    void Highlight(objrt::Ref<UILabel> lbl, bool instant);
    void Select(objrt::Ref<UILabel> lbl, bool instant);
    void AnimateColor(objrt::Ref<UIWidget> widget);
    void AnimatePosition(objrt::Ref<UIWidget> widget, bool placeAbove, float bottom);
    void AnimateScale(objrt::Ref<UIWidget> widget, bool placeAbove, float bottom);
    void Animate(objrt::Ref<UIWidget> widget, bool placeAbove, float bottom);
};
}
