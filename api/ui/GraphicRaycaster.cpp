/*
 * Finds which graphics of one canvas lie under the pointer and appends them as results, topmost
 * depth first. The public Raycast checks the pointer against the view, measures how far away the
 * nearest blocking physics object is, lets the private overload collect and sort candidates from
 * GraphicRegistry, then drops those facing away, behind the ray's origin or behind the blocker.
 * The canvas's render mode decides whether a camera is used at all, and with it whether distances
 * mean anything. A member list holds this raycaster's candidates, while the static list used for
 * sorting is shared between raycasters.
 */
#include "api/ui/GraphicRaycaster.h"

#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/Transform.h"

#include <cfloat>
#include <cmath>

namespace VantaEngine::UI
{
void GraphicRaycaster::Statics::Init(Statics& s) { s.s_SortedGraphics = objrt::New<GraphicList>(); }

void GraphicRaycaster::ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    m_BlockingMask = LayerMask{kNoEventMaskSet};
    m_RaycastResults = objrt::New<GraphicList>();
    BaseRaycaster::ctor();
}

objrt::Ref<Canvas> GraphicRaycaster::get_canvas()
{
    if (!m_Canvas)
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

// Null means that screen coordinates are used directly: no canvas, an overlay canvas, or a
// screen-space-camera canvas with no camera assigned. Past those checks, a missing world camera is
// replaced by the main camera.
objrt::Ref<Camera> GraphicRaycaster::get_eventCamera()
{
    objrt::Ref<Canvas> c = get_canvas();
    if (!c)
        return nullptr;
    const RenderMode mode = c->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    objrt::Ref<Camera> world = c->get_worldCamera();
    if (mode == RenderMode::ScreenSpaceCamera && !world)
        return nullptr;
    return world ? world : Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    objrt::Ref<Canvas> c = get_canvas();
    // INT_MIN is the smallest value there is, so a canvas that is not an overlay cannot outrank
    // one that is. The render order priority below works the same way.
    return c && c->get_renderMode() == RenderMode::ScreenSpaceOverlay ? c->get_sortingOrder() : INT_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    objrt::Ref<Canvas> c = get_canvas();
    return c && c->get_renderMode() == RenderMode::ScreenSpaceOverlay ? c->get_renderOrder() : INT_MIN;
}

void GraphicRaycaster::Raycast(objrt::Ref<EventSystems::PointerEventData> eventData,
                               objrt::Ref<ResultList> resultAppendList)
{
    objrt::Ref<Canvas> c = get_canvas();
    if (!c)
        return;
    objrt::Ref<Camera> camera = get_eventCamera();
    const Vector2 position = eventData->get_position();
    Vector2 viewport;
    // Without a camera the pixel position is scaled by the screen size: (960, 270) on a 1920 by
    // 1080 screen becomes (0.5, 0.25). With one, the camera's own viewport is used, which need not
    // cover the screen.
    if (!camera)
        viewport = Vector2{position.x / static_cast<float>(Screen::get_width()),
                           position.y / static_cast<float>(Screen::get_height())};
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f});
        viewport = Vector2{v.x, v.y};
    }
    // The edges count as inside, so exactly 0 and exactly 1 pass.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    // Stands for "nothing blocks" and stays so when the physics checks are skipped or hit nothing.
    float hitDistance = FLT_MAX;
    Ray ray{};
    if (camera)
        ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    const RenderMode mode = c->get_renderMode();
    // Blocking needs the camera's clip planes: without an event camera it is skipped.
    if (mode != RenderMode::ScreenSpaceOverlay && m_BlockingObjects != BlockingObjects::None && camera)
    {
        const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            EventSystems::PhysicsHit hit{};
            if (EventSystems::PhysicsQueries::Raycast(ray, length, m_BlockingMask.m_Mask, hit))
                hitDistance = hit.distance;
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            const Vector3 origin = ray.get_origin(), direction = ray.get_direction();
            EventSystems::PhysicsHit hit{};
            // The 2D check uses just the x and y of the ray, and may only bring the limit closer:
            // after a 3D hit at 8, a 2D hit at 5 lowers it to 5, while one at 12 leaves it at 8.
            if (EventSystems::PhysicsQueries::Raycast2D(Vector2{origin.x, origin.y}, Vector2{direction.x, direction.y},
                                                        length, m_BlockingMask.m_Mask, hit) &&
                hit.gameObject && hit.distance < hitDistance)
                hitDistance = hit.distance;
        }
    }

    // The private overload appends, so candidates of the previous raycast have to be removed
    // first.
    m_RaycastResults->Clear();
    Raycast(c, camera, position, m_RaycastResults);
    const Vector3 forward{0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < m_RaycastResults->get_Count(); ++i)
    {
        objrt::Ref<Graphic> graphic = m_RaycastResults->get_Item(i);
        objrt::Ref<GameObject> go = graphic->get_gameObject();
        if (m_IgnoreReversedGraphics)
        {
            // Compares the graphic's forward axis with the viewing direction, which is plain +z
            // when there is no camera. A graphic turned edge-on gives 0 and is dropped along with
            // those facing away.
            const Vector3 facing = go->get_transform()->get_rotation() * forward;
            const Vector3 view = camera ? camera->get_transform()->get_rotation() * forward : forward;
            if (!(Vector3::Dot(view, facing) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (camera && mode != RenderMode::ScreenSpaceOverlay)
        {
            objrt::Ref<Transform> t = go->get_transform();
            const Vector3 n = t->get_forward();
            const Vector3 p = t->get_position();
            const Vector3 o = ray.get_origin();
            // Distance along the ray to the graphic's plane, dot(n, p - o) / dot(n, d). With n =
            // (0, 0, 1), a plane 10 ahead and direction (0, 0.6, 0.8), it is 10 / 0.8 = 12.5.
            distance = Vector3::Dot(n, Vector3{p.x - o.x, p.y - o.y, p.z - o.z}) / Vector3::Dot(n, ray.get_direction());
            // Negative means the plane lies behind the origin. The negated test also rejects NaN,
            // which 0 / 0 gives when the ray runs within the plane; a plain "distance < 0" would
            // let it through.
            if (!(distance >= 0.0f))
                continue;
        }
        // A graphic at exactly the blocker's distance counts as blocked. Overlay graphics have
        // distance 0 against FLT_MAX and pass.
        if (distance >= hitDistance)
            continue;
        EventSystems::RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        result.distance = distance;
        // The number of results already in the list, including those that were there before this
        // call, so the index keeps rising over a list that several raycasts append to.
        result.index = static_cast<float>(resultAppendList->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = c->get_cachedSortingLayerValue();
        result.sortingOrder = c->get_sortingOrder();
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::Raycast(objrt::Ref<Canvas> canvas, objrt::Ref<Camera> eventCamera, Vector2 pointerPosition,
                               objrt::Ref<GraphicList> results)
{
    objrt::Ref<GraphicRegistry::GraphicSet> graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    objrt::Ref<GraphicList> sorted = S().s_SortedGraphics;
    // The static list still holds the previous call's graphics, so it is emptied before use. It is
    // in use until the final copy, so nothing called in between may start another graphic raycast.
    sorted->Clear();
    for (int32_t i = 0; i < graphics->get_Count(); ++i)
    {
        objrt::Ref<Graphic> graphic = graphics->get_Item(i);
        if (graphic->get_depth() == -1)
            continue;
        // The rectangle test comes before Graphic::Raycast, which climbs the whole parent chain
        // and so is better kept for graphics the pointer is really over.
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition,
                                                                eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            sorted->Add(graphic);
    }
    // Sorts by falling depth, so depths 2, 7, 4 come out as 7, 4, 2. Comparing instead of
    // subtracting keeps the sign right for depths far apart.
    if (sorted->get_Count() > 1)
        sorted->SortWith([](const objrt::Ref<Graphic>& a, const objrt::Ref<Graphic>& b) {
            const int32_t da = a->get_depth(), db = b->get_depth();
            return db < da ? -1 : (da < db ? 1 : 0);
        });
    for (int32_t i = 0; i < sorted->get_Count(); ++i)
        results->Add(sorted->get_Item(i));
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::GraphicRaycaster::BlockingObjects, "VantaEngine.UI", "BlockingObjects")
{
    c.Nested<VantaEngine::UI::GraphicRaycaster>();
    // These numbers have to agree with the C++ enumerators, as the runtime knows the values by
    // this table. All is a value of its own, which is why Raycast tests for it beside TwoD and
    // ThreeD.
    c.Enum({{"None", 0}, {"TwoD", 1}, {"ThreeD", 2}, {"All", 3}});
}
OBJRT_REGISTER(VantaEngine::UI::GraphicRaycaster, "VantaEngine.UI", "GraphicRaycaster")
{
    using T = VantaEngine::UI::GraphicRaycaster;
    c.Const("kNoEventMaskSet", T::kNoEventMaskSet, Family);
    c.Field("m_IgnoreReversedGraphics", &T::m_IgnoreReversedGraphics, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_BlockingObjects", &T::m_BlockingObjects, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_BlockingMask", &T::m_BlockingMask, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Canvas", &T::m_Canvas, Private | NotSerialized);
    c.Field("m_RaycastResults", &T::m_RaycastResults, Private | NotSerialized);
    c.StaticField("s_SortedGraphics", &T::Statics::s_SortedGraphics, Private);
    c.Ctor(&T::ctor);
    c.Property("ignoreReversedGraphics", &T::get_ignoreReversedGraphics, &T::set_ignoreReversedGraphics, Public);
    c.Property("blockingObjects", &T::get_blockingObjects, &T::set_blockingObjects, Public);
    // The cast selects the overload taking event data and a result list; the one that collects
    // candidates is not registered.
    c.Method("Raycast", static_cast<void (T::*)(objrt::Ref<VantaEngine::EventSystems::PointerEventData>,
                                                objrt::Ref<T::ResultList>)>(&T::Raycast),
             Public | Virtual);
    c.Property("eventCamera", &T::get_eventCamera, nullptr, Public | Virtual);
    c.Property("sortOrderPriority", &T::get_sortOrderPriority, nullptr, Public | Virtual);
    c.Property("renderOrderPriority", &T::get_renderOrderPriority, nullptr, Public | Virtual);
}
