#include "runtime/render/culling/CullingScene.h"

#include "runtime/core/files/Log.h"
#include "runtime/render/BaseRenderer.h"

#include <algorithm>

namespace
{
CullingScene* g_Scene = nullptr;
}

int CullingScene::AddRenderer(BaseRenderer& renderer)
{
    if (IsLocked())
        return -1;
    const int handle = GetNodeCount();
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    CullNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    m_Nodes.PushBack(node);
    m_Bounds.PushBack(bounds);
    m_Visibility.PushBack(0);
    return handle;
}

BaseRenderer* CullingScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    BaseRenderer* renderer = node.renderer;
    if (IsLocked())
    {
        m_PendingRemovals.PushBack(handle);
        node.removalPending = 1;
        return renderer;
    }
    // Without baked occlusion data every node is dynamic: the last node fills the hole.
    const uint32_t last = m_Nodes.Size() - 1;
    const uint32_t slot = static_cast<uint32_t>(handle);
    if (slot != last && m_Nodes[last].renderer)
    {
        m_Nodes[slot] = m_Nodes[last];
        m_Bounds[slot] = m_Bounds[last];
        m_Visibility[slot] = m_Visibility[last] != 0 ? 1 : 0;
        if (m_Nodes[slot].boundsDirty)
            m_DirtyBounds.PushBack(handle);
        m_Nodes[slot].renderer->SetSceneHandle(handle);
    }
    m_Nodes.PopBack();
    m_Bounds.PopBack();
    m_Visibility.PopBack();
    return renderer;
}

void CullingScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.Empty())
        return;
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    DynamicArray<int32_t> removals(kMemRenderer);
    removals.Swap(m_PendingRemovals);
    for (uint32_t i = removals.Size(); i-- > 0;)
    {
        const int handle = removals[i];
        if (handle < GetNodeCount())
            m_Nodes[static_cast<uint32_t>(handle)].removalPending = 0;
        RemoveRenderer(handle);
    }
}

void CullingScene::SetBoundsDirty(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    if (node.boundsDirty)
        return;
    node.boundsDirty = 1;
    m_DirtyBounds.PushBack(handle);
}

void CullingScene::UpdateDirtyBounds()
{
    for (int32_t handle : m_DirtyBounds)
    {
        if (handle >= GetNodeCount())
            continue;
        CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
        if (!node.boundsDirty)
            continue;
        // A node waiting for its removal may have lost its renderer already.
        if (node.renderer && !node.removalPending)
            node.renderer->GetWorldAABB(m_Bounds[static_cast<uint32_t>(handle)]);
        node.boundsDirty = 0;
    }
    m_DirtyBounds.Clear();
}

void CullingScene::RefreshNode(int handle, int layer, uint8_t objectFlag)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    CullNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    if (node.renderer)
        node.renderer->GetWorldAABB(m_Bounds[static_cast<uint32_t>(handle)]);
    node.boundsDirty = 0;
    node.objectFlag = objectFlag;
    node.layer = layer;
}

void CullingScene::SetNodeLayer(int handle, int layer)
{
    if (handle >= 0 && handle < GetNodeCount())
        m_Nodes[static_cast<uint32_t>(handle)].layer = layer;
}

void CullingScene::SetNodeObjectFlag(int handle, uint8_t objectFlag)
{
    if (handle >= 0 && handle < GetNodeCount())
        m_Nodes[static_cast<uint32_t>(handle)].objectFlag = objectFlag;
}

void CullingScene::SetNodeLOD(int handle, int lodGroup, uint32_t lodMask)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    m_Nodes[static_cast<uint32_t>(handle)].lodGroup = lodGroup;
    m_Nodes[static_cast<uint32_t>(handle)].lodMask = lodMask;
}

CullingScene* GetCullingScenePtr()
{
    return g_Scene;
}

CullingScene& GetCullingScene()
{
    return *g_Scene;
}

void CreateCullingScene()
{
    if (!g_Scene)
        g_Scene = new CullingScene();
}

void DestroyCullingScene()
{
    delete g_Scene;
    g_Scene = nullptr;
}
