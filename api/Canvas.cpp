/*
 * Carries script calls on canvases, canvas groups and canvas renderers to the engine, and
 * registers these classes with the script runtime. A forwarding method finds its engine function
 * by a full signature string, keeps it in a function-local static and passes the object as a raw
 * pointer. Vertices first go through a limit check in SetVertices and then through one of the two
 * internal forms. The willRenderCanvases event needs no engine call: its handlers sit in the class
 * statics, and SendWillRenderCanvases invokes them. The registration blocks at the end tie script
 * names to these methods, so a renamed method must be changed there as well.
 */
#include "api/Canvas.h"

#include "api/services/Debug.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Color.h"
#include "runtime/text/TextLayout.h"

#include <string>

namespace VantaEngine
{
using objrt::Ref;

// Vertex arrays cross to the engine without a field-by-field copy in this code, so both structs
// must have the same layout. The check catches a change in size; the order of the fields has to be
// kept in step by hand.
static_assert(sizeof(UIVertex) == sizeof(::UIVertex) && sizeof(UIVertex) == 60,
              "the script vertex is the engine's 60-byte record");

// ---------------------------------------------------------------------------
// Canvas

#define CANVAS_GETTER(Type, Name, Script)                                                                             \
    Type Canvas::get_##Name()                                                                                          \
    {                                                                                                                  \
        static auto call = OBJRT_ICALL(Type(System::Object*), "VantaEngine.Canvas::get_" #Name "()");                  \
        return call(this);                                                                                             \
    }
// Name builds both the method and the lookup string: scaleFactor gives Canvas::get_scaleFactor and
// "VantaEngine.Canvas::get_scaleFactor()". Type must agree with what the engine function returns,
// because the call goes through a function type built from it.
CANVAS_GETTER(bool, isRootCanvas, "System.Boolean")
CANVAS_GETTER(float, scaleFactor, "System.Single")
CANVAS_GETTER(float, referencePixelsPerUnit, "System.Single")
CANVAS_GETTER(bool, pixelPerfect, "System.Boolean")
CANVAS_GETTER(int32_t, renderOrder, "System.Int32")
CANVAS_GETTER(int32_t, sortingOrder, "System.Int32")
CANVAS_GETTER(int32_t, cachedSortingLayerValue, "System.Int32")
#undef CANVAS_GETTER

RenderMode Canvas::get_renderMode()
{
    // The mode crosses as a plain integer and is cast without a check, so the numbers of
    // RenderMode must stay equal to those the engine returns.
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Canvas::get_renderMode()");
    return static_cast<RenderMode>(call(this));
}

Ref<Camera> Canvas::get_worldCamera()
{
    // The result may be null, as for a canvas with no camera; callers test the Ref before using
    // it.
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Canvas::get_worldCamera()");
    return Ref<Camera>::FromRaw(call(this));
}

void Canvas::set_scaleFactor(float value)
{
    // The parameter type is part of the lookup string, so changing the argument means changing the
    // string too.
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Canvas::set_scaleFactor(System.Single)");
    call(this, value);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Canvas::set_referencePixelsPerUnit(System.Single)");
    call(this, value);
}

Ref<Material> Canvas::GetDefaultCanvasMaterial()
{
    // A static script method: the engine function takes no object, and the signature has no self
    // parameter.
    static auto call = OBJRT_ICALL(System::Object*(), "VantaEngine.Canvas::GetDefaultCanvasMaterial()");
    return Ref<Material>::FromRaw(call());
}

Ref<Material> Canvas::GetDefaultCanvasTextMaterial()
{
    static auto call = OBJRT_ICALL(System::Object*(), "VantaEngine.Canvas::GetDefaultCanvasTextMaterial()");
    return Ref<Material>::FromRaw(call());
}

void Canvas::add_willRenderCanvases(Ref<WillRenderCanvases> handler)
{
    // The combined delegate has to be stored back, since the static field is what
    // SendWillRenderCanvases reads.
    S().willRenderCanvases = objrt::Combine(S().willRenderCanvases, handler);
}

void Canvas::remove_willRenderCanvases(Ref<WillRenderCanvases> handler)
{
    // Taking out the last handler leaves the field null, which is the state SendWillRenderCanvases
    // tests for.
    S().willRenderCanvases = objrt::Remove(S().willRenderCanvases, handler);
}

void Canvas::SendWillRenderCanvases()
{
    // The local reference holds the delegate while it runs, so a handler that adds or removes
    // handlers replaces the static field without releasing the one being invoked. With no handlers
    // the method does nothing.
    if (Ref<WillRenderCanvases> handlers = S().willRenderCanvases)
        handlers->Invoke();
}

// ---------------------------------------------------------------------------
// CanvasGroup

#define GROUP_GETTER(Name)                                                                                             \
    bool CanvasGroup::get_##Name()                                                                                     \
    {                                                                                                                  \
        static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.CanvasGroup::get_" #Name "()");            \
        return call(this);                                                                                             \
    }
// These getters differ only in name. The blocksRaycasts one also supplies the group's answer as a
// raycast filter, through IsRaycastLocationValid in the header.
GROUP_GETTER(interactable)
GROUP_GETTER(blocksRaycasts)
GROUP_GETTER(ignoreParentGroups)
#undef GROUP_GETTER

// ---------------------------------------------------------------------------
// CanvasRenderer

void CanvasRenderer::INTERNAL_CALL_SetColor(CanvasRenderer* self, Color* color)
{
    // SetColor passes the address of its own by-value parameter, so the pointer is good only for
    // the length of this call. The cast needs Color and ColorRGBAf to agree in layout.
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.CanvasRenderer::INTERNAL_CALL_SetColor(VantaEngine.CanvasRenderer,"
                                   "VantaEngine.Color&)");
    call(self, reinterpret_cast<ColorRGBAf*>(color));
}

Color CanvasRenderer::GetColor()
{
    static auto call = OBJRT_ICALL(ColorRGBAf(System::Object*), "VantaEngine.CanvasRenderer::GetColor()");
    // Here the engine's colour comes back by value and is copied field by field, so this direction
    // does not lean on a shared layout.
    const ColorRGBAf c = call(this);
    return Color{c.r, c.g, c.b, c.a};
}

void CanvasRenderer::set_isMask(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.CanvasRenderer::set_isMask(System.Boolean)");
    call(this, value);
}

void CanvasRenderer::SetMaterial(Ref<Material> material, Ref<Texture> texture)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, System::Object*, System::Object*),
                    "VantaEngine.CanvasRenderer::SetMaterial(VantaEngine.Material,VantaEngine.Texture)");
    call(this, material.Raw(), texture.Raw());
}

void CanvasRenderer::WarnTooManyVertices()
{
    // The number comes from kMaxVertices, so the text reads "exceeds 65535" and follows the
    // constant if it changes.
    const std::string text = "Number of vertices set exceeds " + std::to_string(kMaxVertices) +
                             ", rendering of this element will be skipped";
    // The renderer itself goes along as the context object of the warning.
    Debug::LogWarning(System::String::NewUtf8(text.c_str()), Ref<Object>(this));
}

void CanvasRenderer::SetVertices(Ref<VertexList> vertices)
{
    // The limit itself is allowed: 65535 passes and 65536 warns. A null list skips the check and
    // still reaches the engine, which then holds no vertices.
    if (vertices && vertices->get_Count() > kMaxVertices)
    {
        WarnTooManyVertices();
        // This empties the caller's own list, not a copy. The empty list is still sent on, so the
        // vertices of an earlier call do not stay on the element.
        vertices->Clear();
    }
    SetVerticesInternal(vertices);
}

void CanvasRenderer::SetVertices(Ref<objrt::Array<UIVertex>> vertices, int32_t size)
{
    // Tests the size argument, not the array's length. The array is left untouched, and sending
    // size 0 clears what the element had.
    if (size > kMaxVertices)
    {
        WarnTooManyVertices();
        size = 0;
    }
    SetVerticesInternalArray(vertices, size);
}

void CanvasRenderer::SetVerticesInternal(Ref<VertexList> vertices)
{
    // The engine function is declared for any object and checks the element type at run time. The
    // typed parameter here already holds C++ callers to lists of UIVertex.
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.CanvasRenderer::SetVerticesInternal(System.Object)");
    call(this, reinterpret_cast<System::Object*>(vertices.Raw()));
}

void CanvasRenderer::SetVerticesInternalArray(Ref<objrt::Array<UIVertex>> vertices, int32_t size)
{
    static auto call = OBJRT_ICALL(void(System::Object*, objrt::ArrayObject*, int32_t),
                                   "VantaEngine.CanvasRenderer::SetVerticesInternalArray(VantaEngine.UIVertex[],"
                                   "System.Int32)");
    call(this, reinterpret_cast<objrt::ArrayObject*>(vertices.Raw()), size);
}

void CanvasRenderer::Clear()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.CanvasRenderer::Clear()");
    call(this);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    // An element that is under no canvas answers -1.
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.CanvasRenderer::get_absoluteDepth()");
    return call(this);
}
} // namespace VantaEngine

using namespace objrt::attrs;

// These names and numbers repeat the enum in the header and must be changed together with it.
OBJRT_REGISTER(VantaEngine::RenderMode, "VantaEngine", "RenderMode")
{
    c.Enum({{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
}
OBJRT_REGISTER(VantaEngine::ICanvasRaycastFilter, "VantaEngine", "ICanvasRaycastFilter")
{
    using T = VantaEngine::ICanvasRaycastFilter;
    c.Method("IsRaycastLocationValid", &T::IsRaycastLocationValid, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::Canvas::WillRenderCanvases, "VantaEngine", "WillRenderCanvases")
{
    // The delegate type is declared inside Canvas, and scripts see it nested there too.
    c.Nested<VantaEngine::Canvas>();
    objrt::RegisterDelegateClass(c);
}
OBJRT_REGISTER(VantaEngine::Canvas, "VantaEngine", "Canvas")
{
    using T = VantaEngine::Canvas;
    c.Sealed();
    // The backing field of the event is private to scripts, which reach it through the add and
    // remove methods below.
    c.StaticField("willRenderCanvases", &T::Statics::willRenderCanvases, Private);
    c.Property("renderMode", &T::get_renderMode, nullptr, Public);
    c.Property("isRootCanvas", &T::get_isRootCanvas, nullptr, Public);
    c.Property("worldCamera", &T::get_worldCamera, nullptr, Public);
    c.Property("scaleFactor", &T::get_scaleFactor, &T::set_scaleFactor, Public);
    c.Property("referencePixelsPerUnit", &T::get_referencePixelsPerUnit, &T::set_referencePixelsPerUnit, Public);
    c.Property("pixelPerfect", &T::get_pixelPerfect, nullptr, Public);
    c.Property("renderOrder", &T::get_renderOrder, nullptr, Public);
    c.Property("sortingOrder", &T::get_sortingOrder, nullptr, Public);
    c.Property("cachedSortingLayerValue", &T::get_cachedSortingLayerValue, nullptr, Public);
    c.Method("GetDefaultCanvasMaterial", &T::GetDefaultCanvasMaterial, Public | Static);
    c.Method("GetDefaultCanvasTextMaterial", &T::GetDefaultCanvasTextMaterial, Public | Static);
    c.Method("add_willRenderCanvases", &T::add_willRenderCanvases, Public | Static);
    c.Method("remove_willRenderCanvases", &T::remove_willRenderCanvases, Public | Static);
    // Private to scripts, yet the engine raises it by this name, so the string must not change.
    // Scripts use ForceUpdateCanvases to get the same effect.
    c.Method("SendWillRenderCanvases", &T::SendWillRenderCanvases, Private | Static);
    c.Method("ForceUpdateCanvases", &T::ForceUpdateCanvases, Public | Static);
}
OBJRT_REGISTER(VantaEngine::CanvasGroup, "VantaEngine", "CanvasGroup")
{
    using T = VantaEngine::CanvasGroup;
    c.Sealed();
    // Tells the script runtime about the interface that the C++ base list gives to native callers.
    c.Implements<VantaEngine::ICanvasRaycastFilter>();
    c.Property("interactable", &T::get_interactable, nullptr, Public);
    c.Property("blocksRaycasts", &T::get_blocksRaycasts, nullptr, Public);
    c.Property("ignoreParentGroups", &T::get_ignoreParentGroups, nullptr, Public);
    c.Method("IsRaycastLocationValid", &T::IsRaycastLocationValid, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::CanvasRenderer, "VantaEngine", "CanvasRenderer")
{
    using T = VantaEngine::CanvasRenderer;
    c.Sealed();
    c.Method("SetColor", &T::SetColor, Public);
    c.Method("GetColor", &T::GetColor, Public);
    // Scripts can set this property but not read it, hence the null getter.
    c.Property("isMask", nullptr, &T::set_isMask, Public);
    c.Method("SetMaterial", &T::SetMaterial, Public);
    // Two overloads share one name, and the casts pick which one each entry binds.
    c.Method("SetVertices", static_cast<void (T::*)(objrt::Ref<T::VertexList>)>(&T::SetVertices), Public);
    c.Method("SetVertices",
             static_cast<void (T::*)(objrt::Ref<objrt::Array<VantaEngine::UIVertex>>, int32_t)>(&T::SetVertices),
             Public);
    c.Method("Clear", &T::Clear, Public);
    c.Method("SetVerticesInternal", &T::SetVerticesInternal, Private);
    c.Method("SetVerticesInternalArray", &T::SetVerticesInternalArray, Private);
    c.Property("absoluteDepth", &T::get_absoluteDepth, nullptr, Public);
}
