#pragma once
// VantaEngine.Renderer (the enabled state, the material slots shared or as the
// renderer's own copies, the world bounds and the 2D sort settings), and its member-less
// VantaEngine.MeshRenderer and VantaEngine.TrailRenderer, and VantaEngine.SpriteRenderer
// with its colour.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "objrt/array.h"

namespace VantaEngine
{
class Renderer : public Component
{
    OBJRT_CLASS(Renderer, Component)

public:
    bool get_enabled();
    void set_enabled(bool value);
    // The renderer's own copy of its first material (made on first read).
    objrt::Ref<Material> get_material();
    void set_material(objrt::Ref<Material> value);
    objrt::Ref<Material> get_sharedMaterial();
    // Assigning a material puts that very material in the first slot, so both
    // setters are the one call.
    void set_sharedMaterial(objrt::Ref<Material> value) { set_material(value); }
    objrt::Ref<objrt::Array<objrt::Ref<Material>>> get_sharedMaterials();
    void set_sharedMaterials(objrt::Ref<objrt::Array<objrt::Ref<Material>>> value);
    objrt::Ref<objrt::Array<objrt::Ref<Material>>> get_materials();
    void set_materials(objrt::Ref<objrt::Array<objrt::Ref<Material>>> value);
    Bounds get_bounds();
    void set_sortingLayerName(objrt::Ref<System::String> value);
    int32_t get_sortingLayerID();
    // Stored in 16 bits.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

class MeshRenderer : public Renderer
{
    OBJRT_CLASS(MeshRenderer, Renderer)
};

// The trail renderer; scripts switch it on and off through Renderer.enabled.
class TrailRenderer : public Renderer
{
    OBJRT_CLASS(TrailRenderer, Renderer)
};

class SpriteRenderer : public Renderer
{
    OBJRT_CLASS(SpriteRenderer, Renderer)

public:
    Color get_color()
    {
        Color value{0, 0, 0, 0};
        INTERNAL_get_color(&value);
        return value;
    }
    void set_color(Color value) { INTERNAL_set_color(&value); }
    void INTERNAL_get_color(Color* value);
    void INTERNAL_set_color(Color* value);
};
} // namespace VantaEngine
