// Meshes edited the way script code edits them, from a stream of operations: vertex
// channels of any length (NaN and infinite values included), index lists of any length
// and content for any sub-mesh and topology, sub-mesh counts, clears, bounds, normals,
// triangle read-back and per-owner instances. After every operation each sub-mesh is
// drawn from the mesh's vertex buffer on the recording device, and what reaches the
// buffer is checked as a driver would read it: streams inside the uploaded bytes, drawn
// indices inside the uploaded indices and below the vertex count, sub-mesh ranges inside
// the index buffer. A violation aborts.
//
// Input: a byte stream of operations (opcode, then its operands as the bytes run).
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Calls abort directly instead of using assert, so the checks still fire in builds that define
// NDEBUG.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Reading never fails: past the end Byte gives 0, so an operation cut short still gets all its
// operands. A missing count selector becomes a count of 0, and a missing float selector becomes
// NaN.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Done() const { return m_At >= m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    uint16_t Short() { return uint16_t(Byte() | (Byte() << 8)); }
    int32_t Int()
    {
        uint32_t v = 0;
        // Little-endian, gathered unsigned so that the top byte can set bit 31 without shifting
        // into a sign bit: bytes 01 00 00 80 give 0x80000001, which is returned as -2147483647.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(Byte()) << (8 * i);
        return int32_t(v);
    }
    float Float()
    {
        switch (Byte() & 7)
        {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -1e30f;
        // The other five selector values take a second byte as a signed quarter step, from -32 to
        // 31.75: byte 0xFC is -4 and gives -1.0.
        default: return float(int8_t(Byte())) * 0.25f;
        }
    }
    // An element count: small mostly, sometimes near the limits.
    uint32_t Count(uint32_t vertexCount)
    {
        // Sizes are tied to the mesh's current vertex count, to hit both a matching channel and
        // one that is a single element too long. 65535 and 65536 lie on either side of the largest
        // 16-bit value.
        switch (Byte() & 7)
        {
        case 0: return 0;
        case 1: return vertexCount;
        case 2: return vertexCount + 1;
        case 3: return 65535;
        case 4: return 65536;
        default: return Byte() % 40;
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

void CheckDraw(const gfx_test::RecordingVBO& vbo, const gfx_test::RecordingVBO::Draw& draw)
{
    // Must come first, since back() on an empty upload list is undefined.
    Require(!vbo.vertexUploads.empty() && !vbo.indexUploads.empty());
    const auto& vertices = vbo.vertexUploads.back();
    const std::vector<uint16_t>& indices = vbo.indexUploads.back();
    // Clamped before the cast: a negative count would turn into a huge unsigned one, and every
    // index would then pass the comparison below.
    const uint64_t vertexCount = static_cast<uint64_t>(std::max(vertices.layout.vertexCount, 0));
    // Streams that carry no channel are skipped. The product is taken in 64 bits: offset 48,
    // stride 16 and 4 vertices need 112 uploaded bytes.
    for (const StreamInfo& stream : vertices.layout.streams)
        if (stream.channelMask != 0)
            Require(stream.offset + stream.stride * vertexCount <= vertices.bytes.size());
    // Offsets are in bytes while indices take two, so an odd offset would be silently rounded down
    // by the divisions below.
    Require(draw.firstIndexByte % 2 == 0 || draw.indexCount == 0);
    // Has to hold before the loop reads the indices. A draw at byte 12 with 6 indices starts at
    // index 6 and needs at least 12 uploaded.
    Require(draw.firstIndexByte / 2 + static_cast<uint64_t>(draw.indexCount) <= indices.size());
    for (uint32_t i = 0; i < draw.indexCount; ++i)
        Require(indices[draw.firstIndexByte / 2 + i] < vertexCount);
    Require(static_cast<uint64_t>(draw.firstVertex) + draw.vertexCount <= vertexCount);
}

// The recorded draw of every sub-mesh, after the structure itself is checked.
void DrawEverySubMesh(Mesh& mesh)
{
    // Sub-meshes must lie back to back in order, without gaps or overlap, and fill the index
    // buffer exactly: counts of 6 and 3 mean offsets 0 and 12 and a buffer of 18 bytes.
    uint64_t expectedFirst = 0;
    for (const SubMesh& sub : mesh.GetSubMeshes())
    {
        Require(sub.firstByte == expectedFirst);
        expectedFirst += 2ull * sub.indexCount;
    }
    Require(expectedFirst == mesh.GetIndexBuffer().size());
    const VertexChannelMap channels;
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        VBO* vbo = mesh.GetSharedVBO(kChannelBitsAll);
        // Without a buffer there is nothing to draw, so the step ends with only the layout
        // checked.
        if (!vbo)
            return;
        const SubMesh& sub = mesh.GetSubMesh(s);
        // An unchecked downcast, which relies on the recording device being the current one.
        auto* recording = static_cast<gfx_test::RecordingVBO*>(vbo);
        recording->DrawVBO(channels, sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                           sub.firstVertex, sub.vertexCount);
        CheckDraw(*recording, recording->draws.back());
        recording->draws.clear();
    }
}

Mesh* NewMesh()
{
    return CreateMesh(4, kMemBaseObject);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set up once per process and shared by all inputs, so each run has to destroy whatever it
    // creates.
    static gfx_test::RecordingGfxDevice* s_Device = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole(); // refused edits are reported
        auto* device = new gfx_test::RecordingGfxDevice();
        SetCurrentGfxDevice(device);
        return device;
    }();
    s_Device->calls.clear();

    Reader in(data, size);
    Mesh* mesh = NewMesh();
    GameObject* owner = objects_test::NewGameObjectWithTransform("Owner");
    std::vector<Vector3f> v3;
    std::vector<Vector4f> v4;
    std::vector<Vector2f> v2;
    std::vector<ColorRGBAf> colors;
    std::vector<int32_t> indices;
    std::vector<uint16_t> shorts;
    std::vector<int32_t> triangles;
    for (int step = 0; step < 64 && !in.Done(); ++step)
    {
        // Taken before the operation, so operands are sized against what the previous operation
        // left.
        const uint32_t vertexCount = mesh->GetVertexCount();
        switch (in.Byte() % 14)
        {
        case 0:
        {
            v3.resize(in.Count(vertexCount));
            for (Vector3f& p : v3)
                p = Vector3f(in.Float(), in.Float(), in.Float());
            mesh->SetVertices(v3.data(), uint32_t(v3.size()));
            break;
        }
        case 1:
            v3.resize(in.Count(vertexCount));
            for (Vector3f& n : v3)
                n = Vector3f(in.Float(), in.Float(), in.Float());
            // Half the time the pointer is null while the count stays as drawn, possibly non-zero.
            mesh->SetNormals(in.Byte() & 1 ? nullptr : v3.data(), uint32_t(v3.size()));
            break;
        case 2:
            v4.resize(in.Count(vertexCount));
            for (Vector4f& t : v4)
                t = Vector4f(in.Float(), in.Float(), in.Float(), in.Float());
            mesh->SetTangents(v4.data(), uint32_t(v4.size()));
            break;
        case 3:
            v2.resize(in.Count(vertexCount));
            for (Vector2f& t : v2)
                t = Vector2f(in.Float(), in.Float());
            mesh->SetUv(in.Byte() & 1, v2.data(), uint32_t(v2.size()));
            break;
        case 4:
            colors.resize(in.Count(vertexCount));
            for (ColorRGBAf& c : colors)
                c = ColorRGBAf(in.Float(), in.Float(), in.Float(), in.Float());
            mesh->SetColorsFloat(colors.data(), uint32_t(colors.size()));
            break;
        case 5:
        {
            indices.resize(in.Byte() % 48);
            // About a quarter of the indices are arbitrary 32-bit values. The rest reach two past
            // the last vertex: with 4 vertices they run from 0 to 5. The added 2 also keeps the
            // modulus above zero on an empty mesh.
            for (int32_t& index : indices)
                index = (in.Byte() & 3) == 0 ? in.Int() : int32_t(in.Byte() % (vertexCount + 2));
            // Ranges from -1 to 2, so a negative sub-mesh is tried too.
            const int subMesh = int(in.Byte() % 4) - 1;
            const int topology = in.Byte() % kMeshTopologyCount;
            mesh->SetTriangles(indices.data(), uint32_t(indices.size()), subMesh, topology);
            break;
        }
        case 6:
        {
            shorts.resize(in.Byte() % 48);
            for (uint16_t& index : shorts)
                index = (in.Byte() & 3) == 0 ? in.Short() : uint16_t(in.Byte() % (vertexCount + 1));
            // The 16-bit flag is always set because the data is uint16_t; the input can switch
            // only the other two.
            const uint32_t flags = Mesh::kIndices16Bit | (in.Byte() & (Mesh::kIndicesKeepSubMeshBox | Mesh::kIndicesWholeMesh));
            mesh->SetIndices(shorts.data(), uint32_t(shorts.size()), int(in.Byte() % 3), in.Byte() % kMeshTopologyCount,
                             flags);
            break;
        }
        case 7:
        {
            const uint8_t pick = in.Byte();
            // Picks below 240 give 0 to 5 sub-meshes. Above that, odd picks such as 241 ask for
            // one more than the maximum and even ones for the largest int.
            const int count = pick < 240 ? pick % 6 : (pick & 1 ? Mesh::kMaxSubMeshCount + 1 : 0x7FFFFFFF);
            mesh->SetSubMeshCount(count, in.Byte() & 1);
            break;
        }
        case 8: mesh->Clear(in.Byte() & 1); break;
        case 9: mesh->RecalculateBounds(); break;
        case 10: mesh->RecalculateNormals(); break;
        case 11:
            mesh->GetAllTriangles(triangles);
            // On a mesh without vertices, index 0 is the only value accepted.
            for (int32_t index : triangles)
                Require(index >= 0 && uint32_t(index) < std::max<uint32_t>(mesh->GetVertexCount(), 1u));
            // Overwrites the list just checked; the result is not examined.
            mesh->GetTriangles(triangles, int(in.Byte() % 4) - 1);
            break;
        case 12:
            mesh->SetBounds(AABB(Vector3f(in.Float(), in.Float(), in.Float()), Vector3f(in.Float(), 0, 0)));
            break;
        case 13:
        {
            Mesh* instance = InstantiateMeshForOwner(mesh, *owner);
            // The call may hand back the same mesh. When it gives a new one, the old is destroyed
            // here, so one mesh is live at a time and the cleanup at the end covers it.
            if (instance != mesh)
            {
                DestroyObjectNow(mesh);
                mesh = instance;
            }
            break;
        }
        }
        DrawEverySubMesh(*mesh);
    }
    // Every index the mesh keeps is below its vertex count.
    const std::vector<uint8_t>& bytes = mesh->GetIndexBuffer();
    // Written as at + 2 because size() - 2 would wrap around on an empty buffer.
    for (size_t at = 0; at + 2 <= bytes.size(); at += 2)
    {
        uint16_t index;
        std::memcpy(&index, bytes.data() + at, sizeof index);
        Require(index < std::max<uint32_t>(mesh->GetVertexCount(), 1u) || mesh->GetVertexCount() == 0);
    }
    DestroyObjectNow(mesh);
    DestroyObjectNow(owner);
    // Counts buffers across the whole device, so one left behind by a mesh replaced during the run
    // is caught as well.
    Require(s_Device->GetVBOCount() == 0);
    return 0;
}
