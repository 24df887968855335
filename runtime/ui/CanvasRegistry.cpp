/*
 * Keeps the ordered list of root canvases and, per canvas, a queue of renderers waiting to
 * synchronise, and runs the canvases' work at fixed points of the frame. Create installs plain
 * functions in the player loop's slots, and each forwards to the single registry: fitting, camera
 * placement, the will-render hook, submission of world and camera canvases, and overlay drawing. A
 * separate hook submits canvases for one given camera. A renderer sits in at most one queue, and
 * its m_SyncQueue and m_SyncSlot must agree with that queue whenever either changes.
 */
#include "runtime/ui/CanvasRegistry.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasRenderer.h"

#include <algorithm>

namespace
{
// Allocated by Create and deleted by Destroy; it is null outside that span, so the hook functions
// test it before forwarding.
CanvasRegistry* g_Registry = nullptr;
// Set independently of the registry: Destroy leaves it in place for the next one.
CanvasWillRenderHook g_WillRenderHook = nullptr;

// The UI shaders' depth test: always while overlays draw, less-or-equal in the cameras.
constexpr float kZTestAlways = 8.0f;
constexpr float kZTestLessEqual = 4.0f;

// The value is a global shader property and stays until the next call, so each submission or
// overlay pass sets its own mode first.
void SetGUIZTestMode(float mode)
{
    static const CachedPropertyName s_Name("vanta_GUIZTestMode");
    if (ShaderLang::PropertySheet* sheet = ShaderLang::GlobalProperties())
        sheet->SetFloat(s_Name, mode);
}

void HookFit()
{
    if (g_Registry)
        g_Registry->UpdateCanvasRectTransforms();
}
void HookPlace()
{
    if (g_Registry)
        g_Registry->UpdateCameraPlacements();
}
void HookWillRender()
{
    if (g_Registry)
        g_Registry->SendWillRenderCanvases();
}
void HookSubmitWorld()
{
    if (g_Registry)
        g_Registry->SubmitWorldCanvases();
}
void HookSubmitCamera()
{
    if (g_Registry)
        g_Registry->SubmitCameraCanvases();
}
void HookOverlay()
{
    if (g_Registry)
        g_Registry->RenderOverlays();
}
void HookSubmitForCamera(Camera& camera)
{
    if (g_Registry)
        g_Registry->SubmitForCamera(camera);
}
} // namespace

CanvasRegistry* GetCanvasRegistry()
{
    return g_Registry;
}

void SetCanvasWillRenderHook(CanvasWillRenderHook hook)
{
    g_WillRenderHook = hook;
}

void CanvasRegistry::Create()
{
    // A second call keeps the existing registry with its canvases and queues, and only installs
    // the hooks again.
    if (!g_Registry)
        g_Registry = new CanvasRegistry();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks[kHookCanvasFrameStart] = &HookFit;
    hooks[kHookCanvasAfterUpdateA] = &HookPlace;
    hooks[kHookCanvasWillRender] = &HookWillRender;
    hooks[kHookCanvasAfterUpdateB] = &HookSubmitWorld;
    hooks[kHookCanvasAfterUpdateC] = &HookSubmitCamera;
    hooks[kHookCanvasRenderOverlay] = &HookOverlay;
    SetCanvasCameraSubmitHook(&HookSubmitForCamera);
}

void CanvasRegistry::Destroy()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    const PlayerLoopHookSlot slots[] = {kHookCanvasFrameStart,   kHookCanvasAfterUpdateA, kHookCanvasWillRender,
                                        kHookCanvasAfterUpdateB, kHookCanvasAfterUpdateC, kHookCanvasRenderOverlay};
    // Must list the functions in the same order as the slots above, since the loop pairs them by
    // index. A slot that now holds some other function is left alone.
    const PlayerLoopHook mine[] = {&HookFit, &HookPlace, &HookWillRender, &HookSubmitWorld, &HookSubmitCamera,
                                   &HookOverlay};
    for (int i = 0; i < 6; ++i)
        if (hooks[slots[i]] == mine[i])
            hooks[slots[i]] = nullptr;
    SetCanvasCameraSubmitHook(nullptr);
    delete g_Registry;
    g_Registry = nullptr;
}

CanvasRegistry::~CanvasRegistry()
{
    // Renderers outlive the registry in tests that make a new one: none may think itself queued.
    for (auto& entry : m_RenderersToSync)
        for (CanvasRenderer* renderer : entry.second)
            renderer->m_SyncQueue = nullptr;
}

void CanvasRegistry::AddRootCanvas(Canvas* canvas)
{
    if (!canvas)
        return;
    auto at = m_RootCanvases.end();
    // An overlay goes before the first root with a greater sorting order, so equal orders keep
    // their order of arrival: adding 2 to 0, 2, 5 gives 0, 2, 2, 5 with the new one third. Roots
    // of other modes go to the end.
    if (canvas->GetEffectiveRenderMode() == kRenderModeScreenSpaceOverlay)
        at = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(),
                          [canvas](Canvas* c) { return c->GetSortingOrder() > canvas->GetSortingOrder(); });
    m_RootCanvases.insert(at, canvas);
}

void CanvasRegistry::RemoveRootCanvas(Canvas* canvas)
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    if (it != m_RootCanvases.end())
        m_RootCanvases.erase(it);
    // Runs even when the canvas was not in the list, so its queue is dropped either way.
    ForgetCanvas(canvas);
}

int CanvasRegistry::GetRenderOrder(Canvas* canvas) const
{
    // A canvas that is not a root gets the list's size, one past the last valid index.
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    return static_cast<int>(it - m_RootCanvases.begin());
}

void CanvasRegistry::SortRootCanvases()
{
    // Each mode is sorted only among the positions it already holds, so modes never trade places.
    // An overlay of order 5, a camera canvas and an overlay of order 1 become overlay 1, camera
    // canvas, overlay 5.
    for (int mode = kRenderModeScreenSpaceOverlay; mode <= kRenderModeScreenSpaceCamera; ++mode)
    {
        std::vector<size_t> positions;
        std::vector<Canvas*> members;
        for (size_t i = 0; i < m_RootCanvases.size(); ++i)
            if (m_RootCanvases[i]->GetEffectiveRenderMode() == mode)
            {
                positions.push_back(i);
                members.push_back(m_RootCanvases[i]);
            }
        // Overlays run from low to high sorting order, camera canvases from far to near: plane
        // distance 100 comes before 10. Both sorts are stable, so ties keep their list order.
        if (mode == kRenderModeScreenSpaceOverlay)
            std::stable_sort(members.begin(), members.end(),
                             [](Canvas* a, Canvas* b) { return a->GetSortingOrder() < b->GetSortingOrder(); });
        else
            std::stable_sort(members.begin(), members.end(),
                             [](Canvas* a, Canvas* b) { return a->GetPlaneDistance() > b->GetPlaneDistance(); });
        for (size_t i = 0; i < positions.size(); ++i)
            m_RootCanvases[positions[i]] = members[i];
    }
}

void CanvasRegistry::QueueRendererSync(Canvas* canvas, CanvasRenderer* renderer)
{
    // Queuing again for the same canvas does nothing, which keeps duplicates out of the queue.
    if (!canvas || !renderer || renderer->m_SyncQueue == canvas)
        return;
    // The renderer has room for one queue and one slot, so it must leave the old queue before
    // these are overwritten.
    if (renderer->m_SyncQueue)
        Unqueue(renderer);
    std::vector<CanvasRenderer*>& queue = m_RenderersToSync[canvas];
    renderer->m_SyncQueue = canvas;
    renderer->m_SyncSlot = static_cast<uint32_t>(queue.size());
    queue.push_back(renderer);
}

void CanvasRegistry::Unqueue(CanvasRenderer* renderer)
{
    auto it = m_RenderersToSync.find(renderer->m_SyncQueue);
    // Cleared before the early returns, so the renderer counts as unqueued on every path.
    renderer->m_SyncQueue = nullptr;
    if (it == m_RenderersToSync.end())
        return;
    std::vector<CanvasRenderer*>& queue = it->second;
    const uint32_t slot = renderer->m_SyncSlot;
    if (slot >= queue.size() || queue[slot] != renderer)
        return;
    // The last renderer fills the gap, which avoids shifting but changes the order: removing A
    // from A, B, C leaves C, B. The moved renderer's slot must follow it. Removing the last one
    // just assigns it to itself before the pop.
    queue[slot] = queue.back();
    queue[slot]->m_SyncSlot = slot;
    queue.pop_back();
}

void CanvasRegistry::DropRendererSync(Canvas* canvas, CanvasRenderer* renderer)
{
    // A renderer that has since moved to another canvas's queue stays there.
    if (canvas && renderer && renderer->m_SyncQueue == canvas)
        Unqueue(renderer);
}

void CanvasRegistry::ForgetRenderer(CanvasRenderer* renderer)
{
    if (renderer && renderer->m_SyncQueue)
        Unqueue(renderer);
}

void CanvasRegistry::ForgetCanvas(Canvas* canvas)
{
    auto it = m_RenderersToSync.find(canvas);
    if (it == m_RenderersToSync.end())
        return;
    // The back pointers go first, or the renderers would still name this canvas and a later
    // request to queue for it would be ignored.
    for (CanvasRenderer* renderer : it->second)
        renderer->m_SyncQueue = nullptr;
    m_RenderersToSync.erase(it);
}

void CanvasRegistry::SynchroniseRenderers(Canvas* canvas)
{
    if (!canvas)
        return;
    auto it = m_RenderersToSync.find(canvas);
    if (it == m_RenderersToSync.end())
        return;
    // The queue is taken whole first: a renderer queued again while the others
    // synchronise waits for the next preparation.
    std::vector<CanvasRenderer*> queue;
    queue.swap(it->second);
    // All marks are cleared before the first Synchronise, so that a request made during the loop
    // is queued and not taken for a duplicate.
    for (CanvasRenderer* renderer : queue)
        renderer->m_SyncQueue = nullptr;
    for (CanvasRenderer* renderer : queue)
        renderer->Synchronise();
    // The emptied queue keeps its storage for the next frame.
    if (it->second.empty())
    {
        queue.clear();
        it->second.swap(queue);
    }
}

size_t CanvasRegistry::GetQueuedCount(Canvas* canvas) const
{
    auto it = m_RenderersToSync.find(canvas);
    return it == m_RenderersToSync.end() ? 0 : it->second.size();
}

void CanvasRegistry::UpdateCanvasRectTransforms()
{
    // The loop runs over a copy, so the list may change while canvases update; IsLive is asked
    // before each pointer is used. The passes below do the same.
    std::vector<Canvas*> roots = m_RootCanvases;
    for (Canvas* canvas : roots)
        if (Canvas::IsLive(canvas))
            canvas->UpdateCanvasRectTransform(false);
}

void CanvasRegistry::UpdateCameraPlacements()
{
    std::vector<Canvas*> roots = m_RootCanvases;
    for (Canvas* canvas : roots)
        if (Canvas::IsLive(canvas) && canvas->GetEffectiveRenderMode() == kRenderModeScreenSpaceCamera)
            canvas->UpdateCameraPlacement();
}

void CanvasRegistry::SendWillRenderCanvases()
{
    if (g_WillRenderHook)
        g_WillRenderHook();
}

void CanvasRegistry::SubmitWorldCanvases()
{
    SetGUIZTestMode(kZTestLessEqual);
    // The counter starts at zero in each pass and is handed to its canvases in list order.
    uint16_t counter = 0;
    std::vector<Canvas*> roots = m_RootCanvases;
    for (Canvas* canvas : roots)
        if (Canvas::IsLive(canvas) && canvas->GetEffectiveRenderMode() == kRenderModeWorldSpace)
            canvas->SubmitBatches(nullptr, counter);
}

void CanvasRegistry::SubmitCameraCanvases()
{
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t counter = 0;
    std::vector<Canvas*> roots = m_RootCanvases;
    for (Canvas* canvas : roots)
        if (Canvas::IsLive(canvas) && canvas->GetEffectiveRenderMode() == kRenderModeScreenSpaceCamera)
            canvas->SubmitBatches(canvas->GetRootCamera(), counter);
}

void CanvasRegistry::SubmitForCamera(Camera& camera)
{
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t counter = 0;
    std::vector<Canvas*> roots = m_RootCanvases;
    for (Canvas* canvas : roots)
    {
        if (!Canvas::IsLive(canvas))
            continue;
        const int mode = canvas->GetEffectiveRenderMode();
        // World canvases go to whichever camera is asked for, camera canvases only to their own
        // root camera.
        if (mode == kRenderModeWorldSpace ||
            (mode == kRenderModeScreenSpaceCamera && canvas->GetRootCamera() == &camera))
            canvas->SubmitBatches(&camera, counter);
    }
}

void CanvasRegistry::RenderOverlays()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (device && GetCameraRegistryPtr())
    {
        // The overlays get the whole window as viewport, whatever was set before. Without a device
        // or a camera registry this step is skipped, but the loop below still runs.
        RectInt viewport = RectfToPixelRect(GetCameraRegistry().GetWindowRect());
        FlipScreenRectY(*device, viewport);
        device->SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    // With the test set to always, depth left by the cameras cannot hide an overlay.
    SetGUIZTestMode(kZTestAlways);
    std::vector<Canvas*> roots = m_RootCanvases;
    // List order is draw order, so an overlay with a higher sorting order is drawn later, over the
    // lower ones.
    for (Canvas* canvas : roots)
        if (Canvas::IsLive(canvas) && canvas->GetEffectiveRenderMode() == kRenderModeScreenSpaceOverlay)
            canvas->DrawOverlay();
}

