/*
 * Keeps the scene's cameras as instance IDs in two lists in depth order, one for cameras with a
 * target texture and one for the rest, and culls and renders them one after another. Scripts and
 * hooks run inside the two render loops, so a camera added or removed meanwhile is queued and the
 * loop applies the queue once it has finished. The same registry stores hooks by render queue and
 * runs the render-object callbacks over a detached list that tolerates changes during the pass.
 * The free functions at the end own the single registry instance and the hooks.
 */
#include "runtime/render/CameraRegistry.h"

#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"

#include <algorithm>
#include <cstring>

namespace
{
CameraRegistry* g_Registry = nullptr;
CameraRegistryHooks g_Hooks;
void (*g_SyncParticleJobs)() = nullptr;
void (*g_UpdatePendingRenderers)() = nullptr;

Camera* ResolveCamera(InstanceID id)
{
    return PPtr<Camera>::FromInstanceID(id).Get();
}
} // namespace

void CameraRegistry::Erase(CameraList& list, InstanceID camera)
{
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}

void CameraRegistry::AddCamera(Camera& camera)
{
    const InstanceID id = camera.GetInstanceID();
    if (m_Rendering)
    {
        // The last request wins: adding cancels a queued removal, and RemoveCamera cancels a
        // queued addition, so no ID waits in both queues. A repeated addition is harmless, since
        // applying it erases the camera before inserting it.
        Erase(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    Erase(m_PendingAdditions, id);
    Erase(m_PendingRemovals, id);
    // Erased from both lists because the target texture or depth may have changed since the last
    // add; adding again is what re-sorts a camera.
    Erase(m_OnscreenCameras, id);
    Erase(m_OffscreenCameras, id);
    CameraList& list = camera.HasTargetTexture() ? m_OffscreenCameras : m_OnscreenCameras;
    const float depth = camera.GetDepth();
    // Inserts before the first deeper camera, so equal depths keep the order they were added in: a
    // camera of depth 1 joining depths 0, 1, 2 lands between 1 and 2. IDs that no longer resolve
    // are passed over.
    auto position = std::find_if(list.begin(), list.end(), [depth](InstanceID other) {
        const Camera* existing = ResolveCamera(other);
        return existing && existing->GetDepth() > depth;
    });
    list.insert(position, id);
}

void CameraRegistry::RemoveCamera(Camera& camera)
{
    const InstanceID id = camera.GetInstanceID();
    Erase(m_PendingAdditions, id);
    Erase(m_PendingRemovals, id);
    if (m_Rendering)
        m_PendingRemovals.push_back(id);
    else
    {
        Erase(m_OnscreenCameras, id);
        Erase(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
}

void CameraRegistry::ApplyPendingChanges()
{
    // Taken into locals because AddCamera and RemoveCamera edit the pending lists themselves.
    // m_Rendering must already be false here, or both would just queue the changes again.
    const CameraList removals = std::move(m_PendingRemovals);
    const CameraList additions = std::move(m_PendingAdditions);
    m_PendingRemovals.clear();
    m_PendingAdditions.clear();
    for (InstanceID id : removals)
    {
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(*camera);
        else
        {
            // A camera destroyed meanwhile leaves its entries by id.
            Erase(m_OnscreenCameras, id);
            Erase(m_OffscreenCameras, id);
        }
    }
    for (InstanceID id : additions)
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
}

void CameraRegistry::RenderOne(Camera* camera)
{
    // The cull output holds renderers and lights across the scripts the cull and the
    // render call: whatever they destroy is freed after the render.
    ObjectDeletionDeferral deferral;
    // Declared after the deferral, so it is destroyed first, while the objects it points to are
    // still readable.
    CameraCullOutput output;
    if (camera && camera->GetEnabled())
    {
        camera->Cull(output);
        // Tested again because scripts run by the cull may have destroyed or disabled the camera.
        if (IsObjectAlive(camera) && camera->GetEnabled())
            camera->Render(output, kRenderFlagFullSetup);
    }
}

void CameraRegistry::RenderOffscreenCameras()
{
    ObjectDeletionDeferral deferral;
    m_Rendering = true;
    // Cameras rendered here may change the current viewport; the caller gets back the one it had.
    int savedViewport[4];
    std::memcpy(savedViewport, m_CurrentViewport, sizeof savedViewport);
    // The list does not change while rendering: additions and removals wait.
    for (InstanceID id : m_OffscreenCameras)
    {
        Camera* camera = ResolveCamera(id);
        m_CurrentCamera = camera ? id : 0;
        RenderOne(camera);
    }
    std::memcpy(m_CurrentViewport, savedViewport, sizeof savedViewport);
    m_Rendering = false;
    ApplyPendingChanges();
}

void CameraRegistry::RenderOnscreenCameras()
{
    ObjectDeletionDeferral deferral;
    m_Rendering = true;
    for (InstanceID id : m_OnscreenCameras)
    {
        Camera* camera = ResolveCamera(id);
        if (g_Hooks.applyPendingVisibilityReset)
            g_Hooks.applyPendingVisibilityReset();
        // The lookup came before the hook, which may have destroyed the camera since.
        if (!camera || !IsObjectAlive(camera))
            m_CurrentCamera = 0;
        else
        {
            m_CurrentCamera = id;
            // Stereo rendering takes no cull output from here, so it bypasses RenderOne. A
            // disabled stereo camera goes to RenderOne, which skips it.
            if (camera->GetEnabled() && camera->GetStereoEnabled())
                camera->RenderStereo(kRenderFlagFullSetup);
            else
                RenderOne(camera);
        }
        if (g_Hooks.applyPendingRemovals)
            g_Hooks.applyPendingRemovals();
    }
    m_Rendering = false;
    ApplyPendingChanges();
}

Rectf CameraRegistry::GetWindowRect() const
{
    // Without the leading scope operator this would call itself.
    return ::GetWindowRect();
}

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    ::SetWindowRect(rect);
    for (InstanceID id : m_OnscreenCameras)
        if (Camera* camera = ResolveCamera(id); camera && camera->HasImplicitAspect())
            camera->ResetAspect();
}

void CameraRegistry::SetCurrentViewport(const int viewport[4])
{
    // The size comes from the member because the parameter is really a pointer; the caller must
    // supply four ints.
    std::memcpy(m_CurrentViewport, viewport, sizeof m_CurrentViewport);
}

Camera* CameraRegistry::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void CameraRegistry::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera ? camera->GetInstanceID() : 0;
}

void CameraRegistry::AddRenderQueueHook(RenderQueueHook* hook, int renderQueue)
{
    // multimap::insert places an element after existing equal keys.
    m_RenderQueueHooks.insert({renderQueue, hook});
}

void CameraRegistry::RemoveRenderQueueHook(RenderQueueHook* hook)
{
    // Removes the hook from every queue it was added to; erase returns the next valid iterator.
    for (auto it = m_RenderQueueHooks.begin(); it != m_RenderQueueHooks.end();)
        it = it->second == hook ? m_RenderQueueHooks.erase(it) : std::next(it);
}

void CameraRegistry::AddRenderObjectBehaviour(InstanceID behaviour)
{
    // Removing first prevents duplicates and moves a known behaviour to the end. One added again
    // during a pass before its turn also loses that turn.
    RemoveRenderObjectBehaviour(behaviour);
    m_RenderObjectBehaviours.push_back(behaviour);
}

void CameraRegistry::RemoveRenderObjectBehaviour(InstanceID behaviour)
{
    // Entries of a running pass are zeroed, not erased, so its indices stay valid. With a pass of
    // 7, 8, 9, removing 9 while 7 is called leaves 7, 8, 0, and the zero is skipped.
    m_RenderObjectBehaviours.erase(
        std::remove(m_RenderObjectBehaviours.begin(), m_RenderObjectBehaviours.end(), behaviour),
        m_RenderObjectBehaviours.end());
    // A behaviour that leaves during a pass is not visited by it.
    for (size_t i = m_RenderObjectPassNext; i < m_RenderObjectPass.size(); ++i)
        if (m_RenderObjectPass[i] == behaviour)
            m_RenderObjectPass[i] = 0;
}

void CameraRegistry::InvokeRenderObjectCallbacks()
{
    // The list is detached; each behaviour is linked back at the end before its call,
    // so the pass visits exactly the behaviours linked when it began.
    m_RenderObjectPass = std::move(m_RenderObjectBehaviours);
    m_RenderObjectBehaviours.clear();
    for (m_RenderObjectPassNext = 0; m_RenderObjectPassNext < m_RenderObjectPass.size();)
    {
        const InstanceID behaviour = m_RenderObjectPass[m_RenderObjectPassNext++];
        if (behaviour == 0)
            continue;
        // Linked before the call so that a behaviour removing itself in its callback stays
        // removed.
        m_RenderObjectBehaviours.push_back(behaviour);
        if (g_Hooks.invokeRenderObject)
            g_Hooks.invokeRenderObject(behaviour);
    }
    m_RenderObjectPass.clear();
    m_RenderObjectPassNext = 0;
}

bool CameraRegistry::GetAllCameras(Camera** out, int capacity) const
{
    const int count = GetAllCamerasCount();
    // Too small an array is refused before anything is written.
    if (capacity < count)
        return false;
    int i = 0;
    for (InstanceID id : m_OnscreenCameras)
        out[i++] = ResolveCamera(id);
    for (InstanceID id : m_OffscreenCameras)
        out[i++] = ResolveCamera(id);
    // With two onscreen cameras, one offscreen and a capacity of 5, slots 3 and 4 become null.
    // Earlier slots can be null too, where an ID no longer resolves.
    for (; i < capacity; ++i)
        out[i] = nullptr;
    return true;
}

CameraRegistry* GetCameraRegistryPtr()
{
    return g_Registry;
}

CameraRegistry& GetCameraRegistry()
{
    // Valid only between CreateCameraRegistry and DestroyCameraRegistry; GetCameraRegistryPtr
    // returns null outside that span.
    return *g_Registry;
}

void CreateCameraRegistry()
{
    if (!g_Registry)
        g_Registry = new CameraRegistry();
}

void DestroyCameraRegistry()
{
    delete g_Registry;
    g_Registry = nullptr;
}

void SetCameraRegistryHooks(const CameraRegistryHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call; null restores the
    // defaults.
    g_Hooks = hooks ? *hooks : CameraRegistryHooks{};
}

const CameraRegistryHooks& GetCameraRegistryHooks()
{
    return g_Hooks;
}

void SetCameraWindowRect(const Rectf& rect)
{
    // Without a registry there are no camera aspects to reset, so just the window rectangle is
    // set.
    if (g_Registry)
        g_Registry->SetWindowRect(rect);
    else
        ::SetWindowRect(rect);
}

void SetParticleJobSyncHook(void (*syncParticleJobs)())
{
    g_SyncParticleJobs = syncParticleJobs;
}

void SetPendingRendererUpdateHook(void (*updatePendingRenderers)())
{
    g_UpdatePendingRenderers = updatePendingRenderers;
}

void FlushRendererUpdates()
{
    // Particle jobs are synced before pending renderers are updated; a hook that is not set is
    // skipped.
    if (g_SyncParticleJobs)
        g_SyncParticleJobs();
    if (g_UpdatePendingRenderers)
        g_UpdatePendingRenderers();
}
