#pragma once
// A check over a built screen as the player sees it: every shown text (an active label with
// text, the part of it its clipping panel lets through) lies on the screen of the screen's
// UI root and over no button other than its own (a collider that sends a tap), in view
// points. Header-only, for the game's screen tests.
#include "api/Physics.h"
#include "game/base/Alive.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/WidgetMath.h"

#include <algorithm>
#include <string>
#include <vector>

namespace screen_check
{
using game::Alive;
// A rectangle of view points (x right, y down), as the 568 x 320 view gives them.
struct Rect
{
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    Rect Intersect(const Rect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    bool Overlaps(const Rect& o) const { return !Intersect(o).Empty(); }
    std::string Text() const
    {
        auto n = [](float v) { return std::to_string(static_cast<int>(v + (v < 0 ? -0.5f : 0.5f))); };
        return "(" + n(left) + ", " + n(top) + ")-(" + n(right) + ", " + n(bottom) + ")";
    }
};

// The screen's frame: its UI root, whose manual height fills the 320-point view.
struct Frame
{
    objrt::Ref<VantaEngine::Transform> root;
    float pointsPerUnit = 1.0f;
};

inline Frame FrameOf(const objrt::Ref<VantaEngine::GameObject>& screen)
{
    objrt::Ref<game::UIRoot> root = screen->GetComponentInChildren<game::UIRoot>();
    Frame frame;
    frame.root = Alive(root) ? root->get_transform() : screen->get_transform();
    if (Alive(root) && root->manualHeight > 0)
        frame.pointsPerUnit = 320.0f / static_cast<float>(root->manualHeight);
    return frame;
}

// World bounds as view points (origin top left, centred on the root).
inline Rect ToView(const Frame& frame, VantaEngine::Vector3 min, VantaEngine::Vector3 max)
{
    VantaEngine::Vector3 a = frame.root->InverseTransformPoint(min);
    VantaEngine::Vector3 b = frame.root->InverseTransformPoint(max);
    const float k = frame.pointsPerUnit;
    return {284.0f + std::min(a.x, b.x) * k, 160.0f - std::max(a.y, b.y) * k, 284.0f + std::max(a.x, b.x) * k,
            160.0f - std::min(a.y, b.y) * k};
}

// The part of the view a clipping panel over the transform lets through (the whole view
// when none clips).
inline Rect ClipOf(const Frame& frame, objrt::Ref<VantaEngine::Transform> t)
{
    Rect clip{-1e9f, -1e9f, 1e9f, 1e9f};
    for (; t; t = t->get_parent())
    {
        objrt::Ref<game::UIPanel> panel = t->get_gameObject()->GetComponent<game::UIPanel>();
        if (!Alive(panel) || panel->get_clipping() == game::UIPanel::Clipping::None)
            continue;
        const VantaEngine::Vector4 r = panel->get_clipRange();
        VantaEngine::Vector3 lo = t->TransformPoint(VantaEngine::Vector3(r.x - r.z / 2, r.y - r.w / 2, 0));
        VantaEngine::Vector3 hi = t->TransformPoint(VantaEngine::Vector3(r.x + r.z / 2, r.y + r.w / 2, 0));
        clip = clip.Intersect(ToView(frame, lo, hi));
    }
    return clip;
}

inline bool IsUnder(objrt::Ref<VantaEngine::Transform> t, const objrt::Ref<VantaEngine::Transform>& ancestor)
{
    for (; t; t = t->get_parent())
        if (t.Raw() == ancestor.Raw())
            return true;
    return false;
}

struct Shown
{
    std::string name, text;
    Rect rect;
    objrt::Ref<VantaEngine::Transform> at; // a live object of the screen
};

// The texts shown under the root: their visible parts in view points.
inline std::vector<Shown> ShownTexts(const objrt::Ref<VantaEngine::GameObject>& root,
                                     const Frame& frame)
{
    std::vector<Shown> shown;
    auto labels = root->GetComponentsInChildren<game::UILabel>();
    for (int32_t i = 0; labels && i < labels->Length(); ++i)
    {
        objrt::Ref<game::UILabel> label = (*labels)[i];
        if (!Alive(label) || !label->get_enabled() || !label->get_gameObject()->get_activeInHierarchy() ||
            !label->get_text() || label->get_text()->Length() == 0)
            continue;
        VantaEngine::Bounds b = game::WidgetMath::CalculateAbsoluteWidgetBounds(label->get_transform());
        Rect rect = ToView(frame, b.get_min(), b.get_max()).Intersect(ClipOf(frame, label->get_transform()));
        if (!rect.Empty())
            shown.push_back({objrt::ToUtf8(label->get_gameObject()->get_name()), objrt::ToUtf8(label->get_text()), rect,
                             label->get_transform()});
    }
    return shown;
}

// What is wrong with the screen: a text off the view, or over a button that is not its own.
inline std::vector<std::string> Faults(const objrt::Ref<VantaEngine::GameObject>& root)
{
    const Frame frame = FrameOf(root);
    std::vector<std::string> faults;
    const Rect view{0, 0, 568, 320};
    struct Button
    {
        std::string name;
        objrt::Ref<VantaEngine::Transform> at;
        Rect rect;
    };
    std::vector<Button> buttons;
    auto actions = root->GetComponentsInChildren<game::UIButtonAction>();
    for (int32_t i = 0; actions && i < actions->Length(); ++i)
    {
        objrt::Ref<game::UIButtonAction> action = (*actions)[i];
        if (!Alive(action) || !action->get_gameObject()->get_activeInHierarchy())
            continue;
        objrt::Ref<VantaEngine::BoxCollider> box = action->get_gameObject()->GetComponent<VantaEngine::BoxCollider>();
        if (!Alive(box) || !box->get_enabled())
            continue;
        VantaEngine::Bounds b = box->get_bounds();
        buttons.push_back({objrt::ToUtf8(action->get_gameObject()->get_name()), action->get_transform(),
                           ToView(frame, b.get_min(), b.get_max())});
    }
    for (const Shown& text : ShownTexts(root, frame))
    {
        const std::string what = "\"" + text.text.substr(0, 40) + "\" (" + text.name + ") at " + text.rect.Text();
        const float slack = 0.5f;
        if (text.rect.left < view.left - slack || text.rect.top < view.top - slack ||
            text.rect.right > view.right + slack || text.rect.bottom > view.bottom + slack)
            faults.push_back(what + " runs off the screen");
        for (const Button& button : buttons)
        {
            const bool own = IsUnder(text.at, button.at);
            if (!own && text.rect.Overlaps(button.rect))
                faults.push_back(what + " runs over the button " + button.name + " at " + button.rect.Text());
        }
    }
    return faults;
}
}
