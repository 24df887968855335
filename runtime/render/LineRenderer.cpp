/*
 * Turns a list of points into a ribbon that faces the current camera. LineRenderer::Render brings
 * its points into world space in a StripPoints buffer, then DrawCameraFacingStrip reserves a
 * vertex chunk, has BuildCameraFacingStrip fill it in camera space and draws it with the
 * camera-to-world matrix. The chunk must be filled and released before it is drawn. Apart from
 * drawing, UpdateTransformInfo works out the bounds from the stored points, and the scene flag
 * follows their number.
 */
#include "runtime/render/LineRenderer.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Counts each StripPoints that takes the heap, even if its draw then fails; it is never reset, so
// compare two readings.
int s_HeapDraws = 0;

float ByteToFloat(uint8_t v)
{
    return static_cast<float>(v) / 255.0f;
}

// Clamps before the cast and adds 0.5 to round to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t FloatToByte(float v)
{
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(std::max(v, 0.0f) * 255.0f + 0.5f);
}

ColorRGBA32 LerpEnds(ColorRGBA32 a, ColorRGBA32 b, float t)
{
    const float s = 1.0f - t;
    return ColorRGBA32(FloatToByte(ByteToFloat(a.r) * s + ByteToFloat(b.r) * t),
                       FloatToByte(ByteToFloat(a.g) * s + ByteToFloat(b.g) * t),
                       FloatToByte(ByteToFloat(a.b) * s + ByteToFloat(b.b) * t),
                       FloatToByte(ByteToFloat(a.a) * s + ByteToFloat(b.a) * t));
}

// The weights add up to 256, so the sum is at most 255 * 256 and the shift brings it back into a
// byte.
uint8_t MixByte(uint8_t a, uint8_t b, uint32_t f)
{
    return static_cast<uint8_t>((a * (256u - f) + b * f) >> 8);
}

// The five-entry table sampled at t in [0, 1] with 8 bits of fraction.
ColorRGBA32 SampleTable(const ColorRGBA32* table, float t)
{
    // NaN or out-of-range t (from NaN widths or points) stays inside the table.
    float scaled = t * 262143.0f;
    // Negated so that NaN, which fails every ordered comparison, also becomes 0 before the integer
    // cast.
    if (!(scaled >= 0.0f))
        scaled = 0.0f;
    if (scaled > 262143.0f)
        scaled = 262143.0f;
    const uint32_t u = static_cast<uint32_t>(scaled);
    // 262143 is 4 * 65536 - 1, so the top two bits pick one of four spans and k + 1 stays within
    // the five entries; the next eight bits are the blend. At t = 0.5, u is 131071, giving k = 1
    // and f = 255.
    const uint32_t k = std::min<uint32_t>(u >> 16, 3);
    const uint32_t f = (u >> 8) & 255;
    const ColorRGBA32 a = table[k], b = table[k + 1];
    return ColorRGBA32(MixByte(a.r, b.r, f), MixByte(a.g, b.g, f), MixByte(a.b, b.b, f), MixByte(a.a, b.a, f));
}
} // namespace

AABB MinMaxBoxToAABB(const MinMaxBox& box)
{
    return AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f);
}

void BuildCameraFacingStrip(LineParameters& params, const Vector3f* points, int count)
{
    StripVertex* out = reinterpret_cast<StripVertex*>(params.outVertices);
    const Matrix4x4f& m = params.viewMatrix;
    const float last = static_cast<float>(count - 1);
    Vector3f next = m.MultiplyPoint3(points[0]);
    Vector3f direction(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / last;
        const Vector3f p = next;
        if (i < count - 1)
        {
            next = m.MultiplyPoint3(points[i + 1]);
            direction = p - next;
        }
        // The last point keeps the direction of the segment before it.
        const float cx = p.y * direction.z - p.z * direction.y;
        // The cross product of p, the ray from the camera, and the segment is at right angles to
        // both; its x and y give the side direction. For p = (0, 0, -5) and direction (-2, 0, 0),
        // cx is 0 and cy is 10, so a width of 1 puts the sides at y -0.5 and +0.5.
        const float cy = p.z * direction.x - p.x * direction.z;
        const float l = cx * cx + cy * cy;
        // A segment along the view ray or of zero length has no side direction; k = 0 then puts
        // both vertices on the point instead of dividing by zero.
        const float k = l == 0.0f ? 0.0f : 1.0f / std::sqrt(l);
        const float h = ((1.0f - t) * params.startWidth + t * params.endWidth) * 0.5f;
        const float ox = cx * k * h, oy = cy * k * h;
        const ColorRGBA32 color =
            params.colorTable ? SampleTable(params.colorTable, t) : LerpEnds(params.m_StartColor, params.m_EndColor, t);
        out[2 * i] = StripVertex{Vector3f(p.x - ox, p.y - oy, p.z), color, t, 1.0f};
        out[2 * i + 1] = StripVertex{Vector3f(p.x + ox, p.y + oy, p.z), color, t, 0.0f};
        // The bounds take the point as it was passed in, before the view transform and without the
        // ribbon's width.
        if (params.bounds)
            ExtendMinMaxBox(*params.bounds, points[i]);
    }
}

int GetStripHeapDrawCount()
{
    return s_HeapDraws;
}

StripPoints::StripPoints(int count)
{
    // 165 points need 1980 of the 1984 stack bytes; 166 would need 1992.
    if (count <= kMaxStackStripPoints)
        m_Points = reinterpret_cast<Vector3f*>(m_Stack);
    else
    {
        m_Points = static_cast<Vector3f*>(AllocateWithLabel(sizeof(Vector3f) * size_t(count), 16, kMemTempAlloc));
        m_OnHeap = true;
        ++s_HeapDraws;
    }
}

StripPoints::~StripPoints()
{
    if (m_OnHeap)
        FreeWithLabel(m_Points, kMemTempAlloc);
}

bool DrawCameraFacingStrip(Renderer& renderer, LineParameters& params, Camera& camera, const Vector3f* points,
                           int count, MinMaxBox& box, const VertexChannelMap& channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    // A single point would make the builder divide by last = 0.
    if (!device || count < 2)
        return false;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t vertexCount = 2u * static_cast<uint32_t>(count);
    // Failing here leaves params and the device's world matrix as they were.
    if (!vbo.GetChunk(kStripChannelMask, vertexCount, 0, kDynamicTriangleStrip, &vertices, &indices))
        return false;
    params.outVertices = static_cast<uint8_t*>(vertices);
    params.bounds = &box;
    params.viewMatrix = camera.GetWorldToCameraMatrix();
    BuildCameraFacingStrip(params, points, count);
    // params belongs to the caller and outlives both the chunk and, in Render, the local box, so
    // neither pointer may stay behind.
    params.outVertices = nullptr;
    params.bounds = nullptr;
    vbo.ReleaseChunk(vertexCount, 0);
    // The vertices are in camera space: camera-to-world cancels the view matrix.
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    device->SetWorldMatrix(cameraToWorld.GetPtr());
    if (MaterialPropertyBlock* block = renderer.GetPropertyBlock())
        device->SetMaterialProperties(*block);
    vbo.DrawChunk(channels);
    return true;
}

// ---------------------------------------------------------------------------
// LineRenderer

LineRenderer::LineRenderer(MemoryLabel label, int mode) : Renderer(kRendererLine, label, mode)
{
    m_SceneFlag = false;
}

LineRenderer::~LineRenderer() = default;

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

void LineRenderer::RegisterClass()
{
    RegisterClassRecordOf<LineRenderer>("LineRenderer", false);
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.Clear();
    m_Positions.PushBack(Vector3f(0, 0, 0));
    m_Positions.PushBack(Vector3f(0, 0, 1));
    m_Parameters.m_StartColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetSceneFlag(true);
}

void LineRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // The flag is not among the fields LineRenderer transfers, so it is worked out again from the
    // loaded points.
    SetSceneFlag(m_Positions.Size() > 1);
    if ((mode & 1) == 0)
        NotifySceneBoundsChanged();
}

void LineRenderer::SetPositions(const Vector3f* points, int count)
{
    // The list is cleared before the input is read, so points must not refer to m_Positions
    // itself.
    m_Positions.Clear();
    for (int i = 0; i < count; ++i)
        m_Positions.PushBack(points[i]);
    SetSceneFlag(count > 1);
    NotifySceneBoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    if (!transform)
        return;
    TransformInfo& info = GetWritableTransformInfo();
    // The matrix comes first because the bounds of local-space points are transformed by it below.
    if (IsTransformDirty())
    {
        info.transformType = transform->ComputeLocalToWorld(info.worldMatrix);
        info.invScale = 1.0f;
    }
    if (!IsBoundsDirty())
        return;
    MinMaxBox box = EmptyMinMaxBox();
    for (uint32_t i = 0; i < m_Positions.Size(); ++i)
        ExtendMinMaxBox(box, m_Positions[i]);
    const AABB bounds = MinMaxBoxToAABB(box);
    if (m_UseWorldSpace)
    {
        info.worldAABB = bounds;
        info.localAABB = TransformAABB(bounds, transform->GetWorldToLocalMatrix());
    }
    else
    {
        info.localAABB = bounds;
        info.worldAABB = TransformAABB(bounds, info.worldMatrix);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (IsBoundsDirty())
        NotifySceneBoundsChanged();
}

void LineRenderer::Render(int, const VertexChannelMap& channels)
{
    const int count = static_cast<int>(m_Positions.Size());
    if (count < 2)
        return;
    Camera* camera = GetCameraRegistryPtr() ? GetCameraRegistry().GetCurrentCamera() : nullptr;
    if (!camera)
        return;
    // Owned by this scope, so a heap buffer is freed on each way out, including the return for a
    // missing transform.
    StripPoints points(count);
    if (m_UseWorldSpace)
        std::memcpy(points.Data(), m_Positions.Data(), sizeof(Vector3f) * size_t(count));
    else
    {
        Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->GetTransformComponent() : nullptr;
        if (!transform)
            return;
        // One local-to-world matrix for all the points rather than a hierarchy walk each.
        Matrix4x4f localToWorld;
        transform->ComputeLocalToWorld(localToWorld);
        Matrix4x4f::TransformPoints(localToWorld, m_Positions.Data(), points.Data(), count);
    }
    MinMaxBox box = EmptyMinMaxBox();
    DrawCameraFacingStrip(*this, m_Parameters, *camera, points.Data(), count, box, channels);
}
