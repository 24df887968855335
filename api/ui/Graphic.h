#pragma once
// VantaEngine.UI.Graphic, the base of every visible UI element, and GraphicRegistry,
// the enabled graphics of each canvas. A graphic never draws by itself: a change marks
// it dirty and queues it with the rebuild registry; in the pre-render stage it fills a
// vertex list, lets the vertex modifiers beside it rewrite the list, passes its
// material through the material modifiers and hands both to its canvas renderer.
// The modifier and mask interfaces the graphics and masks speak through live here.
#include "api/Canvas.h"
#include "api/RectTransform.h"
#include "api/VantaAction.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/ColorTween.h"
#include "api/ui/eventsystems/UIBehaviour.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/Generic/List.h>

namespace VantaEngine::UI
{
using VertexList = System::Collections::Generic::List<UIVertex>;

// Makes room for `count` more vertices at the end of the list and returns where they
// go; the caller writes every one of them before the list is read again. The storage
// grows at most once, and the count and version end as `count` single adds leave them.
inline UIVertex* AppendVertices(objrt::Ref<VertexList> vbo, int32_t count)
{
    objrt::ListImpl* list = vbo->Object();
    const int32_t size = list->_size;
    if (list->_items == nullptr || list->_items->Length() - size < count) [[unlikely]]
        list->EnsureCapacity(size + count);
    list->_size = size + count;
    list->_version += count;
    return static_cast<UIVertex*>(list->_items->Data()) + size;
}

// Writes one quad from the template vertex: (min.x, min.y), (min.x, max.y),
// (max.x, max.y), (max.x, min.y), the order the canvas renderer reads as two triangles.
inline void WriteQuad(UIVertex* out, const UIVertex& v, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax)
{
    // Field by field, never the whole template then a part of it: a vertex put together
    // in a temporary would be read back wider than it was written.
    auto put = [&v](UIVertex& o, float x, float y, float u, float w) {
        o.position = Vector3{x, y, 0.0f};
        o.normal = v.normal;
        o.color = v.color;
        o.uv0 = Vector2{u, w};
        o.uv1 = v.uv1;
        o.tangent = v.tangent;
    };
    put(out[0], posMin.x, posMin.y, uvMin.x, uvMin.y);
    put(out[1], posMin.x, posMax.y, uvMin.x, uvMax.y);
    put(out[2], posMax.x, posMax.y, uvMax.x, uvMax.y);
    put(out[3], posMax.x, posMin.y, uvMax.x, uvMin.y);
}

// Rewrites a graphic's vertices after it filled them.
class IVertexModifier : public objrt::Interface
{
    OBJRT_INTERFACE(IVertexModifier)

public:
    virtual void ModifyVertices(objrt::Ref<VertexList> verts) = 0;
};

class IMaterialModifier : public objrt::Interface
{
    OBJRT_INTERFACE(IMaterialModifier)

public:
    virtual objrt::Ref<Material> GetModifiedMaterial(objrt::Ref<Material> baseMaterial) = 0;
};

class IMask : public objrt::Interface
{
    OBJRT_INTERFACE(IMask)

public:
    virtual bool MaskEnabled() = 0;
};

class IMaskable : public objrt::Interface
{
    OBJRT_INTERFACE(IMaskable)

public:
    virtual void ParentMaskStateChanged() = 0;
};

// Told when a graphic on the same game object is enabled or disabled.
class IGraphicEnabledDisabled : public objrt::Interface
{
    OBJRT_INTERFACE(IGraphicEnabledDisabled)

public:
    virtual void OnSiblingGraphicEnabledDisabled() = 0;
};

class Graphic : public EventSystems::UIBehaviour, public ICanvasElement
{
    OBJRT_CLASS(Graphic, EventSystems::UIBehaviour)

public:
    using VboPool = ObjectPool<objrt::Ref<VertexList>>;
    using ColorTweenRunner = CoroutineTween::TweenRunner<CoroutineTween::ColorTween>;
    static constexpr int32_t kVboCapacity = 300;

    struct Statics
    {
        objrt::Ref<Material> s_DefaultUI;
        objrt::Ref<Texture2D> s_WhiteTexture;
        objrt::Ref<VboPool> s_VboPool;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Graphic>(); }

    objrt::Ref<Material> m_Material;
    Color m_Color;
    objrt::Ref<RectTransform> m_RectTransform;
    objrt::Ref<CanvasRenderer> m_CanvasRender;
    objrt::Ref<Canvas> m_Canvas;
    objrt::Bool m_VertsDirty;
    objrt::Bool m_MaterialDirty;
    objrt::Ref<Events::VantaAction> m_OnDirtyLayoutCallback;
    objrt::Ref<Events::VantaAction> m_OnDirtyVertsCallback;
    objrt::Ref<Events::VantaAction> m_OnDirtyMaterialCallback;
    objrt::Ref<ColorTweenRunner> m_ColorTweenRunner;
    // The engine's component-set count when this game object was last found to hold no
    // vertex modifier (0: not known to hold none); the geometry step looks again only
    // after the count moved.
    int64_t m_NoVertexModifiersAt;

    void ctor();

    static objrt::Ref<Material> get_defaultGraphicMaterial();
    Color get_color() { return m_Color; }
    void set_color(Color value);
    objrt::Ref<RectTransform> get_rectTransform();
    objrt::Ref<Canvas> get_canvas();
    objrt::Ref<CanvasRenderer> get_canvasRenderer();
    // -1 also without a renderer, so that such a graphic is skipped, not raised on.
    int32_t get_depth()
    {
        objrt::Ref<CanvasRenderer> renderer = get_canvasRenderer();
        return renderer ? renderer->get_absoluteDepth() : -1;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasHierarchyChanged() override;

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual objrt::Ref<Material> get_defaultMaterial() { return get_defaultGraphicMaterial(); }
    virtual objrt::Ref<Material> get_material();
    virtual void set_material(objrt::Ref<Material> value);
    virtual objrt::Ref<Material> get_materialForRendering();
    virtual objrt::Ref<Texture> get_mainTexture() { return S().s_WhiteTexture; }
    void Rebuild(CanvasUpdate update) override;
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    virtual void OnFillVBO(objrt::Ref<VertexList> vbo);
    virtual void SetNativeSize() {}
    virtual bool Raycast(Vector2 sp, objrt::Ref<Camera> eventCamera);
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    objrt::Ref<Transform> get_transform() override { return Component::get_transform(); }

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
    }
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
    {
        CrossFadeColor(Color{0.0f, 0.0f, 0.0f, alpha}, duration, ignoreTimeScale, true, false);
    }
    void RegisterDirtyLayoutCallback(objrt::Ref<Events::VantaAction> action);
    void UnregisterDirtyLayoutCallback(objrt::Ref<Events::VantaAction> action);
    void RegisterDirtyVerticesCallback(objrt::Ref<Events::VantaAction> action);
    void UnregisterDirtyVerticesCallback(objrt::Ref<Events::VantaAction> action);
    void RegisterDirtyMaterialCallback(objrt::Ref<Events::VantaAction> action);
    void UnregisterDirtyMaterialCallback(objrt::Ref<Events::VantaAction> action);

    // The graphic's colour as the 8-bit colour of its vertices.
    Color32 VertexColor() { return Color32(m_Color); }

private:
    void CacheCanvas();
    void SendGraphicEnabledDisabled();
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
};

class GraphicRegistry : public System::Object
{
    OBJRT_CLASS(GraphicRegistry, System::Object)

public:
    using GraphicSet = Collections::IndexedSet<objrt::Ref<Graphic>>;
    using SetMap = System::Collections::Generic::Dictionary<objrt::Ref<Canvas>, objrt::Ref<GraphicSet>>;

    struct Statics
    {
        objrt::Ref<GraphicRegistry> s_Instance;
        objrt::Ref<GraphicSet> s_EmptyList;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GraphicRegistry>(); }

    objrt::Ref<SetMap> m_Graphics;

    void ctor();
    static objrt::Ref<GraphicRegistry> get_instance();
    static void RegisterGraphicForCanvas(objrt::Ref<Canvas> c, objrt::Ref<Graphic> graphic);
    static void UnregisterGraphicForCanvas(objrt::Ref<Canvas> c, objrt::Ref<Graphic> graphic);
    static objrt::Ref<GraphicSet> GetGraphicsForCanvas(objrt::Ref<Canvas> canvas);
};
} // namespace VantaEngine::UI
