/*
 * Turns a canvas's element list into meshes ready to draw. UpdateCanvasBatches empties the batch
 * table, sorts the elements, cuts them into runs and hands consecutive runs to
 * BuildCanvasBatchMesh, opening another mesh when the vertex limit would be passed.
 * BuildCanvasBatchMesh then writes transformed, tinted vertices and quad indices, one sub-mesh per
 * run, and fills the material, texture and marker arrays under the same index. Each table entry
 * owns its mesh and property blocks. An entry needs EnsureBatchMesh before it is built, because
 * the build writes geometry only into a mesh that already exists.
 */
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

#include <xmmintrin.h>

namespace
{
// The sRGB-to-linear curve: a straight piece near black, then a power curve, so 0.5 gives about
// 0.214. From 1 upwards a plain power takes over; both pieces give 1 at c = 1, so colours brighter
// than 1 continue without a jump.
float ToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// Alpha is passed through unchanged, because it is a blend weight and not a colour encoded with
// the curve.
ColorRGBAf ToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a);
}

// b / 255 for every byte b, as the division gives it.
struct ByteToFloatTable
{
    // Filled by the constexpr constructor at compile time, so tinting a vertex costs four lookups
    // and no divisions.
    float values[256] = {};
    constexpr ByteToFloatTable()
    {
        for (int b = 0; b < 256; ++b)
            values[b] = static_cast<float>(b) / 255.0f;
    }
    constexpr float operator[](uint8_t b) const { return values[b]; }
};
constexpr ByteToFloatTable kByteToFloat;

// A channel from 0..1 as a byte; NaN (which a clamp lets through) counts as 0.
uint8_t ToByte(float c)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // also ends here and never reaches the integer cast.
    if (!(c > 0.0f))
        return 0;
    // The cap at 1 keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 gives 127.5
    // + 0.5 = 128, and 1 gives 255.5, cut to 255.
    return static_cast<uint8_t>(std::min(c, 1.0f) * 255.0f + 0.5f);
}

// A vertex colour times the element's (both linear when the colour space is).
ColorRGBA32 TintVertexColor(const ColorRGBA32& c, const ColorRGBAf& elementColor, bool linear)
{
    ColorRGBAf vc(kByteToFloat[c.r], kByteToFloat[c.g], kByteToFloat[c.b], kByteToFloat[c.a]);
    if (linear)
        vc = ToLinear(vc);
    return ColorRGBA32(ToByte(vc.r * elementColor.r), ToByte(vc.g * elementColor.g), ToByte(vc.b * elementColor.b),
                       ToByte(vc.a * elementColor.a));
}

// c0 * x + c1 * y + c2 * z, lane by lane in that order.
inline __m128 RotateColumns(__m128 c0, __m128 c1, __m128 c2, float x, float y, float z)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(x)), _mm_mul_ps(c1, _mm_set1_ps(y))),
                      _mm_mul_ps(c2, _mm_set1_ps(z)));
}

// The batched mesh's records have the script vertex's layout: one interleaved stream
// of 60-byte vertices, the channels at their UIVertex offsets.
bool HasUIVertexLayout(const VertexData& data)
{
    // Indexed by channel number, so the entries must stay in the channels' order: position,
    // normal, colour, the two texture coordinates, tangent.
    static const uint32_t kOffsets[6] = {offsetof(UIVertex, position), offsetof(UIVertex, normal),
                                         offsetof(UIVertex, color),    offsetof(UIVertex, uv0),
                                         offsetof(UIVertex, uv1),      offsetof(UIVertex, tangent)};
    // With another stride, indexing the raw buffer as a UIVertex array would drift further off
    // with each vertex.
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
    // Every iterator steps by its own channel's layout, so all six must advance together to stay
    // on the same vertex.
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

// Deletes the blocks before dropping the array, since the array holds plain pointers and would not
// free what they point to. Null entries, left by batches without a texture, are harmless to
// delete.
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
    // The entries themselves stay in the table. Emptying materials brings GetBatchCount to 0, so
    // an entry that the next rebuild doesn't reach reports no batches.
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
    // try_emplace constructs the entry in place, which the non-copyable CanvasBatchMesh needs, and
    // leaves an existing one alone. References into a std::map survive later insertions.
    return table.try_emplace(meshIndex).first->second;
}

void EnsureBatchMesh(CanvasBatchMesh& entry)
{
    // A mesh that is already there is kept with its contents, so repeated calls are cheap and leak
    // nothing.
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

// Runs are spread over meshes greedily and never split. With runs of 40000, 20000 and 10000
// vertices the sum reaches 60000, then 70000, so the first two fill mesh 0 and the third opens
// mesh 1.
void UpdateCanvasBatches(const CanvasElement* elements, int count, float alpha, CanvasBatchTable& table)
{
    // Done before anything can return early, so a canvas that shrank or became empty keeps no
    // batches from the previous build.
    ClearBatchTable(table);
    // Room for every element; the sort writes each record it keeps whole.
    DynamicArray<CanvasElement> sorted(kMemTempAlloc);
    // A negative count is treated as an empty list; without the clamp the unsigned cast would ask
    // for a huge array.
    sorted.ResizeUninitialized(static_cast<uint32_t>(std::max(count, 0)));
    if (sorted.Size() != static_cast<uint32_t>(std::max(count, 0)))
        return; // no memory for the copy: nothing to draw
    // Elements that draw nothing may be dropped by the sort, so only the first kept records are
    // valid from here on.
    int kept = SortCanvasElements(elements, count, sorted.begin());
    DynamicArray<BatchRun> runs(kMemTempAlloc);
    // The runs reach their elements through pointers, so sorted has to stay alive and unresized
    // until the last mesh is built.
    BuildBatchRuns(sorted.begin(), sorted.begin() + kept, runs);

    uint32_t meshIndex = 0;
    // Mesh 0 is created even when there are no runs.
    EnsureBatchMesh(GetBatchMesh(table, 0));
    // Kept in 64 bits so that adding one more large run can't overflow before the comparison with
    // the limit.
    int64_t sum = 0;
    int start = 0;
    const int runCount = static_cast<int>(runs.Size());
    for (int i = 0; i < runCount; ++i)
    {
        sum += runs[static_cast<uint32_t>(i)].vertexCount;
        if (sum > kMaxCanvasBatchVertices)
        {
            // Flushes the runs before i; run i did not fit and becomes the first of the next mesh.
            // A run over the limit by itself ends up alone in its mesh, where BuildCanvasBatchMesh
            // refuses it with an error.
            BuildCanvasBatchMesh(runs.begin() + start, GetBatchMesh(table, meshIndex), i - start, alpha);
            ++meshIndex;
            EnsureBatchMesh(GetBatchMesh(table, meshIndex));
            start = i;
            sum = runs[static_cast<uint32_t>(i)].vertexCount;
        }
    }
    // The loop flushes only when a run doesn't fit, so the last group is always still pending
    // here.
    if (runCount > 0)
        BuildCanvasBatchMesh(runs.begin() + start, GetBatchMesh(table, meshIndex), runCount - start, alpha);
}

void BuildCanvasBatchMesh(const BatchRun* runs, CanvasBatchMesh& entry, int runCount, float alpha)
{
    int64_t total = 0;
    for (int i = 0; i < runCount; ++i)
        total += runs[i].vertexCount;

    Mesh* mesh = entry.mesh;
    // An oversized batch logs an error and leaves the geometry unwritten, but the per-batch arrays
    // at the end are still filled, one entry per run.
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
        // Passes the mesh's own stream layout and formats back in, so the resize changes only the
        // vertex count and the channel set.
        mesh->ResizeVertices(vertexCount, kChannelBitsAll, mesh->GetStreamsLayout(), mesh->GetChannelFormats());
        // Space only, for every run at once: each sub-mesh's range and box are set below
        // from the vertices written.
        std::vector<uint32_t> indexCounts(static_cast<size_t>(std::max(runCount, 0)), 0);
        // The division comes first so that only whole quads count: 10 vertices make 2 quads and 12
        // indices, where 10 * 6 / 4 would give 15.
        for (int i = 0; i < runCount; ++i)
            indexCounts[static_cast<size_t>(i)] = static_cast<uint32_t>(runs[i].vertexCount / 4) * 6;
        mesh->ReserveSubMeshIndices(indexCounts.data(), static_cast<int>(indexCounts.size()), kMeshTriangles);

        const bool linear = GetActiveColorSpace() == 1;
        // The canvas alpha goes through a byte, as the vertex colours do.
        float canvasAlpha = std::floor(alpha * 255.0f + 0.5f) / 255.0f;
        // An alpha of 0.5 has become 128 / 255, about 0.502. The colour is white, so the canvas
        // contributes only its alpha to the products below.
        ColorRGBAf canvasColor(1.0f, 1.0f, 1.0f, canvasAlpha);
        if (linear)
            canvasColor = ToLinear(canvasColor);

        VertexData& data = mesh->GetVertexDataForWriting();
        // When the layout matches, vertices are written straight into the mesh; otherwise they go
        // to a staging array that WriteUIVertices spreads over the channels afterwards. The loop
        // below is the same for both.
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
        bool haveTint = false;
        ColorRGBAf tint(0.0f, 0.0f, 0.0f, 0.0f);
        ColorRGBA32 tintIn(0, 0, 0, 0);
        ColorRGBA32 tintOut(0, 0, 0, 0);
        for (int i = 0; i < runCount; ++i)
        {
            const BatchRun& run = runs[i];
            // Recorded before the skip below, so every run has a start. The index pass needs it,
            // because v moves on by the vertices actually written.
            runStart[static_cast<size_t>(i)] = v;
            if (!run.batchable)
                continue;
            bool runHasVertex = false;
            __m128 runMinV = _mm_set1_ps(CanvasElement::kInfinity);
            __m128 runMaxV = _mm_set1_ps(-CanvasElement::kInfinity);
            for (int e = 0; e < run.elementCount; ++e)
            {
                const CanvasElement& element = run.first[e];
                // Also protects the read of vertices[0] below, which needs at least one vertex.
                if (element.vertexCount <= 0)
                    continue;
                ColorRGBAf elementColor = linear ? ToLinear(element.color) : element.color;
                // Three alphas multiply: canvas, element colour and the element's own. With 0.5
                // for the last two and an opaque canvas, the tint's alpha is 0.25.
                elementColor = ColorRGBAf(canvasColor.r * elementColor.r, canvasColor.g * elementColor.g,
                                          canvasColor.b * elementColor.b,
                                          canvasColor.a * elementColor.a * element.alpha);
                const Matrix4x4f& m = element.matrix;
                // The upper 3x3 part, column after column, without the translation, since normals
                // and tangents are directions.
                float n[9] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), m.Get(0, 1), m.Get(1, 1),
                              m.Get(2, 1), m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)};
                // The first column's length serves as the scale for all nine values: under a
                // uniform scale of 2 each is halved and the columns have length 1 again. At 1e-6
                // or below the values are left undivided, which avoids dividing by zero.
                float axis = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // A division by 1 changes nothing: unscaled elements skip it.
                if (axis > 1e-6f && axis != 1.0f)
                    for (float& value : n)
                        value /= axis;
                // Columns of the matrix and of the normalised rotation. Each lane does the
                // scalar products and sums in their order, so the results are the same.
                const float* md = m.GetPtr();
                const __m128 c0 = _mm_loadu_ps(md + 0), c1 = _mm_loadu_ps(md + 4), c2 = _mm_loadu_ps(md + 8),
                             c3 = _mm_loadu_ps(md + 12);
                const __m128 r0 = _mm_setr_ps(n[0], n[1], n[2], 0.0f), r1 = _mm_setr_ps(n[3], n[4], n[5], 0.0f),
                             r2 = _mm_setr_ps(n[6], n[7], n[8], 0.0f);
                // An element's vertices mostly share one colour, and elements mostly
                // share one tint: the result for the last pair is kept.
                if (!haveTint || std::memcmp(&tint, &elementColor, sizeof tint) != 0 ||
                    !(element.vertices[0].color == tintIn)) [[unlikely]]
                {
                    // The tint was compared byte by byte, so a tint holding NaN can still match
                    // itself, while 0 against -0 merely causes a recomputation with an equal
                    // result.
                    tint = elementColor;
                    tintIn = element.vertices[0].color;
                    tintOut = TintVertexColor(tintIn, tint, linear);
                    haveTint = true;
                }
                for (int u = 0; u < element.vertexCount; ++u, ++v)
                {
                    const UIVertex& in = element.vertices[u];
                    UIVertex& o = out[v];
                    const __m128 p = _mm_add_ps(
                        _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(in.position.x)),
                                              _mm_mul_ps(c1, _mm_set1_ps(in.position.y))),
                                   _mm_mul_ps(c2, _mm_set1_ps(in.position.z))),
                        c3);
                    const __m128 nr = RotateColumns(r0, r1, r2, in.normal.x, in.normal.y, in.normal.z);
                    const __m128 t = RotateColumns(r0, r1, r2, in.tangent.x, in.tangent.y, in.tangent.z);
                    // The tint is fixed for the whole element, so inside this loop only a change
                    // of vertex colour can make the cached result stale.
                    if (!(in.color == tintIn)) [[unlikely]]
                    {
                        tintIn = in.color;
                        tintOut = TintVertexColor(tintIn, tint, linear);
                    }
                    const float w = in.tangent.w;
                    const Vector2f uv0 = in.uv0, uv1 = in.uv1;
                    // Stores in field order; a wider store is overwritten by the field after it.
                    auto* bytes = reinterpret_cast<char*>(&o);
                    // Writes 16 bytes for a 12-byte field; the fourth lane lands on the start of
                    // the normal, which the next store replaces. The normal's fourth lane is
                    // replaced by the colour in the same way, so these stores can't be reordered.
                    _mm_storeu_ps(reinterpret_cast<float*>(bytes + offsetof(UIVertex, position)), p);
                    _mm_storeu_ps(reinterpret_cast<float*>(bytes + offsetof(UIVertex, normal)), nr);
                    o.color = tintOut;
                    o.uv0 = uv0;
                    o.uv1 = uv1;
                    // The tangent's w goes in the fourth lane.
                    const __m128 zw = _mm_unpacklo_ps(_mm_movehl_ps(t, t), _mm_set_ss(w)); // (z, w, ...)
                    // Takes x and y from the rotated tangent and (z, w) from zw. The input w is
                    // carried over untouched by the rotation.
                    const __m128 tw = _mm_shuffle_ps(t, zw, _MM_SHUFFLE(1, 0, 1, 0));
                    _mm_storeu_ps(reinterpret_cast<float*>(bytes + offsetof(UIVertex, tangent)), tw);
                    // The running bound is the second operand on purpose: the SSE minimum and
                    // maximum return that one when a lane is NaN, so a NaN coordinate leaves the
                    // box as it was.
                    runMinV = _mm_min_ps(p, runMinV);
                    runMaxV = _mm_max_ps(p, runMaxV);
                    runHasVertex = true;
                }
            }
            SubMesh& sub = subMeshes[static_cast<size_t>(i)];
            if (runHasVertex)
            {
                alignas(16) float lo[4], hi[4];
                _mm_store_ps(lo, runMinV);
                _mm_store_ps(hi, runMaxV);
                const Vector3f runMin(lo[0], lo[1], lo[2]), runMax(hi[0], hi[1], hi[2]);
                // Bounds are stored as centre and half size: 2 to 6 along an axis gives centre 4
                // and extent 2.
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
            // firstByte counts bytes, so it is added before the cast to 16-bit indices.
            auto* indices = reinterpret_cast<uint16_t*>(indexBuffer.data() + sub.firstByte);
            const uint32_t quads = static_cast<uint32_t>(runs[i].batchable ? runs[i].vertexCount / 4 : 0);
            for (uint32_t q = 0; q < quads; ++q)
            {
                // Fits 16 bits because the total was checked against 65535 above. For a run
                // starting at 8, its second quad has b = 12 and the indices 12, 13, 14, 14, 15,
                // 12.
                uint16_t b = static_cast<uint16_t>(runStart[static_cast<size_t>(i)] + 4 * q);
                uint16_t* o = indices + 6 * q;
                o[0] = b;
                o[1] = static_cast<uint16_t>(b + 1);
                o[2] = static_cast<uint16_t>(b + 2);
                o[3] = static_cast<uint16_t>(b + 2);
                o[4] = static_cast<uint16_t>(b + 3);
                o[5] = b;
            }
            // Covers only the vertices the indices use: 10 vertices give a range of 8. A nested
            // canvas's run, or one without a whole quad, gets an empty range.
            sub.firstVertex = quads ? runStart[static_cast<size_t>(i)] : 0;
            sub.vertexCount = quads ? 4 * quads : 0;
        }
        mesh->SetLocalAABB(anyVertex ? AABB((meshMin + meshMax) * 0.5f, (meshMax - meshMin) * 0.5f)
                                     : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        // Comes last, once vertices, indices, ranges and bounds are all in place.
        mesh->MarkDirty(kChannelBitsAll, true);
    }

    // Per-batch data, also for a mesh refused above.
    static const CachedPropertyName kMainTex("_MainTex");
    // Emptying the array first means the Resize below fills every entry with null; otherwise
    // batches skipped in the loop could keep a block from an earlier build.
    FreeSheets(entry);
    entry.materials.ResizeUninitialized(static_cast<uint32_t>(runCount));
    entry.propertySheets.Resize(static_cast<uint32_t>(runCount), nullptr);
    entry.nestedCanvasMarkers.ResizeUninitialized(static_cast<uint32_t>(runCount));
    for (int i = 0; i < runCount; ++i)
    {
        const BatchRun& run = runs[i];
        // The first element speaks for the whole run, both for the material here and for the
        // texture below.
        entry.materials[static_cast<uint32_t>(i)] = run.batchable ? run.first->material : 0;
        entry.nestedCanvasMarkers[static_cast<uint32_t>(i)] = !run.batchable;
        if (!run.batchable)
            continue;
        Object* object = Object::FindByInstanceID(run.first->texture);
        // An id that finds no object, or one that is not a texture, leaves the batch with its
        // material and a null sheet.
        if (!object || !Object::IsDerivedFrom(object->GetClassID(), Texture::kClassID))
            continue;
        auto* texture = static_cast<Texture*>(object);
        auto* sheet = new PropertyBlock();
        sheet->AddTexture(kMainTex.Get().index, texture->GetDimension(), texture->GetTextureID());
        // Ownership passes to the entry; FreeSheets deletes the block on the next build, on
        // clearing or in the destructor.
        entry.propertySheets[static_cast<uint32_t>(i)] = sheet;
    }
}
