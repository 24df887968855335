#include "game/ui/ScreenReport.h"

#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MXList.h"
#include "game/ui/UIButtonAction.h"
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/BaseUIList.h"
#include "game/ui/lists/DList.h"
#include "game/ui/lists/DialDraggablePanel.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/UIObjectList.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIDrawCall.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UIWidget.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dSpriteCollectionData.h"
#include "objrt/coro.h"
#include "objrt/gc.h"
#include "objrt/rooted.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
std::string Utf8(const Ref<System::String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A label's text on one line: line breaks and tabs as spaces, quotes as apostrophes,
// inline colour codes ("[ff0000]", "[-]") dropped, cut to the report's limit.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '[')
        {
            const size_t end = text.find(']', i);
            const std::string code = end == std::string::npos ? std::string() : text.substr(i + 1, end - i - 1);
            const bool colour =
                code == "-" || (code.size() == 6 &&
                                std::all_of(code.begin(), code.end(),
                                            [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; }));
            if (colour)
            {
                i = end;
                continue;
            }
        }
        out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c == '"' ? '\'' : c;
    }
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > ScreenReport::kMaxTextBytes)
    {
        size_t cut = ScreenReport::kMaxTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out = out.substr(0, cut) + "...";
    }
    return out;
}

// Whether a draggable panel sits on the object or above it.
bool Scrolls(Ref<VE::Transform> at)
{
    for (; Alive(at); at = at->get_parent())
    {
        Ref<VE::GameObject> go = at->get_gameObject();
        if (Alive(go->GetComponent<UIDraggablePanel>()) || Alive(go->GetComponent<MXDraggablePanel>()) ||
            Alive(go->GetComponent<DraggablePanel>()) || Alive(go->GetComponent<DialDraggablePanel>()))
            return true;
    }
    return false;
}

// Whether the point is inside every clipping panel above the object and inside the
// view of the camera that draws the object's layer.
bool Shown(Ref<VE::Transform> at, VE::Vector3 point)
{
    for (Ref<VE::Transform> up = at; Alive(up); up = up->get_parent())
        if (Ref<UIPanel> panel = up->get_gameObject()->GetComponent<UIPanel>();
            Alive(panel) && panel->get_clipping() != UIPanel::Clipping::None && !panel->IsVisible(point))
            return false;
    Ref<UICamera> events = UICamera::FindCameraForLayer(at->get_gameObject()->get_layer());
    Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
    if (!Alive(camera))
        return true;
    const VE::Vector3 view = camera->WorldToViewportPoint(point);
    return view.x >= 0.0f && view.x <= 1.0f && view.y >= 0.0f && view.y <= 1.0f;
}

template <class T>
void AddAll(Ref<VE::GameObject> root, objrt::RootedVector<Ref<VE::Transform>>& rows, std::set<void*>& seen)
{
    auto found = root->GetComponentsInChildren<T>(false);
    for (int32_t i = 0; found && i < found->Length(); ++i)
        if (Ref<T> item = (*found)[i]; Alive(item) && item->get_enabled())
            if (Ref<VE::Transform> t = item->get_transform(); seen.insert(t.Get()).second)
                rows.push_back(t);
}

// The direct, active children of the grids and tables under root.
template <class T>
void AddCells(Ref<VE::GameObject> root, objrt::RootedVector<Ref<VE::Transform>>& rows, std::set<void*>& seen)
{
    auto found = root->GetComponentsInChildren<T>(false);
    for (int32_t i = 0; found && i < found->Length(); ++i)
    {
        Ref<T> grid = (*found)[i];
        if (!Alive(grid) || !grid->get_enabled())
            continue;
        Ref<VE::Transform> t = grid->get_transform();
        for (int32_t k = 0; k < t->get_childCount(); ++k)
            if (Ref<VE::Transform> cell = t->GetChild(k);
                Alive(cell) && cell->get_gameObject()->get_activeInHierarchy() && seen.insert(cell.Get()).second)
                rows.push_back(cell);
    }
}

// The screens scheduled so far, in the order they opened: which layer lies under which,
// and whether a layer over a screen opened after it (a popup of its own) or before it.
struct Opened
{
    objrt::Handle<VE::GameObject> root; // weak: a closed screen is let go
    std::string name;
    uint64_t order = 0;
};

std::vector<Opened>& OpenedScreens()
{
    static std::vector<Opened>& opened = *new std::vector<Opened>();
    return opened;
}

uint64_t& OpenedCount()
{
    static uint64_t count = 0;
    return count;
}

void NoteOpened(Ref<VE::GameObject> root, const std::string& name)
{
    std::vector<Opened>& opened = OpenedScreens();
    // Screens gone since are let go first, so the list stays as long as what is open.
    opened.erase(std::remove_if(opened.begin(), opened.end(), [](const Opened& o) { return !Alive(o.root.Target()); }),
                 opened.end());
    opened.push_back({objrt::Handle<VE::GameObject>(root, objrt::gc::HandleKind::Weak), name, ++OpenedCount()});
}

// The innermost opened screen the object lies in; none for an object of no opened screen.
Ref<VE::GameObject> OpenedAbove(Ref<VE::Transform> at)
{
    for (; Alive(at); at = at->get_parent())
        for (const Opened& o : OpenedScreens())
            if (o.root.Target().Get() == at->get_gameObject().Get())
                return at->get_gameObject();
    return nullptr;
}

// When the screen whose root this is opened (0: a scene's roots, which are there first).
uint64_t OrderOf(Ref<VE::GameObject> root)
{
    for (const Opened& o : OpenedScreens())
        if (o.root.Target().Get() == root.Get())
            return o.order;
    return 0;
}

std::string NameOf(Ref<VE::GameObject> root)
{
    for (const Opened& o : OpenedScreens())
        if (o.root.Target().Get() == root.Get())
            return o.name;
    return Utf8(root->get_name());
}

Ref<VE::GameObject> RootOf(Ref<VE::Transform> at)
{
    while (Alive(at->get_parent()))
        at = at->get_parent();
    return at->get_gameObject();
}

// A name for the report's lists: the object's name, without the characters that
// delimit the lists.
std::string ListName(Ref<VE::GameObject> go)
{
    std::string name = Utf8(go->get_name());
    for (char& c : name)
        if (c == '(' || c == ')' || c == ',' || c == '"')
            c = ' ';
    return name;
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size() && i < ScreenReport::kMaxListed; ++i)
        out += (i == 0 ? "" : ", ") + names[i];
    return out;
}

// Whether the object is a button: a collider that sends its handler a message on a tap.
bool IsButton(Ref<VE::GameObject> go)
{
    Ref<VE::BoxCollider> box = go->GetComponent<VE::BoxCollider>();
    return Alive(box) && box->get_enabled() &&
           (Alive(go->GetComponent<UIButtonAction>()) || Alive(go->GetComponent<UIButtonMessage>()));
}

// Whether `inner` is `outer` or lies under it.
bool Within(Ref<VE::Transform> inner, Ref<VE::Transform> outer)
{
    for (; Alive(inner); inner = inner->get_parent())
        if (inner.Get() == outer.Get())
            return true;
    return false;
}

// Whether the label is a value ("<X>Value") beside its shown caption ("<X>Title",
// "<X>Label" or "<X>Caption", a sibling with text).
bool CaptionedValue(Ref<UILabel> label)
{
    const std::string name = Utf8(label->get_gameObject()->get_name());
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "Value") != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - 5);
    Ref<VE::Transform> parent = label->get_transform()->get_parent();
    for (int32_t k = 0; Alive(parent) && k < parent->get_childCount(); ++k)
    {
        Ref<VE::GameObject> sibling = parent->GetChild(k)->get_gameObject();
        const std::string other = Utf8(sibling->get_name());
        if (other != stem + "Title" && other != stem + "Label" && other != stem + "Caption")
            continue;
        Ref<UILabel> caption = sibling->GetComponent<UILabel>();
        if (Alive(caption) && caption->get_enabled() && sibling->get_activeInHierarchy() &&
            caption->get_finalAlpha() >= 0.01f && !OneLine(Utf8(caption->get_text())).empty())
            return true;
    }
    return false;
}

// The cells that stand for a thing (icons, currency symbols, marks, gem packs): a
// person expects a picture there, never a painted square.
bool IconCell(const std::string& sprite)
{
    auto starts = [&](const char* prefix) { return sprite.rfind(prefix, 0) == 0; };
    if (starts("icon_") || starts("sym") || starts("indicator_") || starts("map_indicator") || starts("element_") ||
        starts("btn_combo") || starts("btn_drop_down"))
        return true;
    return sprite.size() > 3 && starts("gem") && std::isdigit(static_cast<unsigned char>(sprite[3])) != 0;
}

// The shown buttons of the roots part of which lies past an edge of their camera's view
// (a pixel of slack for rounding); a backdrop as wide as the screen that catches the taps
// around a popup is no button there.
std::string DescribeOutside(const objrt::RootedVector<Ref<VE::GameObject>>& roots, const std::string& name)
{
    std::vector<std::string> outside;
    for (const Ref<VE::GameObject>& root : roots)
    {
        auto colliders = root->GetComponentsInChildren<VE::BoxCollider>(false);
        for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
        {
            Ref<VE::BoxCollider> box = (*colliders)[i];
            if (!Alive(box) || !IsButton(box->get_gameObject()))
                continue;
            const VE::Bounds area = box->get_bounds();
            // A button of a list scrolled out of its panel is hidden on purpose.
            Ref<VE::Transform> at = box->get_transform();
            bool clipped = false;
            for (Ref<VE::Transform> up = at; Alive(up) && !clipped; up = up->get_parent())
                if (Ref<UIPanel> panel = up->get_gameObject()->GetComponent<UIPanel>();
                    Alive(panel) && panel->get_clipping() != UIPanel::Clipping::None &&
                    !panel->IsVisible(area.get_center()))
                    clipped = true;
            // Nor is a row of a list that scrolls (a drag brings it in), nor a control slid out
            // of the screen on purpose (or on its way in or out).
            bool parked = Scrolls(at);
            for (Ref<VE::Transform> up = at; Alive(up) && !parked; up = up->get_parent())
                if (Ref<GUIMenuSlide> slide = up->get_gameObject()->GetComponent<GUIMenuSlide>();
                    Alive(slide) && (slide->IsSliding() || slide->IsHiding()))
                    parked = true;
            Ref<UICamera> events = UICamera::FindCameraForLayer(box->get_gameObject()->get_layer());
            Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
            if (clipped || parked || !Alive(camera))
                continue;
            const VE::Vector3 low = camera->WorldToViewportPoint(area.get_min());
            const VE::Vector3 high = camera->WorldToViewportPoint(area.get_max());
            const VE::Rect pixels = camera->get_pixelRect();
            const float slackX = pixels.get_width() > 0.0f ? 1.0f / pixels.get_width() : 0.0f;
            const float slackY = pixels.get_height() > 0.0f ? 1.0f / pixels.get_height() : 0.0f;
            const float x0 = std::min(low.x, high.x), x1 = std::max(low.x, high.x);
            const float y0 = std::min(low.y, high.y), y1 = std::max(low.y, high.y);
            const bool backdrop = x1 - x0 >= 1.0f - slackX;
            if (!backdrop && (x0 < -slackX || x1 > 1.0f + slackX || y0 < -slackY || y1 > 1.0f + slackY) &&
                outside.size() < ScreenReport::kMaxListed)
                outside.push_back(ListName(box->get_gameObject()));
        }
    }
    return "Screen " + name + " outside: (" + Listed(outside) + ")";
}

objrt::Coro SettleThenLog(Ref<VE::GameObject> root, Ref<System::String> name)
{
    for (int frame = 0; frame < ScreenReport::kSettleFrames; ++frame)
        co_yield nullptr;
    if (!Alive(root) || !root->get_activeInHierarchy())
        co_return;
    D::Log(System::String::NewUtf8(ScreenReport::Describe(root, Utf8(name))), false);
    D::Log(System::String::NewUtf8(ScreenReport::DescribeCells(Utf8(name))), false);
    D::Log(System::String::NewUtf8(ScreenReport::DescribeLook(Utf8(name))), false);
    D::Log(System::String::NewUtf8(DescribeOutside(objrt::RootedVector<Ref<VE::GameObject>>{root}, Utf8(name))), false);
}
} // namespace

namespace
{
// How far from its camera the draw call of a material in a panel lies (the distance the
// renderer orders the panel's calls by, the farthest first); none without its call.
std::optional<float> CallDistance(const Ref<UIPanel>& panel, const Ref<VE::Material>& material,
                                  const Ref<VE::Camera>& camera)
{
    if (!Alive(panel) || !material || !Alive(camera))
        return std::nullopt;
    Ref<BetterList<Ref<UIDrawCall>>> calls = panel->get_drawCalls();
    for (int32_t i = 0; calls && i < calls->size(); ++i)
        if (Ref<UIDrawCall> call = calls->get_Item(i);
            Alive(call) && call->get_material().Raw() == material.Raw() && Alive(call->mRen))
            return camera->WorldToScreenPoint(call->mRen->get_bounds().get_center()).z;
    return std::nullopt;
}

// A picture a person does not see: a widget of its panel meant to lie under it (a lower
// depth) covers its middle and is drawn by a call of another material that the renderer
// draws after the picture's or at its same distance (a panel's calls are ordered by
// their distance from the camera, not by the widgets' depths).
bool Buried(const Ref<UITexture>& picture, const Ref<VE::GameObject>& root)
{
    Ref<UIPanel> panel = picture->get_panel();
    Ref<UICamera> events = UICamera::FindCameraForLayer(picture->get_gameObject()->get_layer());
    Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
    const std::optional<float> own = CallDistance(panel, picture->get_material(), camera);
    if (!own)
        return false;
    const VE::Vector3 middle = WidgetMath::CalculateAbsoluteWidgetBounds(picture->get_transform()).get_center();
    auto widgets = root->GetComponentsInChildren<UIWidget>(false);
    for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
    {
        Ref<UIWidget> widget = (*widgets)[i];
        if (!Alive(widget) || widget.Raw() == picture.Raw() || !widget->get_enabled() ||
            widget->get_finalAlpha() < 0.01f || widget->get_depth() >= picture->get_depth() ||
            widget->get_panel().Raw() != panel.Raw() || widget->get_material().Raw() == picture->get_material().Raw())
            continue;
        const VE::Bounds drawn = WidgetMath::CalculateAbsoluteWidgetBounds(widget->get_transform());
        if (middle.x <= drawn.get_min().x || middle.x >= drawn.get_max().x || middle.y <= drawn.get_min().y ||
            middle.y >= drawn.get_max().y)
            continue;
        if (const std::optional<float> over = CallDistance(panel, widget->get_material(), camera);
            over && *over <= *own + 1e-4f)
            return true;
    }
    return false;
}

std::string DescribeRoots(const objrt::RootedVector<Ref<VE::GameObject>>& roots, const std::string& name)
{
    std::string line = "Screen " + name + ":";
    // The shown labels, in the screen's order, each text once.
    std::vector<std::string> texts;
    std::set<std::string> listed;
    std::string title;
    std::string firstText;
    objrt::RootedVector<Ref<VE::Transform>> rows;
    std::set<void*> seen;
    int shownPictures = 0;
    int emptyPictures = 0;
    std::vector<std::string> blank, icons, wideTexts, covered, under;
    for (const Ref<VE::GameObject>& root : roots)
    {
        auto labels = root->GetComponentsInChildren<UILabel>(false);
        for (int32_t i = 0; labels && i < labels->Length(); ++i)
        {
            Ref<UILabel> label = (*labels)[i];
            if (!Alive(label) || !label->get_enabled() || label->get_finalAlpha() < 0.01f)
                continue;
            const std::string text = OneLine(Utf8(label->get_text()));
            if (text.empty())
                continue;
            if (firstText.empty())
                firstText = text;
            if (title.empty() && Lower(Utf8(label->get_gameObject()->get_name())).find("title") != std::string::npos)
                title = text;
            if (texts.size() < ScreenReport::kMaxTexts && listed.insert(text).second)
                texts.push_back(text);
        }
        // The pictures: the shown textured widgets, and how many of them have no texture.
        auto pictures = root->GetComponentsInChildren<UITexture>(false);
        for (int32_t i = 0; pictures && i < pictures->Length(); ++i)
            if (Ref<UITexture> picture = (*pictures)[i];
                Alive(picture) && picture->get_enabled() && picture->get_finalAlpha() >= 0.01f)
            {
                ++shownPictures;
                // A picture drawn under its own placeholder is as empty as one with no texture.
                emptyPictures += Alive(picture->get_mainTexture()) && !Buried(picture, root) ? 0 : 1;
            }
        // The values left blank: a shown label "<X>Value" with no text beside its shown
        // caption "<X>Title", "<X>Label" or "<X>Caption" (a row's title over nothing).
        for (int32_t i = 0; labels && i < labels->Length(); ++i)
            if (Ref<UILabel> label = (*labels)[i]; Alive(label) && label->get_enabled() &&
                                                   label->get_finalAlpha() >= 0.01f &&
                                                   OneLine(Utf8(label->get_text())).empty() &&
                                                   CaptionedValue(label))
                blank.push_back(ListName(label->get_gameObject()));
        // The icon cells drawn, each name once: the tour checks that each has its picture.
        auto sprites = root->GetComponentsInChildren<UISprite>(false);
        for (int32_t i = 0; sprites && i < sprites->Length(); ++i)
            if (Ref<UISprite> sprite = (*sprites)[i];
                Alive(sprite) && sprite->get_enabled() && sprite->get_finalAlpha() >= 0.01f)
                if (const std::string cell = Utf8(sprite->get_spriteName());
                    IconCell(cell) && std::find(icons.begin(), icons.end(), cell) == icons.end())
                    icons.push_back(cell);
        // The buttons: a caption wider than its button, and a button whose middle another
        // layer takes (a tap there reaches that layer, and the layer is drawn over it).
        auto colliders = root->GetComponentsInChildren<VE::BoxCollider>(false);
        for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
        {
            Ref<VE::BoxCollider> box = (*colliders)[i];
            if (!Alive(box) || !IsButton(box->get_gameObject()))
                continue;
            Ref<VE::Transform> button = box->get_transform();
            const VE::Bounds area = box->get_bounds();
            if (!Shown(button, area.get_center()))
                continue;
            // The button's face: its widest shown sprite, else its collider.
            float room = area.get_size().x;
            {
                auto faces = box->get_gameObject()->GetComponentsInChildren<UISprite>(false);
                float face = 0.0f;
                for (int32_t k = 0; faces && k < faces->Length(); ++k)
                    if (Ref<UISprite> sprite = (*faces)[k];
                        Alive(sprite) && sprite->get_enabled() && sprite->get_finalAlpha() >= 0.01f)
                        face = std::max(face, WidgetMath::CalculateAbsoluteWidgetBounds(sprite->get_transform())
                                                  .get_size()
                                                  .x);
                if (face > 0.0f)
                    room = std::min(room, face);
            }
            auto captions = box->get_gameObject()->GetComponentsInChildren<UILabel>(false);
            for (int32_t k = 0; captions && k < captions->Length(); ++k)
            {
                Ref<UILabel> caption = (*captions)[k];
                if (!Alive(caption) || !caption->get_enabled() || caption->get_finalAlpha() < 0.01f ||
                    OneLine(Utf8(caption->get_text())).empty())
                    continue;
                const VE::Bounds printed = WidgetMath::CalculateAbsoluteWidgetBounds(caption->get_transform());
                const float wide = printed.get_size().x;
                if (room > 0.0f && wide > room * 1.04f)
                {
                    wideTexts.push_back(OneLine(Utf8(caption->get_text())));
                    break;
                }
            }
            Ref<UICamera> events = UICamera::FindCameraForLayer(box->get_gameObject()->get_layer());
            Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
            if (!Alive(camera))
                continue;
            const VE::Vector3 point = camera->WorldToScreenPoint(area.get_center());
            VE::RaycastHit hit{};
            if (!UICamera::Raycast(point, hit) || !Alive(hit.get_collider()))
                continue;
            Ref<VE::Transform> taken = hit.get_collider()->get_transform();
            if (Within(taken, button) || Within(button, taken))
                continue;
            // A layer opened after the screen over it is its own popup, not a fault of the
            // screen; a layer opened before it, a scene's widget or the screen's own widget
            // over its button is.
            // The object that takes the tap: the screen's own, or a layer's opened before the
            // screen (a transition's cover and other overlays are passing, and a layer
            // opened after the screen is its popup).
            Ref<VE::GameObject> over = OpenedAbove(taken);
            if (!Alive(over))
                over = RootOf(taken);
            const bool own = Within(taken, root->get_transform());
            if (!own && (OrderOf(over) == 0 || OrderOf(over) > OrderOf(root) ||
                         Within(root->get_transform(), over->get_transform())))
                continue;
            covered.push_back(ListName(box->get_gameObject()) + " under " + NameOf(over) + "/" +
                              ListName(taken->get_gameObject()));
        }
        // Drawn over: a widget of a layer opened before this screen whose camera draws
        // after this screen's, over a button's middle (the button may still take the tap,
        // but a person does not see it).
        const float ownDepth = [&] {
            Ref<VE::Camera> camera = RootOf(root->get_transform())->GetComponentInChildren<VE::Camera>();
            return Alive(camera) ? camera->get_depth() : -1e9f;
        }();
        for (const Opened& o : OpenedScreens())
        {
            Ref<VE::GameObject> other = o.root.Target();
            // A screen inside this one's layer, or the layer this one is part of, is drawn
            // by the same camera.
            if (!Alive(other) || other.Get() == root.Get() || !other->get_activeInHierarchy() ||
                o.order >= OrderOf(root) || Within(other->get_transform(), root->get_transform()) ||
                Within(root->get_transform(), other->get_transform()))
                continue;
            Ref<VE::Camera> otherCamera = other->GetComponentInChildren<VE::Camera>();
            if (!Alive(otherCamera) || otherCamera->get_depth() <= ownDepth)
                continue;
            auto widgets = other->GetComponentsInChildren<UIWidget>(false);
            for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
            {
                Ref<VE::BoxCollider> box = (*colliders)[i];
                if (!Alive(box) || !IsButton(box->get_gameObject()))
                    continue;
                const VE::Bounds area = box->get_bounds();
                if (!Shown(box->get_transform(), area.get_center()))
                    continue;
                Ref<UICamera> events = UICamera::FindCameraForLayer(box->get_gameObject()->get_layer());
                Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
                if (!Alive(camera))
                    continue;
                const VE::Vector3 point = camera->WorldToScreenPoint(area.get_center());
                for (int32_t k = 0; widgets && k < widgets->Length(); ++k)
                {
                    Ref<UIWidget> widget = (*widgets)[k];
                    if (!Alive(widget) || !widget->get_enabled() || widget->get_finalAlpha() < 0.01f)
                        continue;
                    const VE::Bounds drawn = WidgetMath::CalculateAbsoluteWidgetBounds(widget->get_transform());
                    const VE::Vector3 low = otherCamera->WorldToScreenPoint(drawn.get_min());
                    const VE::Vector3 high = otherCamera->WorldToScreenPoint(drawn.get_max());
                    if (point.x > std::min(low.x, high.x) && point.x < std::max(low.x, high.x) &&
                        point.y > std::min(low.y, high.y) && point.y < std::max(low.y, high.y))
                    {
                        covered.push_back(ListName(box->get_gameObject()) + " under " + o.name + "/" +
                                          ListName(widget->get_gameObject()));
                        break;
                    }
                }
            }
        }
        // A page inside a larger screen (a tab drawn over its screen's side): a button of
        // that screen which the page's widgets cover in part. A button the page covers
        // wholly is hidden on purpose; one it covers in part shows a stub, or a half that
        // a person sees and cannot tell from the page's own.
        for (const Opened& o : OpenedScreens())
        {
            Ref<VE::GameObject> outer = o.root.Target();
            if (!Alive(outer) || outer.Get() == root.Get() || !outer->get_activeInHierarchy() ||
                !Within(root->get_transform(), outer->get_transform()))
                continue;
            auto widgets = root->GetComponentsInChildren<UIWidget>(false);
            auto buttons = outer->GetComponentsInChildren<VE::BoxCollider>(false);
            for (int32_t i = 0; buttons && i < buttons->Length(); ++i)
            {
                Ref<VE::BoxCollider> box = (*buttons)[i];
                if (!Alive(box) || !IsButton(box->get_gameObject()) ||
                    Within(box->get_transform(), root->get_transform()))
                    continue;
                const VE::Bounds area = box->get_bounds();
                const VE::Vector3 middle = area.get_center();
                const VE::Vector3 half = area.get_extents();
                if (!Shown(box->get_transform(), middle))
                    continue;
                // The button's middle and four points towards its corners.
                const float corner[5][2] = {{0, 0}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
                int under = 0;
                std::string by;
                for (const auto& c : corner)
                {
                    const float x = middle.x + c[0] * half.x;
                    const float y = middle.y + c[1] * half.y;
                    for (int32_t k = 0; widgets && k < widgets->Length(); ++k)
                    {
                        Ref<UIWidget> widget = (*widgets)[k];
                        if (!Alive(widget) || !widget->get_enabled() || widget->get_finalAlpha() < 0.01f)
                            continue;
                        const VE::Bounds drawn = WidgetMath::CalculateAbsoluteWidgetBounds(widget->get_transform());
                        if (x > drawn.get_min().x && x < drawn.get_max().x && y > drawn.get_min().y &&
                            y < drawn.get_max().y)
                        {
                            ++under;
                            if (by.empty())
                                by = ListName(widget->get_gameObject());
                            break;
                        }
                    }
                }
                if (under > 0 && under < 5)
                    covered.push_back(ListName(box->get_gameObject()) + " in part under " + by);
            }
        }
        // The layers under this one that were open when it opened.
        for (const Opened& o : OpenedScreens())
            if (Ref<VE::GameObject> other = o.root.Target(); Alive(other) && other.Get() != root.Get() &&
                                                          other->get_activeInHierarchy() && o.order < OrderOf(root) &&
                                                          std::find(under.begin(), under.end(), o.name) == under.end())
                under.push_back(o.name);
        // The rows: the items of the game's lists, and the cells of the grids and tables.
        AddAll<UIObjectListItem>(root, rows, seen);
        AddAll<MXListItem>(root, rows, seen);
        AddAll<BaseUIListItem>(root, rows, seen);
        AddAll<BaseDynamicSizeListItem>(root, rows, seen);
        AddAll<DListItem>(root, rows, seen);
        AddCells<UIGrid>(root, rows, seen);
        AddCells<UITable>(root, rows, seen);
    }
    if (title.empty())
        title = firstText;
    int hidden = 0;
    int scrolling = 0;
    for (const Ref<VE::Transform>& row : rows)
    {
        const VE::Bounds bounds = WidgetMath::CalculateAbsoluteWidgetBounds(row);
        if (Shown(row, bounds.get_center()))
            continue;
        ++hidden;
        scrolling += Scrolls(row) ? 1 : 0;
    }
    line += " title \"" + title + "\"; rows " + std::to_string(rows.size()) + "; hidden " + std::to_string(hidden) +
            " (" + std::to_string(scrolling) + " scrolling); pictures " + std::to_string(shownPictures) + " (" +
            std::to_string(emptyPictures) + " empty); icons (" + Listed(icons) + "); blank " +
            std::to_string(blank.size()) + " (" + Listed(blank) + "); wide " + std::to_string(wideTexts.size()) + " (" +
            Listed(wideTexts) + "); covered " + std::to_string(covered.size()) + " (" + Listed(covered) + "); over (" +
            Listed(under) + "); texts";
    for (const std::string& text : texts)
        line += " \"" + text + "\"";
    return line;
}

// The shown roots of the open scene that hold an interface panel, in a stable order.
objrt::RootedVector<Ref<VE::GameObject>> SceneRoots()
{
    objrt::RootedVector<Ref<VE::GameObject>> roots;
    std::set<void*> seen;
    auto panels = VE::Object::FindObjectsOfType<UIPanel>();
    for (int32_t i = 0; panels && i < panels->Length(); ++i)
    {
        Ref<UIPanel> panel = (*panels)[i];
        if (!Alive(panel))
            continue;
        Ref<VE::Transform> top = panel->get_transform();
        while (Alive(top->get_parent()))
            top = top->get_parent();
        Ref<VE::GameObject> go = top->get_gameObject();
        if (go->get_activeInHierarchy() && seen.insert(go.Get()).second)
            roots.push_back(go);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Ref<VE::GameObject>& a, const Ref<VE::GameObject>& b)
                     { return Utf8(a->get_name()) < Utf8(b->get_name()); });
    return roots;
}

objrt::Coro SettleThenLogScene(Ref<System::String> name, int settleFrames)
{
    for (int frame = 0; frame < settleFrames; ++frame)
        co_yield nullptr;
    D::Log(System::String::NewUtf8(ScreenReport::DescribeAll(Utf8(name))), false);
    D::Log(System::String::NewUtf8(ScreenReport::DescribeCells(Utf8(name))), false);
    D::Log(System::String::NewUtf8(ScreenReport::DescribeLook(Utf8(name))), false);
    D::Log(System::String::NewUtf8(DescribeOutside(SceneRoots(), Utf8(name))), false);
}
} // namespace

std::string ScreenReport::Describe(Ref<VE::GameObject> root, const std::string& name)
{
    if (!Alive(root))
        return "Screen " + name + ": gone";
    objrt::RootedVector<Ref<VE::GameObject>> roots{root};
    return DescribeRoots(roots, name);
}

std::string ScreenReport::DescribeAll(const std::string& name)
{
    return DescribeRoots(SceneRoots(), name);
}

std::string ScreenReport::DescribeCells(const std::string& name)
{
    std::vector<std::string> cells;
    std::set<std::string> listed;
    auto add = [&](const std::string& cell) {
        if (!cell.empty() && cells.size() < kMaxCells && listed.insert(cell).second)
            cells.push_back(cell);
    };
    // The interface's sprites of every shown root: the screen and the layers under it.
    for (const Ref<VE::GameObject>& root : SceneRoots())
    {
        auto sprites = root->GetComponentsInChildren<UISprite>(false);
        for (int32_t i = 0; sprites && i < sprites->Length(); ++i)
            if (Ref<UISprite> sprite = (*sprites)[i];
                Alive(sprite) && sprite->get_enabled() && sprite->get_finalAlpha() >= 0.01f)
                add(Utf8(sprite->get_spriteName()));
    }
    // The scene's 2D sprites (the battle's drops, the units' attachments) that are drawn.
    auto drawn = VE::Object::FindObjectsOfType<sk2dBaseSprite>();
    for (int32_t i = 0; drawn && i < drawn->Length(); ++i)
    {
        Ref<sk2dBaseSprite> sprite = (*drawn)[i];
        if (!Alive(sprite) || !sprite->get_gameObject()->get_activeInHierarchy())
            continue;
        Ref<VE::Renderer> renderer = sprite->get_gameObject()->GetComponent<VE::Renderer>();
        if (Alive(renderer) && !renderer->get_enabled())
            continue;
        if (Ref<sk2dSpriteDefinition> definition = sprite->get_CurrentSprite(); definition && definition->name)
            add(Utf8(definition->name));
    }
    std::string line = "Screen " + name + " cells: (";
    for (size_t i = 0; i < cells.size(); ++i)
        line += (i == 0 ? "" : ", ") + cells[i];
    return line + ")";
}

namespace
{
// The edge that cuts a point of a label: the first clipping panel above it that does not
// show the point ("list" when a drag moves that panel's content, else "panel"), or the
// view's ("screen"); empty when the point is shown.
std::string EdgeAt(Ref<VE::Transform> at, VE::Vector3 point)
{
    for (Ref<VE::Transform> up = at; Alive(up); up = up->get_parent())
        if (Ref<UIPanel> panel = up->get_gameObject()->GetComponent<UIPanel>();
            Alive(panel) && panel->get_clipping() != UIPanel::Clipping::None && !panel->IsVisible(point))
            return Scrolls(up) ? "list" : "panel";
    Ref<UICamera> events = UICamera::FindCameraForLayer(at->get_gameObject()->get_layer());
    Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
    if (!Alive(camera))
        return std::string();
    const VE::Vector3 view = camera->WorldToViewportPoint(point);
    return view.x >= 0.0f && view.x <= 1.0f && view.y >= 0.0f && view.y <= 1.0f ? std::string() : "screen";
}

// "cell" when the label sits on a cell it runs out of: the smallest shown sprite beside it
// (its parent's or a sibling's) that holds the label's middle and is taller than the text,
// whose top or bottom edge the text's lies past; else empty.
std::string CellEdge(Ref<UILabel> label, const VE::Bounds& printed)
{
    Ref<VE::Transform> parent = label->get_transform()->get_parent();
    if (!Alive(parent))
        return std::string();
    const VE::Vector3 middle = printed.get_center(), half = printed.get_extents();
    std::optional<VE::Bounds> cell;
    auto consider = [&](Ref<VE::GameObject> go) {
        Ref<UISprite> sprite = go->GetComponent<UISprite>();
        if (!Alive(sprite) || !sprite->get_enabled() || sprite->get_finalAlpha() < 0.01f || !go->get_activeInHierarchy())
            return;
        const VE::Bounds drawn = WidgetMath::CalculateAbsoluteWidgetBounds(go->get_transform());
        if (drawn.get_size().y <= printed.get_size().y || middle.x <= drawn.get_min().x ||
            middle.x >= drawn.get_max().x || middle.y <= drawn.get_min().y || middle.y >= drawn.get_max().y)
            return;
        if (!cell || drawn.get_size().x * drawn.get_size().y < cell->get_size().x * cell->get_size().y)
            cell = drawn;
    };
    consider(parent->get_gameObject());
    for (int32_t k = 0; k < parent->get_childCount(); ++k)
        if (Ref<VE::Transform> sibling = parent->GetChild(k); Alive(sibling) && sibling.Get() != label->get_transform().Get())
            consider(sibling->get_gameObject());
    if (!cell)
        return std::string();
    // Its top and bottom only: a label's width may be its line's room, not its text's.
    for (const float sy : {-0.8f, 0.8f})
        if (const float y = middle.y + sy * half.y; y < cell->get_min().y || y > cell->get_max().y)
            return "cell";
    return std::string();
}
} // namespace

std::string ScreenReport::DescribeLook(const std::string& name)
{
    std::vector<std::string> textures, cut;
    std::set<std::string> listed, cutListed;
    for (const Ref<VE::GameObject>& root : SceneRoots())
    {
        auto pictures = root->GetComponentsInChildren<UITexture>(false);
        for (int32_t i = 0; pictures && i < pictures->Length(); ++i)
            if (Ref<UITexture> picture = (*pictures)[i];
                Alive(picture) && picture->get_enabled() && picture->get_finalAlpha() >= 0.01f)
                if (Ref<VE::Texture> texture = picture->get_mainTexture(); Alive(texture))
                    if (const std::string named = Utf8(texture->get_name());
                        !named.empty() && textures.size() < kMaxCells && listed.insert(named).second)
                        textures.push_back(named);
        auto labels = root->GetComponentsInChildren<UILabel>(false);
        for (int32_t i = 0; labels && i < labels->Length(); ++i)
        {
            Ref<UILabel> label = (*labels)[i];
            if (!Alive(label) || !label->get_enabled() || label->get_finalAlpha() < 0.01f)
                continue;
            const std::string text = OneLine(Utf8(label->get_text()));
            if (text.empty())
                continue;
            Ref<VE::Transform> at = label->get_transform();
            const VE::Bounds printed = WidgetMath::CalculateAbsoluteWidgetBounds(at);
            const VE::Vector3 middle = printed.get_center();
            if (!Shown(at, middle))
                continue;
            // The corners, a tenth of the text's size inside it: a glyph's clear margin
            // past an edge is no cut.
            const VE::Vector3 half = printed.get_extents();
            std::string edge;
            for (const float sx : {-0.8f, 0.8f})
                for (const float sy : {-0.8f, 0.8f})
                    if (edge.empty())
                        edge = EdgeAt(at, VE::Vector3(middle.x + sx * half.x, middle.y + sy * half.y, middle.z));
            std::string plain = text;
            for (char& c : plain)
                if (c == '(' || c == ')' || c == ',')
                    c = ' ';
            if (edge.empty())
                edge = CellEdge(label, printed);
            if (!edge.empty() && cut.size() < kMaxListed && cutListed.insert(plain).second)
                cut.push_back(plain + " by " + edge);
        }
    }
    std::string line = "Screen " + name + " look: textures (";
    for (size_t i = 0; i < textures.size(); ++i)
        line += (i == 0 ? "" : ", ") + textures[i];
    return line + "); cut (" + Listed(cut) + ")";
}

std::string ScreenReport::DescribePress(Ref<VE::GameObject> hit, float x, float y)
{
    char at[64];
    std::snprintf(at, sizeof(at), "Press at (%.0f, %.0f): ", static_cast<double>(x), static_cast<double>(y));
    if (!Alive(hit))
        return std::string(at) + "nothing";
    // The screen: the innermost opened screen it lies in, else its top object.
    Ref<VE::Transform> t = hit->get_transform();
    Ref<VE::GameObject> screen = OpenedAbove(t);
    if (!Alive(screen))
        screen = RootOf(t);
    std::string path;
    for (Ref<VE::Transform> up = t; Alive(up) && up.Get() != screen->get_transform().Get(); up = up->get_parent())
        path = ListName(up->get_gameObject()) + (path.empty() ? "" : "/" + path);
    // Seen: a shown widget on the object or under it; an area as wide as the screen takes a
    // tap anywhere, seen or not.
    bool shown = false;
    if (Ref<VE::BoxCollider> box = hit->GetComponent<VE::BoxCollider>(); Alive(box))
    {
        Ref<UICamera> events = UICamera::FindCameraForLayer(hit->get_layer());
        Ref<VE::Camera> camera = Alive(events) ? events->get_cachedCamera() : nullptr;
        if (Alive(camera))
        {
            const VE::Bounds area = box->get_bounds();
            const float low = camera->WorldToViewportPoint(area.get_min()).x;
            const float high = camera->WorldToViewportPoint(area.get_max()).x;
            shown = std::fabs(high - low) >= 0.99f;
        }
    }
    auto widgets = hit->GetComponentsInChildren<UIWidget>(false);
    for (int32_t i = 0; widgets && i < widgets->Length() && !shown; ++i)
        if (Ref<UIWidget> widget = (*widgets)[i];
            Alive(widget) && widget->get_enabled() && widget->get_finalAlpha() >= 0.01f)
            shown = true;
    return std::string(at) + NameOf(screen) + "/" + path + (shown ? "" : " (hidden)");
}

void ScreenReport::ScheduleAll(const std::string& name, int settleFrames)
{
    VantaExtensions::CoroutineExtensions::StartTask(
        nullptr,
        Ref<System::Collections::IEnumerator>(SettleThenLogScene(System::String::NewUtf8(name), settleFrames)));
}

void ScreenReport::Schedule(Ref<VE::GameObject> root, const std::string& name)
{
    if (!Alive(root))
        return;
    NoteOpened(root, name);
    VantaExtensions::CoroutineExtensions::StartTask(
        nullptr, Ref<System::Collections::IEnumerator>(SettleThenLog(root, System::String::NewUtf8(name))));
}
} // namespace game
