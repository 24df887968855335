#include "game/widgets/WidgetCreation.h"

#include "api/Physics.h"
#include "api/services/Application.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetMath.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

Ref<VE::GameObject> WidgetTools::AddChild(Ref<VE::GameObject> parent)
{
    return AddNamedChild(parent, nullptr);
}

Ref<VE::GameObject> WidgetTools::AddNamedChild(Ref<VE::GameObject> parent, Ref<System::String> name)
{
    // A null name is the engine's default one.
    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(name);
    if (parent)
    {
        // A new object's transform already has the identity placement: parented without
        // keeping its world placement, it keeps that placement under the parent, and
        // nothing (no matrix inverted, no placement set again) is worked out for it.
        go->get_transform()->SetParent(parent->get_transform(), false);
        // A layer set tells every component of the object; a new object is on the
        // default layer, and under a parent there most are.
        const int32_t layer = parent->get_layer();
        if (go->get_layer() != layer)
            go->set_layer(layer);
    }
    return go;
}

Ref<VE::GameObject> WidgetTools::AddChild(Ref<VE::GameObject> parent, Ref<VE::GameObject> prefab)
{
    Ref<VE::GameObject> go = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    if (VE::Object::op_Implicit(go) && VE::Object::op_Implicit(parent))
    {
        Ref<VE::Transform> t = go->get_transform();
        t->set_parent(parent->get_transform());
        t->set_localPosition(VE::Vector3{0.0f, 0.0f, 0.0f});
        t->set_localRotation(VE::Quaternion::get_identity());
        t->set_localScale(VE::Vector3{1.0f, 1.0f, 1.0f});
        go->set_layer(parent->get_layer());
    }
    return go;
}

namespace
{
// The depth above every one of the widgets (0 without any).
int32_t NextDepthOf(const Ref<objrt::Array<Ref<UIWidget>>>& widgets)
{
    int32_t depth = -1;
    for (int32_t i = 0; i < widgets->Length(); ++i)
        depth = std::max(depth, (*widgets)[i]->get_depth());
    return depth + 1;
}
}

int32_t WidgetTools::CalculateNextDepth(Ref<VE::GameObject> go)
{
    return NextDepthOf(go->GetComponentsInChildren<UIWidget>());
}

void WidgetTools::MakePixelPerfect(Ref<VE::Transform> t)
{
    if (!t)
        return;
    if (Ref<UIWidget> widget = t->GetComponent<UIWidget>())
    {
        widget->MakePixelPerfect();
        return;
    }
    t->set_localPosition(Round(t->get_localPosition()));
    t->set_localScale(Round(t->get_localScale()));
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
        MakePixelPerfect(t->GetChild(i));
}

Ref<UISprite> WidgetTools::AddSprite(Ref<VE::GameObject> go, Ref<UIAtlas> atlas, Ref<System::String> spriteName)
{
    return AddSprite(go, atlas, spriteName, CalculateNextDepth(go));
}

Ref<UISprite> WidgetTools::AddSprite(Ref<VE::GameObject> go, Ref<UIAtlas> atlas, Ref<System::String> spriteName,
                                     int32_t depth)
{
    Ref<UIAtlas::Sprite> sp = atlas ? atlas->GetSprite(spriteName) : nullptr;
    const bool bordered = sp && !(sp->inner == sp->outer);
    Ref<UISprite> sprite =
        bordered ? Ref<UISprite>(AddWidget<UISlicedSprite>(go, depth)) : AddWidget<UISprite>(go, depth);
    if (sp)
    {
        // The atlas has the sprite: named first, the new atlas finds it at once (the
        // same end as taking the atlas's first sprite and then the name, without
        // working the first one's coordinates out on the way).
        sprite->set_spriteName(spriteName);
        sprite->set_atlas(atlas);
        return sprite;
    }
    sprite->set_atlas(atlas);
    sprite->set_spriteName(spriteName);
    return sprite;
}

namespace
{
// The box collider of a widget's object: its own box, or a new one in place of another
// kind of collider.
Ref<VE::BoxCollider> WidgetBox(const Ref<VE::GameObject>& go)
{
    Ref<VE::Collider> col = go->get_collider();
    Ref<VE::BoxCollider> box = col.As<VE::BoxCollider>();
    if (!box)
    {
        if (VE::Object::op_Implicit(col))
        {
            if (VE::Application::get_isPlaying())
                VE::Object::Destroy(col);
            else
                VE::Object::DestroyImmediate(col);
        }
        box = go->AddComponent<VE::BoxCollider>();
    }
    return box;
}

// The widgets' bounds in the object's own space, and the depth in front of them along z
// (a quarter unit a depth step): one lookup of the widgets for both.
VE::Bounds WidgetBoxBounds(const Ref<VE::GameObject>& go, float& depthZ)
{
    Ref<objrt::Array<Ref<UIWidget>>> widgets = go->GetComponentsInChildren<UIWidget>();
    depthZ = static_cast<float>(NextDepthOf(widgets)) * 0.25f;
    Ref<VE::Transform> t = go->get_transform();
    return WidgetMath::CalculateRelativeWidgetBounds(t, widgets);
}
}

Ref<VE::BoxCollider> WidgetTools::AddWidgetCollider(Ref<VE::GameObject> go)
{
    if (!go)
        return nullptr;
    Ref<VE::BoxCollider> box = WidgetBox(go);
    float depthZ = 0.0f;
    const VE::Bounds b = WidgetBoxBounds(go, depthZ);
    box->set_isTrigger(true);
    const VE::Vector3 center = b.get_center();
    box->set_center(VE::Vector3{center.x, center.y, center.z - depthZ});
    const VE::Vector3 size = b.get_size();
    box->set_size(VE::Vector3{size.x, size.y, 0.0f});
    return box;
}

Ref<VE::BoxCollider> WidgetTools::AddWidgetCollider(Ref<UIWidget> widget, VE::Vector2 center, VE::Vector3 size)
{
    if (!widget)
        return nullptr;
    Ref<VE::GameObject> go = widget->get_gameObject();
    Ref<VE::BoxCollider> box = WidgetBox(go);
    // The object's widgets are this one: its bounds and the depth in front of it.
    Ref<VE::Transform> t = go->get_transform();
    const VE::Bounds b = WidgetMath::CalculateRelativeBoundsOfWidget(t, widget);
    const float depthZ = static_cast<float>(widget->get_depth() + 1) * 0.25f;
    box->set_isTrigger(true);
    box->set_center(VE::Vector3{center.x, center.y, b.get_center().z - depthZ});
    box->set_size(size);
    return box;
}
}
