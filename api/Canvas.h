#pragma once
// VantaEngine.Canvas, CanvasGroup and CanvasRenderer: the script face of the engine's
// canvas components. Canvas carries the static willRenderCanvases event, raised before
// the canvases are drawn; the renderer takes the vertices the UI library generates.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Material.h"
#include "api/TextGenerator.h"
#include "api/Textures.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/delegate.h"
#include "objrt/interfaces.h"

#include <System/Collections/Generic/List.h>

namespace VantaEngine
{
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Behaviour
{
    OBJRT_CLASS(Canvas, Behaviour)

public:
    using WillRenderCanvasesBase = objrt::DelegateOf<void()>;
    class WillRenderCanvases : public WillRenderCanvasesBase
    {
        OBJRT_CLASS(WillRenderCanvases, WillRenderCanvasesBase)
    };
    struct Statics
    {
        objrt::Ref<WillRenderCanvases> willRenderCanvases;
    };
    static Statics& S() { return objrt::StaticsOf<Canvas>(); }

    RenderMode get_renderMode();
    bool get_isRootCanvas();
    objrt::Ref<Camera> get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    int32_t get_sortingOrder();
    int32_t get_cachedSortingLayerValue();
    static objrt::Ref<Material> GetDefaultCanvasMaterial();
    static objrt::Ref<Material> GetDefaultCanvasTextMaterial();

    // The event: handlers combine and are removed with the delegate rules.
    static void add_willRenderCanvases(objrt::Ref<WillRenderCanvases> handler);
    static void remove_willRenderCanvases(objrt::Ref<WillRenderCanvases> handler);
    // Raised by the engine by name before the canvases are drawn.
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }
};

// Whether a screen point may hit an element (groups answer their blocksRaycasts).
class ICanvasRaycastFilter : public objrt::Interface
{
    OBJRT_INTERFACE(ICanvasRaycastFilter)

public:
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, objrt::Ref<Camera> eventCamera) = 0;
};

class CanvasGroup : public Behaviour, public ICanvasRaycastFilter
{
    OBJRT_CLASS(CanvasGroup, Behaviour)

public:
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    bool IsRaycastLocationValid(Vector2, objrt::Ref<Camera>) override { return get_blocksRaycasts(); }
};

class CanvasRenderer : public Component
{
    OBJRT_CLASS(CanvasRenderer, Component)

public:
    using VertexList = System::Collections::Generic::List<UIVertex>;
    // The most vertices one element may have.
    static constexpr int32_t kMaxVertices = 65535;

    void SetColor(Color color) { INTERNAL_CALL_SetColor(this, &color); }
    Color GetColor();
    void set_isMask(bool value);
    void SetMaterial(objrt::Ref<Material> material, objrt::Ref<Texture> texture);
    // Over the limit: warns; the list is emptied, the array form passes size 0.
    void SetVertices(objrt::Ref<VertexList> vertices);
    void SetVertices(objrt::Ref<objrt::Array<UIVertex>> vertices, int32_t size);
    void Clear();
    int32_t get_absoluteDepth();

    static void INTERNAL_CALL_SetColor(CanvasRenderer* self, Color* color);
    void SetVerticesInternal(objrt::Ref<VertexList> vertices);
    void SetVerticesInternalArray(objrt::Ref<objrt::Array<UIVertex>> vertices, int32_t size);

private:
    void WarnTooManyVertices();
};
} // namespace VantaEngine
