/*
 * Carries a tooltip text from a static call to the screen. ShowText hands it to the instance that
 * Awake registered, and SetText turns it into a target of 0 or 1, a background size and a
 * position. Update then moves mCurrent towards that target and derives alpha, scale and offset
 * from it. mPos and mSize carry the layout from SetText to Update, and the widgets gathered in
 * Start are the ones that fade.
 */
#include "game/widgets/UITooltip.h"

#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <cmath>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Mathf;

void UITooltip::ctor()
{
    appearSpeed = 10.0f;
    scalingTransitions = true;
    VE::RiziBehaviour::ctor();
}

void UITooltip::ShowText(Ref<String> tooltipText)
{
    if (VE::Object::op_Implicit(S().mInstance))
        S().mInstance->SetText(tooltipText);
}

void UITooltip::OnDestroy()
{
    // Another tooltip's Awake may have taken the slot since, and its registration must survive the
    // end of this one.
    if (S().mInstance.Raw() == this)
        S().mInstance = nullptr;
}

Ref<VE::Transform> UITooltip::CachedTransform()
{
    // A text may arrive before Start has cached the transform.
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

void UITooltip::Start()
{
    mTrans = get_transform();
    // The list is taken once, so widgets added below the tooltip later do not fade with it.
    mWidgets = GetComponentsInChildren<UIWidget>();
    mPos = mTrans->get_localPosition();
    mSize = mTrans->get_localScale();
    if (!VE::Object::op_Implicit(uiCamera))
        uiCamera = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
    SetAlpha(0.0f);
}

void UITooltip::Update()
{
    if (mCurrent == mTarget)
        return;
    // At speed 10 a 0.02 s frame closes a fifth of the remaining gap. The steps shrink with the
    // gap, so the snap below is what ends the fade and lets the early return take over.
    mCurrent = Mathf::Lerp(mCurrent, mTarget, VE::Time::get_deltaTime() * appearSpeed);
    if (Mathf::Abs(mCurrent - mTarget) < 0.001f)
        mCurrent = mTarget;
    // Squaring keeps the window faint for longer: halfway in, alpha is 0.25.
    SetAlpha(mCurrent * mCurrent);
    if (scalingTransitions)
    {
        // Pairs with the scale below, which falls from 1.5 to 1. A window 200 wide starts 50 to
        // the left and 300 wide, so it shrinks about its centre.
        const Vector3 offset(mPos.x - mSize.x * 0.25f, mPos.y + mSize.y * 0.25f, mPos.z - mSize.z * 0.25f);
        Ref<VE::Transform> t = CachedTransform();
        t->set_localPosition(Vector3::Lerp(offset, mPos, mCurrent));
        t->set_localScale(Vector3::get_one() * (1.5f - 0.5f * mCurrent));
    }
}

void UITooltip::SetAlpha(float alpha)
{
    if (!mWidgets)
        return;
    for (int32_t i = 0, n = mWidgets->Length(); i < n; ++i)
    {
        Ref<UIWidget> w = (*mWidgets)[i];
        if (!VE::Object::op_Implicit(w))
            continue;
        VE::Color c = w->get_color();
        c.a = alpha;
        w->set_color(c);
    }
}

void UITooltip::SetText(Ref<String> tooltipText)
{
    if (!VE::Object::op_Implicit(text) || objrt::text::IsNullOrEmpty(tooltipText))
    {
        // Only the target changes; label, place and size stay, so the old text fades out where it
        // was.
        mTarget = 0.0f;
        return;
    }
    mTarget = 1.0f;
    text->set_text(tooltipText);
    mPos = VE::Input::get_mousePosition();

    if (VE::Object::op_Implicit(background))
    {
        Ref<VE::Transform> textTrans = text->get_transform();
        const Vector3 offset = textTrans->get_localPosition();
        const Vector3 scale = textTrans->get_localScale();
        const VE::Vector2 rel = text->get_relativeSize();
        mSize = Vector3(rel.x * scale.x, rel.y * scale.y, 1.0f);
        const VE::Vector4 border = background->get_border();
        // Makes the margin equal the label's inset on both sides: text 100 wide, inset 12 and
        // borders of 10 give 100 + 20 + 4 = 124.
        mSize.x += border.x + border.z + (offset.x - border.x) * 2.0f;
        // The label hangs below the top edge, so its y offset is negative and is negated first.
        mSize.y += border.y + border.w + (-offset.y - border.y) * 2.0f;
        mSize.z = 1.0f;
        background->get_transform()->set_localScale(mSize);
    }

    const float width = static_cast<float>(VE::Screen::get_width());
    const float height = static_cast<float>(VE::Screen::get_height());
    Ref<VE::Transform> t = CachedTransform();
    if (VE::Object::op_Implicit(uiCamera))
    {
        mPos.x = Mathf::Clamp01(mPos.x / width);
        mPos.y = Mathf::Clamp01(mPos.y / height);
        // The camera's half height in the units of the tooltip's parent (a tooltip at
        // the scene's root counts in world units).
        Ref<VE::Transform> parent = t->get_parent();
        const float parentScale = VE::Object::op_Implicit(parent) ? parent->get_lossyScale().y : 1.0f;
        const float activeSize = uiCamera->get_orthographicSize() / parentScale;
        // Pixels per tooltip unit: a height of 600 and an activeSize of 300 give 1, and a window
        // 200 wide on an 800 wide screen then takes 0.25 of it, so x stops at 0.75.
        const float ratio = height * 0.5f / activeSize;
        const VE::Vector2 max(ratio * mSize.x / width, ratio * mSize.y / height);
        mPos.x = Mathf::Min(mPos.x, 1.0f - max.x);
        mPos.y = Mathf::Max(mPos.y, max.y);
        t->set_position(uiCamera->ViewportToWorldPoint(mPos));
        // Read back in local units, because Update writes mPos as a local position; rounding keeps
        // it on whole units.
        mPos = t->get_localPosition();
        mPos.x = std::round(mPos.x);
        mPos.y = std::round(mPos.y);
        t->set_localPosition(mPos);
    }
    else
    {
        if (mPos.x + mSize.x > width)
            mPos.x = width - mSize.x;
        if (mPos.y - mSize.y < 0.0f)
            mPos.y = mSize.y;
        // Moves the origin from the screen's corner to its centre.
        mPos.x -= width * 0.5f;
        mPos.y -= height * 0.5f;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UITooltip, "", "UITooltip")
{
    using T = game::UITooltip;
    c.StaticField("mInstance", &T::Statics::mInstance, Family);
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("text", &T::text, Public);
    c.Field("background", &T::background, Public);
    c.Field("appearSpeed", &T::appearSpeed, Public);
    c.Field("scalingTransitions", &T::scalingTransitions, Public);
    c.Field("mTrans", &T::mTrans, Family | NotSerialized);
    c.Field("mTarget", &T::mTarget, Family | NotSerialized);
    c.Field("mCurrent", &T::mCurrent, Family | NotSerialized);
    c.Field("mPos", &T::mPos, Family | NotSerialized);
    c.Field("mSize", &T::mSize, Family | NotSerialized);
    c.Field("mWidgets", &T::mWidgets, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("ShowText", &T::ShowText, Public | Static);
    c.Method("Awake", &T::Awake, Family);
    c.Method("OnDestroy", &T::OnDestroy, Family);
    c.Method("Start", &T::Start, Family);
    c.Method("Update", &T::Update, Family);
    c.Method("SetAlpha", &T::SetAlpha, Private);
    c.Method("SetText", &T::SetText, Private);
}
