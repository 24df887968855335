// Choosing and ordering what a replacement shader draws: the sub-shader each object gets
// by its "RenderType" tag, and the order the records draw in.
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/ReplacementRendering.h"
#include "runtime/shaders/TagRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Source text for an object's own shader, so that a test can vary the tag and nothing else. The
// name and the tag value go in unescaped and so must not hold quotes.
std::string TaggedShader(const char* name, const char* renderType)
{
    // Null leaves out the whole Tags block instead of writing an empty value: the "no tag at all"
    // case differs from the "unmatched tag" case.
    std::string tags = renderType ? std::string("Tags { \"RenderType\" = \"") + renderType + "\" } " : "";
    return std::string("Shader \"") + name + "\" { SubShader { " + tags + "Pass { Cull Off } } Fallback Off }";
}

class ReplacementRenderingTest : public scene_test::SceneFixture
{
protected:
    // Opaque is sub-shader 0 with one pass and Cutout is sub-shader 1 with two. No sub-shader
    // carries any other value, which the tests use to get an object that is left out.
    Shader* Replacement()
    {
        return MakeShader("Shader \"Test/Replacement\" {"
                          " SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off } }"
                          " SubShader { Tags { \"RenderType\" = \"Cutout\" } Pass { Cull Off } Pass { Cull Back } }"
                          " Fallback Off }");
    }
    // A record holds a pointer to its node, so the node is a fixture member that outlives the
    // records of the test body.
    VisibleNode m_Node;
};
} // namespace

// Covers both ways of choosing. By tag, the object's value must match one in the replacement
// shader; with noTag set, sub-shader 0 is taken even for "Other" or for an object without a tag,
// which would otherwise be left out.
TEST_F(ReplacementRenderingTest, SubShaderComesFromTheObjectsRenderTypeTag)
{
    Shader* replacement = Replacement();
    const int tag = ShaderLang::RegisterTag("RenderType");
    struct Case
    {
        const char* ownTag; // null: the object's shader has no tag
        bool noTag;
        int expected; // -1: no record
    } cases[] = {
        {"Opaque", false, 0}, {"Cutout", false, 1}, {"Other", false, -1},
        {nullptr, false, -1}, {"Other", true, 0},   {nullptr, true, 0},
    };
    for (const Case& c : cases)
    {
        Vanta::Material* material =
            MakeMaterial(MakeShader(TaggedShader("Test/Own", c.ownTag)), ColorRGBAf(1, 1, 1, 1));
        ReplacementDrawRecords records;
        AddReplacementDrawRecord(records, material, replacement, c.noTag, tag, m_Node, 0, 0, 0, 1.0f);
        SCOPED_TRACE(std::string(c.ownTag ? c.ownTag : "(none)") + (c.noTag ? ", no tag" : ", by tag"));
        if (c.expected < 0)
            EXPECT_TRUE(records.empty());
        else
        {
            // An ASSERT, since records[0] below must not be read from an empty vector.
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].subShaderIndex, c.expected);
            EXPECT_EQ(records[0].material, material);
            EXPECT_EQ(records[0].shader, replacement);
        }
    }
}

TEST_F(ReplacementRenderingTest, RecordsDrawByLayerThenOrderThenSubShaderThenNearestFirst)
{
    // Packs the key as the record's sortingKey expects. key(0, 1) is 65536 and key(1, 0) is 1, yet
    // layer 0 must draw first, so comparing the keys as whole integers would fail this test. Layer
    // -1 is stored as 0xFFFF and has to be read back as signed to come before layer 0. The shift
    // is done on an unsigned value so that a negative order is no problem.
    auto key = [](int layer, int order) {
        return static_cast<int32_t>((static_cast<uint32_t>(order & 0xFFFF) << 16) | static_cast<uint32_t>(layer & 0xFFFF));
    };
    // depthKey: larger is nearer. Names give the expected order.
    struct Named
    {
        ReplacementDrawRecord record;
        // Counted from the nearest record of layer 0, so the record of the negative layer stands
        // at -1; the check below adds one to get the index in the sorted vector.
        int expectedPosition;
    };
    std::vector<Named> named = {
        {{-1.0f, 0, nullptr, nullptr, nullptr, 0, key(1, 0), 0}, 5},  // higher layer, though nearest
        {{-9.0f, 1, nullptr, nullptr, nullptr, 0, key(0, 0), 0}, 3},  // sub-shader 1 after all of 0
        {{-5.0f, 0, nullptr, nullptr, nullptr, 0, key(0, 0), 0}, 1},  // sub-shader 0, farther
        {{-2.0f, 0, nullptr, nullptr, nullptr, 0, key(0, 0), 0}, 0},  // sub-shader 0, nearest
        {{-3.0f, 1, nullptr, nullptr, nullptr, 0, key(0, 0), 0}, 2},  // sub-shader 1, nearer
        {{-4.0f, 0, nullptr, nullptr, nullptr, 0, key(0, 1), 0}, 4},  // higher order in layer 0
        {{-4.0f, 0, nullptr, nullptr, nullptr, 0, key(-1, 5), 0}, -1}, // negative layer first of all
    };
    std::vector<ReplacementDrawRecord> records;
    for (const Named& n : named)
        records.push_back(n.record);
    // std::sort is not stable, but no two of these records tie in layer, order, sub-shader and
    // depth together, so just one result is possible.
    std::sort(records.begin(), records.end(), &CompareReplacementDrawRecords);
    ASSERT_EQ(records.size(), named.size());
    for (const Named& n : named)
    {
        // The pointers are all null, so a record is found again by its depth, key and sub-shader,
        // which together are unique here. Comparing floats exactly is fine because sorting only
        // moves the values.
        const auto it = std::find_if(records.begin(), records.end(), [&](const ReplacementDrawRecord& r) {
            return r.depthKey == n.record.depthKey && r.sortingKey == n.record.sortingKey &&
                   r.subShaderIndex == n.record.subShaderIndex;
        });
        EXPECT_EQ(it - records.begin(), n.expectedPosition + 1) << "depth " << n.record.depthKey;
    }
}

// With noTag set the material's "Cutout" tag plays no part. The same material in slots 0 and 1
// must not be merged into one record, and the null one in slot 2 must come out as the default
// material.
TEST_F(ReplacementRenderingTest, EveryMaterialOfARendererGivesItsOwnRecordAndAnEmptySlotTheDefault)
{
    Shader* replacement = Replacement();
    Vanta::Material* material = MakeMaterial(MakeShader(TaggedShader("Test/Own", "Cutout")), ColorRGBAf(1, 1, 1, 1));
    ReplacementDrawRecords records;
    AddReplacementDrawRecord(records, material, replacement, true, 0, m_Node, 0, 0, 0, 1.0f);
    AddReplacementDrawRecord(records, material, replacement, true, 0, m_Node, 1, 0, 0, 1.0f);
    AddReplacementDrawRecord(records, nullptr, replacement, true, 0, m_Node, 2, 0, 0, 1.0f);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].materialIndex, 0);
    EXPECT_EQ(records[1].materialIndex, 1);
    EXPECT_EQ(records[2].material, Vanta::Material::GetDefaultMaterial());
}

namespace
{
using ReplacementListTest = ReplacementRenderingTest;

// The result points into the output, so it is good only while the output lives unchanged. Null
// means that the renderer was not among the visible nodes.
const VisibleNode* NodeOfRenderer(const CameraCullOutput& output, const BaseRenderer* renderer)
{
    for (const VisibleNode& node : output.visibleNodes)
        if (node.renderer == renderer)
            return &node;
    return nullptr;
}
} // namespace

// The entries of a render list draw by their own sort distance (nearest first) and with
// the material their renderer holds in the entry's slot now, not the one the entry took.
TEST_F(ReplacementListTest, EntriesDrawByTheirSortDistanceWithTheSlotsMaterial)
{
    Shader* replacement = Replacement();
    Vanta::Material* opaque = MakeMaterial(MakeShader(TaggedShader("Test/Opaque", "Opaque")), ColorRGBAf(1, 1, 1, 1));
    Vanta::Material* other = MakeMaterial(MakeShader(TaggedShader("Test/Other", "Other")), ColorRGBAf(1, 1, 1, 1));
    // Near draws subset 0 from slot 0; far draws subset 1 from slot 1.
    MeshRenderer* near = MakeRenderer("near", Vector3f(0, 0, 5), opaque);
    std::vector<Vanta::Material*> farMaterials = {opaque, opaque};
    // The qualified name reaches the base fixture's overload, which takes a list of materials and
    // so gives this renderer two slots.
    MeshRenderer* far = render_test::SceneFixture::MakeRenderer("far", Vector3f(0, 0, 20), 0, &farMaterials);
    // Splits the shared quad into two triangles. The copy is made before the counts change, so the
    // second sub-mesh inherits the other fields; it then starts at byte 6, after three indices of
    // two bytes. That offset is what tells the two draws apart below.
    auto& subs = m_Quad->GetSubMeshesForWriting();
    subs.resize(2);
    subs[1] = subs[0];
    subs[0].indexCount = 3;
    subs[1].firstByte = 6;
    subs[1].indexCount = 3;
    m_Quad->MarkDirty(mesh_test::kQuadChannels, true);

    Camera* camera = MakeCamera();
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    // The list is drawn with the view of the registry's current camera, which the caller has to
    // set.
    GetCameraRegistry().SetCurrentCamera(camera);
    RenderQueueEntry first{};
    first.visibleNode = NodeOfRenderer(output, near);
    first.materialIndex = 0;
    first.material = opaque;
    // The keys contradict the view on purpose: at z 5 and z 20 this object is the nearer one, but
    // -1 is larger than -100, so the other entry must draw first.
    first.sortDistance = -100.0f; // farther by its key, though nearer in view
    RenderQueueEntry second{};
    second.visibleNode = NodeOfRenderer(output, far);
    second.materialIndex = 1;
    // Its tag "Other" matches no replacement sub-shader. Were this stale material used, the entry
    // would give no record and only one draw would be counted.
    second.material = other; // what the slot held when the list was made
    second.sortDistance = -1.0f;
    ASSERT_NE(first.visibleNode, nullptr);
    ASSERT_NE(second.visibleNode, nullptr);

    gfx_test::RecordingVBO* vbo = SharedVBO(*m_Quad);
    // The buffer may not exist until the first draw; the count then starts from zero and the
    // buffer is fetched again afterwards.
    const size_t before = vbo ? vbo->draws.size() : 0;
    RenderListWithReplacement({first, second}, replacement, "RenderType");
    if (!vbo)
        vbo = SharedVBO(*m_Quad);
    ASSERT_NE(vbo, nullptr);
    ASSERT_EQ(vbo->draws.size() - before, 2u) << "the far entry's slot holds an opaque material";
    EXPECT_EQ(vbo->draws[before].firstIndexByte, 6u) << "the nearer key draws first";
    EXPECT_EQ(vbo->draws[before + 1].firstIndexByte, 0u);
    GetCameraRegistry().SetCurrentCamera(nullptr);
}
