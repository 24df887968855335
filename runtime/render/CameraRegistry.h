#pragma once
// The one registry of active cameras: the on-screen and off-screen lists in ascending
// depth, the current camera, the window rectangle screen cameras divide, the frame's
// two render loops, the render-queue hooks and the behaviours with "OnRenderObject".
// While a loop runs, additions and removals wait in pending lists. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/objects/Object.h"

#include <map>
#include <vector>

class Camera;
struct CameraCullOutput;

// An object drawn at a position of the render-queue order.
class RenderQueueHook
{
public:
    virtual ~RenderQueueHook() = default;
    virtual void RenderQueueHookCallback(const CameraCullOutput& cullOutput) = 0;
};

// What the registry needs of the world around it, installed at start-up.
struct CameraRegistryHooks
{
    // Calls "OnRenderObject" of the behaviour when it has a script instance and its
    // game object is active in the hierarchy.
    void (*invokeRenderObject)(InstanceID behaviour) = nullptr;
    // The culling scene's per-frame visibility reset and its deferred node removals.
    void (*applyPendingVisibilityReset)() = nullptr;
    void (*applyPendingRemovals)() = nullptr;
};

class CameraRegistry
{
public:
    using CameraList = std::vector<InstanceID>;

    CameraRegistry() = default;
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void ApplyPendingChanges();
    void RenderOffscreenCameras();
    void RenderOnscreenCameras();

    // The window rectangle is the one the surface services keep: storing it makes the
    // on-screen cameras with implicit aspect recompute it.
    void SetWindowRect(const Rectf& rect);
    Rectf GetWindowRect() const;
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    // Null when the camera no longer exists.
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    InstanceID GetCurrentCameraID() const { return m_CurrentCamera; }

    // Ordered by queue; equal queues keep the order they were added in.
    void AddRenderQueueHook(RenderQueueHook* hook, int renderQueue);
    void RemoveRenderQueueHook(RenderQueueHook* hook);
    const std::multimap<int, RenderQueueHook*>& GetRenderQueueHooks() const { return m_RenderQueueHooks; }

    // Behaviours whose script has "OnRenderObject" (linked while active).
    void AddRenderObjectBehaviour(InstanceID behaviour);
    void RemoveRenderObjectBehaviour(InstanceID behaviour);
    // Calls every linked behaviour once, in list order; those unlinked during the pass
    // are not visited, those added during it wait for the next pass.
    void InvokeRenderObjectCallbacks();
    const std::vector<InstanceID>& GetRenderObjectBehaviours() const { return m_RenderObjectBehaviours; }

    int GetAllCamerasCount() const
    {
        return static_cast<int>(m_OnscreenCameras.size() + m_OffscreenCameras.size());
    }
    // On-screen then off-screen cameras into `out` (resolved, null where gone); false
    // when `capacity` is below the count (nothing is written).
    bool GetAllCameras(Camera** out, int capacity) const;

    const CameraList& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    const CameraList& GetPendingAdditions() const { return m_PendingAdditions; }
    const CameraList& GetPendingRemovals() const { return m_PendingRemovals; }
    bool IsRendering() const { return m_Rendering; }

private:
    static void Erase(CameraList& list, InstanceID camera);
    void RenderOne(Camera* camera);

    InstanceID m_CurrentCamera = 0;
    CameraList m_OnscreenCameras;
    CameraList m_OffscreenCameras;
    CameraList m_PendingAdditions;
    CameraList m_PendingRemovals;
    bool m_Rendering = false;
    int m_CurrentViewport[4] = {0, 0, 128, 128};
    std::multimap<int, RenderQueueHook*> m_RenderQueueHooks;
    std::vector<InstanceID> m_RenderObjectBehaviours;
    // The behaviours still to be called by the running pass.
    std::vector<InstanceID> m_RenderObjectPass;
    size_t m_RenderObjectPassNext = 0;
};

// The registry; null before the graphics settings' class initialisation and after its
// clean-up.
CameraRegistry* GetCameraRegistryPtr();
CameraRegistry& GetCameraRegistry();
void CreateCameraRegistry();
void DestroyCameraRegistry();

void SetCameraRegistryHooks(const CameraRegistryHooks* hooks);
const CameraRegistryHooks& GetCameraRegistryHooks();

// Stores the window rectangle and, with a registry, refreshes the cameras' aspects.
void SetCameraWindowRect(const Rectf& rect);

// The frame's renderer updates before rendering: the wait for the particle jobs, then
// the queued renderers. Each half is installed by its own subsystem; setting one
// leaves the other as it is.
void SetParticleJobSyncHook(void (*syncParticleJobs)());
void SetPendingRendererUpdateHook(void (*updatePendingRenderers)());
void FlushRendererUpdates();
