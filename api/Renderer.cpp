/*
 * Passes renderer properties through to the engine's internal calls, converting types at the
 * boundary, and registers the renderer classes for reflection. Materials cross as raw object
 * pointers, arrays as their underlying array object, and bounds and colours as the engine's own
 * math types. No renderer state is kept here: each read asks the engine again and each write goes
 * straight to it.
 */
#include "api/Renderer.h"

#include "objrt/icalls.h"
#include "objrt/string.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"

#include <cstring>

namespace VantaEngine
{
using objrt::ArrayObject;
using objrt::Ref;
using MaterialArray = objrt::Array<Ref<Material>>;

bool Renderer::get_enabled()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Renderer::get_enabled()");
    return call(this);
}

void Renderer::set_enabled(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Renderer::set_enabled(System.Boolean)");
    call(this, value);
}

// Reading this can have a side effect, since the first read makes the renderer's own copy. Code
// that just wants to inspect the material should use get_sharedMaterial.
Ref<Material> Renderer::get_material()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Renderer::get_material()");
    return Ref<Material>::FromRaw(call(this));
}

void Renderer::set_material(Ref<Material> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Renderer::set_material(VantaEngine.Material)");
    call(this, value.Raw());
}

Ref<Material> Renderer::get_sharedMaterial()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Renderer::get_sharedMaterial()");
    return Ref<Material>::FromRaw(call(this));
}

Ref<MaterialArray> Renderer::get_sharedMaterials()
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine.Renderer::get_sharedMaterials()");
    return Ref<MaterialArray>::FromRaw(call(this));
}

void Renderer::set_sharedMaterials(Ref<MaterialArray> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ArrayObject*),
                                   "VantaEngine.Renderer::set_sharedMaterials(VantaEngine.Material[])");
    // Calling Object() on a null reference would dereference it, so null is tested first and
    // passed to the engine as a null array.
    call(this, value ? value->Object() : nullptr);
}

Ref<MaterialArray> Renderer::get_materials()
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine.Renderer::get_materials()");
    return Ref<MaterialArray>::FromRaw(call(this));
}

void Renderer::set_materials(Ref<MaterialArray> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ArrayObject*),
                                   "VantaEngine.Renderer::set_materials(VantaEngine.Material[])");
    // The same null guard as in set_sharedMaterials; the two setters differ in the internal call
    // they reach.
    call(this, value ? value->Object() : nullptr);
}

Bounds Renderer::get_bounds()
{
    static auto call = OBJRT_ICALL(AABB(System::Object*), "VantaEngine.Renderer::get_bounds()");
    // The engine returns its own box type by value. It has no conversion to the script's Bounds
    // here, so the bytes are copied across.
    const AABB box = call(this);
    Bounds bounds;
    // A size change in either type stops the build. The order of the fields is not covered by this
    // check, so it has to be kept equal by hand.
    static_assert(sizeof(bounds) == sizeof(box));
    std::memcpy(&bounds, &box, sizeof bounds);
    return bounds;
}

void Renderer::set_sortingLayerName(Ref<System::String> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::String*),
                                   "VantaEngine.Renderer::set_sortingLayerName(System.String)");
    // The cast gives the pointer the string type the internal call declares; it does no check at
    // run time.
    call(this, static_cast<System::String*>(value.Raw()));
}

int32_t Renderer::get_sortingLayerID()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Renderer::get_sortingLayerID()");
    return call(this);
}

int32_t Renderer::get_sortingOrder()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Renderer::get_sortingOrder()");
    return call(this);
}

// All 32 bits are passed on and no range check is made here. As the order is stored in 16 bits, a
// value such as 70000 cannot read back unchanged.
void Renderer::set_sortingOrder(int32_t value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.Renderer::set_sortingOrder(System.Int32)");
    call(this, value);
}

// The engine writes the colour through the pointer into the caller's variable. The pointer cast
// relies on Color and ColorRGBAf having the same layout, so a field added to or moved in one must
// be matched in the other.
void SpriteRenderer::INTERNAL_get_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.SpriteRenderer::INTERNAL_get_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}

// The colour travels by pointer here as well. set_color passes the address of its own by-value
// parameter, so the caller's colour is not exposed to the engine.
void SpriteRenderer::INTERNAL_set_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.SpriteRenderer::INTERNAL_set_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}
} // namespace VantaEngine

using namespace objrt::attrs;

// A null accessor marks a one-way property: bounds and sortingLayerID can only be read, and
// sortingLayerName can only be written.
OBJRT_REGISTER(VantaEngine::Renderer, "VantaEngine", "Renderer")
{
    using T = VantaEngine::Renderer;
    c.Property("enabled", &T::get_enabled, &T::set_enabled, Public);
    c.Property("material", &T::get_material, &T::set_material, Public);
    c.Property("sharedMaterial", &T::get_sharedMaterial, &T::set_sharedMaterial, Public);
    c.Property("sharedMaterials", &T::get_sharedMaterials, &T::set_sharedMaterials, Public);
    c.Property("materials", &T::get_materials, &T::set_materials, Public);
    c.Property("bounds", &T::get_bounds, nullptr, Public);
    c.Property("sortingLayerName", nullptr, &T::set_sortingLayerName, Public);
    c.Property("sortingLayerID", &T::get_sortingLayerID, nullptr, Public);
    c.Property("sortingOrder", &T::get_sortingOrder, &T::set_sortingOrder, Public);
}
// No members are registered here, because enabled, the materials and the rest belong to Renderer
// and are inherited.
OBJRT_REGISTER(VantaEngine::MeshRenderer, "VantaEngine", "MeshRenderer")
{
    c.Sealed();
}
OBJRT_REGISTER(VantaEngine::TrailRenderer, "VantaEngine", "TrailRenderer")
{
    c.Sealed();
}
OBJRT_REGISTER(VantaEngine::SpriteRenderer, "VantaEngine", "SpriteRenderer")
{
    using T = VantaEngine::SpriteRenderer;
    c.Sealed();
    // Scripts get the by-value accessors; the pointer-taking INTERNAL_ methods stay behind them
    // and are not registered.
    c.Property("color", &T::get_color, &T::set_color, Public);
}
