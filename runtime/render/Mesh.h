#pragma once
// The geometry asset: vertex data in interleaved streams, one shared 16-bit index buffer
// cut into sub-meshes, optional skin weights, bind poses and blend shapes, and a local
// box. The mesh owns its GPU copy (one vertex buffer from the current device), keeps it
// in step through two dirty flags and tells its users when its data, bounds or
// existence change. Stored meshes are checked when they wake after loading: one that
// cannot be drawn safely logs an error naming it and keeps no geometry.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/VectorKernels.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/SkinningJob.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/player/CollisionMeshData.h"
#include "runtime/render/MeshUserList.h"
#include "runtime/render/VertexData.h"

#include <cstdint>
#include <string>
#include <vector>

class Component;
struct ComponentMessage;
class VBO;

enum MeshTopology : int32_t
{
    kMeshTriangles = 0,
    kMeshTriangleStrip = 1,
    kMeshQuads = 2,
    kMeshLines = 3,
    kMeshLineStrip = 4,
    kMeshPoints = 5,
    kMeshTopologyCount = 6,
};

enum VertexChannelBits : uint32_t
{
    kChannelBitPosition = 0x01,
    kChannelBitNormal = 0x02,
    kChannelBitColor = 0x04,
    kChannelBitTexCoord0 = 0x08,
    kChannelBitTexCoord1 = 0x10,
    kChannelBitTangent = 0x20,
    kChannelBitsAll = 0x3F,
};

// One range of the index buffer drawn with one topology.
struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kMeshTriangles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0; // largest minus smallest index used, plus 1; 0 when empty
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    friend bool operator==(const SubMesh&, const SubMesh&) = default;
    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

// What the vertex-buffer description step hands a buffer: the vertex store's layout with
// the second-UV fallback applied.
using VertexUploadData = VertexBufferData;

// The description of the index buffer: indices (null when empty), count, and bit t set
// for every topology t a sub-mesh uses.
struct IndexUploadData
{
    const uint16_t* indices = nullptr;
    int32_t count = 0;
    uint32_t topologyMask = 0;
};

class Mesh : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 43;

    using ReceiverNode = ObjectUserNode<Component>;
    using IntermediateNode = ObjectUserNode<MeshIntermediateUser>;

    Mesh(MemoryLabel label, int mode);
    ~Mesh() override;
    int GetClassID() const override { return kClassID; }

    // Waits for the render thread, tells the users, frees the GPU copy and the id.
    bool MainThreadCleanup() override;
    // Physics forms by mode, the stored data checked, then UploadMeshData and the id.
    void PostLoad(int mode) override;
    // Pre-cooks the physics forms m_MeshUsageFlags asks for (loading thread).
    void PostLoadThreaded() override;
    bool ClassTraitQuery() const override { return true; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The id free list: fresh state for a new run (tests); the engine's exit clean-up
    // frees it the same way.
    static void ResetInternalMeshIds();

    // ---- queries ----
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    int GetTotalIndexCount() const { return static_cast<int>(m_IndexBuffer.size() / 2); }
    bool GetIsReadable() const { return m_IsReadable; }
    // Null when the buffer is empty or the sub-mesh starts at or past its end.
    const uint16_t* GetSubMeshIndexData(int subMesh) const;
    int GetPrimitiveCount() const;
    const StreamLayoutTable& GetStreamsLayout() const;
    const ChannelFormatTable& GetChannelFormats() const;
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& box) { m_LocalAABB = box; }
    int GetInternalMeshID() const { return m_InternalMeshID; }

    const VertexData& GetVertexData() const { return m_VertexData; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[static_cast<size_t>(index)]; }
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    const DynamicArray<BoneInfluence>& GetSkin() const { return m_Skin; }
    const DynamicArray<Matrix4x4f>& GetBindPose() const { return m_BindPose; }
    const DynamicArray<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    bool GetColorsSwizzled() const { return m_ColorsSwizzled; }

    // Raw access for code that builds a mesh (followed by MarkDirty).
    VertexData& GetVertexDataForWriting() { return m_VertexData; }
    std::vector<uint8_t>& GetIndexBufferForWriting() { return m_IndexBuffer; }
    std::vector<SubMesh>& GetSubMeshesForWriting() { return m_SubMeshes; }
    DynamicArray<BoneInfluence>& GetSkinForWriting() { return m_Skin; }
    DynamicArray<Matrix4x4f>& GetBindPoseForWriting() { return m_BindPose; }
    DynamicArray<uint32_t>& GetBoneNameHashesForWriting() { return m_BoneNameHashes; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    BlendShapeData& GetBlendShapeDataForWriting() { return m_Shapes; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    void SetStreamCompression(uint8_t level) { m_StreamCompression = level; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // Adds a white colour channel when colours are asked for, the mesh has a data block
    // and no colour channel.
    void EnsureColorChannel(uint32_t channels);
    // What a vertex buffer is given for the channels (second-UV fallback applied).
    void GetVertexBufferData(uint32_t channels, VertexUploadData& out);
    void GetIndexBufferData(IndexUploadData& out) const;

    // ---- skin ----
    // The influences in the layout of a bones-per-vertex count: 4 the skin itself, 2 the
    // first two weights renormalised to sum 1 with their indices, 1 the first index.
    // Null without skin or for other counts. The two- and one-bone forms are made on
    // first use (main thread).
    const void* GetSkinInfluence(int bonesPerVertex);
    // The largest bone index of the skin (0 without skin), kept until the skin changes.
    int GetMaxBoneIndex();
    // Per bind pose, the box in bone space of the vertices the bone moves (with their
    // blend-shape extremes); bones no vertex reaches keep an empty box.
    const std::vector<MinMaxBox>& GetCachedBonesBounds();
    // Uploads the mesh's vertices (exactly these channels) and indices into a buffer of
    // the caller's; false and nothing uploaded without indices.
    bool CopyToVBO(uint32_t channels, VBO& vbo);

    // ---- GPU copy ----
    // The mesh's buffer made current for at least the channels (0: position); null
    // without indices or without a device.
    VBO* GetSharedVBO(uint32_t channels);
    // Creates, refreshes or deletes the buffer.
    void CreateSharedVBO(uint32_t channels);
    VBO* GetExistingVBO() const { return m_VBO; }
    uint32_t GetVBOChannelMask() const { return m_VBOChannelMask; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    void MarkDynamic() { m_DynamicHint = true; }
    bool IsDynamic() const { return m_DynamicHint; }
    // The fence of the last user that handed the mesh's memory to the render thread.
    void RecordRenderThreadUse(uint32_t fence);
    void WaitOnRenderThreadUse();

    // The physics forms of the mesh (mesh colliders share them).
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionMeshData; }

    // ---- users ----
    // Renderers, colliders and particle systems that get "OnDidModifyMesh",
    // "OnDidModifyMeshBounds" and "OnDidModifyMeshDelete".
    void AddMessageReceiver(ReceiverNode& node) { m_Receivers.InsertAfter(node); }
    void AddIntermediateUser(IntermediateNode& node) { m_IntermediateUsers.InsertAfter(node); }
    size_t GetMessageReceiverCount() const { return m_Receivers.Count(); }
    // Delivers the message with {class 43, this mesh} to every receiver in order.
    void NotifyUsers(const ComponentMessage& message);
    // Dirty flags from the changed channels and indices; position or index changes mark
    // the physics forms stale and drop the bone bounds; then "OnDidModifyMesh".
    void MarkDirty(uint32_t changedChannels, bool indicesChanged);

    // ---- life cycle ----
    // Caches dropped, data re-laid for this device, the buffer made; a non-readable mesh
    // then drops the CPU copies the buffer does not draw from.
    void UploadMeshData(bool markNoLongerReadable);
    // Puts the vertex colours in the byte order the device wants, when they are not yet.
    void SwizzleVertexColorsIfNeeded();
    // Swaps the colour byte order of the colour channel (its own inverse).
    void SwizzleVertexColors();
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    // ---- editing ----
    // Re-lays the vertex data for the count and channels (nothing when it already
    // conforms); answers the channels added. New channels and vertices are not filled.
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channels, const StreamLayoutTable& streams,
                            const ChannelFormatTable& formats);
    // ResizeVertices with the mesh's own layout and formats.
    uint32_t FormatVertices(uint32_t vertexCount, uint32_t channels);
    // Default values for the vertices [first, first + count) of the channels.
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channels);
    // This mesh becomes a copy of the source with positions, normals and tangents
    // transformed by the matrix.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // This mesh takes the source's geometry, skin, bind poses, blend shapes, box and
    // flags as they are (the copy a per-owner instance starts from).
    void CopyGeometryFrom(const Mesh& source);

    // Channel setters: the positions (65535 at most, never fewer than the indices
    // reference) and the per-vertex channels (exactly the vertex count; a null array or
    // count 0 removes the channel). Errors are logged and change nothing; a
    // stream-compressed mesh ignores them.
    void SetVertices(const Vector3f* data, uint32_t count);
    void SetNormals(const Vector3f* data, uint32_t count);
    void SetTangents(const Vector4f* data, uint32_t count);
    void SetUv(int uvSet, const Vector2f* data, uint32_t count);
    void SetColors32(const ColorRGBA32* data, uint32_t count);
    void SetColorsFloat(const ColorRGBAf* data, uint32_t count);
    // Readers into arrays of vertex-count entries (absent channels read as zeros; colours
    // as white).
    void GetVertices(Vector3f* out) const;
    void GetUv(int uvSet, Vector2f* out) const;
    void GetColors(ColorRGBAf* out) const;

    enum SetIndicesFlags : uint32_t
    {
        kIndices16Bit = 1,         // the input is 16-bit (else int32, stored as 16 bits)
        kIndicesMarkPhysics = 4,   // the physics forms go stale (script entries)
        kIndicesReserveOnly = 8,   // space only: no input, no range test, no copy
        kIndicesWholeMesh = 16,    // sub-mesh 0 covers the mesh: its range and box
        kIndicesKeepSubMeshBox = 32,
    };
    // The indices of one sub-mesh; false (the reason logged) when refused.
    bool SetIndices(const void* indices, uint32_t count, int subMesh, int topology, uint32_t flags);
    bool SetTriangles(const int32_t* indices, uint32_t count, int subMesh, int topology = kMeshTriangles);
    // The largest sub-mesh count a mesh takes.
    static constexpr int kMaxSubMeshCount = 1 << 20;
    // Grows or cuts the sub-mesh list; false (logged) for a count beyond the largest.
    bool SetSubMeshCount(int count, bool recalculateBounds);
    // Replaces every sub-mesh by subMeshCount ones that hold counts[i] zeroed 16-bit
    // indices each, laid out in order, in one pass over the index buffer (a builder
    // then writes the indices, each sub-mesh's vertex range and box through the raw
    // access). Their ranges and boxes start empty. False (logged) for a count beyond the
    // largest, or a triangle count that is not a multiple of 3; the mesh is unchanged then.
    bool ReserveSubMeshIndices(const uint32_t* counts, int subMeshCount, int topology);
    // No indices, one empty sub-mesh, no skin; the vertices go (their channels stay with
    // keepVertexLayout). Bind poses and the box stay.
    void Clear(bool keepVertexLayout);
    // The box of the positions (and blend-shape extremes), then every sub-mesh's box.
    void CalculateBounds();
    void RecalculateSubMeshBounds(int subMesh);
    // CalculateBounds, and the users are told.
    void RecalculateBounds();
    void SetBounds(const AABB& box);
    // Normals from the triangles of every sub-mesh (not welded).
    void RecalculateNormals();
    // The sub-mesh's triangles as index triples (quads and strips turned into
    // triangles); logged and empty for a bad sub-mesh or lines and points.
    void GetTriangles(std::vector<int32_t>& out, int subMesh) const;
    void GetAllTriangles(std::vector<int32_t>& out) const;
    void AppendTriangles(int subMesh, std::vector<int32_t>& out) const;

    InstanceID GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(InstanceID owner) { m_OwnerInstanceID = owner; }

private:
    void SetIndexData(int subMesh, uint32_t count, const void* indices, int topology, uint32_t flags);
    void RecalculateSubMeshVertexRange(int subMesh);
    // "OnDidModifyMeshBounds" to the receivers, then the intermediate users.
    void NotifyBoundsChanged();
    template <class T>
    void SetChannel(int channel, const T* data, uint32_t count, const char* name);
    void ClearSkinCaches();
    // The first reason the stored data could not be drawn safely; empty when it can.
    std::string FindStoredDataProblem() const;
    // False (the error logged) when the stored data could not be drawn safely.
    bool CheckStoredData();
    void DropGeometry();
    void DeleteVBO();

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    int32_t m_InternalMeshID = 0;
    // Which id list m_InternalMeshID came from (see ResetInternalMeshIds).
    uint32_t m_InternalMeshIdList = 0;
    int32_t m_MeshUsageFlags = 0;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    DynamicArray<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    DynamicArray<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    DynamicArray<BoneInfluence> m_Skin;
    int32_t m_LargestBoneIndex = -1;
    std::vector<BoneInfluence2> m_CachedTwoBoneSkin;
    std::vector<BoneInfluence1> m_CachedOneBoneSkin;
    std::vector<MinMaxBox> m_CachedBoneBounds;
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    CollisionMeshData m_CollisionMeshData;
    ObjectUserList<Component> m_Receivers;
    ObjectUserList<MeshIntermediateUser> m_IntermediateUsers;
    uint32_t m_RenderThreadFence = 0;
    bool m_FencePending = false;
    InstanceID m_OwnerInstanceID = 0;
    VBO* m_VBO = nullptr;
    uint32_t m_VBOChannelMask = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_DynamicHint = false;
    bool m_ColorsSwizzled = false;
    bool m_CleanedUp = false;
    // Why the last read could not expand its compressed block; empty when it could.
    std::string m_CompressedProblem;
};

// The mesh the owner should use: the mesh itself when it is already the owner's, else
// a copy named with " Instance" (a mesh without a vertex block is taken over, and with
// no mesh a new empty one named after the owner is made).
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner);
// A new empty mesh with an instance id, reset and woken in the awake mode; no script
// wrapper.
Mesh* CreateMesh(int awakeMode, MemoryLabel label);
