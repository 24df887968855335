#pragma once
// The canvas registry ties the canvases into the frame: it keeps the root canvases in
// draw order and, per canvas, the renderers whose changes wait for its next
// preparation, and it fills the player loop's six canvas hooks (fitting, camera
// placement, the script rebuilds, world and camera submission, the overlay draw).
#include <deque>
#include <map>
#include <vector>

class Camera;
class Canvas;
class CanvasRenderer;
class PropertyBlock;

class CanvasRegistry
{
public:
    // Makes the registry and installs its hooks (and the render step's camera hook).
    static void Create();
    // Uninstalls the hooks and destroys the registry.
    static void Destroy();
    ~CanvasRegistry();

    void AddRootCanvas(Canvas* canvas);
    void RemoveRootCanvas(Canvas* canvas);
    int GetRenderOrder(Canvas* canvas) const;
    void SortRootCanvases();
    const std::vector<Canvas*>& GetRootCanvases() const { return m_RootCanvases; }

    void QueueRendererSync(Canvas* canvas, CanvasRenderer* renderer);
    void DropRendererSync(Canvas* canvas, CanvasRenderer* renderer);
    void SynchroniseRenderers(Canvas* canvas);
    // Drops the renderer from every canvas's queue (it goes away).
    void ForgetRenderer(CanvasRenderer* renderer);
    // Drops the canvas's queue (it goes away).
    void ForgetCanvas(Canvas* canvas);
    // The renderers waiting under the canvas (0 without an entry).
    size_t GetQueuedCount(Canvas* canvas) const;

    void UpdateCanvasRectTransforms();
    void UpdateCameraPlacements();
    void SendWillRenderCanvases();
    void SubmitWorldCanvases();
    void SubmitCameraCanvases();
    void SubmitForCamera(Camera& camera);
    void RenderOverlays();

private:
    std::vector<Canvas*> m_RootCanvases;
    // Takes the renderer out of the queue it is in.
    void Unqueue(CanvasRenderer* renderer);

    // Per canvas, the renderers whose changes wait for its next preparation, each once
    // (a renderer knows its queue and slot, so queueing and dropping take constant time).
    std::map<Canvas*, std::vector<CanvasRenderer*>> m_RenderersToSync;
};

// Null before the canvas class starts and after it stops.
CanvasRegistry* GetCanvasRegistry();

// How the will-render step reaches the script side (installed by the scripting bridge).
using CanvasWillRenderHook = void (*)();
void SetCanvasWillRenderHook(CanvasWillRenderHook hook);
