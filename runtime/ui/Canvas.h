#pragma once
// The canvas roots a tree of UI elements: it decides how the tree is shown (over the
// screen, in front of a camera or in the world), fits its rect transform to the screen
// or the camera, links itself to the nearest enabled canvas above it, and owns the
// element list of its canvas renderers with their draw depths and the batched meshes.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/ui/CanvasBatchMesh.h"
#include "runtime/ui/CanvasElement.h"

#include <cstdint>
#include <vector>

class Camera;
class RectTransform;
class Transform;
namespace Vanta
{
class Material;
}

enum CanvasRenderMode : int32_t
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

// A canvas's element list and the registrations of its renderers in it.
struct CanvasBatchData
{
    Matrix4x4f canvasMatrix; // world-to-local of the canvas's transform
    DynamicArray<CanvasElementHandle*> slots{kMemDynamicArray};
    DynamicArray<CanvasElement> elements{kMemDynamicArray};
    bool batchesDirty = false;
    bool elementListDirty = false;

    void SetBothFlags() { batchesDirty = elementListDirty = true; }
    // Appends a fresh element and a slot for the handle.
    void Register(CanvasElementHandle& handle);
    void Unregister(CanvasElementHandle& handle);
    // Every handle of this data becomes empty; both lists become empty (storage kept).
    void ClearRegistrations();
    void Release();
};

class Canvas : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 223;

    Canvas(MemoryLabel label, int mode);
    ~Canvas() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // Stored settings.
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    PPtr<Camera> GetCameraRef() const { return m_Camera; }
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float value) { m_PlaneDistance = value; }
    bool GetOwnPixelPerfect() const { return m_PixelPerfect; }
    void SetOwnPixelPerfect(bool value) { m_PixelPerfect = value; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = static_cast<int16_t>(order); }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    int GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }

    // Derived values.
    Canvas* GetRootCanvas();
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    // The root's mode; a camera mode without a camera is the overlay mode.
    int GetEffectiveRenderMode();
    // The root's camera, or null.
    Camera* GetRootCamera();
    bool GetPixelPerfect();
    float GetInheritedAlpha();
    Canvas* GetSortingRoot();
    float GetScaleFactor() { return GetRootCanvas()->m_ScaleFactor; }
    float GetReferencePixelsPerUnit() { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    // Forwarded to the root: at least 0.0001; NaN is ignored.
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);

    Transform* GetTransformPtr();
    RectTransform* GetRectTransform();

    // Fits a root screen-space canvas to the screen or its camera, then its nested canvases.
    void UpdateCanvasRectTransform(bool placeInFrontOfCamera);
    void UpdateCameraPlacement();
    void UpdateParentCanvas();
    void RebuildElementList();
    void UpdateCanvasMatrix();
    void MarkRenderersHierarchyChanged();
    void OnTransformChanged(uint32_t mask);
    void OnCanvasHierarchyChanged();

    // One frame of drawing: preparation, then the overlay draw or the submission.
    bool PrepareBatches();
    void DrawOverlay();
    void SubmitBatches(Camera* camera, uint16_t& counter);
    AABB GetCachedBounds();

    CanvasBatchData& GetBatchData() { return m_BatchData; }
    CanvasBatchTable& GetBatchTable() { return m_BatchTable; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetNestedOrder() const { return m_NestedOrder; }
    void SetBoundsDirtyUpTheChain();
    void ForgetNestedCanvas(Canvas* nested);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera");
        transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
        transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
        transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
        transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID");
        transfer.Transfer(m_SortingOrder, "m_SortingOrder");
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Whether the pointer is a canvas that has not been destroyed.
    static bool IsLive(const Canvas* canvas);

private:
    void PlaceInFrontOfCamera(uint32_t& mask);
    void FillNestedCanvasElement(Canvas& nested, CanvasElement& element);
    void AssignAbsoluteDepths();
    void NumberElements(int& counter);
    void SetupOverlayMatrices();
    void DrawBatch(CanvasBatchMesh& entry, int batch);
    void DrawOverlayInner();
    void SubmitBatch(CanvasBatchMesh& entry, int batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                     uint16_t counter);
    void SendDimensionsChangeToHierarchy();
    void SendHierarchyChanged();
    void LeavePlace();

    int32_t m_RenderMode = kRenderModeWorldSpace;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_OverlayMatrix;
    CanvasBatchData m_BatchData;
    CanvasBatchTable m_BatchTable;
    Canvas* m_ParentCanvas = nullptr;
    float m_NestedOrder = 0.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    bool m_PixelPerfect = false;
    bool m_OverridePixelPerfect = false;
    bool m_ReceivesEvents = true;
    float m_PlaneDistance = 100.0f;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    MinMaxBox m_CachedBounds = EmptyMinMaxBox();
    bool m_BoundsDirty = true;
    int16_t m_CachedSortingLayerValue = 0;
    std::vector<Canvas*> m_NestedCanvases;
};

// Made once and kept: materials of the "UI/Default" and "UI/Default Font" shaders.
Vanta::Material* GetDefaultCanvasMaterial();
Vanta::Material* GetDefaultCanvasTextMaterial();
