/*
 * Keeps one chosen string and builds a temporary list of rows from which the user can change it. A
 * click builds the rows below the control's parent, each with a listener that carries its item
 * text; a press or an arrow key passes that text through Select to set_selection, which stores it
 * and then tells the label, the delegate and the receiver. The highlighted label is shared between
 * pointer and keyboard, so arrow keys go on from the row last highlighted. While the list is open,
 * the control's own UIButtonKeys component is disabled so that the two do not both act on keys.
 * Closing drops the references to the list at once, although an animated list stays on screen
 * until its fade ends.
 */
#include "game/widgets/UIPopupList.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/values/Mathf.h"
#include "game/base/Service.h"
#include "game/content/MorvaSoundService.h"
#include "game/widgets/KeyCodes.h"
#include "game/widgets/Localization.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UpdateManager.h"
#include "game/widgets/WidgetCreation.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;
using VE::Vector4;

namespace
{
// Compares by content, not by object. Two nulls are equal, but null and an empty string are not,
// so going from one to the other counts as a change in set_selection.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
// Returns the tween with its own type, so the call can wrap any Begin call directly.
template <class T> Ref<T> EaseOut(Ref<T> tween)
{
    tween->method = UITweener::Method::EaseOut;
    return tween;
}
}

void UIPopupList::ctor()
{
    // The base constructor runs first. Both lists are created here, so counting items, clearing
    // the labels or searching them works before the list has ever been opened.
    VE::RiziBehaviour::ctor();
    items = objrt::New<Strings>();
    padding = Vector2(4.0f, 4.0f);
    textScale = 1.0f;
    textColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    backgroundColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    highlightColor = Color(152.0f / 255.0f, 1.0f, 0.2f, 1.0f);
    isAnimated = true;
    // The default name of the method called on eventReceiver. An empty name turns that message off
    // but leaves the delegate working.
    functionName = String::NewUtf8("OnSelectionChange");
    mLabelList = objrt::New<Labels>();
}

void UIPopupList::set_selection(Ref<String> value)
{
    // Choosing the text already held is silent: no label update, delegate call or message. This
    // also ends the recursion if a handler sets the same value again.
    if (SameText(mSelectedItem, value))
        return;
    // Stored before anyone is told, so a handler that reads the selection already gets the new
    // value.
    mSelectedItem = value;
    // Only the label shows translated text. The delegate and the receiver get the raw item, so
    // they can compare it with the entries of items in any language.
    if (Alive(textLabel))
        textLabel->set_text(isLocalized ? Localization::Localize(value) : value);
    // Lets a handler find out which list is calling it. It is set only around the two
    // notifications and is null again afterwards.
    S().current = this;
    if (onSelectionChange)
        onSelectionChange->Invoke(value);
    if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(functionName) && VE::Application::get_isPlaying())
        eventReceiver->SendMessage(functionName, value, VE::SendMessageOptions::DontRequireReceiver);
    S().current = nullptr;
}

// True when this list may act on keys: either there is no UIButtonKeys on the object, or it is
// disabled. The state lives in that component and not in a field here.
bool UIPopupList::get_handleEvents()
{
    Ref<UIButtonKeys> keys = GetComponent<UIButtonKeys>();
    return !Alive(keys) || !keys->get_enabled();
}

// Works in reverse on UIButtonKeys: true disables it so the list gets the keys, false enables it
// again. Without that component the call has no effect, and get_handleEvents stays true.
void UIPopupList::set_handleEvents(bool value)
{
    Ref<UIButtonKeys> keys = GetComponent<UIButtonKeys>();
    if (Alive(keys))
        keys->set_enabled(!value);
}

void UIPopupList::Start()
{
    if (objrt::text::IsNullOrEmpty(mSelectedItem))
    {
        // With no stored choice the first item becomes the selection and is announced like any
        // other. An empty list leaves the selection as it is.
        if (items->get_Count() > 0)
            set_selection(items->get_Item(0));
    }
    else
    {
        // The stored choice must be cleared before it is set again; otherwise set_selection would
        // see the same text and return without updating the label or telling anyone.
        Ref<String> preset = mSelectedItem;
        mSelectedItem = nullptr;
        set_selection(preset);
    }
}

// Translates the current choice again after a language change. The selection itself does not
// change, so no one is notified, and the rows of an open list are not rewritten here.
void UIPopupList::OnLocalize(Ref<Localization> loc)
{
    if (isLocalized && Alive(textLabel) && loc)
        textLabel->set_text(loc->Get(mSelectedItem));
}

void UIPopupList::Highlight(Ref<UILabel> lbl, bool instant)
{
    if (!Alive(mHighlight))
        return;
    // A row that is still sliding into place is ignored, because the target below is taken from
    // its current position and would be out of date a moment later. mHighlightedLabel then keeps
    // its earlier value.
    Ref<TweenPosition> tp = lbl->GetComponent<TweenPosition>();
    if (Alive(tp) && tp->get_enabled())
        return;
    mHighlightedLabel = lbl;
    Ref<UIAtlas::Sprite> sp = mHighlight->GetAtlasSprite();
    if (!sp)
        return;
    // The gap between the sprite's outer and inner rectangles is its border. Moving the highlight
    // left and up by that border plus a fixed margin makes it frame the text: with borders of 4
    // and 5, it sits 39 left of the label and 15 above it.
    const float offsetX = sp->inner.get_xMin() - sp->outer.get_xMin();
    const float offsetY = sp->inner.get_yMin() - sp->outer.get_yMin();
    const Vector3 pos = lbl->get_cachedTransform()->get_localPosition() + Vector3(-(offsetX + 35.0f), offsetY + 10.0f, -2.0f);
    if (instant || !isAnimated)
        mHighlight->get_cachedTransform()->set_localPosition(pos);
    else
        EaseOut(TweenPosition::Begin(mHighlight->get_gameObject(), 0.1f, pos));
}

// Commits a row as the choice. The selection is set even if Highlight returned early, and the list
// is not closed here; that is left to OnSelect.
void UIPopupList::Select(Ref<UILabel> lbl, bool instant)
{
    Highlight(lbl, instant);
    Ref<UIEventListener> listener = lbl->get_gameObject()->GetComponent<UIEventListener>();
    set_selection(listener ? listener->parameter.As<String>() : Ref<String>(nullptr));
    // The UIButtonSound components on the control serve only as a switch: each one with the
    // OnClick trigger plays the common click sound once, whatever sound it holds itself.
    Ref<objrt::Array<Ref<UIButtonSound>>> sounds = GetComponents<UIButtonSound>();
    for (int32_t i = 0; i < sounds->Length(); ++i)
        if ((*sounds)[i]->trigger == UIButtonSound::Trigger::OnClick)
            UlviBase::Service::Get<MorvaSoundService>()->playUISound(Sound::S().ButtonClick, SoundOpt::None, true,
                                                                     1.0f, 1.0f, 128);
}

// Moves the highlight without changing the selection. Leaving a row does nothing, so the highlight
// stays there as the starting point for the arrow keys.
void UIPopupList::OnItemHover(Ref<GameObject> go, bool isOver)
{
    if (isOver)
        Highlight(go->GetComponent<UILabel>(), false);
}

void UIPopupList::OnItemPress(Ref<GameObject> go, bool isPressed)
{
    if (isPressed)
        Select(go->GetComponent<UILabel>(), true);
}

void UIPopupList::OnItemScroll(Ref<GameObject> go, float)
{
    OnItemHover(go, true);
}

void UIPopupList::OnKey(VE::KeyCode key)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !get_handleEvents())
        return;
    // This is -1 when no row of the present list is highlighted. Down then selects row 0 and Up
    // does nothing. At either end the keys stop rather than wrap, and with a closed list the label
    // list is empty, so neither arrow selects anything.
    const int32_t index = mLabelList->IndexOf(mHighlightedLabel);
    if (key == Keys::Escape)
        OnSelect(false);
    else if (key == Keys::DownArrow)
    {
        if (index + 1 < mLabelList->get_Count())
            Select(mLabelList->get_Item(index + 1), false);
    }
    else if (key == Keys::UpArrow)
    {
        if (index > 0)
            Select(mLabelList->get_Item(index - 1), false);
    }
}

// Only losing the selection matters here: it closes the list if one is open. OnKey and OnClick
// also call this with false to close it.
void UIPopupList::OnSelect(bool isSelected)
{
    if (isSelected || !Alive(mChild))
        return;
    mLabelList->Clear();
    // Gives the keys back to UIButtonKeys at once, without waiting for the fade.
    set_handleEvents(false);
    if (isAnimated)
    {
        Ref<objrt::Array<Ref<UIWidget>>> widgets = mChild->GetComponentsInChildren<UIWidget>();
        for (int32_t i = 0; i < widgets->Length(); ++i)
        {
            Ref<UIWidget> w = (*widgets)[i];
            Color c = w->get_color();
            c.a = 0.0f;
            EaseOut(TweenColor::Begin(w->get_gameObject(), animSpeed, c));
        }
        // Without this, the fading rows could still take hovers and presses and change the
        // selection after the list was closed.
        Ref<objrt::Array<Ref<VE::Collider>>> cols = mChild->GetComponentsInChildren<VE::Collider>();
        for (int32_t i = 0; i < cols->Length(); ++i)
            (*cols)[i]->set_enabled(false);
        // The delay equals the fade time, so the object goes when its widgets have reached zero
        // alpha.
        UpdateManager::AddDestroy(mChild, animSpeed);
    }
    else
        WidgetTools::Destroy(mChild);
    // Cleared even though the object may still be fading: a click in that time finds no child and
    // builds a new list instead of closing the old one again.
    mSeperator = nullptr;
    mChild = nullptr;
    mBackground = nullptr;
    mHighlight = nullptr;
}

// Takes the widget's present colour as the goal, so the final colour must be set before this call.
// The fade starts from the same colour with zero alpha.
void UIPopupList::AnimateColor(Ref<UIWidget> widget)
{
    const Color c = widget->get_color();
    widget->set_color(Color(c.r, c.g, c.b, 0.0f));
    EaseOut(TweenColor::Begin(widget->get_gameObject(), animSpeed, c));
}

// Slides a widget to where it already stands, so layout must be finished first. It starts from the
// bottom row's height if the list opens upward, or from zero if it opens downward; x and z do not
// change.
void UIPopupList::AnimatePosition(Ref<UIWidget> widget, bool placeAbove, float bottom)
{
    Ref<VE::Transform> t = widget->get_cachedTransform();
    const Vector3 target = t->get_localPosition();
    t->set_localPosition(placeAbove ? Vector3(target.x, bottom, target.z) : Vector3(target.x, 0.0f, target.z));
    EaseOut(TweenPosition::Begin(widget->get_gameObject(), animSpeed, target));
}

// Grows the background from the height of one line to its full height. With font size 20, text
// scale 1 and a border of 6, it starts at 20 + 12 = 32. mBgBorder must already be set by OnClick.
void UIPopupList::AnimateScale(Ref<UIWidget> widget, bool placeAbove, float)
{
    Ref<VE::Transform> t = widget->get_cachedTransform();
    const Vector3 target = t->get_localScale();
    const float minSize = static_cast<float>(font->get_size()) * textScale + mBgBorder * 2.0f;
    t->set_localScale(Vector3(target.x, minSize, target.z));
    EaseOut(TweenScale::Begin(widget->get_gameObject(), animSpeed, target));
    if (placeAbove)
    {
        // The background hangs from its top edge, so growing upward also needs a move to hold the
        // bottom edge still. With a top at 6, full height 200 and starting height 32, it starts at
        // 6 - 200 + 32 = -162; the bottom is at -194 at both ends of the move.
        const Vector3 pos = t->get_localPosition();
        t->set_localPosition(Vector3(pos.x, pos.y - target.y + minSize, pos.z));
        EaseOut(TweenPosition::Begin(widget->get_gameObject(), animSpeed, pos));
    }
}

void UIPopupList::Animate(Ref<UIWidget> widget, bool placeAbove, float bottom)
{
    AnimateColor(widget);
    AnimatePosition(widget, placeAbove, bottom);
}

void UIPopupList::OnClick()
{
    // A click on an open list closes it. Without an atlas, a font or an item count from 1 to
    // kMaxItems nothing is built, and OnSelect returns at once as there is no child.
    if (Alive(mChild) || !Alive(atlas) || !Alive(font) || items->get_Count() == 0 ||
        items->get_Count() > kMaxItems)
    {
        OnSelect(false);
        return;
    }
    mLabelList->Clear();
    // Takes the arrow keys away from UIButtonKeys while the list is open.
    set_handleEvents(true);
    Ref<VE::Transform> myTrans = get_transform();
    if (!Alive(mPanel))
        mPanel = UIPanel::Find(myTrans, true);
    // Measured relative to the parent because the list becomes a sibling of this control, so these
    // bounds can serve directly as its local position. The list starts at the lower left corner
    // and its rows run downward, with y falling below zero.
    const VE::Bounds bounds = WidgetMath::CalculateRelativeWidgetBounds(myTrans->get_parent(), myTrans);
    mChild = objrt::New<GameObject>(String::NewUtf8("Drop-down List"));
    mChild->set_layer(get_gameObject()->get_layer());
    Ref<VE::Transform> t = mChild->get_transform();
    t->set_parent(myTrans->get_parent());
    t->set_localPosition(bounds.get_min());
    t->set_localRotation(VE::Quaternion::get_identity());
    t->set_localScale(Vector3::get_one());

    mBackground = WidgetTools::AddSprite(mChild, atlas, backgroundSprite);
    mBackground->set_pivot(UIWidget::Pivot::TopLeft);
    mBackground->set_depth(WidgetTools::CalculateNextDepth(mPanel->get_gameObject()));
    mBackground->set_color(backgroundColor);
    // The border is used for the layout here and kept in mBgBorder for AnimateScale. The
    // background is raised by its top border, so that border lies above the zero line of the rows.
    const Vector4 bgPadding = mBackground->get_border();
    mBgBorder = bgPadding.y;
    mBackground->get_cachedTransform()->set_localPosition(Vector3(0.0f, bgPadding.y, 0.0f));

    mHighlight = WidgetTools::AddSprite(mChild, atlas, highlightSprite);
    mHighlight->set_pivot(UIWidget::Pivot::TopLeft);
    mHighlight->set_color(highlightColor);
    Ref<UIAtlas::Sprite> hlsp = mHighlight->GetAtlasSprite();
    if (!hlsp)
        return;
    const float hlspHeight = hlsp->inner.get_yMin() - hlsp->outer.get_yMin();
    const float hlspLeft = hlsp->inner.get_xMin() - hlsp->outer.get_xMin();

    // Height of one text line before and after textScale. From here y is the running layout
    // position and x the widest row so far.
    const float pixelScale = static_cast<float>(font->get_size()) * font->get_pixelSize();
    const float fontScale = pixelScale * textScale;
    float x = 0.0f;
    float y = -padding.y;
    Ref<Labels> labels = objrt::New<Labels>();
    // Each label and separator goes above everything already in the list: the next
    // depth is kept here rather than found again by walking the list for each one.
    int32_t nextDepth = WidgetTools::CalculateNextDepth(mChild);
    // Every row calls back the same two methods of the list: one delegate each, shared
    // (a delegate never changes; adding to a listener's makes a new one).
    Ref<UIEventListener::BoolDelegate> onHover =
        objrt::NewDelegate<UIEventListener::BoolDelegate>(this, &UIPopupList::OnItemHover);
    Ref<UIEventListener::BoolDelegate> onPress =
        objrt::NewDelegate<UIEventListener::BoolDelegate>(this, &UIPopupList::OnItemPress);
    for (int32_t i = 0, max = items->get_Count(); i < max; ++i)
    {
        Ref<String> s = items->get_Item(i);
        Ref<UILabel> lbl = WidgetTools::AddWidget<UILabel>(mChild, nextDepth++);
        lbl->set_pivot(UIWidget::Pivot::TopLeft);
        lbl->set_font(font);
        if (i > 0)
        {
            mSeperator = WidgetTools::AddSprite(mChild, atlas, seperatorSprite, nextDepth++);
            mSeperator->set_pivot(UIWidget::Pivot::TopLeft);
            mSeperator->get_cachedTransform()->set_localPosition(Vector3(5.0f, y + 40.0f, 0.0f));
            mSeperator->get_cachedTransform()->set_localScale(Vector3(490.0f, 4.0f, 1.0f));
            if (!mSeperator->GetAtlasSprite())
                return;
        }
        lbl->set_effectColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        lbl->set_effectDistance(Vector2(2.0f, 2.0f));
        lbl->set_effectStyle(UILabel::Effect::Shadow);
        Ref<Localization> loc = Localization::S().mInstance;
        lbl->set_text(isLocalized && Alive(loc) ? loc->Get(s) : s);
        lbl->set_color(textColor);
        lbl->get_cachedTransform()->set_localPosition(Vector3(bgPadding.x + padding.x, y + 25.0f, 0.0f));
        // At the scale MakePixelPerfect gives it (the font's pixel size) before it is
        // measured: its text is laid out once, at the scale it keeps, rather than first
        // at the new widget's scale (MakePixelPerfect places by the size only a label
        // centred on an axis; this one hangs from its top left corner).
        lbl->get_cachedTransform()->set_localScale(Vector3(pixelScale, pixelScale, 1.0f));
        lbl->MakePixelPerfect();
        if (textScale != 1.0f)
        {
            const Vector3 scale = lbl->get_cachedTransform()->get_localScale();
            lbl->get_cachedTransform()->set_localScale(scale * textScale);
        }
        // The same labels go into two lists: this local one drives the sizing and animation below,
        // while mLabelList stays for the arrow keys.
        labels->Add(lbl);
        y -= fontScale;
        x = std::max(x, fontScale * lbl->get_relativeSize().x);
        Ref<UIEventListener> listener = UIEventListener::Get(lbl->get_gameObject());
        listener->onHover = onHover;
        listener->onPress = onPress;
        // Carries the raw item and not the translated text, since Select passes it on as the new
        // selection.
        listener->parameter = s;
        // Must be instant, and done before Animate, which takes the highlight's current position
        // as its goal. If several items have the same text as the selection, the last one is
        // highlighted.
        if (SameText(mSelectedItem, s))
            Highlight(lbl, true);
        Ref<VE::Transform> lt = lbl->get_cachedTransform();
        lt->set_localPosition(lt->get_localPosition() - Vector3(0.0f, 0.0f, 3.0f));
        // With a line of 32 and padding of 4, y starts at -4 and is -40 after the first of two
        // rows, so rows are 36 apart. The last row gives back 20, leaving y at -56.
        y -= i + 1 < max ? padding.y : padding.y - 20.0f;
        mLabelList->Add(lbl);
    }
    // Makes the list at least as wide as the control. For a control 300 wide with border 6 and
    // padding 4, x is at least 280 here, and adding the 20 back later gives 300.
    x = std::max(x, bounds.get_size().x - (bgPadding.x + padding.x) * 2.0f);
    // Colliders wait until all rows are measured, so that each gets the full width. They are in
    // the label's own scaled units, hence the division by fontScale: a line of 32 with padding 4
    // gives a height of 36 / 32 = 1.125, which covers the gap between rows.
    const Vector3 bcCenter(x * 0.5f / fontScale, -0.5f, 0.0f);
    const Vector3 bcSize(x / fontScale, (fontScale + padding.y) / fontScale, 1.0f);
    for (int32_t i = 0, n = labels->get_Count(); i < n; ++i)
    {
        WidgetTools::AddWidgetCollider(labels->get_Item(i), Vector2(bcCenter.x, bcCenter.y), bcSize);
    }
    x += (bgPadding.x + padding.x) * 2.0f;
    y -= bgPadding.y;
    // Continuing the two rows with a border of 6, y is now -62 and the height is 62 + 6 - 20 = 48.
    mBackground->get_cachedTransform()->set_localScale(Vector3(x, -y + bgPadding.y - 20.0f, 1.0f));
    // Wider and taller than a row by the highlight's own border on both sides plus fixed margins:
    // with a line of 32 and a border of 5, the height is 32 + 20 * 2 = 72.
    mHighlight->get_cachedTransform()->set_localScale(
        Vector3(x - bgPadding.x * 2.0f + hlspLeft * 2.0f + 10.0f, fontScale + (hlspHeight + 15.0f) * 2.0f, 1.0f));

    bool placeAbove = position == Position::Above;
    // Auto opens upward when the control is in the lower half of the view, where there is more
    // room above it. If no camera draws this layer, the list opens downward.
    if (position == Position::Auto)
    {
        Ref<UICamera> cam = UICamera::FindCameraForLayer(get_gameObject()->get_layer());
        if (Alive(cam))
            placeAbove = cam->get_cachedCamera()->WorldToViewportPoint(myTrans->get_position()).y < 0.5f;
    }
    // Runs after all positions, scales and colours are final, because the helpers read them as
    // their goals. The background is not slid with the rows: AnimateScale moves it itself when
    // needed.
    if (isAnimated)
    {
        const float bottom = y + fontScale;
        Animate(mHighlight, placeAbove, bottom);
        for (int32_t i = 0, n = labels->get_Count(); i < n; ++i)
            Animate(labels->get_Item(i), placeAbove, bottom);
        AnimateColor(mBackground);
        AnimateScale(mBackground, placeAbove, bottom);
    }
    // Lifts the whole list above the control. With the control's top at 100, y at -62 and a border
    // of 6, the list's origin goes to 156. The slides are not disturbed, as they work in the
    // list's local space.
    if (placeAbove)
        t->set_localPosition(
            Vector3(bounds.get_min().x, bounds.get_max().y - y - bgPadding.y, bounds.get_min().z));
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPopupListOnSelectionChange, "", "OnSelectionChange")
{
    c.Nested<game::UIPopupList>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UIPopupList::Position, "", "Position")
{
    c.Nested<game::UIPopupList>();
    // These values must match the enum in the header, since the names and numbers are written out
    // separately.
    c.Enum({{"Auto", 0}, {"Above", 1}, {"Below", 2}});
}

// Binds members to their runtime names. The event methods such as OnClick, OnKey and OnLocalize
// have no direct caller in this class and are reached by these names, so renaming a string breaks
// the link without a compile error.
OBJRT_REGISTER(game::UIPopupList, "", "UIPopupList")
{
    using T = game::UIPopupList;
    c.StaticField("current", &T::Statics::current, Public);
    c.Field("atlas", &T::atlas, Public);
    c.Field("font", &T::font, Public);
    c.Field("textLabel", &T::textLabel, Public);
    c.Field("backgroundSprite", &T::backgroundSprite, Public);
    c.Field("highlightSprite", &T::highlightSprite, Public);
    c.Field("seperatorSprite", &T::seperatorSprite, Public);
    c.Field("position", &T::position, Public);
    c.Field("items", &T::items, Public);
    c.Field("padding", &T::padding, Public);
    c.Field("textScale", &T::textScale, Public);
    c.Field("textColor", &T::textColor, Public);
    c.Field("backgroundColor", &T::backgroundColor, Public);
    c.Field("highlightColor", &T::highlightColor, Public);
    c.Field("isAnimated", &T::isAnimated, Public);
    c.Field("isLocalized", &T::isLocalized, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("functionName", &T::functionName, Public);
    c.Field("onSelectionChange", &T::onSelectionChange, Public | NotSerialized);
    // The one private field not marked NotSerialized: a choice saved with the object comes back
    // through it, and Start then announces it. The other private fields belong to an open list or
    // are found again at run time.
    c.Field("mSelectedItem", &T::mSelectedItem, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Field("mChild", &T::mChild, Private | NotSerialized);
    c.Field("mBackground", &T::mBackground, Private | NotSerialized);
    c.Field("mHighlight", &T::mHighlight, Private | NotSerialized);
    c.Field("mHighlightedLabel", &T::mHighlightedLabel, Private | NotSerialized);
    c.Field("mLabelList", &T::mLabelList, Private | NotSerialized);
    c.Field("mBgBorder", &T::mBgBorder, Private | NotSerialized);
    c.Field("mSeperator", &T::mSeperator, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnLocalize", &T::OnLocalize, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnKey", &T::OnKey, Private);
    c.Method("OnItemHover", &T::OnItemHover, Private);
    c.Method("OnItemPress", &T::OnItemPress, Private);
    c.Method("OnItemScroll", &T::OnItemScroll, Private);
    c.Method("Highlight", &T::Highlight, Private);
    c.Method("Select", &T::Select, Private);
    c.Method("AnimateColor", &T::AnimateColor, Private);
    c.Method("AnimatePosition", &T::AnimatePosition, Private);
    c.Method("AnimateScale", &T::AnimateScale, Private);
    c.Method("Animate", &T::Animate, Private);
}
