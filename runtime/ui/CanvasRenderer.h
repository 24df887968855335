#pragma once
// A canvas renderer holds what one UI element draws: a copy of its vertices, its colour,
// material, texture and whether it is a mask. It draws nothing itself: it registers
// with the nearest canvas above it and copies its changes into its records of that
// canvas's element list when the canvas registry synchronises it.
#include "runtime/core/math/Color.h"
#include "runtime/objects/Component.h"
#include "runtime/ui/CanvasElement.h"

#include <cstdint>

class Canvas;
struct CanvasBatchData;

// The parts of the element records a synchronisation refreshes (and how).
enum CanvasRendererDirtyBits : uint16_t
{
    kCanvasDirtyRect = 0x1,
    kCanvasDirtyTransform = 0x2,
    kCanvasDirtyLocalBounds = 0x4,
    kCanvasDirtyMaterial = 0x8,
    kCanvasDirtyMaskMode = 0x10,
    kCanvasDirtyVertices = 0x20,
    kCanvasDirtyColor = 0x40,
    kCanvasDirtyAlpha = 0x80,
    kCanvasDirtyOrder = 0x100,
    kCanvasDirtyEvenWhenInactive = 0x200, // applied although the game object is inactive
    kCanvasDirtyRebuildBatches = 0x400,   // transform and rect changes rebuild the batches too
};

class CanvasRenderer : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 222;

    CanvasRenderer(MemoryLabel label, int mode);
    // Unregisters both records, clears and leaves the registry's queue.
    ~CanvasRenderer() override;
    void PostLoad(int mode) override;
    // Asks the canvas for a new element list (registration may be stale).
    void CheckConsistency() override;
    int GetClassID() const override { return kClassID; }

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetIsMask(bool value);
    bool GetIsMask() const { return m_IsMask; }
    // Null for none.
    void SetMaterial(Object* material, Object* texture);
    // Copies `count` records (a negative count is 0).
    void SetVertices(const UIVertex* data, int count);
    void Clear();
    // Registers the main record (bit 1 of `which` clear) or the mask's pop record with
    // `canvas` when that is the nearest canvas; answers the nearest canvas.
    Canvas* RegisterWithCanvas(Canvas* canvas, int which);
    void MarkHierarchyChanged() { m_HierarchyChanged = true; }
    // Copies the pending changes into the registered records.
    void Synchronise();
    void OnTransformChanged(uint32_t mask);
    void OnCanvasGroupChanged();
    // The main record's draw depth, -1 when not registered.
    int GetAbsoluteDepth() const { return m_MainElement.IsRegistered() ? m_MainElement.absoluteDepth : -1; }

    int GetMaterialID() const { return m_Material; }
    int GetTextureID() const { return m_Texture; }
    int GetMaskPushMaterialID() const { return m_MaskPushMaterial; }
    int GetMaskPopMaterialID() const { return m_MaskPopMaterial; }
    int GetVertexCount() const { return m_VertexCount; }
    const UIVertex* GetVertices() const { return m_Vertices; }
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    Canvas* GetCanvas()
    {
        ValidateCanvas();
        return m_Canvas;
    }
    CanvasElementHandle& GetMainElement() { return m_MainElement; }
    CanvasElementHandle& GetMaskPopElement() { return m_MaskPopElement; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
    static void InitializeClass();

private:
    void MarkDirty(uint16_t bits);
    // Forgets a canvas that was destroyed since it was looked up.
    void ValidateCanvas();
    void CreateStencilVariants();
    void ReleaseStencilVariants();
    // Raises the element-list-rebuild flag of the canvas and its parents up to the first
    // parent whose list is not empty.
    static void RequestListRebuild(Canvas* canvas);
    void FreeVertices();

    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    UIVertex* m_Vertices = nullptr;
    int32_t m_VertexCount = 0;
    int32_t m_Material = 0;
    int32_t m_MaskPushMaterial = 0;
    int32_t m_MaskPopMaterial = 0;
    int32_t m_Texture = 0;
    uint16_t m_DirtyFlags = 0;
    bool m_IsMask = false;
    Canvas* m_Canvas = nullptr;
    bool m_HierarchyChanged = false;
    CanvasElementHandle m_MainElement;
    CanvasElementHandle m_MaskPopElement;
    // The canvas whose synchronisation queue holds the renderer, and its slot there
    // (kept by the canvas registry).
    Canvas* m_SyncQueue = nullptr;
    uint32_t m_SyncSlot = 0;
    friend class CanvasRegistry;
};

// The first canvas on the game object or its ancestors.
Canvas* FindNearestCanvas(GameObject& gameObject);
