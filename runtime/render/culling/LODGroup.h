#pragma once
// A component that lists up to eight levels of detail of one object: per level the
// renderers that draw it and the screen-relative height above which it is shown. While
// active, the group holds a record in the LOD group registry and claims its renderers:
// each claimed renderer's culling-scene node carries the record index and the mask of
// the levels that list it, so that camera culling drops the levels not selected.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Component.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/render/culling/LODGroupRegistry.h"

#include <cstdint>
#include <vector>

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(renderers, "renderers");
    }
};

class LODGroup : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 205;

    LODGroup(MemoryLabel label, int mode) : Component(label, mode) {}
    ~LODGroup() override;
    int GetClassID() const override { return kClassID; }

    // Unregisters; registers again when the game object is active in the hierarchy.
    void PostLoad(int mode) override;
    // Keeps the first eight levels.
    void CheckConsistency() override;
    // Reference point 0, size 1, no transition, no levels.
    void Reset() override;
    // After Reset for groups made from code: three empty levels at 0.6, 0.3 and 0.1.
    void ResetWithContext() override;
    void Deactivate(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The group handles "OnTransformChanged"; applying a quality level sets the
    // registry's bias and highest skipped level.
    static void InitClass();

    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    float GetScreenRelativeHeight(int level) const { return m_LODs[static_cast<size_t>(level)].screenRelativeHeight; }
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetLODs(std::vector<LOD> lods);
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    void SetScreenRelativeTransitionHeight(float height) { m_ScreenRelativeTransitionHeight = height; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    // -1 not registered, 0 registered without a record (disabled), else the record.
    int GetRecordIndex() const { return m_RecordIndex; }
    // The registry moved the record: the claimed renderers' nodes follow it.
    void SetRecordIndex(int index);
    // The record index and the levels (bit i for level i) that list the renderer.
    void GetRendererLODInfo(const Renderer& renderer, int& recordIndex, uint32_t& mask) const;
    // A destroyed renderer leaves the claimed list.
    void ForgetRenderer(Renderer& renderer);
    int GetClaimedRendererCount() const { return static_cast<int>(m_ClaimedRenderers.Size()); }

    // Joins the registry and claims the renderers; Unregister undoes it.
    void Register();
    void Unregister();
    // The transform moved (reference point) or scaled (the whole record).
    void OnTransformChanged(int changeMask);

private:
    Vector3f WorldReferencePoint();
    float WorldSize();

    Vector3f m_LocalReferencePoint{0, 0, 0};
    float m_Size = 1.0f;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    std::vector<LOD> m_LODs;
    bool m_Enabled = true;

    int32_t m_RecordIndex = -1;
    DynamicArray<Renderer*> m_ClaimedRenderers{kMemRenderer};
};

// The quality settings' LOD part into the registry (the apply step's hook).
void ApplyQualityLODSettings(float lodBias, int maximumLODLevel);
