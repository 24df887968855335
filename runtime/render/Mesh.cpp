/*
 * Holds a mesh's vertices, indices, skin and blend shapes on the CPU and keeps a GPU copy of them
 * in step. Loading runs from Transfer through PostLoad, which checks the stored data, empties the
 * mesh if the check fails, re-lays the vertices for the device and uploads them. Later edits set
 * dirty flags through MarkDirty, and GetSharedVBO uploads again when a flag is set or a caller
 * asks for channels the buffer lacks. Values derived from the skin are cached until
 * ClearSkinCaches empties them. Before the vertex store is resized or the mesh is cleaned up, the
 * code waits for the render thread's last recorded use.
 */
#include "runtime/render/Mesh.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include "runtime/render/MeshCompression.h"

#include "runtime/core/files/IndexFreeList.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/Component.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Small ids unique among live meshes. The list is made on first use and freed by a
// reset, at the latest at exit before the allocators are torn down (a block freed
// after that is never returned). Its holder is never destroyed: the engine's clean-up
// at exit runs after the destructors of statics made later than it was registered.
std::unique_ptr<IndexFreeList>& MeshIdList()
{
    static auto* ids = new std::unique_ptr<IndexFreeList>;
    return *ids;
}

IndexFreeList& MeshIds()
{
    std::unique_ptr<IndexFreeList>& ids = MeshIdList();
    if (!ids)
        ids = std::make_unique<IndexFreeList>();
    return *ids;
}

// Counts the lists made so far: a mesh remembers the one its id came from, so that an id
// handed out before a reset never goes into a later list (where it could be handed out
// twice, or lie past the list's end).
uint32_t g_MeshIdListGeneration = 1;

void ReleaseMeshIds()
{
    MeshIdList().reset();
    ++g_MeshIdListGeneration;
}

[[maybe_unused]] void* s_MeshIdsCleanup = RegisterInitCleanupPair(&s_MeshIdsCleanup, nullptr, &ReleaseMeshIds, 0);

// Read as channel bits, 0x23 puts channels 0, 1 and 5 in the first stream and 0x1C puts channels
// 2, 3 and 4 in the second.
const StreamLayoutTable kSkinnedStreamsLayout = {{0x23, 0x1C, 0, 0}};

// Copies the two bytes instead of casting the pointer, because a sub-mesh may start at an odd byte
// offset, where a direct 16-bit read would be misaligned.
uint16_t ReadIndex(const uint8_t* bytes)
{
    uint16_t index;
    std::memcpy(&index, bytes, sizeof index);
    return index;
}

// Whether a stored channel format can be re-laid into the format this device uses.
bool ConvertibleFormat(uint8_t from, uint8_t to)
{
    // Conversion goes one way, up to float: half to float passes, while float to half or byte to
    // half is refused unless both formats are equal.
    return from == to || (to == kChannelFormatFloat && (from == kChannelFormatHalf || from == kChannelFormatByte));
}
} // namespace

// A new mesh starts with one default sub-mesh, the same state DropGeometry goes back to.
Mesh::Mesh(MemoryLabel label, int mode)
    : NamedObject(label, mode), m_BindPose(label), m_BoneNameHashes(label), m_Skin(label)
{
    m_SubMeshes.emplace_back();
}

// Clean-up runs here only if it has not run already. The users are unlinked after it, because
// clean-up still sends them the delete message. The qualified call names this class's own version,
// since derived parts are already gone in a destructor.
Mesh::~Mesh()
{
    if (!m_CleanedUp)
        Mesh::MainThreadCleanup();
    m_Receivers.UnlinkAll();
    m_IntermediateUsers.UnlinkAll();
    m_CollisionMeshData.Release();
}

void Mesh::RegisterClass()
{
    RegisterClassRecordOf<Mesh>("Mesh", false);
}

// Live meshes keep the ids they hold. Their recorded generation no longer matches, so
// MainThreadCleanup will not release those ids into the next list.
void Mesh::ResetInternalMeshIds()
{
    ReleaseMeshIds();
}

// ---- serialization ----

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    // Colours are stored in plain order: swizzled ones are brought back for the transfer
    // and swizzled again after it.
    const bool swizzled = m_ColorsSwizzled;
    if (swizzled)
    {
        SwizzleVertexColors();
        m_ColorsSwizzled = false;
    }
    TransferFields(transfer);
    // The flag's value from before the transfer decides this. After a read, the colours swizzled
    // here are the newly loaded plain ones, so data and flag agree again.
    if (swizzled)
    {
        SwizzleVertexColors();
        m_ColorsSwizzled = true;
    }
}

// Reading and writing share this one sequence of calls, so the order of the fields is part of the
// stored format.
template <class TransferFunction>
void Mesh::TransferFields(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_Shapes, "m_Shapes", 1);
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", 1);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", 1);
    // Must come before the choice of branch below: when reading, the value just loaded decides
    // whether the plain or the compressed data is used.
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", 1);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", 1);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 1);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", 1);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", 1);
    transfer.Align();

    // A compressed mesh stores its data in the compressed block only (the plain fields
    // stay empty); an object copy always carries the plain data.
    const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kTransferCopyThroughMemory) != 0 ||
                     TransferFunction::IsTypeTreeTransfer();
    // Cleared on each read, so that a mesh read a second time does not keep the failure of its
    // earlier data.
    if constexpr (TransferFunction::IsReading())
        m_CompressedProblem.clear();
    if (raw)
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", 1);
        transfer.Transfer(m_Skin, "m_Skin", 1);
        transfer.Transfer(m_VertexData, "m_VertexData", 1);
    }
    else
    {
        std::vector<uint8_t> indices;
        DynamicArray<BoneInfluence> skin(GetMemoryLabel());
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer", 1);
        transfer.Transfer(skin, "m_Skin", 1);
        transfer.Transfer(vertices, "m_VertexData", 1);
    }
    transfer.Align();
    // Transferred in both branches, and left empty for raw data. Compress has to fill it before
    // the transfer when writing, and Decompress can use it only after the transfer when reading.
    CompressedMesh compressed;
    if constexpr (TransferFunction::IsWriting())
        if (!raw)
            compressed.Compress(*this, m_MeshCompression);
    transfer.Transfer(compressed, "m_CompressedMesh", 1);
    if constexpr (TransferFunction::IsReading())
        if (!raw)
            m_CompressedProblem = compressed.Decompress(*this);
    // Comes after Decompress, so the stored bounds are the ones that remain in the mesh after a
    // read.
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
template void Mesh::Transfer(ReadTransfer&);
template void Mesh::Transfer(WriteTransfer&);

// ---- queries ----

const uint16_t* Mesh::GetSubMeshIndexData(int subMesh) const
{
    // Returns null for a sub-mesh that does not exist or when the CPU indices are gone. Only the
    // start of the range is tested here; FindStoredDataProblem checks the full length when a mesh
    // is loaded.
    if (subMesh < 0 || subMesh >= GetSubMeshCount() || m_IndexBuffer.empty())
        return nullptr;
    const SubMesh& s = m_SubMeshes[static_cast<size_t>(subMesh)];
    if (s.firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + s.firstByte);
}

// Quads count as two triangles each, so 8 quad indices give 8 / 4 * 2 = 4. Leftover indices of an
// incomplete primitive are dropped: 7 triangle indices give 2. A strip of 5 indices gives 3
// triangles.
int Mesh::GetPrimitiveCount() const
{
    int count = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        const int n = static_cast<int>(s.indexCount);
        switch (s.topology)
        {
        case kMeshTriangles: count += n / 3; break;
        case kMeshTriangleStrip: count += n - 2; break;
        case kMeshQuads: count += n / 4 * 2; break;
        case kMeshLines: count += n / 2; break;
        case kMeshLineStrip: count += n - 1; break;
        case kMeshPoints: count += n; break;
        default: break;
        }
    }
    return count;
}

// The answer depends on the skin and the blend-shape channels, so these must be in place before
// FormatVertices is called, or the store is laid out for the wrong case.
const StreamLayoutTable& Mesh::GetStreamsLayout() const
{
    if (!m_Skin.Empty() || !m_Shapes.channels.empty())
        return kSkinnedStreamsLayout;
    return kDefaultStreamsLayout;
}

// Compact formats are used only if the device supports them; otherwise the mesh's stream
// compression is ignored and the default formats apply. Stored data may therefore need conversion
// on one device and not on another.
const ChannelFormatTable& Mesh::GetChannelFormats() const
{
    if (GetGraphicsCaps().hasCompactVertexFormats)
    {
        if (m_StreamCompression == 2)
            return kByteChannelsLayout;
        if (m_StreamCompression == 1)
            return kHalfChannelsLayout;
    }
    return kDefaultChannelsLayout;
}

namespace
{
// The platform's colour byte order: the same as the stored one on every host here.
ColorRGBA32 SwizzleColorForPlatform(ColorRGBA32 color)
{
    return color;
}
} // namespace

// One routine serves both directions, which requires the swizzle to be its own inverse. The flag
// records the current state, so a repeated call does nothing.
void Mesh::SwizzleVertexColorsIfNeeded()
{
    const bool wanted = GetGraphicsCaps().needsSwizzledVertexColors;
    if (m_ColorsSwizzled == wanted)
        return;
    SwizzleVertexColors();
    m_ColorsSwizzled = wanted;
}

// Works in place and leaves m_ColorsSwizzled to the caller. Colours that are absent, have no CPU
// data or are in another format are left alone.
void Mesh::SwizzleVertexColors()
{
    const ChannelInfo& info = m_VertexData.GetChannel(2);
    if (m_VertexData.HasChannel(2) && m_VertexData.GetData() && info.format == kChannelFormatColor32)
    {
        const StreamInfo& stream = m_VertexData.GetStream(info.stream);
        uint8_t* base = m_VertexData.GetData() + stream.offset + info.offset;
        for (uint32_t v = 0; v < m_VertexData.GetVertexCount(); ++v)
        {
            ColorRGBA32 color;
            // Vertex data is interleaved, so steps are taken by stride: with a stride of 12, the
            // colour of vertex 3 lies 36 bytes after that of vertex 0.
            std::memcpy(&color, base + static_cast<size_t>(v) * stream.stride, sizeof(color));
            color = SwizzleColorForPlatform(color);
            std::memcpy(base + static_cast<size_t>(v) * stream.stride, &color, sizeof(color));
        }
    }
}

// Adds a colour channel on demand, for a shader that reads colours from a mesh without them.
// Nothing can be added once the CPU vertices are gone.
void Mesh::EnsureColorChannel(uint32_t channels)
{
    if (!(channels & kChannelBitColor) || !m_VertexData.GetData() || m_VertexData.HasChannel(2))
        return;
    const uint32_t added = FormatVertices(m_VertexData.GetVertexCount(),
                                          m_VertexData.GetChannelMask() | kChannelBitColor);
    // Only a channel that was really added is filled, so existing colours are never overwritten.
    // White has four equal bytes and needs no swizzling.
    InitChannelsToDefault(0, m_VertexData.GetVertexCount(), added & kChannelBitColor);
}

void Mesh::GetVertexBufferData(uint32_t channels, VertexUploadData& out)
{
    // Must come before the buffer description is taken, because adding colours re-lays the vertex
    // store.
    EnsureColorChannel(channels);
    out = m_VertexData.GetBufferData();
    // A shader asking for the second UV set reads the first when the mesh has no second.
    if (!m_VertexData.HasChannel(4) && m_VertexData.HasChannel(3))
    {
        out.channels[4] = out.channels[3];
        out.streams[out.channels[3].stream].channelMask |= kChannelBitTexCoord1;
    }
}

void Mesh::GetIndexBufferData(IndexUploadData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    // Indices are 16 bits wide, so the count is half the size in bytes.
    out.count = static_cast<int32_t>(m_IndexBuffer.size() / 2);
    // One bit for each topology in use: sub-meshes with topologies 0 and 3 give 1 + 8 = 9. The
    // range test keeps the shift within 32 bits.
    out.topologyMask = 0;
    for (const SubMesh& s : m_SubMeshes)
        if (s.topology >= 0 && s.topology < 32)
            out.topologyMask |= 1u << s.topology;
}

// ---- GPU copy ----

VBO* Mesh::GetSharedVBO(uint32_t channels)
{
    // An empty request would pass the mask test below without building anything, so it is turned
    // into a request for positions.
    if (channels == 0)
        channels = kChannelBitPosition;
    // A frozen mesh: its CPU data may be gone.
    if (!m_IsReadable && !m_KeepVertices && m_VBO)
        return m_VBO;
    // The contents of a lost dynamic buffer have to be sent again, even though the CPU data did
    // not change.
    if (m_DynamicHint && m_VBO && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    // Tests whether the request adds a bit. With mask 1, asking for 9 gives 9 and causes an
    // upload; with mask 9, asking for 8 leaves 9 and the buffer is reused.
    if ((m_VBOChannelMask | channels) != m_VBOChannelMask || m_VerticesDirty || m_IndicesDirty)
        CreateSharedVBO(channels);
    return m_VBO;
}

// The device deletes the buffer if there is one; otherwise it is deleted directly. The channel
// mask goes back to 0, so the next request counts its channels as missing.
void Mesh::DeleteVBO()
{
    if (!m_VBO)
        return;
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->DeleteVBO(m_VBO);
    else
        delete m_VBO;
    m_VBO = nullptr;
    m_VBOChannelMask = 0;
}

// Uploads just the part that is out of date. Without indices there is nothing to draw, so an
// existing buffer is deleted. May leave m_VBO null, which callers must allow for.
void Mesh::CreateSharedVBO(uint32_t channels)
{
    if (m_IndexBuffer.empty())
    {
        DeleteVBO();
        return;
    }
    // Without a device the mesh uploads when one asks for its buffer.
    GfxDevice* device = CurrentGfxDevicePtr();
    // The dirty flags stay set on this path, so the upload is still due when a device exists.
    if (!device)
        return;
    if (!m_VBO)
    {
        m_VBO = device->CreateVBO();
        if (!m_VBO)
            return;
    }
    const uint32_t old = m_VBOChannelMask;
    if (m_VerticesDirty || (channels & ~old) != 0)
    {
        if (m_DynamicHint)
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        VertexUploadData data;
        // Channels uploaded earlier are sent along with the new ones, so the buffer never loses
        // any: old mask 1 and a request for 8 upload 9.
        GetVertexBufferData(channels | old, data);
        m_VBO->UpdateVertexData(data);
    }
    if (m_IndicesDirty)
    {
        if (m_DynamicHint)
            m_VBO->SetIndicesDynamic(true);
        IndexUploadData indices;
        GetIndexBufferData(indices);
        m_VBO->UpdateIndexData(IndexBufferData{indices.indices, indices.count, indices.topologyMask});
    }
    // Cleared only after the uploads; the early returns above leave the flags as they were.
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_VBOChannelMask = channels | old;
}

// Keeps only the latest fence, which WaitOnRenderThreadUse waits for before the data is changed or
// freed.
void Mesh::RecordRenderThreadUse(uint32_t fence)
{
    m_RenderThreadFence = fence;
    m_FencePending = true;
}

void Mesh::WaitOnRenderThreadUse()
{
    if (!m_FencePending)
        return;
    // Without a device there is nothing to wait on, and the pending mark is simply dropped.
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->WaitOnCPUFence(m_RenderThreadFence);
    m_FencePending = false;
}

// ---- users ----

void Mesh::NotifyUsers(const ComponentMessage& message)
{
    m_Receivers.ForEach([this, &message](Component& receiver) {
        MessageData data = MessageData::Pointer(kClassID, this);
        receiver.DeliverMessageToSelf(message, data);
    });
}

// Uploads nothing itself: it sets flags that GetSharedVBO acts on later. The flags are only ever
// added to here, so earlier changes not yet uploaded are kept. Collision data and skin caches are
// affected by positions and indices, not by a change to colours or UVs alone.
void Mesh::MarkDirty(uint32_t changedChannels, bool indicesChanged)
{
    m_VerticesDirty |= changedChannels != 0;
    m_IndicesDirty |= indicesChanged;
    if ((changedChannels & kChannelBitPosition) || indicesChanged)
    {
        m_CollisionMeshData.MarkChangedIfBuilt();
        ClearSkinCaches();
    }
    NotifyUsers(kOnDidModifyMesh);
}

// -1 and empty containers mean "not computed yet"; the getters below rebuild on finding them.
// Pointers handed out by GetSkinInfluence for one or two bones do not outlive this call.
void Mesh::ClearSkinCaches()
{
    m_LargestBoneIndex = -1;
    m_CachedTwoBoneSkin.clear();
    m_CachedOneBoneSkin.clear();
    m_CachedBoneBounds.clear();
}

// The element type behind the returned pointer follows the argument: BoneInfluence for 4,
// BoneInfluence2 for 2, BoneInfluence1 for 1. Another count, or a mesh without a skin, gives null.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.Empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.Data();
    if (bonesPerVertex == 2)
    {
        if (m_CachedTwoBoneSkin.empty())
        {
            m_CachedTwoBoneSkin.resize(m_Skin.Size());
            for (uint32_t i = 0; i < m_Skin.Size(); ++i)
            {
                const BoneInfluence& in = m_Skin[i];
                // Dropping the last two bones leaves weights that may not add up to 1, so the
                // first two are scaled back: 0.5 and 0.3 become 0.625 and 0.375.
                const float inverse = 1.0f / (in.weight[0] + in.weight[1]);
                m_CachedTwoBoneSkin[i] = BoneInfluence2{{in.weight[0] * inverse, in.weight[1] * inverse},
                                                        {in.boneIndex[0], in.boneIndex[1]}};
            }
        }
        return m_CachedTwoBoneSkin.data();
    }
    if (bonesPerVertex == 1)
    {
        if (m_CachedOneBoneSkin.empty())
        {
            m_CachedOneBoneSkin.resize(m_Skin.Size());
            for (uint32_t i = 0; i < m_Skin.Size(); ++i)
                m_CachedOneBoneSkin[i] = BoneInfluence1{m_Skin[i].boneIndex[0]};
        }
        return m_CachedOneBoneSkin.data();
    }
    return nullptr;
}

int Mesh::GetMaxBoneIndex()
{
    if (m_LargestBoneIndex != -1)
        return m_LargestBoneIndex;
    // Starting at 0 keeps the result apart from the -1 that marks an empty cache. A mesh without a
    // skin therefore gives 0, not an error.
    int32_t largest = 0;
    for (const BoneInfluence& influence : m_Skin)
        for (int32_t index : influence.boneIndex)
            largest = std::max(largest, index);
    m_LargestBoneIndex = largest;
    return largest;
}

// Gives one box for each bind pose, in the space its matrix maps to. The cache counts as filled
// when its size equals the number of bind poses, so a change that keeps that number needs
// ClearSkinCaches to be noticed.
const std::vector<MinMaxBox>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBoneBounds.size() == m_BindPose.Size())
        return m_CachedBoneBounds;
    // A bone that moves no vertex keeps this empty box, so callers must expect empty ones in the
    // result.
    m_CachedBoneBounds.assign(m_BindPose.Size(), EmptyMinMaxBox());
    const uint32_t count = std::min(m_VertexData.GetVertexCount(), m_Skin.Size());
    if (count == 0 || !m_VertexData.HasChannel(kShaderChannelVertex))
        return m_CachedBoneBounds;
    const VertexStrideIterator<Vector3f> positions = m_VertexData.MakeVector3Iterator(kShaderChannelVertex);
    auto position = [&](uint32_t v) {
        return *reinterpret_cast<const Vector3f*>(positions.pointer + size_t(positions.stride) * v);
    };
    // With blend shapes each vertex counts at its lowest and highest reach.
    std::vector<Vector3f> low, high;
    if (!m_Shapes.vertices.Empty())
    {
        low.resize(count);
        for (uint32_t v = 0; v < count; ++v)
            low[v] = position(v);
        high = low;
        for (const BlendShapeVertex& b : m_Shapes.vertices)
        {
            if (b.index >= count)
                continue;
            // Each delta is applied alone to the base position, not summed with others. A vertex
            // at x = 1 with deltas +0.5 and -0.25 reaches from 0.75 to 1.5.
            const Vector3f p = position(b.index) + b.vertex;
            high[b.index] = Vector3f(std::max(high[b.index].x, p.x), std::max(high[b.index].y, p.y),
                                     std::max(high[b.index].z, p.z));
            low[b.index] = Vector3f(std::min(low[b.index].x, p.x), std::min(low[b.index].y, p.y),
                                    std::min(low[b.index].z, p.z));
        }
    }
    const uint32_t bones = m_BindPose.Size();
    for (uint32_t v = 0; v < count; ++v)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            const int32_t bone = influence.boneIndex[k];
            // Written as a negated comparison, so a weight that is not a number is skipped along
            // with zero and negative ones.
            if (!(influence.weight[k] > 0) || bone < 0 || static_cast<uint32_t>(bone) >= bones)
                continue;
            const Matrix4x4f& pose = m_BindPose[static_cast<uint32_t>(bone)];
            MinMaxBox& box = m_CachedBoneBounds[static_cast<size_t>(bone)];
            if (low.empty())
                ExtendMinMaxBox(box, pose.MultiplyPoint3(position(v)));
            else
            {
                ExtendMinMaxBox(box, pose.MultiplyPoint3(low[v]));
                ExtendMinMaxBox(box, pose.MultiplyPoint3(high[v]));
            }
        }
    }
    return m_CachedBoneBounds;
}

// Fills a buffer owned by the caller and leaves the shared buffer and the dirty flags alone. It
// can still change the mesh, since a request for colours may add that channel. Returns false, with
// the buffer untouched, if there are no indices.
bool Mesh::CopyToVBO(uint32_t channels, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexUploadData vertices;
    GetVertexBufferData(channels, vertices);
    IndexUploadData indices;
    GetIndexBufferData(indices);
    vbo.UpdateVertexData(vertices);
    vbo.UpdateIndexData(IndexBufferData{indices.indices, indices.count, indices.topologyMask});
    return true;
}

// ---- life cycle ----

bool Mesh::MainThreadCleanup()
{
    // Comes first, because the steps below free data that the render thread may still be using.
    WaitOnRenderThreadUse();
    // Users hear of the deletion while the collision data and the GPU buffer still exist.
    NotifyUsers(kOnDidModifyMeshDelete);
    NotifyAllUsers(m_IntermediateUsers, 0);
    m_CollisionMeshData.Release();
    DeleteVBO();
    if (m_InternalMeshID != 0)
    {
        // Once the list its id came from is freed (a reset, the exit clean-up), the id has
        // nowhere to go back to.
        IndexFreeList* ids = MeshIdList().get();
        if (ids && m_InternalMeshIdList == g_MeshIdListGeneration)
            ids->Release(m_InternalMeshID);
        m_InternalMeshID = 0;
    }
    // Tells the destructor not to repeat the clean-up.
    m_CleanedUp = true;
    return true;
}

// Starts the collision data; PostLoad completes it through FinishAfterLoad.
void Mesh::PostLoadThreaded()
{
    m_CollisionMeshData.PrepareWhileLoading(*this, static_cast<uint32_t>(m_MeshUsageFlags));
}

void Mesh::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_CollisionMeshData.FinishAfterLoad(mode);
    // Must precede the upload: a mesh that fails the check is emptied, so its out-of-range indices
    // never reach a buffer.
    if (!CheckStoredData())
        DropGeometry();
    UploadMeshData(!m_IsReadable);
    // A mesh loaded again keeps its id. The list's generation is stored with it, so that clean-up
    // can tell whether the id still belongs to the current list.
    if (m_InternalMeshID == 0)
    {
        m_InternalMeshID = MeshIds().Allocate();
        m_InternalMeshIdList = g_MeshIdListGeneration;
    }
}

// Returns the first problem found, or an empty string if there is none. The order matters: ranges
// are checked before anything is read through them. A failure reported by Decompress comes first,
// as the data is then incomplete.
std::string Mesh::FindStoredDataProblem() const
{
    if (!m_CompressedProblem.empty())
        return m_CompressedProblem;
    const char* layoutProblem = nullptr;
    if (!m_VertexData.IsLayoutUsable(&layoutProblem))
        return layoutProblem;
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    // Re-laid with every channel in full precision (60 bytes a vertex, streams aligned
    // to 16), the store must still be addressable with 32 bits.
    if (static_cast<uint64_t>(vertexCount) * 60u + 64u > UINT32_MAX)
        return "it has more vertices than a vertex store can hold";
    if (vertexCount != 0 && m_VertexData.GetChannelMask() == 0)
        return "it has vertices but no vertex channels";
    if (m_VertexData.GetChannelMask() & ~uint32_t(kChannelBitsAll))
        return "it names an unknown vertex channel";
    const ChannelFormatTable& formats = GetChannelFormats();
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        if (m_VertexData.HasChannel(c) && info.dimension == 0)
            return "a channel has no components";
        if (info.dimension != 0 && !ConvertibleFormat(info.format, formats.channels[c].format))
            return "a channel has a format that cannot be converted for this device";
    }
    if (!m_Skin.Empty() && m_Skin.Size() != vertexCount)
        return "its skin weights do not match its vertex count";
    // Skinning reads one bind-pose matrix per bone index of every vertex.
    if (!m_Skin.Empty() && !m_BindPose.Empty())
    {
        const uint32_t bones = m_BindPose.Size();
        // Zero-weight entries are checked too, because all four bone indices of a vertex must be
        // valid whatever their weights.
        for (const BoneInfluence& influence : m_Skin)
            for (int32_t bone : influence.boneIndex)
                if (bone < 0 || static_cast<uint32_t>(bone) >= bones)
                    return "its skin refers to bone " + std::to_string(bone) + " of only " + std::to_string(bones) +
                           " bind poses";
    }
    // Blend shapes are applied as deltas to the vertices their records name.
    const uint32_t shapeVertices = m_Shapes.vertices.Size();
    for (const BlendShapeVertex& delta : m_Shapes.vertices)
        if (delta.index >= vertexCount)
            return "a blend-shape vertex refers to vertex " + std::to_string(delta.index) + " of only " +
                   std::to_string(vertexCount);
    // Added in 64 bits so the sum cannot wrap: a first vertex of 4,294,967,295 with a count of 2
    // gives 4,294,967,297 and is refused, where 32 bits would give 1.
    for (const MeshBlendShape& frame : m_Shapes.shapes)
        if (static_cast<uint64_t>(frame.firstVertex) + frame.vertexCount > shapeVertices)
            return "a blend-shape frame lies outside the blend-shape vertices";
    // A frame needs both a shape and a full weight, so the shorter of the two arrays sets the
    // limit.
    for (const MeshBlendShapeChannel& channel : m_Shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 1 ||
            static_cast<uint64_t>(channel.frameIndex) + static_cast<uint64_t>(channel.frameCount) >
                std::min(m_Shapes.shapes.Size(), m_Shapes.fullWeights.Size()))
            return "a blend-shape channel lies outside its frames";
    // The negated test also refuses a weight that is not a number.
    for (float weight : m_Shapes.fullWeights)
        if (!(weight > 0))
            return "a blend-shape frame has a full weight that is not above 0";
    // The indices are read once: the byte offsets of every index at or above the vertex
    // count, for even and odd offsets (a sub-mesh may start at either), in ascending
    // order. A sub-mesh's first bad index is then found by a search, however many
    // sub-meshes share the buffer.
    std::vector<uint32_t> badOffsets[2];
    // With 65,536 vertices or more, every 16-bit index is valid and the scan is skipped. The size
    // test keeps the subtraction of 2 below from wrapping.
    if (vertexCount <= 0xFFFF && m_IndexBuffer.size() >= 2)
    {
        bool parityUsed[2] = {false, false};
        for (const SubMesh& sub : m_SubMeshes)
            if (sub.indexCount != 0)
                parityUsed[sub.firstByte & 1] = true;
        const uint8_t* bytes = m_IndexBuffer.data();
        // The last offset at which a whole index fits. In a 6-byte buffer it is 4, so even offsets
        // 0, 2 and 4 and odd offsets 1 and 3 are read.
        const size_t last = m_IndexBuffer.size() - 2;
        for (int parity = 0; parity < 2; ++parity)
            if (parityUsed[parity])
                for (size_t offset = static_cast<size_t>(parity); offset <= last; offset += 2)
                    if (ReadIndex(bytes + offset) >= vertexCount)
                        badOffsets[parity].push_back(static_cast<uint32_t>(offset));
    }
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
    {
        const SubMesh& sub = m_SubMeshes[s];
        const std::string name = "sub-mesh " + std::to_string(s);
        if (sub.topology < 0 || sub.topology >= kMeshTopologyCount)
            return name + " has an unknown topology " + std::to_string(sub.topology);
        // Has to pass before the search below, whose reading of the result relies on the range
        // being inside the buffer.
        if (static_cast<uint64_t>(sub.firstByte) + 2ull * sub.indexCount > m_IndexBuffer.size())
            return name + " lies outside the index buffer";
        if (static_cast<uint64_t>(sub.firstVertex) + sub.vertexCount > vertexCount)
            return name + " lies outside the vertices";
        if (sub.indexCount == 0)
            continue;
        const std::vector<uint32_t>& bad = badOffsets[sub.firstByte & 1];
        // Finds the first bad offset at or after the start. With bad offsets 4 and 10, a sub-mesh
        // at byte 6 with 3 indices ends at 12, so 10 is reported; with 2 indices it ends at 10 and
        // passes.
        const auto first = std::lower_bound(bad.begin(), bad.end(), sub.firstByte);
        if (first != bad.end() && *first < static_cast<uint64_t>(sub.firstByte) + 2ull * sub.indexCount)
        {
            const uint16_t index = ReadIndex(m_IndexBuffer.data() + *first);
            return name + " has index " + std::to_string(index) + " of only " + std::to_string(vertexCount) +
                   " vertices";
        }
    }
    return std::string();
}

// Only reports the problem, with the mesh as the object concerned; removing the data is left to
// the caller.
bool Mesh::CheckStoredData()
{
    const std::string problem = FindStoredDataProblem();
    if (problem.empty())
        return true;
    const std::string message = "Mesh '" + std::string(GetName()) + "' cannot be drawn: " + problem + ".";
    ErrorStringObject(message.c_str(), this);
    return false;
}

// Leaves an empty mesh that still works: bind poses, bone names and bounds stay. With no indices
// and both flags set, the next CreateSharedVBO deletes any old GPU buffer.
void Mesh::DropGeometry()
{
    VertexData empty;
    m_VertexData.Swap(empty);
    // Swapping with a temporary frees the memory, which clear() would keep reserved.
    std::vector<uint8_t>().swap(m_IndexBuffer);
    m_SubMeshes.assign(1, SubMesh{});
    m_Skin.ClearAndFree();
    m_Shapes.Clear();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
}

// Once the mesh is marked as not readable, its CPU data may be freed after the upload, and later
// changes of the vertices are no longer possible.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    // Re-lays the loaded vertices into the layout and formats this device uses; it does nothing if
    // they already match.
    FormatVertices(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask());
    SwizzleVertexColorsIfNeeded();
    const uint32_t channels = m_VertexData.GetChannelMask();
    if (m_IsReadable)
    {
        // Skinned meshes feed the buffers of their renderers instead.
        if (m_Skin.Empty())
            CreateSharedVBO(channels);
        return;
    }
    if (!m_Skin.Empty())
        return; // the CPU data stays for skinning
    // White colours go up too, so a later request for colours needs no CPU copy.
    CreateSharedVBO(channels | (m_KeepVertices ? 0u : kChannelBitColor));
    // The CPU copy goes only if a GPU buffer exists and does not read from that copy. If no device
    // was there to create one, the data stays for a later upload.
    if (!m_KeepVertices && m_VBO && !m_VBO->UsesClientVertexData())
    {
        m_VertexData.Deallocate();
        m_VBO->UnloadSourceVertices();
    }
    if (!m_KeepIndices && m_VBO && !m_VBO->UsesClientIndexData())
        std::vector<uint8_t>().swap(m_IndexBuffer);
}

// ---- editing ----

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels, const StreamLayoutTable& streams,
                              const ChannelFormatTable& formats)
{
    // Nothing to change means no wait for the render thread. The result 0 says that no channel was
    // added.
    if (vertexCount == m_VertexData.GetVertexCount() && channels == m_VertexData.GetChannelMask() &&
        m_VertexData.ConformsToStreamsLayout(streams) && m_VertexData.ConformsToChannelsLayout(formats))
        return 0;
    // The render thread may still be reading the store that Resize is about to replace.
    WaitOnRenderThreadUse();
    const uint32_t old = m_VertexData.GetChannelMask();
    m_VertexData.Resize(vertexCount, channels, streams, formats);
    // Keeps one skin entry for each vertex, as FindStoredDataProblem requires; added vertices get
    // a default influence.
    if (!m_Skin.Empty())
        m_Skin.Resize(vertexCount, BoneInfluence{});
    // Reports only the new channels, which the caller can then fill: going from mask 1 to mask 5
    // returns 4.
    return m_VertexData.GetChannelMask() & ~old;
}

uint32_t Mesh::FormatVertices(uint32_t vertexCount, uint32_t channels)
{
    return ResizeVertices(vertexCount, channels, GetStreamsLayout(), GetChannelFormats());
}

void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channels)
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (!m_VertexData.GetData() || first >= vertexCount)
        return;
    // Cuts the range to the vertices that exist: with 10 vertices, first 8 and count 5, two are
    // filled. The test above guarantees that the subtraction does not wrap.
    count = std::min(count, vertexCount - first);
    channels &= m_VertexData.GetChannelMask();
    // The type of the value passed sets the element type of the iterator, so each call must give
    // the type its channel holds.
    auto fill = [&](int channel, auto value) {
        if (!((channels >> channel) & 1u))
            return;
        auto it = m_VertexData.MakeIterator<decltype(value)>(channel);
        it.pointer += static_cast<size_t>(first) * it.stride;
        for (uint32_t i = 0; i < count; ++i, ++it)
            *it = value;
    };
    fill(0, Vector3f(0, 0, 0));
    fill(1, Vector3f(0, 0, 0));
    fill(2, ColorRGBA32(255, 255, 255, 255));
    fill(3, Vector2f(0, 0));
    fill(5, Vector4f(0, 0, 0, 0));
    // Runs after channel 3 is filled, so if both UV sets are requested, the second copies the
    // fresh zeros of the first.
    if (channels & kChannelBitTexCoord1)
    {
        auto uv1 = m_VertexData.MakeVector2Iterator(4);
        uv1.pointer += static_cast<size_t>(first) * uv1.stride;
        if (m_VertexData.HasChannel(3))
        {
            auto uv0 = m_VertexData.MakeVector2Iterator(3);
            uv0.pointer += static_cast<size_t>(first) * uv0.stride;
            for (uint32_t i = 0; i < count; ++i, ++uv0, ++uv1)
                *uv1 = *uv0;
        }
        else
            for (uint32_t i = 0; i < count; ++i, ++uv1)
                *uv1 = Vector2f(0, 0);
    }
}

// Makes this mesh a copy of the source's geometry with positions, normals and tangents
// transformed. Blend shapes and bind poses are not copied. The source is not changed, as the
// transform runs on the copied vertices.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const VertexData& from = source.m_VertexData;
    // The skin first: it decides the stream layout of the copy.
    m_Skin = source.m_Skin;
    if (!from.GetData() && from.GetVertexCount() != 0)
    {
        // The source dropped its CPU vertices: nothing can be copied, and indices
        // without vertices must not reach a buffer.
        DropGeometry();
        m_ColorsSwizzled = source.m_ColorsSwizzled;
        m_LocalAABB = source.m_LocalAABB;
        MarkDirty(source.GetAvailableChannels(), true);
        return;
    }
    const uint32_t vertexCount = from.GetVertexCount();
    // The layout comes from this mesh's own settings, so it may differ from the source's even
    // though channels and vertex count are the same.
    FormatVertices(vertexCount, from.GetChannelMask());
    VertexData& to = m_VertexData;
    if (from.GetData() && to.GetData())
    {
        ChannelInfo fromChannels[kVertexChannelCount], toChannels[kVertexChannelCount];
        StreamInfo fromStreams[kMaxVertexStreams], toStreams[kMaxVertexStreams];
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            fromChannels[c] = from.GetChannel(c);
            toChannels[c] = to.GetChannel(c);
        }
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            fromStreams[s] = from.GetStream(s);
            toStreams[s] = to.GetStream(s);
        }
        // Both layouts are passed because offsets, strides and formats may differ, which rules out
        // one plain block copy.
        CopyVertexChannels(vertexCount, to.GetChannelMask() & from.GetChannelMask(), fromChannels, fromStreams,
                           from.GetData(), toChannels, toStreams, to.GetData());

        if (to.HasChannel(0))
        {
            auto p = to.MakeVector3Iterator(0);
            for (uint32_t i = 0; i < vertexCount; ++i, ++p)
                *p = matrix.MultiplyPoint3(*p);
        }
        // Normals need the inverse transpose to stay at right angles to the surface. Scaling x by
        // 2 turns the normal (1, 1, 0) into (0.5, 1, 0), then about (0.45, 0.89, 0) at unit
        // length.
        Matrix3x3f normalMatrix(matrix);
        normalMatrix.InvertTranspose();
        auto transformDirection = [&normalMatrix](const Vector3f& v) {
            const Vector3f t = normalMatrix.MultiplyVector3(v);
            const float length = Magnitude(t);
            // A vector too short to have a reliable direction becomes zero, which avoids dividing
            // by almost nothing.
            return length > 0.00001f ? t / length : Vector3f(0, 0, 0);
        };
        if (to.HasChannel(1))
        {
            auto n = to.MakeVector3Iterator(1);
            for (uint32_t i = 0; i < vertexCount; ++i, ++n)
                *n = transformDirection(*n);
        }
        if (to.HasChannel(5))
        {
            auto t = to.MakeVector4Iterator(5);
            for (uint32_t i = 0; i < vertexCount; ++i, ++t)
            {
                Vector4f& v = *t;
                const Vector3f xyz = transformDirection(Vector3f(v.x, v.y, v.z));
                // Only x, y and z are transformed; w is carried over as it was.
                v = Vector4f(xyz.x, xyz.y, xyz.z, v.w);
            }
        }
    }
    // Vertex order and count are unchanged, so the indices and sub-mesh ranges fit the copy as
    // they are.
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    // The colours were copied in the source's byte order, so the flag describing that order goes
    // with them.
    m_ColorsSwizzled = source.m_ColorsSwizzled;
    m_LocalAABB = source.m_LocalAABB;
    MarkDirty(source.GetAvailableChannels(), true);
    ClearSkinCaches();
}
