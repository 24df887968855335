#include "runtime/ui/CanvasBatchMesh.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
float ToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

ColorRGBAf ToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a);
}

// b / 255 for every byte b, as the division gives it.
struct ByteToFloatTable
{
    float values[256] = {};
    constexpr ByteToFloatTable()
    {
        for (int b = 0; b < 256; ++b)
            values[b] = static_cast<float>(b) / 255.0f;
    }
    constexpr float operator[](uint8_t b) const { return values[b]; }
};
constexpr ByteToFloatTable kByteToFloat;

uint8_t ToByte(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

inline Vector3f Rotate(const float n[9], const Vector3f& v)
{
    return Vector3f(n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                    n[2] * v.x + n[5] * v.y + n[8] * v.z);
}

// The batched mesh's records have the script vertex's layout: one interleaved stream
// of 60-byte vertices, the channels at their UIVertex offsets.
bool HasUIVertexLayout(const VertexData& data)
{
    static const uint32_t kOffsets[6] = {offsetof(UIVertex, position), offsetof(UIVertex, normal),
                                         offsetof(UIVertex, color),    offsetof(UIVertex, uv0),
                                         offsetof(UIVertex, uv1),      offsetof(UIVertex, tangent)};
    if (data.GetStream(0).stride != sizeof(UIVertex))
        return false;
    for (int channel = 0; channel < 6; ++channel)
        if (data.GetChannel(channel).stream != 0 || data.GetChannel(channel).offset != kOffsets[channel])
            return false;
    return true;
}

Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Channel by channel, for a mesh whose layout is not the script vertex's.
void WriteUIVertices(VertexData& data, const UIVertex* vertices, uint32_t count)
{
    auto positions = data.MakeVector3Iterator(kShaderChannelVertex);
    auto normals = data.MakeVector3Iterator(kShaderChannelNormal);
    auto colors = data.MakeColor32Iterator();
    auto uv0 = data.MakeVector2Iterator(kShaderChannelTexCoord0);
    auto uv1 = data.MakeVector2Iterator(kShaderChannelTexCoord1);
    auto tangents = data.MakeVector4Iterator(kShaderChannelTangent);
    for (uint32_t i = 0; i < count; ++i, ++positions, ++normals, ++colors, ++uv0, ++uv1, ++tangents)
    {
        *positions = vertices[i].position;
        *normals = vertices[i].normal;
        *colors = vertices[i].color;
        *uv0 = vertices[i].uv0;
        *uv1 = vertices[i].uv1;
        *tangents = vertices[i].tangent;
    }
}

void FreeSheets(CanvasBatchMesh& entry)
{
    for (PropertyBlock*& sheet : entry.propertySheets)
    {
        delete sheet;
        sheet = nullptr;
    }
    entry.propertySheets.ClearAndFree();
}
}

CanvasBatchMesh::CanvasBatchMesh()
    : materials(kMemDynamicArray), propertySheets(kMemDynamicArray), nestedCanvasMarkers(kMemDynamicArray)
{
}

CanvasBatchMesh::~CanvasBatchMesh()
{
    FreeSheets(*this);
    if (mesh)
        DestroyObjectNow(mesh);
}

void ClearBatchTable(CanvasBatchTable& table)
{
    for (auto& [index, entry] : table)
    {
        if (entry.mesh)
            DestroyObjectNow(entry.mesh);
        entry.mesh = nullptr;
        entry.materials.ClearAndFree();
        FreeSheets(entry);
    }
}

CanvasBatchMesh& GetBatchMesh(CanvasBatchTable& table, uint32_t meshIndex)
{
    return table.try_emplace(meshIndex).first->second;
}

void EnsureBatchMesh(CanvasBatchMesh& entry)
{
    if (entry.mesh)
        return;
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->PostLoad(4);
    mesh->SetHideFlags(kHideAndDontSave);
    mesh->SetName("BatchedMesh");
    mesh->MarkDynamic();
    entry.mesh = mesh;
}

AABB GetBatchMeshBounds(const CanvasBatchMesh& entry)
{
    return entry.mesh ? entry.mesh->GetLocalAABB() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void UpdateCanvasBatches(const CanvasElement* elements, int count, float alpha, CanvasBatchTable& table)
{
    ClearBatchTable(table);
    // Room for every element; the sort writes each record it keeps whole.
    DynamicArray<CanvasElement> sorted(kMemTempAlloc);
    sorted.ResizeUninitialized(static_cast<uint32_t>(std::max(count, 0)));
    if (sorted.Size() != static_cast<uint32_t>(std::max(count, 0)))
        return; // no memory for the copy: nothing to draw
    int kept = SortCanvasElements(elements, count, sorted.begin());
    DynamicArray<BatchRun> runs(kMemTempAlloc);
    BuildBatchRuns(sorted.begin(), sorted.begin() + kept, runs);

    uint32_t meshIndex = 0;
    EnsureBatchMesh(GetBatchMesh(table, 0));
    int64_t sum = 0;
    int start = 0;
    const int runCount = static_cast<int>(runs.Size());
    for (int i = 0; i < runCount; ++i)
    {
        sum += runs[static_cast<uint32_t>(i)].vertexCount;
        if (sum > kMaxCanvasBatchVertices)
        {
            BuildCanvasBatchMesh(runs.begin() + start, GetBatchMesh(table, meshIndex), i - start, alpha);
            ++meshIndex;
            EnsureBatchMesh(GetBatchMesh(table, meshIndex));
            start = i;
            sum = runs[static_cast<uint32_t>(i)].vertexCount;
        }
    }
    if (runCount > 0)
        BuildCanvasBatchMesh(runs.begin() + start, GetBatchMesh(table, meshIndex), runCount - start, alpha);
}

void BuildCanvasBatchMesh(const BatchRun* runs, CanvasBatchMesh& entry, int runCount, float alpha)
{
    int64_t total = 0;
    for (int i = 0; i < runCount; ++i)
        total += runs[i].vertexCount;

    Mesh* mesh = entry.mesh;
    if (total > kMaxCanvasBatchVertices)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Canvas element contains more than %d vertices. This is not supported",
                      kMaxCanvasBatchVertices);
        ErrorString(message);
    }
    else if (mesh)
    {
        const uint32_t vertexCount = static_cast<uint32_t>(total);
        mesh->ResizeVertices(vertexCount, kChannelBitsAll, mesh->GetStreamsLayout(), mesh->GetChannelFormats());
        mesh->SetSubMeshCount(0, false);
        mesh->SetSubMeshCount(std::max(runCount, 1), false);
        // Space only: each sub-mesh's range and box are set below from the vertices written.
        for (int i = 0; i < runCount; ++i)
            mesh->SetIndices(nullptr, static_cast<uint32_t>(runs[i].vertexCount / 4) * 6, i, kMeshTriangles,
                             Mesh::kIndicesReserveOnly | Mesh::kIndices16Bit | Mesh::kIndicesKeepSubMeshBox);

        const bool linear = GetActiveColorSpace() == 1;
        // The canvas alpha goes through a byte, as the vertex colours do.
        float canvasAlpha = std::floor(alpha * 255.0f + 0.5f) / 255.0f;
        ColorRGBAf canvasColor(1.0f, 1.0f, 1.0f, canvasAlpha);
        if (linear)
            canvasColor = ToLinear(canvasColor);

        VertexData& data = mesh->GetVertexDataForWriting();
        const bool direct = data.GetData() && HasUIVertexLayout(data);
        std::vector<UIVertex> staging;
        UIVertex* out = direct ? reinterpret_cast<UIVertex*>(data.GetData()) : nullptr;
        if (!direct && vertexCount)
        {
            staging.resize(vertexCount);
            out = staging.data();
        }

        Vector3f meshMin(CanvasElement::kInfinity, CanvasElement::kInfinity, CanvasElement::kInfinity);
        Vector3f meshMax(-CanvasElement::kInfinity, -CanvasElement::kInfinity, -CanvasElement::kInfinity);
        bool anyVertex = false;
        std::vector<SubMesh>& subMeshes = mesh->GetSubMeshesForWriting();
        uint32_t v = 0;
        std::vector<uint32_t> runStart(static_cast<size_t>(runCount), 0);
        for (int i = 0; i < runCount; ++i)
        {
            const BatchRun& run = runs[i];
            runStart[static_cast<size_t>(i)] = v;
            if (!run.batchable)
                continue;
            bool runHasVertex = false;
            Vector3f runMin(CanvasElement::kInfinity, CanvasElement::kInfinity, CanvasElement::kInfinity);
            Vector3f runMax(-CanvasElement::kInfinity, -CanvasElement::kInfinity, -CanvasElement::kInfinity);
            for (int e = 0; e < run.elementCount; ++e)
            {
                const CanvasElement& element = run.first[e];
                if (element.vertexCount <= 0)
                    continue;
                ColorRGBAf elementColor = linear ? ToLinear(element.color) : element.color;
                elementColor = ColorRGBAf(canvasColor.r * elementColor.r, canvasColor.g * elementColor.g,
                                          canvasColor.b * elementColor.b,
                                          canvasColor.a * elementColor.a * element.alpha);
                const Matrix4x4f& m = element.matrix;
                float n[9] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), m.Get(0, 1), m.Get(1, 1),
                              m.Get(2, 1), m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)};
                float axis = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // A division by 1 changes nothing: unscaled elements skip it.
                if (axis > 1e-6f && axis != 1.0f)
                    for (float& value : n)
                        value /= axis;
                for (int u = 0; u < element.vertexCount; ++u, ++v)
                {
                    const UIVertex& in = element.vertices[u];
                    UIVertex& o = out[v];
                    o.position = m.MultiplyPoint3(in.position);
                    o.normal = Rotate(n, in.normal);
                    ColorRGBAf vc(kByteToFloat[in.color.r], kByteToFloat[in.color.g], kByteToFloat[in.color.b],
                                  kByteToFloat[in.color.a]);
                    if (linear)
                        vc = ToLinear(vc);
                    o.color = ColorRGBA32(ToByte(vc.r * elementColor.r), ToByte(vc.g * elementColor.g),
                                          ToByte(vc.b * elementColor.b), ToByte(vc.a * elementColor.a));
                    o.uv0 = in.uv0;
                    o.uv1 = in.uv1;
                    Vector3f t = Rotate(n, Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
                    o.tangent = Vector4f(t.x, t.y, t.z, in.tangent.w);
                    runMin = Min(runMin, o.position);
                    runMax = Max(runMax, o.position);
                    runHasVertex = true;
                }
            }
            SubMesh& sub = subMeshes[static_cast<size_t>(i)];
            if (runHasVertex)
            {
                sub.localAABB = AABB((runMin + runMax) * 0.5f, (runMax - runMin) * 0.5f);
                meshMin = Min(meshMin, runMin);
                meshMax = Max(meshMax, runMax);
                anyVertex = true;
            }
            else
                sub.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
        if (!direct && vertexCount)
            WriteUIVertices(data, staging.data(), vertexCount);

        // Two triangles per whole quad; vertices after a run's last whole quad stay unused.
        std::vector<uint8_t>& indexBuffer = mesh->GetIndexBufferForWriting();
        for (int i = 0; i < runCount; ++i)
        {
            SubMesh& sub = subMeshes[static_cast<size_t>(i)];
            auto* indices = reinterpret_cast<uint16_t*>(indexBuffer.data() + sub.firstByte);
            const uint32_t quads = static_cast<uint32_t>(runs[i].batchable ? runs[i].vertexCount / 4 : 0);
            for (uint32_t q = 0; q < quads; ++q)
            {
                uint16_t b = static_cast<uint16_t>(runStart[static_cast<size_t>(i)] + 4 * q);
                uint16_t* o = indices + 6 * q;
                o[0] = b;
                o[1] = static_cast<uint16_t>(b + 1);
                o[2] = static_cast<uint16_t>(b + 2);
                o[3] = static_cast<uint16_t>(b + 2);
                o[4] = static_cast<uint16_t>(b + 3);
                o[5] = b;
            }
            sub.firstVertex = quads ? runStart[static_cast<size_t>(i)] : 0;
            sub.vertexCount = quads ? 4 * quads : 0;
        }
        mesh->SetLocalAABB(anyVertex ? AABB((meshMin + meshMax) * 0.5f, (meshMax - meshMin) * 0.5f)
                                     : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        mesh->MarkDirty(kChannelBitsAll, true);
    }

    // Per-batch data, also for a mesh refused above.
    static const FastPropertyName kMainTex("_MainTex");
    FreeSheets(entry);
    entry.materials.ResizeUninitialized(static_cast<uint32_t>(runCount));
    entry.propertySheets.Resize(static_cast<uint32_t>(runCount), nullptr);
    entry.nestedCanvasMarkers.ResizeUninitialized(static_cast<uint32_t>(runCount));
    for (int i = 0; i < runCount; ++i)
    {
        const BatchRun& run = runs[i];
        entry.materials[static_cast<uint32_t>(i)] = run.batchable ? run.first->material : 0;
        entry.nestedCanvasMarkers[static_cast<uint32_t>(i)] = !run.batchable;
        if (!run.batchable)
            continue;
        Object* object = Object::FindByInstanceID(run.first->texture);
        if (!object || !Object::IsDerivedFrom(object->GetClassID(), Texture::kClassID))
            continue;
        auto* texture = static_cast<Texture*>(object);
        auto* sheet = new PropertyBlock();
        sheet->AddTexture(kMainTex.index, texture->GetDimension(), texture->GetTextureID());
        entry.propertySheets[static_cast<uint32_t>(i)] = sheet;
    }
}
