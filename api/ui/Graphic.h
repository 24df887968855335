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
