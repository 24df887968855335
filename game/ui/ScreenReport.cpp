#include "game/ui/ScreenReport.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MXList.h"
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/BaseUIList.h"
#include "game/ui/lists/DList.h"
#include "game/ui/lists/DialDraggablePanel.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/UIObjectList.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/coro.h"
#include "objrt/rooted.h"

#include <algorithm>
#include <cctype>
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

objrt::Coro SettleThenLog(Ref<VE::GameObject> root, Ref<System::String> name)
{
    for (int frame = 0; frame < ScreenReport::kSettleFrames; ++frame)
        co_yield nullptr;
    if (!Alive(root) || !root->get_activeInHierarchy())
        co_return;
    D::Log(System::String::NewUtf8(ScreenReport::Describe(root, Utf8(name))), false);
}
} // namespace

namespace
{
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
                emptyPictures += Alive(picture->get_mainTexture()) ? 0 : 1;
            }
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
            std::to_string(emptyPictures) + " empty); texts";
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

objrt::Coro SettleThenLogScene(Ref<System::String> name)
{
    for (int frame = 0; frame < ScreenReport::kSettleFrames; ++frame)
        co_yield nullptr;
    D::Log(System::String::NewUtf8(ScreenReport::DescribeAll(Utf8(name))), false);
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

void ScreenReport::ScheduleAll(const std::string& name)
{
    VantaExtensions::CoroutineExtensions::StartTask(
        nullptr, Ref<System::Collections::IEnumerator>(SettleThenLogScene(System::String::NewUtf8(name))));
}

void ScreenReport::Schedule(Ref<VE::GameObject> root, const std::string& name)
{
    if (!Alive(root))
        return;
    VantaExtensions::CoroutineExtensions::StartTask(
        nullptr, Ref<System::Collections::IEnumerator>(SettleThenLog(root, System::String::NewUtf8(name))));
}
} // namespace game
