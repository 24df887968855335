#pragma once
// The scene's occlusion markers. An OcclusionArea marks a box that the offline bake
// treats specially and only carries its data at run time. An OcclusionPortal marks an
// opening (a door, a window) that the baked occlusion data knows as a gate: the portal
// tells the culling scene whether its gate is open when it is loaded and when its game
// object is deactivated. The gate number stays -1 until occlusion data assigns one;
// the occlusion kit here reads no baked data, so portals never reach the scene.
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"

#include <cstdint>

class OcclusionArea : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 192;

    // Size and centre zero until Reset.
    OcclusionArea(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Size (1, 1, 1), centre (0, 0, 0), a view volume.
    void Reset() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    Vector3f m_Size{0, 0, 0};
    Vector3f m_Center{0, 0, 0};
    bool m_IsViewVolume = false;
};

class OcclusionPortal : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 41;

    OcclusionPortal(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Tells the culling scene the gate's state (when the portal has a gate).
    void PostLoad(int mode) override;
    // A portal whose game object goes inactive counts as open.
    void Deactivate(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    // Open without a game object, with an inactive one, or when "m_Open" is set.
    bool IsEffectivelyOpen();
    int GetGateIndex() const { return m_GateIndex; }
    void SetGateIndex(int index) { m_GateIndex = index; }

    bool m_Open = true;
    Vector3f m_Center{0, 0, 0};
    Vector3f m_Size{1, 1, 1};

private:
    int32_t m_GateIndex = -1;
};
