// Internal calls of VantaEngine.Canvas, CanvasGroup and CanvasRenderer: the canvas's
// derived settings and default materials, a group's three flags, and a renderer's
// colour, material, mask flag and vertices (copied from a script list or array of
// UIVertex, 60 bytes each).
#include "runtime/core/math/Color.h"
#include "runtime/render/Camera.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/shaders/Material.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Turns the script object into its native canvas, raising into script code instead of returning
// when there is none. The dereference depends on that: swapping in the lookup that gives null
// would crash here. Each canvas call that takes a self goes through this function before it does
// anything else.
Canvas& CanvasOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Canvas>(self);
}

// Reports the effective mode that the native canvas works out, handed to script code as a plain
// int.
int Canvas_get_renderMode(ScriptingObject* self)
{
    return CanvasOf(self).GetEffectiveRenderMode();
}
bool Canvas_get_isRootCanvas(ScriptingObject* self)
{
    // Being a root is not a stored flag: it is worked out on each call from the absence of a
    // parent canvas, so it follows a change of parent at once.
    return CanvasOf(self).GetParentCanvas() == nullptr;
}
ScriptingObject* Canvas_get_worldCamera(ScriptingObject* self)
{
    Camera* camera = CanvasOf(self).GetRootCamera();
    // A canvas without a camera is a normal state, so script code gets null and no exception.
    return camera ? GetScriptingWrapper(camera) : nullptr;
}
float Canvas_get_scaleFactor(ScriptingObject* self)
{
    return CanvasOf(self).GetScaleFactor();
}
void Canvas_set_scaleFactor(ScriptingObject* self, float value)
{
    CanvasOf(self).SetScaleFactor(value);
}
float Canvas_get_referencePixelsPerUnit(ScriptingObject* self)
{
    return CanvasOf(self).GetReferencePixelsPerUnit();
}
void Canvas_set_referencePixelsPerUnit(ScriptingObject* self, float value)
{
    CanvasOf(self).SetReferencePixelsPerUnit(value);
}
bool Canvas_get_pixelPerfect(ScriptingObject* self)
{
    return CanvasOf(self).GetPixelPerfect();
}
int Canvas_get_renderOrder(ScriptingObject* self)
{
    // The canvas is resolved before the registry is fetched, so a bad self raises even when no
    // registry exists.
    Canvas& canvas = CanvasOf(self);
    CanvasRegistry* registry = GetCanvasRegistry();
    // The order belongs to the registry, not to the canvas. Without a registry the answer is 0, so
    // a 0 alone does not prove that the canvas has been given a place.
    return registry ? registry->GetRenderOrder(&canvas) : 0;
}
int Canvas_get_sortingOrder(ScriptingObject* self)
{
    return CanvasOf(self).GetSortingOrder();
}
int Canvas_get_cachedSortingLayerValue(ScriptingObject* self)
{
    return CanvasOf(self).GetCachedSortingLayerValue();
}
// A static call: there is no self to resolve and so nothing that raises here. A material that is
// not available comes back as null, and the text variant below behaves alike.
ScriptingObject* Canvas_GetDefaultCanvasMaterial()
{
    Vanta::Material* material = GetDefaultCanvasMaterial();
    return material ? GetScriptingWrapper(material) : nullptr;
}
ScriptingObject* Canvas_GetDefaultCanvasTextMaterial()
{
    Vanta::Material* material = GetDefaultCanvasTextMaterial();
    return material ? GetScriptingWrapper(material) : nullptr;
}

// The same lookup for canvas groups: it raises for an object without a native group, so the three
// getters below need no null check of their own.
CanvasGroup& GroupOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<CanvasGroup>(self);
}
bool CanvasGroup_get_interactable(ScriptingObject* self)
{
    return GroupOf(self).GetInteractable();
}
bool CanvasGroup_get_blocksRaycasts(ScriptingObject* self)
{
    return GroupOf(self).GetBlocksRaycasts();
}
bool CanvasGroup_get_ignoreParentGroups(ScriptingObject* self)
{
    return GroupOf(self).GetIgnoreParentGroups();
}

// The same lookup for renderers. The setters that take more arguments call it first, so a bad self
// is reported before the other arguments are looked at.
CanvasRenderer& RendererOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<CanvasRenderer>(self);
}
void CanvasRenderer_INTERNAL_CALL_SetColor(ScriptingObject* self, ColorRGBAf* color)
{
    // The colour comes by pointer from script code and is checked before it is read; the getter
    // below returns its colour by value instead.
    RendererOf(self).SetColor(*ScriptingNotNull(color));
}
ColorRGBAf CanvasRenderer_GetColor(ScriptingObject* self)
{
    return RendererOf(self).GetColor();
}
void CanvasRenderer_set_isMask(ScriptingObject* self, bool value)
{
    RendererOf(self).SetIsMask(value);
}
void CanvasRenderer_SetMaterial(ScriptingObject* self, ScriptingObject* material, ScriptingObject* texture)
{
    CanvasRenderer& renderer = RendererOf(self);
    // A wrapper of another class (or of a destroyed object) counts as none.
    Object* nativeMaterial = material ? ScriptingObjectToEngineObject<Vanta::Material>(material) : nullptr;
    // The texture follows the same rule as the material: the non-raising lookup turns an
    // unsuitable object into null.
    Object* nativeTexture = texture ? ScriptingObjectToEngineObject<Texture>(texture) : nullptr;
    // Both go over in one call, null or not, so a call with only a material also passes on that
    // there is no texture.
    renderer.SetMaterial(nativeMaterial, nativeTexture);
}

// The list's backing records when it is a List`1 of UIVertex; its count is checked
// against its storage.
void CanvasRenderer_SetVerticesInternal(ScriptingObject* self, ScriptingObject* list)
{
    CanvasRenderer& renderer = RendererOf(self);
    if (!list)
    {
        // A null list is valid input and means no vertices; it must be dealt with before the class
        // of the list is asked for below.
        renderer.SetVertices(nullptr, 0);
        return;
    }
    RiziManager* manager = GetRiziManagerPtr();
    // Stays null without a manager or without a loaded vertex class; that case takes the checking
    // path below and raises there.
    ScriptingClass* vertexClass = manager ? manager->GetCommonClasses().uiVertex : nullptr;
    ScriptingClass* listClass = ScriptingObjectGetClass(list);
    // The field offsets of the last list class that passed the checks, with the vertex
    // class it was checked against (classes stay once loaded; every graphic rebuild
    // hands over a list of the one class).
    struct VertexListLayout
    {
        // The two classes are the key of the cache: both have to match before the offsets may be
        // used.
        ScriptingClass* list = nullptr;
        ScriptingClass* vertex = nullptr;
        // Byte offsets from the start of the list object to its backing array reference and to its
        // element count.
        int items = 0;
        int size = 0;
    };
    // One cache for each thread, so no lock is needed. It starts with null classes, which makes
    // the first list on a thread take the full checks.
    thread_local VertexListLayout t_Layout;
    // The last test matters for an empty cache, whose vertex class is null too: a missing vertex
    // class must not pass as a match.
    if (listClass != t_Layout.list || vertexClass != t_Layout.vertex || !vertexClass)
    {
        const ScriptingField* itemsField = ScriptingGetListItemsField(listClass);
        const ScriptingField* sizeField = ScriptingClassGetField(listClass, "_size");
        // All of this must hold before raw memory is read: the element class is UIVertex itself,
        // both fields exist, and a script record is as large as the native one. The size test
        // guards the stepping through the array, since a difference of even 4 bytes would shift
        // the second vertex and everything after it.
        if (!vertexClass || ScriptingGetListElementClass(listClass) != vertexClass || !itemsField || !sizeField ||
            ScriptingClassGetValueSize(vertexClass) != static_cast<int>(sizeof(UIVertex)))
            ScriptingRaiseArgumentException("The vertices must be a list of UIVertex");
        // Written only once the checks have passed, so a refused list leaves the earlier entry in
        // place and still usable.
        t_Layout = {listClass, vertexClass, ScriptingFieldGetOffset(itemsField), ScriptingFieldGetOffset(sizeField)};
    }
    // From here the list is read as raw memory through the cached offsets, which are valid only
    // for the class just compared.
    char* base = reinterpret_cast<char*>(list);
    ScriptingArray* items = *reinterpret_cast<ScriptingArray**>(base + t_Layout.items);
    const int32_t size = *reinterpret_cast<int32_t*>(base + t_Layout.size);
    // The backing array is usually longer than the list, and the count is a plain field that may
    // disagree with it. With a count of 3 and 8 slots, 3 vertices are used; with a count of 6 and
    // 4 slots, 4; a negative count gives 0.
    const int count = std::clamp(size, 0, ScriptingArrayGetLength(items));
    // The address of element 0 is asked for only when there is one; an empty list is passed as a
    // null pointer with count 0, just like a null list.
    renderer.SetVertices(count > 0 ? static_cast<const UIVertex*>(ScriptingArrayElementAddress(items, 0, sizeof(UIVertex)))
                                   : nullptr,
                         count);
}

void CanvasRenderer_SetVerticesInternalArray(ScriptingObject* self, ScriptingArray* array, int32_t size)
{
    CanvasRenderer& renderer = RendererOf(self);
    // The caller states how many leading elements to use, and the array length caps it: 10 asked
    // of an array of 8 gives 8, and -1 gives 0 with a null pointer.
    const int count = std::clamp(size, 0, ScriptingArrayGetLength(array));
    renderer.SetVertices(count > 0 ? static_cast<const UIVertex*>(ScriptingArrayElementAddress(array, 0, sizeof(UIVertex)))
                                   : nullptr,
                         count);
}
void CanvasRenderer_Clear(ScriptingObject* self)
{
    RendererOf(self).Clear();
}
int CanvasRenderer_get_absoluteDepth(ScriptingObject* self)
{
    return RendererOf(self).GetAbsoluteDepth();
}
} // namespace

// Ties each script method, named by its full class and method name, to the function above. The
// strings and the parameter lists must agree with the script declarations, since a change on one
// side alone is not caught by the C++ compiler.
void RegisterCanvasBindings()
{
    RegisterInternalCall("VantaEngine.Canvas::get_renderMode", &Canvas_get_renderMode);
    RegisterInternalCall("VantaEngine.Canvas::get_isRootCanvas", &Canvas_get_isRootCanvas);
    RegisterInternalCall("VantaEngine.Canvas::get_worldCamera", &Canvas_get_worldCamera);
    RegisterInternalCall("VantaEngine.Canvas::get_scaleFactor", &Canvas_get_scaleFactor);
    RegisterInternalCall("VantaEngine.Canvas::set_scaleFactor", &Canvas_set_scaleFactor);
    RegisterInternalCall("VantaEngine.Canvas::get_referencePixelsPerUnit", &Canvas_get_referencePixelsPerUnit);
    RegisterInternalCall("VantaEngine.Canvas::set_referencePixelsPerUnit", &Canvas_set_referencePixelsPerUnit);
    RegisterInternalCall("VantaEngine.Canvas::get_pixelPerfect", &Canvas_get_pixelPerfect);
    RegisterInternalCall("VantaEngine.Canvas::get_renderOrder", &Canvas_get_renderOrder);
    RegisterInternalCall("VantaEngine.Canvas::get_sortingOrder", &Canvas_get_sortingOrder);
    RegisterInternalCall("VantaEngine.Canvas::get_cachedSortingLayerValue", &Canvas_get_cachedSortingLayerValue);
    RegisterInternalCall("VantaEngine.Canvas::GetDefaultCanvasMaterial", &Canvas_GetDefaultCanvasMaterial);
    RegisterInternalCall("VantaEngine.Canvas::GetDefaultCanvasTextMaterial", &Canvas_GetDefaultCanvasTextMaterial);
    RegisterInternalCall("VantaEngine.CanvasGroup::get_interactable", &CanvasGroup_get_interactable);
    RegisterInternalCall("VantaEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_get_blocksRaycasts);
    RegisterInternalCall("VantaEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_get_ignoreParentGroups);
    RegisterInternalCall("VantaEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &CanvasRenderer_INTERNAL_CALL_SetColor);
    RegisterInternalCall("VantaEngine.CanvasRenderer::GetColor", &CanvasRenderer_GetColor);
    RegisterInternalCall("VantaEngine.CanvasRenderer::set_isMask", &CanvasRenderer_set_isMask);
    RegisterInternalCall("VantaEngine.CanvasRenderer::SetMaterial", &CanvasRenderer_SetMaterial);
    // The list and the array form are separate script methods with different parameters: the list
    // brings its own count, the array is given one.
    RegisterInternalCall("VantaEngine.CanvasRenderer::SetVerticesInternal", &CanvasRenderer_SetVerticesInternal);
    RegisterInternalCall("VantaEngine.CanvasRenderer::SetVerticesInternalArray",
                         &CanvasRenderer_SetVerticesInternalArray);
    RegisterInternalCall("VantaEngine.CanvasRenderer::Clear", &CanvasRenderer_Clear);
    RegisterInternalCall("VantaEngine.CanvasRenderer::get_absoluteDepth", &CanvasRenderer_get_absoluteDepth);
}
