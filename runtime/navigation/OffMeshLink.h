/*
 * Declares a component whose state falls into two groups: settings that Transfer stores, and
 * bookkeeping (m_NeedsUpdate, m_DynamicRef, m_ManagerIndex) that exists only while running. The
 * setters merely store a value; the mesh sees it when the link is next updated or the active state
 * changes.
 */
#pragma once
// A connection agents can cross between two transforms: it either drives a connection
// baked into the mesh (its m_DtPolyRef), or creates a run-time link between the two
// transforms and creates it again when they move (m_AutoUpdatePositions) or the mesh
// changes. Every failure is silent.
#include "runtime/navigation/NavMesh.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"

class OffMeshLink : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 191;

    OffMeshLink(MemoryLabel label, int mode);
    ~OffMeshLink() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override {}
    void PostLoad(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        // The order of these calls is part of the stored layout, so a new field or a changed order
        // affects existing data.
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1u);
        transfer.Transfer(m_CostOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(m_BiDirectional, "m_BiDirectional");
        transfer.Transfer(m_Activated, "m_Activated");
        transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
    }

    // The manager's operations.
    void CheckForChanges();
    void UpdateDynamicLink();
    // Drops the reference without asking the mesh to remove the link, unlike Remove. It suits a
    // link the mesh no longer has.
    void ForgetDynamicLink() { m_DynamicRef = 0; }
    // Setting the flag as well makes the next CheckForChanges rebuild the link even when
    // m_AutoUpdatePositions is off.
    void MarkForRecreation()
    {
        m_DynamicRef = 0;
        m_NeedsUpdate = true;
    }

    dtPolyRef GetDynamicRef() const { return m_DynamicRef; }
    bool NeedsUpdate() const { return m_NeedsUpdate; }
    // Returned by reference so that the caller can change the stored index in place.
    int& ManagerIndex() { return m_ManagerIndex; }
    void SetStart(Transform* t) { m_Start = PPtr<Transform>(t); }
    void SetEnd(Transform* t) { m_End = PPtr<Transform>(t); }
    void SetNavMeshLayer(uint32_t layer) { m_NavMeshLayer = layer; }
    void SetAutoUpdatePositions(bool value) { m_AutoUpdatePositions = value; }
    void SetBiDirectional(bool value) { m_BiDirectional = value; }
    void SetActivated(bool value) { m_Activated = value; }
    void SetCostOverride(float value) { m_CostOverride = value; }
    void SetBakedRef(dtPolyRef ref) { m_DtPolyRef = ref; }

    static void RegisterClass();

private:
    void Remove(bool unregister);
    void AddDynamicLink();
    bool EndpointsMoved() const;
    Transform* StartTransform() const;
    Transform* EndTransform() const;

    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    // Layer 1 gets no run-time link; otherwise the low byte is handed to the mesh.
    uint32_t m_NavMeshLayer = 0;
    bool m_AutoUpdatePositions = false;
    bool m_NeedsUpdate = false;
    // Zero means that there is no baked connection.
    dtPolyRef m_DtPolyRef = 0;
    dtPolyRef m_DynamicRef = 0;
    // Negative while unregistered; Remove calls the manager only for an index of 0 or more.
    int m_ManagerIndex = -1;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
};
