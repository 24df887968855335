#pragma once
// Camera-facing ribbons: the strip builder shared by lines and trails, and the line
// renderer, which draws a polyline of serialized points as one ribbon rebuilt for every
// camera that draws it, its width and colour running linearly from the first point to
// the last. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>

// What the strip builder reads: the output and the bounds are pointed at just before
// each build; with a colour table the five table colours run from the first point to
// the last, otherwise the two end colours.
struct LineParameters
{
    uint8_t* outVertices = nullptr;
    MinMaxBox* bounds = nullptr;
    const ColorRGBA32* colorTable = nullptr;
    ColorRGBA32 m_StartColor{0, 0, 0, 0};
    ColorRGBA32 m_EndColor{0, 0, 0, 0};
    Matrix4x4f viewMatrix = Matrix4x4f::Identity();
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 0x800);
        transfer.Transfer(endWidth, "endWidth", 0x800);
        transfer.Transfer(m_StartColor, "m_StartColor", 0x800);
        transfer.Transfer(m_EndColor, "m_EndColor", 0x800);
    }
};

// One strip vertex: camera-space position, colour, texture coordinate (24 bytes).
struct StripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(StripVertex) == 24);
// Position, colour and first texture coordinate.
inline constexpr uint32_t kStripChannelMask = 13;
// Points kept on the stack by the renderers' draws: (12 * count + 15) / 16 <= 124.
inline constexpr int kMaxStackStripPoints = 165;

// Writes 2 * count camera-facing vertices (count >= 2) and grows the bounds by every
// input point.
void BuildCameraFacingStrip(LineParameters& params, const Vector3f* points, int count);

// {center, extent} of a box given by its corners.
AABB MinMaxBoxToAABB(const MinMaxBox& box);

// Heap use of the renderers' point buffers, for tests: how many draws took the heap.
int GetStripHeapDrawCount();

// Draws `count` points (already in world space) as a camera-facing strip for the
// current camera into the device's dynamic buffer; false when nothing was drawn. The
// local box receives every point.
class Camera;
bool DrawCameraFacingStrip(Renderer& renderer, LineParameters& params, Camera& camera, const Vector3f* points,
                           int count, MinMaxBox& box, const VertexChannelMap& channels);

// The points of one strip draw: 16-byte aligned, on the stack up to
// kMaxStackStripPoints, else on the heap (freed with the buffer).
class StripPoints
{
public:
    explicit StripPoints(int count);
    ~StripPoints();
    StripPoints(const StripPoints&) = delete;
    StripPoints& operator=(const StripPoints&) = delete;
    Vector3f* Data() { return m_Points; }
    bool IsOnHeap() const { return m_OnHeap; }

private:
    alignas(16) unsigned char m_Stack[124 * 16];
    Vector3f* m_Points = nullptr;
    bool m_OnHeap = false;
};

class LineRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 120;

    LineRenderer(MemoryLabel label, int mode);
    ~LineRenderer() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();

    // A white world-space line from (0, 0, 0) to (0, 0, 1).
    void Reset() override;
    void PostLoad(int mode) override;

    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value) { m_UseWorldSpace = value; }
    LineParameters& GetParameters() { return m_Parameters; }
    const DynamicArray<Vector3f>& GetPositions() const { return m_Positions; }
    // Replaces the points; the scene flag follows (more than one point) and the bounds
    // are queued.
    void SetPositions(const Vector3f* points, int count);

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    DynamicArray<Vector3f> m_Positions{kMemRenderer};
};

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 0x800);
    transfer.Transfer(m_Parameters, "m_Parameters", 0x800);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}
