/*
 * Turns changes of colour, material, size, parent or canvas into dirty flags, and turns those
 * flags into vertices and a material once the rebuild registry calls back with the pre-render
 * stage. Between the two steps the state lives in the graphic itself, so several changes made
 * before a rebuild collapse into one geometry step and one material step. The enable, disable and
 * reparent handlers also keep the graphic filed under its current canvas in a single registry,
 * which raycasting reads. Order matters in them: the old canvas has to be unregistered while it is
 * still cached, and the new one looked up before registering. Component and vertex lists are
 * borrowed from pools and handed back after use. The last part describes the types to the object
 * runtime by name.
 */
#include "api/ui/Graphic.h"
#include "api/ui/SetPropertyUtility.h"

#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/ui/ComponentQueries.h"
#include "api/ui/Layout.h"

#include "runtime/objects/ComponentSetVersion.h"

namespace VantaEngine::UI
{
namespace
{
using detail::AsInterface;
using detail::CollectComponents;
using ComponentList = ComponentListPool::ComponentList;

} // namespace

void Graphic::Statics::Init(Statics& s)
{
    // Grows a list to kVboCapacity, 300 vertices or 75 quads, before it is filled, so that
    // ordinary graphics append without reallocating. A list that already grew beyond that keeps
    // its larger storage.
    auto get = [](objrt::Ref<VertexList> list) {
        if (list->get_Capacity() < kVboCapacity)
            list->set_Capacity(kVboCapacity);
    };
    // Emptying the list matters because the fill and the modifiers append to whatever they are
    // given: a leftover quad would show up in the next graphic that borrows the list.
    auto release = [](objrt::Ref<VertexList> list) { list->Clear(); };
    s.s_VboPool = objrt::New<VboPool>(objrt::NewDelegate<VboPool::Action>(get), objrt::NewDelegate<VboPool::Action>(release));
}

void Graphic::ctor()
{
    m_Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    UIBehaviour::ctor();
    m_ColorTweenRunner = objrt::New<ColorTweenRunner>();
    // One runner is made per graphic and bound to it here; CrossFadeColor starts its tweens on
    // this runner and relies on it being present.
    m_ColorTweenRunner->Init(this);
}

objrt::Ref<Material> Graphic::get_defaultGraphicMaterial()
{
    Statics& s = S();
    // Fetched on first use and then shared by the graphics that have no material of their own; the
    // canvas is asked again only if the stored reference tests empty.
    if (!s.s_DefaultUI)
        s.s_DefaultUI = Canvas::GetDefaultCanvasMaterial();
    return s.s_DefaultUI;
}

void Graphic::set_color(Color value)
{
    // The colour is baked into the vertices by OnFillVBO, so a new colour needs new geometry but
    // neither a layout nor a material pass. The result of SetColor decides whether that work is
    // queued.
    if (SetPropertyUtility::SetColor(m_Color, value))
        SetVerticesDirty();
}

objrt::Ref<RectTransform> Graphic::get_rectTransform()
{
    if (!m_RectTransform)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

objrt::Ref<Canvas> Graphic::get_canvas()
{
    // An empty cache is searched again at each call, so a graphic that had no canvas earlier can
    // still find one later. A filled cache is returned as it is; the hierarchy handlers are what
    // refresh it.
    if (!m_Canvas)
        CacheCanvas();
    return m_Canvas;
}

objrt::Ref<CanvasRenderer> Graphic::get_canvasRenderer()
{
    if (!m_CanvasRender)
        m_CanvasRender = GetComponent<CanvasRenderer>();
    return m_CanvasRender;
}

void Graphic::CacheCanvas()
{
    objrt::Ref<CanvasListPool::CanvasList> list = CanvasListPool::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, list);
    // The first entry of the parent search becomes the graphic's canvas. The list belongs to the
    // pool, so the canvas is copied out before the list is released.
    if (list->get_Count() > 0)
        m_Canvas = list->get_Item(0);
    CanvasListPool::Release(list);
}

void Graphic::SendGraphicEnabledDisabled()
{
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    // Narrows the components on this game object to those that implement the interface, which is
    // what allows each entry to be cast and called without a further check.
    CollectComponents<IGraphicEnabledDisabled>(get_gameObject(), list);
    for (int32_t i = 0; i < list->get_Count(); ++i)
        AsInterface<IGraphicEnabledDisabled>(list->get_Item(i))->OnSiblingGraphicEnabledDisabled();
    ComponentListPool::Release(list);
}

void Graphic::OnEnable()
{
    UIBehaviour::OnEnable();
    // The canvas is looked up afresh before registering, because get_canvas would otherwise return
    // the one remembered from before the graphic was disabled or moved.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    // Filled in before anything is marked dirty, since the default get_mainTexture returns this
    // static and the material step passes it on to the renderer.
    if (!S().s_WhiteTexture)
        S().s_WhiteTexture = Texture2D::get_whiteTexture();
    SetAllDirty();
    SendGraphicEnabledDisabled();
}

void Graphic::OnDisable()
{
    // Undoes what OnEnable set up: the graphic leaves its canvas's set, so raycasts no longer find
    // it, and leaves the rebuild queue, so no pending rebuild reaches it while disabled.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (objrt::Ref<CanvasRenderer> renderer = get_canvasRenderer())
        renderer->Clear();
    // Calls the rebuilder directly instead of SetLayoutDirty, so the mark does not depend on
    // IsActive and the dirty-layout callback is not raised. The surrounding layout has to close
    // the gap the graphic leaves.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    SendGraphicEnabledDisabled();
    UIBehaviour::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // Read before SetVerticesDirty, which may run a callback. A size change during a layout pass
    // is usually the result of that pass, and marking layout again would ask for another one; the
    // vertices still have to follow the new size.
    const bool rebuildingLayout = CanvasUpdateRegistry::IsRebuildingLayout();
    SetVerticesDirty();
    if (!rebuildingLayout)
        SetLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    // Runs while the cached canvas and the parent are still the old ones: the graphic is taken out
    // of the old canvas's set and the old layout is told to rebuild. OnTransformParentChanged does
    // the matching registration.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    // An inactive graphic stays unregistered after the move; OnEnable looks up the canvas and
    // registers it when it becomes active.
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    SetAllDirty();
}

// The notification does not say which properties were animated, so layout, vertices and material
// are all marked.
void Graphic::OnDidApplyAnimationProperties() { SetAllDirty(); }

void Graphic::OnCanvasHierarchyChanged()
{
    if (!IsActive())
        return;
    // The old canvas has to be saved first, because CacheCanvas overwrites the field and the
    // graphic must be removed from the set it is actually in.
    objrt::Ref<Canvas> previous = m_Canvas;
    CacheCanvas();
    // Compares presence first and identity second. Going from no canvas to A, or from A to B,
    // moves the registration; A to A leaves the set untouched. An empty previous canvas is
    // harmless below, as the registry ignores it.
    if (static_cast<bool>(previous) != static_cast<bool>(m_Canvas) ||
        (previous && previous.Raw() != m_Canvas.Raw()))
    {
        GraphicRegistry::UnregisterGraphicForCanvas(previous, this);
        GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    }
}

void Graphic::SetAllDirty()
{
    // Each of the three checks IsActive for itself and is virtual, so a subclass that overrides
    // one of them is also reached from here.
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // A call on an inactive graphic is dropped rather than remembered, here and in the two setters
    // below. Nothing is lost by that, since OnEnable marks everything dirty again.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    if (m_OnDirtyLayoutCallback)
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    // The flag tells Rebuild which half of the work is due; the registration only makes sure
    // Rebuild is called. Both are needed: a queued graphic with no flag set does nothing.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyVertsCallback)
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyMaterialCallback)
        m_OnDirtyMaterialCallback->Invoke();
}

// The fallback is not stored in m_Material, so an empty field keeps meaning "use the default", and
// a subclass can change that default through get_defaultMaterial.
objrt::Ref<Material> Graphic::get_material() { return m_Material ? m_Material : get_defaultMaterial(); }

void Graphic::set_material(objrt::Ref<Material> value)
{
    // True when both are empty or both refer to the same object. Assigning null to a graphic with
    // its own material therefore counts as a change and returns it to the default, while assigning
    // null twice queues nothing.
    const bool same = static_cast<bool>(m_Material) == static_cast<bool>(value) &&
                      (!value || m_Material.Raw() == value.Raw());
    if (same)
        return;
    m_Material = value;
    SetMaterialDirty();
}

objrt::Ref<Material> Graphic::get_materialForRendering()
{
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<IMaterialModifier>(get_gameObject(), list);
    objrt::Ref<Material> current = get_material();
    // Each modifier receives the previous one's result, so list order matters: with base M and
    // modifiers A then B, the renderer gets B(A(M)). The result is worked out anew at each call
    // and m_Material stays as it was.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        current = AsInterface<IMaterialModifier>(list->get_Item(i))->GetModifiedMaterial(current);
    ComponentListPool::Release(list);
    return current;
}

void Graphic::Rebuild(CanvasUpdate update)
{
    // The registry may call for other stages too; geometry waits for pre-render, when layout has
    // settled the rectangle that the fill reads.
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        // Cleared after the update and not before, so an update that raises leaves its flag set
        // and the work still counts as due. The material flag below follows the same order.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateGeometry()
{
    // The renderer's wrapper is first read after the fill and the modifiers; asking for
    // its memory now lets that wait overlap the fill.
    __builtin_prefetch(m_CanvasRender.Raw());
    objrt::Ref<VertexList> vbo = S().s_VboPool->Get();
    if (objrt::Ref<RectTransform> rect = get_rectTransform())
    {
        const Rect r = rect->get_rect();
        // A rectangle of negative width or height adds no vertices, yet the modifiers still run
        // and the list is still handed to the renderer. Zero size passes the test and yields a
        // degenerate quad.
        if (r.get_width() >= 0.0f && r.get_height() >= 0.0f)
            OnFillVBO(vbo);
    }
    // An object found to hold no modifier is not searched again until a component was
    // added or removed somewhere, or a behaviour's class changed.
    const int64_t componentSet = static_cast<int64_t>(ComponentSetVersion::Get());
    if (m_NoVertexModifiersAt != componentSet)
    {
        objrt::Ref<ComponentList> list = ComponentListPool::Get();
        CollectComponents<IVertexModifier>(get_gameObject(), list);
        const int32_t count = list->get_Count();
        // The count was read before the search, so a component added later moves it past the
        // stored value. With no modifier found at count 57, rebuilds at 57 skip the search and one
        // at 58 looks again. Finding a modifier stores 0, which keeps the search going at later
        // rebuilds.
        m_NoVertexModifiersAt = count == 0 ? componentSet : 0;
        for (int32_t i = 0; i < count; ++i)
            AsInterface<IVertexModifier>(list->get_Item(i))->ModifyVertices(vbo);
        ComponentListPool::Release(list);
    }
    // A missing renderer raises here; the registry logs it and the flag stays set.
    get_canvasRenderer()->SetVertices(vbo);
    S().s_VboPool->Release(vbo);
}

void Graphic::UpdateMaterial()
{
    // Returning early still lets Rebuild clear the material flag; that is fine because OnEnable
    // sets it again.
    if (!IsActive())
        return;
    get_canvasRenderer()->SetMaterial(get_materialForRendering(), get_mainTexture());
}

// Default geometry: one quad covering the rectangle, with the texture stretched over it once.
// Subclasses override this to draw something else and should append to the list they get.
void Graphic::OnFillVBO(objrt::Ref<VertexList> vbo)
{
    const Rect r = GetPixelAdjustedRect();
    const float x0 = r.get_x(), y0 = r.get_y(), x1 = r.get_x() + r.get_width(), y1 = r.get_y() + r.get_height();
    UIVertex vert = UIVertex::get_simpleVert();
    vert.color = VertexColor();
    // One template vertex is reused for the four corners; just position and uv0 change between the
    // adds, while colour and the remaining fields carry over.
    auto add = [&](float x, float y, float u, float v) {
        vert.position = Vector3{x, y, 0.0f};
        vert.uv0 = Vector2{u, v};
        vbo->Add(vert);
    };
    // Goes round the corners from (x0, y0) by way of (x0, y1), the order WriteQuad uses as well. A
    // rectangle at (-50, -20) sized 100 by 40 gives (-50, -20), (-50, 20), (50, 20), (50, -20).
    add(x0, y0, 0.0f, 0.0f);
    add(x0, y1, 0.0f, 1.0f);
    add(x1, y1, 1.0f, 1.0f);
    add(x1, y0, 1.0f, 0.0f);
}

Rect Graphic::GetPixelAdjustedRect()
{
    objrt::Ref<Canvas> c = get_canvas();
    // Snapping needs a canvas that asks for it; without a canvas, or with pixelPerfect off, the
    // plain local rectangle is used.
    if (c && c->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_rectTransform(), c);
    return get_rectTransform()->get_rect();
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    objrt::Ref<Canvas> c = get_canvas();
    if (c && c->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform(), c);
    return point;
}

// Decides whether the point may hit this graphic by asking the raycast filters on it and on its
// ancestors up to the root. One refusal is enough to reject the point; with no filters it is
// accepted. The rectangle itself is not tested here, the caller does that.
bool Graphic::Raycast(Vector2 sp, objrt::Ref<Camera> eventCamera)
{
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    bool ignoreParentGroups = false;
    for (objrt::Ref<Transform> t = get_transform(); t; t = t->get_parent())
    {
        // One borrowed list serves the whole climb, so it is emptied before each ancestor's
        // components go in.
        list->Clear();
        t->GetComponents<Component>(list);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            objrt::Ref<Component> component = list->get_Item(i);
            if (!component.Is<ICanvasRaycastFilter>())
                continue;
            bool valid = true;
            objrt::Ref<CanvasGroup> group = component.As<CanvasGroup>();
            if (!group)
                valid = AsInterface<ICanvasRaycastFilter>(component)->IsRaycastLocationValid(sp, eventCamera);
            else if (ignoreParentGroups)
                continue;
            else
            {
                if (group->get_ignoreParentGroups())
                    ignoreParentGroups = true;
                valid = group->IsRaycastLocationValid(sp, eventCamera);
            }
            if (!valid)
            {
                // The early way out has to return the borrowed list as well.
                ComponentListPool::Release(list);
                return false;
            }
        }
    }
    ComponentListPool::Release(list);
    return true;
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    objrt::Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!renderer || (!useRGB && !useAlpha))
        return;
    // The fade starts from the renderer's present colour, not from m_Color, and drives the
    // renderer directly, so it needs no vertex rebuild and leaves the color property unchanged.
    const Color current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
        return;
    using Mode = CoroutineTween::ColorTween::ColorTweenMode;
    // The case with neither channel group returned above, so the last branch means alpha alone.
    // CrossFadeAlpha arrives with useAlpha true and useRGB false and gets Mode::Alpha.
    const Mode mode = useRGB && useAlpha ? Mode::All : (useRGB ? Mode::RGB : Mode::Alpha);
    CoroutineTween::ColorTween tween{};
    tween.set_duration(duration);
    tween.set_startColor(current);
    tween.set_targetColor(targetColor);
    tween.AddOnChangedCallback(objrt::NewDelegate<Events::VantaActionOf<Color>>(renderer, &CanvasRenderer::SetColor));
    tween.set_ignoreTimeScale(ignoreTimeScale);
    tween.set_tweenMode(mode);
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::RegisterDirtyLayoutCallback(objrt::Ref<Events::VantaAction> action)
{
    // Combining yields a delegate that has to be stored back, and the same holds for Remove. The
    // field may be empty, which is why the dirty setters test it before invoking.
    m_OnDirtyLayoutCallback = objrt::Combine(m_OnDirtyLayoutCallback, action);
}
void Graphic::UnregisterDirtyLayoutCallback(objrt::Ref<Events::VantaAction> action)
{
    m_OnDirtyLayoutCallback = objrt::Remove(m_OnDirtyLayoutCallback, action);
}
void Graphic::RegisterDirtyVerticesCallback(objrt::Ref<Events::VantaAction> action)
{
    m_OnDirtyVertsCallback = objrt::Combine(m_OnDirtyVertsCallback, action);
}
void Graphic::UnregisterDirtyVerticesCallback(objrt::Ref<Events::VantaAction> action)
{
    m_OnDirtyVertsCallback = objrt::Remove(m_OnDirtyVertsCallback, action);
}
void Graphic::RegisterDirtyMaterialCallback(objrt::Ref<Events::VantaAction> action)
{
    m_OnDirtyMaterialCallback = objrt::Combine(m_OnDirtyMaterialCallback, action);
}
void Graphic::UnregisterDirtyMaterialCallback(objrt::Ref<Events::VantaAction> action)
{
    m_OnDirtyMaterialCallback = objrt::Remove(m_OnDirtyMaterialCallback, action);
}

// One empty set shared by all lookups that find nothing. Callers must treat it as read-only, or
// their entries would appear under other canvases.
void GraphicRegistry::Statics::Init(Statics& s) { s.s_EmptyList = objrt::New<GraphicSet>(); }

void GraphicRegistry::ctor()
{
    m_Graphics = objrt::New<SetMap>();
    System::Object::ctor();
}

objrt::Ref<GraphicRegistry> GraphicRegistry::get_instance()
{
    Statics& s = S();
    if (!s.s_Instance)
        s.s_Instance = objrt::New<GraphicRegistry>();
    return s.s_Instance;
}

void GraphicRegistry::RegisterGraphicForCanvas(objrt::Ref<Canvas> c, objrt::Ref<Graphic> graphic)
{
    // A graphic outside any canvas is simply not filed, so the handlers above can pass
    // get_canvas() without checking it.
    if (!c)
        return;
    objrt::Ref<SetMap> map = get_instance()->m_Graphics;
    objrt::Ref<GraphicSet> graphics;
    if (map->TryGetValue(c, graphics))
    {
        graphics->Add(graphic);
        return;
    }
    // The first graphic of a canvas creates its set; later ones are added to that same set through
    // the branch above.
    graphics = objrt::New<GraphicSet>();
    graphics->Add(graphic);
    map->Add(c, graphics);
}

void GraphicRegistry::UnregisterGraphicForCanvas(objrt::Ref<Canvas> c, objrt::Ref<Graphic> graphic)
{
    if (!c)
        return;
    objrt::Ref<GraphicSet> graphics;
    // A set that becomes empty stays in the map and is used again when a graphic registers for
    // that canvas. An unknown canvas is ignored.
    if (get_instance()->m_Graphics->TryGetValue(c, graphics))
        graphics->Remove(graphic);
}

objrt::Ref<GraphicRegistry::GraphicSet> GraphicRegistry::GetGraphicsForCanvas(objrt::Ref<Canvas> canvas)
{
    objrt::Ref<GraphicSet> graphics;
    // Hands out the live set and not a copy, so a caller that loops over it sees registrations and
    // removals made meanwhile.
    if (get_instance()->m_Graphics->TryGetValue(canvas, graphics))
        return graphics;
    return S().s_EmptyList;
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// The registrations from here on tie runtime names to C++ members. The strings are what lookups by
// name go by, so renaming a member in C++ should leave its string alone.
OBJRT_REGISTER(VantaEngine::UI::IVertexModifier, "VantaEngine.UI", "IVertexModifier")
{
    c.Method("ModifyVertices", &VantaEngine::UI::IVertexModifier::ModifyVertices, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::IMaterialModifier, "VantaEngine.UI", "IMaterialModifier")
{
    c.Method("GetModifiedMaterial", &VantaEngine::UI::IMaterialModifier::GetModifiedMaterial, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::IMask, "VantaEngine.UI", "IMask")
{
    c.Method("MaskEnabled", &VantaEngine::UI::IMask::MaskEnabled, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::IMaskable, "VantaEngine.UI", "IMaskable")
{
    c.Method("ParentMaskStateChanged", &VantaEngine::UI::IMaskable::ParentMaskStateChanged, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::IGraphicEnabledDisabled, "VantaEngine.UI", "IGraphicEnabledDisabled")
{
    c.Method("OnSiblingGraphicEnabledDisabled", &VantaEngine::UI::IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled,
             Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::Graphic, "VantaEngine.UI", "Graphic")
{
    using T = VantaEngine::UI::Graphic;
    c.Abstract();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.StaticField("s_DefaultUI", &T::Statics::s_DefaultUI, Family);
    c.StaticField("s_WhiteTexture", &T::Statics::s_WhiteTexture, Family);
    c.StaticField("s_VboPool", &T::Statics::s_VboPool, Family | InitOnly);
    c.Field("m_Material", &T::m_Material, Family);
    // An attribute applies to the entry registered just before it: this one marks m_Material and
    // the next one m_Color. Inserting a field between the two lines would move the attribute to
    // that field.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Color", &T::m_Color, Private);
    c.Attr<VantaEngine::SerializeField>();
    // The component references, dirty flags, callbacks and the modifier count are run-time state
    // that is found or built again, so they are kept out of serialization.
    c.Field("m_RectTransform", &T::m_RectTransform, Private | NotSerialized);
    c.Field("m_CanvasRender", &T::m_CanvasRender, Private | NotSerialized);
    c.Field("m_Canvas", &T::m_Canvas, Private | NotSerialized);
    c.Field("m_VertsDirty", &T::m_VertsDirty, Private | NotSerialized);
    c.Field("m_MaterialDirty", &T::m_MaterialDirty, Private | NotSerialized);
    c.Field("m_OnDirtyLayoutCallback", &T::m_OnDirtyLayoutCallback, Family | NotSerialized);
    c.Field("m_OnDirtyVertsCallback", &T::m_OnDirtyVertsCallback, Family | NotSerialized);
    c.Field("m_OnDirtyMaterialCallback", &T::m_OnDirtyMaterialCallback, Family | NotSerialized);
    c.Field("m_ColorTweenRunner", &T::m_ColorTweenRunner, Private | NotSerialized);
    c.Field("m_NoVertexModifiersAt", &T::m_NoVertexModifiersAt, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("defaultGraphicMaterial", &T::get_defaultGraphicMaterial, nullptr, Public | Static);
    c.Property("color", &T::get_color, &T::set_color, Public);
    c.Property("rectTransform", &T::get_rectTransform, nullptr, Public);
    c.Property("canvas", &T::get_canvas, nullptr, Public);
    c.Property("canvasRenderer", &T::get_canvasRenderer, nullptr, Public);
    c.Property("depth", &T::get_depth, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    c.Method("OnBeforeTransformParentChanged", &T::OnBeforeTransformParentChanged, Family | Virtual);
    c.Method("OnTransformParentChanged", &T::OnTransformParentChanged, Family | Virtual);
    c.Method("OnDidApplyAnimationProperties", &T::OnDidApplyAnimationProperties, Family | Virtual);
    c.Method("OnCanvasHierarchyChanged", &T::OnCanvasHierarchyChanged, Family | Virtual);
    c.Method("SetAllDirty", &T::SetAllDirty, Public | Virtual);
    c.Method("SetLayoutDirty", &T::SetLayoutDirty, Public | Virtual);
    c.Method("SetVerticesDirty", &T::SetVerticesDirty, Public | Virtual);
    c.Method("SetMaterialDirty", &T::SetMaterialDirty, Public | Virtual);
    c.Property("defaultMaterial", &T::get_defaultMaterial, nullptr, Public | Virtual);
    c.Property("material", &T::get_material, &T::set_material, Public | Virtual);
    c.Property("materialForRendering", &T::get_materialForRendering, nullptr, Public | Virtual);
    c.Property("mainTexture", &T::get_mainTexture, nullptr, Public | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Method("UpdateGeometry", &T::UpdateGeometry, Family | Virtual);
    c.Method("UpdateMaterial", &T::UpdateMaterial, Family | Virtual);
    c.Method("OnFillVBO", &T::OnFillVBO, Family | Virtual);
    c.Method("SetNativeSize", &T::SetNativeSize, Public | Virtual);
    c.Method("Raycast", &T::Raycast, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Property("transform", &T::get_transform, nullptr, Public | Virtual);
    c.Method("GetPixelAdjustedRect", &T::GetPixelAdjustedRect, Public);
    c.Method("PixelAdjustPoint", &T::PixelAdjustPoint, Public);
    // The cast picks the public four-parameter overload, since the name alone is ambiguous; the
    // private one with useRGB is not registered.
    c.Method("CrossFadeColor", static_cast<void (T::*)(VantaEngine::Color, float, bool, bool)>(&T::CrossFadeColor),
             Public);
    c.Method("CrossFadeAlpha", &T::CrossFadeAlpha, Public);
    c.Method("RegisterDirtyLayoutCallback", &T::RegisterDirtyLayoutCallback, Public);
    c.Method("UnregisterDirtyLayoutCallback", &T::UnregisterDirtyLayoutCallback, Public);
    c.Method("RegisterDirtyVerticesCallback", &T::RegisterDirtyVerticesCallback, Public);
    c.Method("UnregisterDirtyVerticesCallback", &T::UnregisterDirtyVerticesCallback, Public);
    c.Method("RegisterDirtyMaterialCallback", &T::RegisterDirtyMaterialCallback, Public);
    c.Method("UnregisterDirtyMaterialCallback", &T::UnregisterDirtyMaterialCallback, Public);
}
OBJRT_REGISTER(VantaEngine::UI::GraphicRegistry, "VantaEngine.UI", "GraphicRegistry")
{
    using T = VantaEngine::UI::GraphicRegistry;
    c.StaticField("s_Instance", &T::Statics::s_Instance, Private);
    c.Field("m_Graphics", &T::m_Graphics, Private | InitOnly);
    c.StaticField("s_EmptyList", &T::Statics::s_EmptyList, Private | InitOnly);
    c.Ctor(&T::ctor);
    c.Property("instance", &T::get_instance, nullptr, Public | Static);
    c.Method("RegisterGraphicForCanvas", &T::RegisterGraphicForCanvas, Public | Static);
    c.Method("UnregisterGraphicForCanvas", &T::UnregisterGraphicForCanvas, Public | Static);
    c.Method("GetGraphicsForCanvas", &T::GetGraphicsForCanvas, Public | Static);
}
