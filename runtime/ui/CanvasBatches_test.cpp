/*
 * Builds small canvases by hand and checks the order of their elements, the runs cut from that
 * order and the meshes made from them. ElementSet owns the vertices and elements: a test adds
 * elements, adjusts them, calls Finish to link the vertex pointers and only then hands the array
 * on. The first two tests pass sorter output to BuildBatchRuns and compare orders through OrderOf.
 * The remaining tests call UpdateCanvasBatches and read counts, indices, colours and vertices back
 * from the fixture's m_Table, which TearDown empties.
 */
#include "runtime/ui/CanvasBatchMesh.h"
#include "runtime/ui/CanvasBatchRuns.h"

#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Mesh.h"
#include "runtime/ui/CanvasTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Looked up in the captured log, so it has to change together with the logged message.
const char* const kTooMany = "Canvas element contains more than 65535 vertices. This is not supported";

// Elements over vertex buffers the test owns.
struct ElementSet
{
    std::vector<std::vector<UIVertex>> buffers;
    // Holds nested canvases too, while buffers has entries only for elements made by Add, so the
    // two indices drift apart after a nested canvas.
    std::vector<CanvasElement> elements;

    // An element of `count` white vertices at the rectangle's corners (quads repeated).
    CanvasElement& Add(int material, const Rectf& rect, int count = 4, int texture = 0)
    {
        std::vector<UIVertex>& v = buffers.emplace_back(static_cast<size_t>(count));
        // The corners go round the rectangle, so four consecutive vertices form one quad. A count
        // of 6 gives one whole quad and then the first two corners again.
        const Vector3f corners[4] = {{rect.x, rect.y, 0},
                                     {rect.x, rect.y + rect.height, 0},
                                     {rect.x + rect.width, rect.y + rect.height, 0},
                                     {rect.x + rect.width, rect.y, 0}};
        for (int i = 0; i < count; ++i)
        {
            v[static_cast<size_t>(i)] = UIVertex{};
            v[static_cast<size_t>(i)].position = corners[i % 4];
            v[static_cast<size_t>(i)].normal = Vector3f(0, 0, -1);
            v[static_cast<size_t>(i)].color = ColorRGBA32(255, 255, 255, 255);
            v[static_cast<size_t>(i)].tangent = Vector4f(1, 0, 0, -1);
        }
        CanvasElement& e = elements.emplace_back();
        e.material = material;
        e.texture = texture;
        // The element's position, taken after the append: the third element gets 3 - 1 = 2. The
        // sorter turns the largest order in an obstacle group into a layer by adding one, so the
        // expected orders depend on these values.
        e.order = static_cast<int32_t>(elements.size() - 1);
        e.matrix.SetIdentity();
        e.rect = rect;
        e.vertexCount = count;
        // The reference points into a growing vector and may dangle after the next Add or
        // AddNested, so callers change the element before adding another.
        return e;
    }
    CanvasElement& AddNested()
    {
        CanvasElement& e = elements.emplace_back();
        e.nestedCanvas = true;
        e.matrix.SetIdentity();
        // Zero at any position, so joining a group does not raise the group's maxOrder above what
        // its other members gave it.
        e.order = 0;
        return e;
    }
    // Vertex pointers are taken once every element is added (the buffers may move before).
    CanvasElement* Finish()
    {
        // Advances only past elements that have a buffer: after Add, AddNested, Add, the third
        // element takes buffers[1].
        size_t b = 0;
        for (CanvasElement& e : elements)
            if (!e.nestedCanvas)
                e.vertices = buffers[b++].data();
        return elements.data();
    }
};

// Maps each sorted element back to its input index by comparing whole structs. Inputs must differ
// in some byte, or one output would report several indices; an output without a match adds nothing
// and shortens the result. Call Finish before sorting, so that the vertex pointers agree on both
// sides.
std::vector<int> OrderOf(const std::vector<CanvasElement>& out, int count, const std::vector<CanvasElement>& in)
{
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        for (size_t j = 0; j < in.size(); ++j)
            if (std::memcmp(&out[static_cast<size_t>(i)], &in[j], sizeof(CanvasElement)) == 0)
                order.push_back(static_cast<int>(j));
    return order;
}

class CanvasBatchesTest : public canvas_test::CanvasFixture
{
protected:
    void TearDown() override
    {
        ClearBatchTable(m_Table);
        m_Table.clear();
        // Hooks installed by a test must not reach the next one; TearDown also runs when a failed
        // ASSERT ends the test early.
        SetTextureSystemHooks(nullptr);
        CanvasFixture::TearDown();
    }
    CanvasBatchTable m_Table;
};
}

TEST_F(CanvasBatchesTest, OverlapDecidesWhetherAnElementMovesPastAnother)
{
    // A and C share material 1, B has material 2; B's rectangle decides what it overlaps.
    struct Case
    {
        const char* name;
        Rectf b;
        std::vector<int> order;
        int runs;
    };
    // A and C lie 10 apart and never overlap, so only B can keep C from joining A's run.
    const Rectf a(0, 0, 10, 10), c(20, 0, 10, 10);
    // B differs in material, so the group that A opens becomes mixed and is searched for
    // obstacles. In the second case B overlaps A (order 0) and gets layer 1, while C meets nothing
    // and gets layer 0: A, C, B, two runs. In the first case C overlaps B, the group's maxOrder is
    // 1 by then, and C gets layer 2. In the third all share layer 0 and keep index order, so B
    // still separates A from C.
    const Case cases[] = {
        {"B over A and C", Rectf(5, 0, 20, 10), {0, 1, 2}, 3},
        {"B over A only", Rectf(5, 0, 5, 10), {0, 2, 1}, 2},
        {"B over neither", Rectf(0, 50, 10, 10), {0, 1, 2}, 3},
        {"B touches A's edge", Rectf(10, 0, 5, 10), {0, 2, 1}, 2},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ElementSet set;
        set.Add(1, a);
        set.Add(2, k.b);
        set.Add(1, c);
        set.Finish();
        // Sized for every input, as the sorter may keep them all; only the first n entries are
        // meaningful afterwards.
        std::vector<CanvasElement> out(3);
        int n = SortCanvasElements(set.elements.data(), 3, out.data());
        EXPECT_EQ(OrderOf(out, n, set.elements), k.order);
        DynamicArray<BatchRun> runs(kMemTempAlloc);
        BuildBatchRuns(out.data(), out.data() + n, runs);
        EXPECT_EQ(static_cast<int>(runs.Size()), k.runs);
    }
}

TEST_F(CanvasBatchesTest, EmptyAndMaterialLessElementsAreLeftOutButNestedCanvasesStay)
{
    std::vector<CanvasElement> none;
    // A count of 0 returns before either pointer is used, so a null output is fine here.
    EXPECT_EQ(SortCanvasElements(none.data(), 0, nullptr), 0);

    ElementSet set;
    set.Add(1, Rectf(0, 0, 10, 10));
    set.Add(0, Rectf(0, 0, 10, 10));    // no material
    set.Add(1, Rectf(0, 0, 10, 10), 0); // no vertices
    set.AddNested();
    // Shares element 0's rectangle. The group is mixed by now and its maxOrder is 0, so this
    // element gets layer 1; the nested canvas cannot get a higher layer and has the smaller index,
    // so it sorts first.
    set.Add(1, Rectf(0, 0, 10, 10));
    set.Finish();
    std::vector<CanvasElement> out(set.elements.size());
    int n = SortCanvasElements(set.elements.data(), static_cast<int>(set.elements.size()), out.data());
    // The nested canvas covers everything, so the element after it stays after it.
    EXPECT_EQ(OrderOf(out, n, set.elements), (std::vector<int>{0, 3, 4}));
    DynamicArray<BatchRun> runs(kMemTempAlloc);
    BuildBatchRuns(out.data(), out.data() + n, runs);
    ASSERT_EQ(runs.Size(), 3u);
    EXPECT_TRUE(runs[0].batchable);
    EXPECT_FALSE(runs[1].batchable);
    EXPECT_EQ(runs[1].vertexCount, 0);
    EXPECT_TRUE(runs[2].batchable);

    // Two overlapping elements of one material and texture stay together in one run.
    ElementSet same;
    // The overlap does not matter for equal material and texture: the group stays unmixed, is not
    // searched, and both elements keep layer 0.
    same.Add(3, Rectf(0, 0, 10, 10));
    same.Add(3, Rectf(5, 5, 10, 10));
    same.Finish();
    std::vector<CanvasElement> pair(2);
    n = SortCanvasElements(same.elements.data(), 2, pair.data());
    DynamicArray<BatchRun> one(kMemTempAlloc);
    BuildBatchRuns(pair.data(), pair.data() + n, one);
    ASSERT_EQ(one.Size(), 1u);
    EXPECT_EQ(one[0].elementCount, 2);
    EXPECT_EQ(one[0].vertexCount, 8);
}

TEST_F(CanvasBatchesTest, RunsSpreadOverMeshesOfAtMost65535Vertices)
{
    vanta::test::LogCapture log;
    struct Case
    {
        const char* name;
        std::vector<int> runVertices; // one element per run, materials 1, 2, 3, ...
        // In table order, counting only entries that have a mesh; a mesh without vertices appears
        // as 0.
        std::vector<int> meshVertices;
        std::vector<int> meshBatches;
        int errors;
    };
    // 40000 + 30000 exceeds 65535, so the second run opens a new mesh. A run that is too large by
    // itself logs one error and still takes a batch, without vertices, in the mesh after the
    // current one. The 8 and 4 vertices that follow 70000 then share a third mesh: 8 + 4 = 12. An
    // empty canvas still has mesh 0.
    const Case cases[] = {
        {"nothing", {}, {0}, {0}, 0},
        {"40000 and 30000", {40000, 30000}, {40000, 30000}, {1, 1}, 0},
        {"exactly 65535", {65535}, {65535}, {1}, 0},
        {"65536", {65536}, {0, 0}, {0, 1}, 1},
        {"70000 first, then small runs", {70000, 8, 4}, {0, 0, 12}, {0, 1, 2}, 1},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ElementSet set;
        // Distinct materials keep the elements in separate runs, and the spacing of 100 keeps the
        // 10 wide rectangles apart.
        for (size_t i = 0; i < k.runVertices.size(); ++i)
            set.Add(static_cast<int>(i) + 1, Rectf(static_cast<float>(i) * 100, 0, 10, 10), k.runVertices[i]);
        set.Finish();
        // The capture spans all cases, so each case counts only the messages added since this
        // point.
        int before = log.CountMessages(kTooMany);
        // The table carries over between cases, so meshes of an earlier case must not linger:
        // "exactly 65535" expects one mesh right after a case that made two.
        UpdateCanvasBatches(set.elements.data(), static_cast<int>(set.elements.size()), 1.0f, m_Table);
        EXPECT_EQ(log.CountMessages(kTooMany) - before, k.errors);
        std::vector<int> vertices, batches;
        for (auto& [index, entry] : m_Table)
            if (entry.mesh)
            {
                vertices.push_back(static_cast<int>(entry.mesh->GetVertexCount()));
                batches.push_back(entry.GetBatchCount());
            }
        EXPECT_EQ(vertices, k.meshVertices);
        EXPECT_EQ(batches, k.meshBatches);
        // Checked before the subscript below, which would otherwise insert an empty entry and
        // dereference its null mesh.
        ASSERT_TRUE(m_Table.count(0));
        EXPECT_STREQ(m_Table[0].mesh->GetName(), "BatchedMesh");
        EXPECT_EQ(m_Table[0].mesh->GetHideFlags(), kHideAndDontSave);
    }
}

TEST_F(CanvasBatchesTest, QuadsColoursAndNestedCanvasMarkers)
{
    ElementSet set;
    CanvasElement& six = set.Add(1, Rectf(0, 0, 10, 10), 6);
    six.color = ColorRGBAf(1, 0.5f, 1, 1);
    set.AddNested();
    CanvasElement& next = set.Add(1, Rectf(0, 0, 10, 10));
    next.alpha = 0.5f;
    // The x axis scaled by 0: normals and tangents keep the unscaled rotation part.
    next.matrix.Get(0, 0) = 0.0f;
    set.Finish();
    UpdateCanvasBatches(set.elements.data(), 3, 1.0f, m_Table);

    CanvasBatchMesh& entry = m_Table[0];
    ASSERT_EQ(entry.GetBatchCount(), 3);
    EXPECT_EQ(entry.materials[0], 1);
    EXPECT_EQ(entry.materials[1], 0);
    EXPECT_EQ(entry.materials[2], 1);
    EXPECT_FALSE(entry.nestedCanvasMarkers[0]);
    EXPECT_TRUE(entry.nestedCanvasMarkers[1]);
    EXPECT_FALSE(entry.nestedCanvasMarkers[2]);
    EXPECT_EQ(entry.propertySheets[1], nullptr);

    Mesh& mesh = *entry.mesh;
    // 6 + 0 + 4: the two vertices beyond the whole quad are still copied, though no index refers
    // to them.
    ASSERT_EQ(mesh.GetVertexCount(), 10u);
    ASSERT_EQ(mesh.GetSubMeshCount(), 3);
    // One whole quad of the six vertices; the next run starts at its own first vertex.
    const uint16_t* first = mesh.GetSubMeshIndexData(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(first, first + 6), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 6u);
    EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 0u);
    const uint16_t* last = mesh.GetSubMeshIndexData(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(last, last + 6), (std::vector<uint16_t>{6, 7, 8, 8, 9, 6}));
    EXPECT_EQ(mesh.GetSubMesh(2).firstVertex, 6u);
    EXPECT_EQ(mesh.GetSubMesh(2).vertexCount, 4u);

    std::vector<ColorRGBAf> colors(10);
    mesh.GetColors(colors.data());
    // 0.5 * 255 + 0.5 gives 128 as a byte, hence 128/255 and not exactly 0.5.
    EXPECT_NEAR(colors[0].g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(colors[6].a, 128.0f / 255.0f, 1e-6f);
    std::vector<Vector3f> positions(10);
    mesh.GetVertices(positions.data());
    EXPECT_EQ(positions[7].x, 0.0f); // x scaled away
    auto normals = mesh.GetVertexData().MakeVector3Iterator(1);
    // Six steps reach vertex 6, the first one of the element whose x axis is scaled to 0.
    for (int i = 0; i < 6; ++i)
        ++normals;
    EXPECT_EQ(*normals, Vector3f(0, 0, -1));
}

namespace
{
int LinearColorSpace()
{
    return 1;
}
}

TEST_F(CanvasBatchesTest, LinearColourSpaceConvertsColoursButNotAlpha)
{
    TextureSystemHooks hooks;
    hooks.getActiveColorSpace = &LinearColorSpace;
    SetTextureSystemHooks(&hooks);
    ElementSet set;
    set.Add(1, Rectf(0, 0, 10, 10));
    set.Finish();
    // The canvas alpha 0.5 becomes 128/255. A gamma to linear conversion would darken such a
    // middle value clearly, so the alpha check below would notice it.
    UpdateCanvasBatches(set.elements.data(), 1, 0.5f, m_Table);
    std::vector<ColorRGBAf> colors(4);
    m_Table[0].mesh->GetColors(colors.data());
    EXPECT_FLOAT_EQ(colors[0].r, 1.0f); // 255 stays 255
    EXPECT_NEAR(colors[0].a, 128.0f / 255.0f, 1e-6f);
}

TEST_F(CanvasBatchesTest, TransformedVerticesMatchTheMatrixAndTheTintOfEachColour)
{
    // Rotated, scaled and moved elements whose vertices differ in colour, two elements
    // sharing a tint and a third with its own: every written vertex is compared with
    // the element's matrix and colour applied one vertex at a time.
    ElementSet set;
    for (int k = 0; k < 3; ++k)
        set.Add(1, Rectf(float(k) * 20.0f, 0, 10, 10), 8);
    // Two equal neighbours sit between different colours, so the input has both a repeated and a
    // changing colour from one vertex to the next.
    const ColorRGBA32 inColors[4] = {{255, 255, 255, 255}, {10, 200, 30, 128}, {10, 200, 30, 128}, {0, 0, 0, 0}};
    for (size_t b = 0; b < set.buffers.size(); ++b)
        for (size_t i = 0; i < set.buffers[b].size(); ++i)
        {
            UIVertex& v = set.buffers[b][i];
            v.color = inColors[i % 4];
            v.normal = Vector3f(0.25f * float(i), -1.0f, 0.5f);
            v.tangent = Vector4f(1.0f, 0.5f * float(b), -0.25f, i % 2 ? 1.0f : -1.0f);
            v.uv0 = Vector2f(float(i), 1.0f);
            v.uv1 = Vector2f(2.0f, float(b));
        }
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    for (int k = 0; k < 3; ++k)
    {
        // The columns are the axes: x has length 2, y length 1 and z length 3, so the scale is not
        // uniform. Only the x translation differs between the elements.
        Matrix4x4f& m = set.elements[size_t(k)].matrix;
        m.Get(0, 0) = 2.0f * c;
        m.Get(1, 0) = 2.0f * s;
        m.Get(0, 1) = -s;
        m.Get(1, 1) = c;
        m.Get(2, 2) = 3.0f;
        m.Get(0, 3) = 5.0f + float(k);
        m.Get(1, 3) = -7.0f;
        m.Get(2, 3) = 0.5f;
        set.elements[size_t(k)].color = k < 2 ? ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f) : ColorRGBAf(0.2f, 1.0f, 0.6f, 0.5f);
    }
    set.elements[1].alpha = 1.0f;
    set.Finish();
    UpdateCanvasBatches(set.elements.data(), 3, 0.8f, m_Table);
    Mesh& mesh = *m_Table[0].mesh;
    ASSERT_EQ(mesh.GetVertexCount(), 24u);
    const VertexData& data = mesh.GetVertexData();
    // Has to hold before the raw bytes can be read as an array of UIVertex.
    ASSERT_EQ(data.GetStream(0).stride, sizeof(UIVertex));
    const auto* out = reinterpret_cast<const UIVertex*>(data.GetData());

    // The canvas alpha is rounded to a byte step first: 0.8 * 255 + 0.5 floors to 204, giving
    // 204/255.
    const float canvasAlpha = std::floor(0.8f * 255.0f + 0.5f) / 255.0f;
    // Clamps, then rounds to the nearest byte: green 200 under a tint of 0.5 gives 100.5, cut to
    // 100.
    const auto toByte = [](float value) {
        value = std::clamp(value, 0.0f, 1.0f);
        return static_cast<uint8_t>(value * 255.0f + 0.5f);
    };
    Vector3f low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (int k = 0; k < 3; ++k)
    {
        const CanvasElement& e = set.elements[size_t(k)];
        const Matrix4x4f& m = e.matrix;
        // The upper 3x3 part, column by column. All of it is divided by the length of the x
        // column, here 2, so normals are not brought to unit length: z is scaled by 3 / 2, and a
        // normal's z of 0.5 becomes 0.75.
        float n[9] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), m.Get(0, 1), m.Get(1, 1),
                      m.Get(2, 1), m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)};
        const float axis = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& value : n)
            value /= axis;
        // The results are compared exactly, so reordering these float operations could change a
        // last bit and fail the test.
        const auto rotate = [&](const Vector3f& v) {
            return Vector3f(n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                            n[2] * v.x + n[5] * v.y + n[8] * v.z);
        };
        const ColorRGBAf tint(e.color.r, e.color.g, e.color.b, canvasAlpha * e.color.a * e.alpha);
        for (int i = 0; i < e.vertexCount; ++i)
        {
            SCOPED_TRACE(testing::Message() << "element " << k << " vertex " << i);
            const UIVertex& in = e.vertices[i];
            // Every element has 8 vertices and the input order is kept: element 2, vertex 3 is
            // output vertex 19.
            const UIVertex& o = out[k * 8 + i];
            const Vector3f p = m.MultiplyPoint3(in.position);
            EXPECT_EQ(o.position, p);
            EXPECT_EQ(o.normal, rotate(in.normal));
            const Vector3f t = rotate(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
            // The fourth tangent component is a sign, so it is passed through unrotated.
            EXPECT_EQ(o.tangent, Vector4f(t.x, t.y, t.z, in.tangent.w));
            EXPECT_EQ(o.uv0, in.uv0);
            EXPECT_EQ(o.uv1, in.uv1);
            const ColorRGBA32 expected(toByte(in.color.r / 255.0f * tint.r), toByte(in.color.g / 255.0f * tint.g),
                                       toByte(in.color.b / 255.0f * tint.b), toByte(in.color.a / 255.0f * tint.a));
            EXPECT_EQ(o.color.GetUInt32(), expected.GetUInt32());
            low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    // The box is given as centre and half size, and encloses the transformed positions, not the
    // input rectangles.
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB, AABB((low + high) * 0.5f, (high - low) * 0.5f));
}

namespace
{
class CanvasEmptyBatchMeshTest : public CanvasBatchesTest
{
};
} // namespace

// A first run too large for any mesh leaves the mesh before it with no batch at all:
// no vertices and no sub-mesh.
TEST_F(CanvasEmptyBatchMeshTest, TheMeshBeforeARefusedFirstRunHasNoSubMesh)
{
    vanta::test::LogCapture log;
    ElementSet set;
    // One vertex over the limit, and first in the list, so mesh 0 has received nothing when the
    // run is refused.
    set.Add(1, Rectf(0, 0, 10, 10), 65536);
    set.Finish();
    UpdateCanvasBatches(set.elements.data(), static_cast<int>(set.elements.size()), 1.0f, m_Table);
    ASSERT_TRUE(m_Table.count(0));
    ASSERT_NE(m_Table[0].mesh, nullptr);
    EXPECT_EQ(m_Table[0].GetBatchCount(), 0);
    EXPECT_EQ(m_Table[0].mesh->GetSubMeshCount(), 0);
    EXPECT_EQ(log.CountMessages(kTooMany), 1);
}
