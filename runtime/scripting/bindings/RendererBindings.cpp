// Internal calls of VantaEngine.Renderer: the enabled state, the material slots (the
// shared materials, and the renderer's own copies that reading `material` makes), and
// the sort settings by sorting-layer name and order.
#include "runtime/objects/TagManager.h"
#include "runtime/render/Renderer.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/shaders/Material.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
Renderer& RendererSelf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Renderer>(self);
}

ScriptingObject* WrapperOf(Vanta::Material* material)
{
    return material ? GetScriptingWrapper(material) : nullptr;
}

ScriptingArray* NewMaterialArray(int length)
{
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* klass = manager ? manager->GetClassForClassID(Vanta::Material::kClassID) : nullptr;
    return ScriptingArrayNew(klass, sizeof(ScriptingObject*), length);
}

// The slots become the array's materials (none for a null element or a material that
// cannot be found); a null array empties the list.
void SetMaterialsFromArray(Renderer& renderer, ScriptingArray* array)
{
    const int length = array ? ScriptingArrayGetLength(array) : 0;
    renderer.SetMaterialCount(length);
    for (int i = 0; i < length; ++i)
    {
        ScriptingObject* element = ScriptingArrayGetPtrElement(array, i);
        const InstanceID id = element ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(element)) : 0;
        Vanta::Material* material = PPtr<Vanta::Material>::FromInstanceID(id).Get();
        renderer.SetMaterialAt(i, PPtr<Vanta::Material>(material));
    }
}

bool Renderer_get_enabled(ScriptingObject* self)
{
    return RendererSelf(self).GetEnabled();
}

void Renderer_set_enabled(ScriptingObject* self, bool enabled)
{
    RendererSelf(self).SetEnabled(enabled);
}

ScriptingObject* Renderer_get_material(ScriptingObject* self)
{
    return WrapperOf(RendererSelf(self).GetOwnedMaterial(0));
}

void Renderer_set_material(ScriptingObject* self, ScriptingObject* material)
{
    Renderer& renderer = RendererSelf(self);
    renderer.SetMaterialCount(std::max(1, renderer.GetMaterialCount()));
    const InstanceID id = material ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(material)) : 0;
    renderer.SetMaterialAt(0, PPtr<Vanta::Material>::FromInstanceID(id));
}

ScriptingObject* Renderer_get_sharedMaterial(ScriptingObject* self)
{
    Renderer& renderer = RendererSelf(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return WrapperOf(renderer.GetMaterial(0).Get());
}

ScriptingArray* Renderer_get_sharedMaterials(ScriptingObject* self)
{
    Renderer& renderer = RendererSelf(self);
    const int count = renderer.GetMaterialCount();
    ScriptingArray* array = NewMaterialArray(count);
    for (int i = 0; i < count; ++i)
        ScriptingArraySetPtrElement(array, i, WrapperOf(renderer.GetMaterial(i).Get()));
    return array;
}

void Renderer_set_sharedMaterials(ScriptingObject* self, ScriptingArray* materials)
{
    SetMaterialsFromArray(RendererSelf(self), materials);
}

ScriptingArray* Renderer_get_materials(ScriptingObject* self)
{
    Renderer& renderer = RendererSelf(self);
    const int count = renderer.GetMaterialCount();
    ScriptingArray* array = NewMaterialArray(count);
    for (int i = 0; i < count; ++i)
        ScriptingArraySetPtrElement(array, i, WrapperOf(renderer.GetOwnedMaterial(i)));
    return array;
}

void Renderer_set_materials(ScriptingObject* self, ScriptingArray* materials)
{
    Renderer& renderer = RendererSelf(self);
    if (!materials)
        ScriptingRaiseNullReference("material array is null");
    SetMaterialsFromArray(renderer, materials);
}

void Renderer_set_sortingLayerName(ScriptingObject* self, ScriptingString* name)
{
    Renderer& renderer = RendererSelf(self);
    const int position = SortingLayerPositionFromName(ScriptingStringToUTF8(name));
    renderer.SetSortingLayerID(SortingLayerUniqueIDFromUserID(SortingLayerUserIDFromPosition(position)));
}

// The unique id of the layer at the renderer's layer value: 0 for the default layer
// and for a value outside the list.
int32_t Renderer_get_sortingLayerID(ScriptingObject* self)
{
    const int position = RendererSelf(self).GetSortingLayerPosition();
    if (position == 0)
        return 0;
    TagManager* tags = GetTagManager();
    if (!tags)
        return 0;
    const std::vector<SortingLayerEntry>& layers = tags->GetSortingLayers();
    const int64_t index = static_cast<int64_t>(position) + tags->GetDefaultSortingLayerIndex();
    if (index < 0 || index >= static_cast<int64_t>(layers.size()))
        return 0;
    return static_cast<int32_t>(layers[static_cast<size_t>(index)].uniqueID);
}

int32_t Renderer_get_sortingOrder(ScriptingObject* self)
{
    return RendererSelf(self).GetSortingOrder();
}

void Renderer_set_sortingOrder(ScriptingObject* self, int32_t order)
{
    // Stored in 16 bits: 40000 reads back as -25536.
    RendererSelf(self).SetSortingOrder(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(order) & 0xFFFFu)));
}
} // namespace

void RegisterRendererMaterialBindings()
{
    RegisterInternalCall("VantaEngine.Renderer::get_enabled", &Renderer_get_enabled);
    RegisterInternalCall("VantaEngine.Renderer::set_enabled", &Renderer_set_enabled);
    RegisterInternalCall("VantaEngine.Renderer::get_material", &Renderer_get_material);
    RegisterInternalCall("VantaEngine.Renderer::set_material", &Renderer_set_material);
    RegisterInternalCall("VantaEngine.Renderer::get_sharedMaterial", &Renderer_get_sharedMaterial);
    RegisterInternalCall("VantaEngine.Renderer::get_sharedMaterials", &Renderer_get_sharedMaterials);
    RegisterInternalCall("VantaEngine.Renderer::set_sharedMaterials", &Renderer_set_sharedMaterials);
    RegisterInternalCall("VantaEngine.Renderer::get_materials", &Renderer_get_materials);
    RegisterInternalCall("VantaEngine.Renderer::set_materials", &Renderer_set_materials);
    RegisterInternalCall("VantaEngine.Renderer::set_sortingLayerName", &Renderer_set_sortingLayerName);
    RegisterInternalCall("VantaEngine.Renderer::get_sortingLayerID", &Renderer_get_sortingLayerID);
    RegisterInternalCall("VantaEngine.Renderer::get_sortingOrder", &Renderer_get_sortingOrder);
    RegisterInternalCall("VantaEngine.Renderer::set_sortingOrder", &Renderer_set_sortingOrder);
}
