/*
 * Serializes the two occlusion components and passes a portal's state to the culling scene.
 * Loading sends the effective state and deactivation sends open, both only when the portal has a
 * gate index and a scene exists. The order of the Transfer calls is the stored layout and has to
 * stay as it is.
 */
#include "runtime/render/culling/OcclusionPortal.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/TransferUtility.h"

template <class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    // Pads after the one-byte flag, so that whatever follows starts aligned.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}

void OcclusionArea::RegisterClass()
{
    RegisterClassRecordOf<OcclusionArea>("OcclusionArea", false);
}

template <class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

bool OcclusionPortal::IsEffectivelyOpen()
{
    GameObject* gameObject = GetGameObjectPtr();
    // A portal is closed only when its game object is active and m_Open is false.
    return !gameObject || !gameObject->IsActiveInHierarchy() || m_Open;
}

void OcclusionPortal::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // An index of -1 means that the portal has no gate to set.
    if (m_GateIndex != -1)
        if (CullingScene* scene = GetCullingScenePtr())
            scene->SetPortalOpen(m_GateIndex, IsEffectivelyOpen());
}

void OcclusionPortal::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (m_GateIndex != -1)
        if (CullingScene* scene = GetCullingScenePtr())
            scene->SetPortalOpen(m_GateIndex, true);
}

void OcclusionPortal::RegisterClass()
{
    RegisterClassRecordOf<OcclusionPortal>("OcclusionPortal", false);
}
