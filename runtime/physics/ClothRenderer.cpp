/*
 * Draws a cloth from its simulated vertices, which the simulation already gives in world space.
 * Render decides whether the vertex buffer still serves the pass; if not, it takes new simulation
 * data through UpdateClothData and has FillVertexBuffer interleave the channels and upload them.
 * The bounds follow the same data, so culling and drawing see one shape. The channel mask ties the
 * calls together: it tells which channels the buffer holds, and zero forces a refill. The
 * visibility callbacks pause and resume the cloth.
 */
#include "runtime/physics/ClothRenderer.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/gfx/vbo/VBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Cloth.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>

ClothRenderer::ClothRenderer(MemoryLabel label, int mode) : Renderer(kRendererCloth, label, mode)
{
}

ClothRenderer::~ClothRenderer()
{
    // The device may be gone by now; then the pointer is just dropped, as there is nothing to
    // delete the buffer through.
    GfxDevice* device = CurrentGfxDevicePtr();
    if (device && m_VertexBuffer)
        device->DeleteVBO(m_VertexBuffer);
    m_VertexBuffer = nullptr;
}

void ClothRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Loading can happen again on a live object, so an existing buffer is kept. Without a device
    // none is made, and Render stops before drawing.
    if (!m_VertexBuffer)
        if (GfxDevice* device = CurrentGfxDevicePtr())
        {
            m_VertexBuffer = device->CreateVBO();
            m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VertexBuffer->SetIndicesDynamic(true);
        }
    // An empty mask makes the next Render that asks for at least one channel refill the buffer.
    m_BufferChannels = 0;
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

void ClothRenderer::RegisterClass()
{
    RegisterClassRecordOf<ClothRenderer>("ClothRenderer", false);
}

// Looked up at each call and not kept, so callers must expect null when there is no game object or
// no cloth on it. The cast relies on the search being by the cloth's class ID.
InteractiveCloth* ClothRenderer::GetCloth() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<InteractiveCloth*>(gameObject->FindComponentDerivedFrom(InteractiveCloth::kClassID))
                      : nullptr;
}

void ClothRenderer::UpdateClothData()
{
    InteractiveCloth* cloth = GetCloth();
    if (!cloth)
        return;
    // The order matters: the drawing arrays are synced first, then the kit count that Render reads
    // as the sign of new data is consumed, and the bounds come last because they read the synced
    // arrays.
    cloth->SyncMeshFromSimulation();
    cloth->ConsumeKitVertexCount();
    UpdateBounds();
}

void ClothRenderer::UpdateBounds()
{
    InteractiveCloth* cloth = GetCloth();
    if (!cloth)
        return;
    // Every drawn vertex counts (the drawing order may hold more than the welded count).
    const std::vector<Vector3f>& positions = cloth->GetDrawPositions();
    // The smaller of the two counts keeps the loop inside the array when the cloth reports more
    // vertices than it holds positions.
    const uint32_t n = std::min<uint32_t>(cloth->GetRenderVertexCount(), static_cast<uint32_t>(positions.size()));
    if (n == 0 || cloth->GetSimVertexCount() == 0)
        m_ClothBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    else
    {
        // Starting from the first vertex, not from zero, keeps the origin out of the box when the
        // cloth hangs far from it.
        Vector3f low = positions[0], high = positions[0];
        for (uint32_t i = 1; i < n; ++i)
        {
            low = Vector3f(std::min(low.x, positions[i].x), std::min(low.y, positions[i].y),
                           std::min(low.z, positions[i].z));
            high = Vector3f(std::max(high.x, positions[i].x), std::max(high.y, positions[i].y),
                            std::max(high.z, positions[i].z));
        }
        // Centre and half size: with x from -1 to 3 the centre is 1 and the extent 2.
        m_ClothBounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    }
    // The scene is told after the new box is stored. Clearing the flag then stops
    // UpdateTransformInfo from taking the cloth's data again; without a cloth the early return
    // leaves the flag set.
    NotifySceneBoundsChanged();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::FillVertexBuffer(uint32_t requested)
{
    InteractiveCloth* cloth = GetCloth();
    if (!cloth)
        return;
    const size_t n = cloth->GetDrawPositions().size();
    uint32_t available = 0x7; // position, normal, colour
    // An optional channel counts only with one entry for each draw position, since the loop below
    // indexes it by vertex without a further check.
    if (cloth->GetUV0().size() == n)
        available |= 1u << 3;
    if (cloth->GetUV1().size() == n)
        available |= 1u << 4;
    if (cloth->GetTangents().size() == n)
        available |= 1u << 5;
    // Entries added by the resize are opaque white; colours already there keep their values.
    if (cloth->Colors().size() != n)
        cloth->Colors().resize(n, ColorRGBA32(255, 255, 255, 255));
    const uint32_t used = available & requested;

    // One stream holding the used channels interleaved in channel order.
    VertexBufferData layout;
    // The stride grows as channels are placed, so each offset is the sum of the sizes before it.
    // Position, normal and the first texture coordinate give offsets 0, 12 and 24 and a stride of
    // 32.
    uint32_t stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (used & (1u << c))
        {
            ChannelInfo& channel = layout.channels[c];
            channel.stream = 0;
            channel.offset = static_cast<uint8_t>(stride);
            channel.format = static_cast<uint8_t>(GetDefaultChannelFormat(c));
            channel.dimension = static_cast<uint8_t>(GetDefaultChannelDimension(c));
            stride += static_cast<uint32_t>(GetDefaultChannelByteSize(c));
        }
    const uint32_t count = std::min<uint32_t>(cloth->GetRenderVertexCount(), static_cast<uint32_t>(n));
    layout.streams[0].channelMask = used;
    layout.streams[0].stride = static_cast<uint8_t>(stride);
    layout.vertexCount = static_cast<int32_t>(count);
    layout.dataSize = static_cast<int32_t>(stride * count);

    // The bytes are built in a local array and reach m_Vertices at the end, so a failed map leaves
    // the old copy and its stride in place.
    std::vector<uint8_t> vertices(static_cast<size_t>(stride) * count);
    uint8_t* out = vertices.data();
    const auto& positions = cloth->GetDrawPositions();
    const auto& normals = cloth->GetDrawNormals();
    for (uint32_t i = 0; i < count; ++i)
    {
        // Writes one value and moves on; the calls below must keep the channel order and sizes of
        // the layout above, or later channels land at wrong offsets.
        auto put = [&](const void* value, uint32_t size) {
            std::memcpy(out, value, size);
            out += size;
        };
        if (used & 1u)
            put(&positions[i], 12);
        // With fewer normals than vertices, the position's 12 bytes fill the slot, so the channels
        // after it stay at their offsets.
        if (used & 2u)
            put(i < normals.size() ? &normals[i] : &positions[i], 12);
        if (used & 4u)
            put(&cloth->Colors()[i], 4);
        if (used & 8u)
            put(&cloth->GetUV0()[i], 8);
        if (used & 16u)
            put(&cloth->GetUV1()[i], 8);
        if (used & 32u)
            put(&cloth->GetTangents()[i], 16);
    }

    if (m_VertexBuffer)
    {
        const std::vector<uint16_t>& indices = cloth->GetDrawIndices();
        IndexBufferData indexData;
        indexData.indices = indices.data();
        indexData.count = static_cast<int32_t>(
            std::min<size_t>(cloth->GetRenderIndexCount(), indices.size()));
        indexData.flags = 1u << kPrimitiveTriangles;
        m_VertexBuffer->SetVertexStreamMode(0, kStreamModePersistent);
        m_VertexBuffer->UpdateVertexData(layout);
        VertexStreamData mapped;
        // A stream that cannot be mapped keeps what it held: the cloth is drawn as it was,
        // and the channel mask stays, so that the next draw tries again.
        if (!m_VertexBuffer->MapVertexStream(mapped, 0))
            return;
        // The mapped stream may hold less than was built, so the copy is cut to the smaller size.
        const size_t room = static_cast<size_t>(mapped.stride) * mapped.vertexCount;
        if (mapped.buffer && mapped.stride == stride)
            std::memcpy(mapped.buffer, vertices.data(), std::min(room, vertices.size()));
        m_VertexBuffer->UnmapVertexStream(0);
        m_BufferChannels = used;
        // Reached after a successful map, so new indices are not paired with the vertices of an
        // earlier fill.
        m_VertexBuffer->UpdateIndexData(indexData);
    }
    else
        m_BufferChannels = used;
    m_Vertices.swap(vertices);
    m_Stride = stride;
}

void ClothRenderer::Render(int, const VertexChannelMap& channels)
{
    InteractiveCloth* cloth = GetCloth();
    if (!cloth || (cloth->GetSimVertexCount() == 0 && cloth->GetKitVertexCount() == 0))
        return;
    const uint32_t requested = channels.GetSourceMask();
    const bool fresh = cloth->GetKitVertexCount() != 0;
    // A refill is due when a requested channel is missing, new simulation data waits or the device
    // lost the buffer. Asking for 0xF with 0x7 held leaves 0x8, so the first texture coordinate is
    // missing.
    if ((requested & ~m_BufferChannels) != 0 || fresh || (m_VertexBuffer && m_VertexBuffer->IsVertexBufferLost()))
    {
        if (fresh)
            UpdateClothData();
        FillVertexBuffer(requested);
    }
    // Checked after the refill, so the interleaved bytes are kept up to date without a device too.
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || !m_VertexBuffer)
        return;
    // The indices handed to the buffer bound the count drawn.
    const uint32_t handed = std::min<uint32_t>(cloth->GetRenderIndexCount(),
                                               static_cast<uint32_t>(cloth->GetDrawIndices().size()));
    const uint32_t indexCount = std::min<uint32_t>(cloth->GetSimIndexCount(), handed);
    if (indexCount == 0)
        return;
    device->SetWorldMatrix(Matrix4x4f::Identity().GetPtr());
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    // The same bound FillVertexBuffer uses for the vertices it writes, so the draw's range matches
    // the filled one.
    const uint32_t vertexCount = std::min<uint32_t>(cloth->GetRenderVertexCount(),
                                                    static_cast<uint32_t>(cloth->GetDrawPositions().size()));
    m_VertexBuffer->DrawVBO(channels, 0, indexCount, kPrimitiveTriangles, 0, vertexCount);
}

void ClothRenderer::UpdateTransformInfo()
{
    TransformInfo& info = GetWritableTransformInfo();
    info.worldMatrix = Matrix4x4f::Identity();
    info.invScale = 1.0f;
    info.transformType = 0;
    // Only bounds never computed take the cloth's data here: new simulation data is left
    // for the draw, which refills the buffer from it and moves the bounds with it.
    if (m_ClothBoundsDirty)
        UpdateClothData();
    info.worldAABB = m_ClothBounds;
    Transform* transform = GetRenderTransform();
    // The bounds are kept in world space, so the local box is derived from them, through a matrix
    // without scale.
    info.localAABB = transform ? TransformAABB(m_ClothBounds, transform->GetWorldToLocalMatrixNoScale()) : m_ClothBounds;
}

void ClothRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    InteractiveCloth* cloth = GetCloth();
    // The flag records that this renderer asked for the pause, so a repeated callback does not ask
    // twice.
    if (m_PauseWhenNotVisible && cloth && !m_PausedWhileInvisible)
    {
        m_PausedWhileInvisible = true;
        cloth->SetPausedByRenderer(true);
    }
}

void ClothRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Tests the flag and not the setting: a cloth paused here is resumed even if pausing was
    // switched off while it was out of sight.
    if (!m_PausedWhileInvisible)
        return;
    m_PausedWhileInvisible = false;
    if (InteractiveCloth* cloth = GetCloth())
        cloth->SetPausedByRenderer(false);
}
