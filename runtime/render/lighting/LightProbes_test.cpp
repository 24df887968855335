// Light probes: the walk through the cells, the weights inside and outside the hull,
// damaged data, the renderer's cached cell, and the probe light in the forward choice.
#include "runtime/render/lighting/LightProbes.h"

#include "runtime/render/MeshRenderer.h"
#include "runtime/render/lighting/LightCulling.h"
#include "runtime/render/lighting/LightProbesTestSupport.h"
#include "runtime/render/lighting/LightTestSupport.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using light_test::LightFixture;

// The outer cell whose hull face holds the three probes (in any order), or -1.
int OuterCellOf(const LightProbes& probes, int a, int b, int c)
{
    // Inner cells are passed over, since the inner tetrahedron also holds the three probes of its
    // own faces.
    for (int i = 0; i < probes.GetTetrahedronCount(); ++i)
    {
        const Tetrahedron& tet = probes.m_Tetrahedra[static_cast<uint32_t>(i)];
        if (tet.indices[3] >= 0)
            continue;
        // Counts the cell's vertices that are among a, b and c. Because the order is ignored, a
        // face whose vertices BuildProbeSet swapped to turn it outward is still found.
        int found = 0;
        for (int k = 0; k < 3; ++k)
            found += tet.indices[k] == a || tet.indices[k] == b || tet.indices[k] == c;
        if (found == 3)
            return i;
    }
    return -1;
}

// Gives each test a fresh unit tetrahedron: cell 0 inside, and outer cells 1 to 4 in the order of
// their sorted faces (0,1,2), (0,1,3), (0,2,3) and (1,2,3). The tests may damage the set freely,
// as it is built again for the next one.
class LightProbesTest : public LightFixture
{
protected:
    void SetUp() override
    {
        LightFixture::SetUp();
        m_Probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, 0));
        probe_test::BuildUnitTetrahedron(*m_Probes);
    }
    void TearDown() override
    {
        // The probe set goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        DestroyObjectImmediate(m_Probes);
        LightFixture::TearDown();
    }

    LightProbes* m_Probes = nullptr;
};

// Runs the walk from different start cells and compares both the final cell and the weights.
// Positions on a face or corner count as inside, because a weight of exactly 0 is accepted: probe
// 1 stays in cell 0 on the first step.
TEST_F(LightProbesTest, TheWalkEndsInTheCellHoldingThePosition)
{
    const int beyondFace123 = OuterCellOf(*m_Probes, 1, 2, 3);
    const int beyondFace012 = OuterCellOf(*m_Probes, 0, 1, 2);
    // The helper gives -1 for a missing face, and cell 0 is the inner one, so a real outer cell is
    // at least 1. The asserts stop the test before either index is used.
    ASSERT_GE(beyondFace123, 1);
    ASSERT_GE(beyondFace012, 1);
    struct Case
    {
        const char* name;
        Vector3f position;
        int start;
        int cell;
        float weights[4];
    } const cases[] = {
        {"on probe 1", Vector3f(1, 0, 0), 0, 0, {0, 1, 0, 0}},
        {"inside, from an outer cell", Vector3f(0.25f, 0.25f, 0.25f), beyondFace123, 0, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"start -1 starts at cell 0", Vector3f(0.1f, 0.2f, 0.3f), -1, 0, {0.4f, 0.1f, 0.2f, 0.3f}},
        // Straight out from the centre of face (1, 2, 3): the three hull probes equally.
        {"outside", Vector3f(1, 1, 1), 0, beyondFace123, {1.0f / 3, 1.0f / 3, 1.0f / 3, 0}},
    };
    // The outside case goes from cell 0, where the weights are -2, 1, 1, 1, through face 0. The
    // face's hull rays each have a component sum of about 0.3015, so the extended face has x + y +
    // z = 1 + 0.3015 t, which reaches the position's sum of 3 at t of about 6.63.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int cell = c.start;
        float weights[4];
        float t = 0;
        m_Probes->FindTetrahedron(c.position, cell, weights, t);
        EXPECT_EQ(cell, c.cell);
        const Tetrahedron& tet = m_Probes->m_Tetrahedra[static_cast<uint32_t>(cell)];
        // Weights by probe, whatever the cell's vertex order.
        float byProbe[4] = {0, 0, 0, 0};
        // An outer cell has only three probes and its indices[3] is negative, so the loop must
        // stop at 3 to keep byProbe in bounds.
        for (int i = 0; i < (tet.indices[3] < 0 ? 3 : 4); ++i)
            byProbe[tet.indices[i]] = weights[i];
        if (tet.indices[3] < 0)
        {
            // Exact equality holds because the outer branch assigns the constant 0 and computes
            // nothing.
            EXPECT_EQ(weights[3], 0.0f);
        }
        // Cell 0 lists its expected weights for probes 0 to 3. The outer case lists them for
        // probes 1, 2 and 3 in slots 0 to 2, hence the index i - 1, and its weights pass through a
        // polynomial root and a projection, which add rounding.
        if (c.cell == 0)
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(byProbe[i], c.weights[i], 1e-5f) << i;
        else
            for (int i = 1; i < 4; ++i)
                EXPECT_NEAR(byProbe[i], c.weights[i - 1], 1e-4f) << i;
    }
    // The inner side of a hull face sends the walk to neighbour 3.
    float weights[4];
    float t = 0;
    ASSERT_TRUE(m_Probes->GetBarycentrics(Vector3f(0.25f, 0.25f, 0.25f), beyondFace012, weights, t));
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.0f);
    EXPECT_EQ(weights[2], 0.0f);
    EXPECT_EQ(weights[3], -1.0f);
    // For the inner side t is the signed side value. The face lies in z = 0 with outward normal
    // (0, 0, -1) and the position has z = 0.25, so t is -0.25.
    EXPECT_LT(t, 0.0f);
    // Following the weight of -1 through this neighbour brings the walk back to the inner cell.
    EXPECT_EQ(m_Probes->m_Tetrahedra[static_cast<uint32_t>(beyondFace012)].neighbors[3], 0);
}

// Little-endian words and floats as the record is stored.
struct RecordBytes
{
    std::vector<uint8_t> data;
    RecordBytes& Word(uint32_t v)
    {
        // Copies the bytes as they lie in memory, so the result is little-endian on a
        // little-endian host.
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    RecordBytes& Float(float v)
    {
        // Keeps the float's bit pattern; passing v straight to Word would convert its value,
        // turning 1.5 into 1.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Word(bits);
    }
};

// Pins the stored layout against bytes built by hand, then reads those same bytes back, so an
// error shared by writing and reading still shows. The type tree is checked last for the names,
// types and flags of the nodes.
TEST_F(LightProbesTest, TheRecordHoldsMatricesRowByRow)
{
    // One probe, one cell whose matrix element (r, c) is 10 r + c, one hull ray.
    auto* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, 0));
    probes->m_BakedPositions.Resize(1, Vector3f(1, 2, 3));
    probes->m_BakedCoefficients.Resize(1);
    for (int j = 0; j < 27; ++j)
        probes->m_BakedCoefficients[0].sh[j] = static_cast<float>(j);
    Tetrahedron tet;
    for (int i = 0; i < 4; ++i)
    {
        // The indices name probes 0 to 3 although only probe 0 exists: serializing does not check
        // them, only the queries do. The neighbours become -1, -2, -3 and -4, all different, so a
        // swapped pair would show.
        tet.indices[i] = i;
        tet.neighbors[i] = -i - 1;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            tet.matrix.Set(r, c, static_cast<float>(10 * r + c));
    probes->m_Tetrahedra.Resize(1, tet);
    probes->m_HullRays.Resize(1, Vector3f(0, 0, 1));

    RecordBytes expected;
    expected.Word(0); // the empty name
    // Each array begins with its element count, here 1, followed by the elements without padding.
    // The arrays come in the order of LightProbes::Transfer: positions, coefficients, tetrahedra,
    // hull rays.
    expected.Word(1).Float(1).Float(2).Float(3);
    expected.Word(1);
    for (int j = 0; j < 27; ++j)
        expected.Float(static_cast<float>(j));
    expected.Word(1).Word(0).Word(1).Word(2).Word(3);
    for (int i = 0; i < 4; ++i)
        expected.Word(static_cast<uint32_t>(-i - 1));
    // Row by row, the matrix is stored as 0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            expected.Float(static_cast<float>(10 * r + c));
    expected.Word(1).Float(0).Float(0).Float(1);
    EXPECT_EQ(serialize_test::WriteToBytes(*probes), expected.data);
    // In memory the matrix is held column by column.
    EXPECT_EQ(probes->m_Tetrahedra[0].matrix.m_Data[1], 10.0f);
    // Offset 3 is row 0 of column 1 (1 * 3 + 0), which holds 10 * 0 + 1 = 1.
    EXPECT_EQ(probes->m_Tetrahedra[0].matrix.m_Data[3], 1.0f);

    auto* copy = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, 0));
    serialize_test::ReadFromBytes(*copy, expected.data);
    ASSERT_EQ(copy->GetTetrahedronCount(), 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(copy->m_Tetrahedra[0].matrix.Get(r, c), static_cast<float>(10 * r + c));
    // The last neighbour and the last coefficient would be wrong if an earlier field were read
    // with the wrong size.
    EXPECT_EQ(copy->m_Tetrahedra[0].neighbors[3], -4);
    EXPECT_EQ(copy->m_BakedCoefficients[0].sh[26], 26.0f);

    TypeTree tree;
    GenerateTypeTree(*probes, tree, 0);
    const TypeTree* positions = FindTypeTreeNodeByPath(tree, "bakedPositions");
    ASSERT_NE(positions, nullptr);
    // This flag sits on the array field itself, while the vector flag below sits on the array's
    // element node, where MarkLastArrayElementAsVector puts it.
    EXPECT_EQ(positions->m_MetaFlag & 1u, 1u);
    const TypeTree* position = FindTypeTreeNodeByPath(tree, "bakedPositions.Array.data");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->m_Type, "Vector3f");
    EXPECT_EQ(position->m_MetaFlag & 0x200000u, 0x200000u);
    const TypeTree* coefficients = FindTypeTreeNodeByPath(tree, "bakedCoefficients.Array.data");
    ASSERT_NE(coefficients, nullptr);
    EXPECT_EQ(coefficients->m_Type, "LightmapData");
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "bakedCoefficients.Array.data.sh[26]"), nullptr);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "tetrahedra.Array.data.matrix.e23"), nullptr);
    const TypeTree* rays = FindTypeTreeNodeByPath(tree, "hullRays.Array.data");
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(rays->m_MetaFlag & 0x200000u, 0x200000u);
    // Both objects were produced in this test; the fixture destroys only m_Probes.
    DestroyObjectImmediate(copy);
    DestroyObjectImmediate(probes);
}

// With cell -1 and no renderer the walk starts at cell 0. At probe 2 the weights are 0, 0, 1, 0,
// so output j is that probe's own 200 + j.
TEST_F(LightProbesTest, ThePositionOfAProbeGivesItsCoefficients)
{
    float sh[27];
    float weights[4];
    float t = 0;
    int cell = -1;
    m_Probes->GetInterpolatedProbe(Vector3f(0, 1, 0), nullptr, sh, cell, weights, t);
    EXPECT_EQ(cell, 0);
    for (int j = 0; j < 27; ++j)
        EXPECT_NEAR(sh[j], 200.0f + static_cast<float>(j), 1e-3f) << j;
}

// Damages one thing per case and checks how the query ends. Empty or unequal arrays and the NaN
// position are caught before the walk; bad probe indices make GetBarycentrics fail during it, and
// both ways give cell -1 with zero output.
TEST_F(LightProbesTest, EmptyOrDamagedDataEndsTheQuerySafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        void (*damage)(LightProbes&);
        Vector3f position;
        bool found; // the query still ends in a cell
    } const cases[] = {
        {"no cells", [](LightProbes& p) { p.m_Tetrahedra.Clear(); }, Vector3f(0.1f, 0.1f, 0.1f), false},
        {"NaN position", [](LightProbes&) {}, Vector3f(nan, 0, 0), false},
        {"fewer coefficients", [](LightProbes& p) { p.m_BakedCoefficients.Resize(3); }, Vector3f(0.1f, 0.1f, 0.1f),
         false},
        {"fewer hull rays", [](LightProbes& p) { p.m_HullRays.Resize(2); }, Vector3f(2, 2, 2), false},
        {"probe index past the probes", [](LightProbes& p) { p.m_Tetrahedra[0].indices[2] = 4; },
         Vector3f(0.1f, 0.1f, 0.1f), false},
        {"negative probe index", [](LightProbes& p) { p.m_Tetrahedra[0].indices[0] = -7; },
         Vector3f(0.1f, 0.1f, 0.1f), false},
        {"neighbour past the cells",
         [](LightProbes& p) {
             // A neighbour that does not exist ends the walk without an error: (3, 3, 3) has
             // weight -8 for probe 0, the step to cell 1000 is refused, and the query stays in
             // cell 0.
             for (uint32_t i = 0; i < p.m_Tetrahedra.Size(); ++i)
                 for (int& n : p.m_Tetrahedra[i].neighbors)
                     n = 1000;
         },
         Vector3f(3, 3, 3), true},
        {"outer probe past the probes",
         [](LightProbes& p) {
             // Starts at 1 to leave the inner cell intact, so the walk takes one good step and
             // fails only in the outer cell.
             for (uint32_t i = 1; i < p.m_Tetrahedra.Size(); ++i)
                 p.m_Tetrahedra[i].indices[1] = 99;
         },
         Vector3f(3, 3, 3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rebuilding resizes and refills the arrays, which undoes the damage of the case before.
        probe_test::BuildUnitTetrahedron(*m_Probes);
        c.damage(*m_Probes);
        float sh[27];
        // Nonzero values beforehand, here and in weights, prove that the query itself writes the
        // zeros.
        std::fill(sh, sh + 27, 5.0f);
        float weights[4] = {9, 9, 9, 9};
        float t = 0;
        int cell = -1;
        m_Probes->GetInterpolatedProbe(c.position, nullptr, sh, cell, weights, t);
        if (c.found)
            EXPECT_TRUE(cell >= 0 && cell < m_Probes->GetTetrahedronCount());
        else
        {
            EXPECT_EQ(cell, -1);
            for (int j = 0; j < 27; ++j)
                EXPECT_EQ(sh[j], 0.0f);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(weights[i], 0.0f);
        }
    }
}

// Without the check for the cell of two steps before, the walk would go on until its limit of one
// step per cell. It goes 0, 1, 0 and stops there on the third step.
TEST_F(LightProbesTest, AWalkBetweenTwoCellsEnds)
{
    // Ten cells; 0 and 1 send the walk to each other (weight 0 always the least).
    m_Probes->m_Tetrahedra.Resize(10);
    for (uint32_t i = 0; i < 10; ++i)
    {
        Tetrahedron& tet = m_Probes->m_Tetrahedra[i];
        tet = Tetrahedron{};
        tet.indices[0] = 0, tet.indices[1] = 1, tet.indices[2] = 2, tet.indices[3] = 3;
        // The offset from probe 3 is (0.5, 0.2, -0.8), and only element (0, 0) is set, so the
        // weights are -0.5, 0, 0 and 1.5 in each cell and the walk leaves through face 0.
        tet.matrix.Set(0, 0, -1.0f);
        tet.neighbors[0] = i == 0 ? 1 : 0;
    }
    int cell = 0;
    float weights[4];
    float t = 0;
    m_Probes->FindTetrahedron(Vector3f(0.5f, 0.2f, 0.2f), cell, weights, t);
    EXPECT_TRUE(cell == 0 || cell == 1) << cell;
    EXPECT_LT(weights[0], 0.0f);
}

// Shows that the cached cell is used as the start, is written back after the query, and yields to
// a valid cell passed by the caller.
TEST_F(LightProbesTest, ARendererKeepsItsCellForTheNextQuery)
{
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    // Probe 1 lies in the inner cell and in the outer cells of its faces: where the walk
    // starts decides where it ends.
    const int outer = OuterCellOf(*m_Probes, 1, 2, 3);
    float sh[27];
    float weights[4];
    float t = 0;
    int cell = -1;
    m_Probes->GetInterpolatedProbe(Vector3f(1, 0, 0), renderer, sh, cell, weights, t);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(renderer->GetLightProbeTetrahedronHint(), 0);
    // Probe 1 lies on the hull face itself, where the side value is 0 and not negative, so the
    // outer cell accepts it and the walk ends where it starts.
    renderer->SetLightProbeTetrahedronHint(outer);
    cell = -1;
    m_Probes->GetInterpolatedProbe(Vector3f(1, 0, 0), renderer, sh, cell, weights, t);
    EXPECT_EQ(cell, outer);
    EXPECT_EQ(renderer->GetLightProbeTetrahedronHint(), outer);
    EXPECT_NEAR(sh[0], 100.0f, 1e-3f);
    // A given cell in range wins over the cached one.
    cell = 0;
    m_Probes->GetInterpolatedProbe(Vector3f(1, 0, 0), renderer, sh, cell, weights, t);
    EXPECT_EQ(renderer->GetLightProbeTetrahedronHint(), 0);
    DestroyObjectImmediate(renderer);
}

// The forward choice of one object with a main directional light, in a scene whose
// lightmap settings name the probe set.
class ProbeLightChoiceTest : public LightProbesTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because it creates the probe set that the settings are
        // given below.
        LightProbesTest::SetUp();
        // The slot is shared beyond this test, so its former manager is kept for TearDown to put
        // back.
        m_SavedSettings = GetManagerInSlot(kLightmapSettingsSlot);
        m_Settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, 0));
        m_Settings->SetLightProbes(m_Probes);
        SetManagerInSlot(kLightmapSettingsSlot, m_Settings);
        m_Renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    }
    void TearDown() override
    {
        // The slot is restored before the settings are destroyed, so it does not go on naming a
        // dead object. The probes go last, in the base TearDown, after the settings that refer to
        // them.
        SetManagerInSlot(kLightmapSettingsSlot, m_SavedSettings);
        DestroyObjectImmediate(m_Renderer);
        DestroyObjectImmediate(m_Settings);
        LightProbesTest::TearDown();
    }

    Object* m_SavedSettings = nullptr;
    LightmapSettings* m_Settings = nullptr;
    MeshRenderer* m_Renderer = nullptr;
};

// Runs the light choice for one object under five combinations. With lightmapping 1, an object
// that takes probe light loses the main light unless dual lightmaps are on; with lightmapping 0 it
// keeps it. The intermediate renderer gets no probe light even though useProbes is set, since its
// object has no component renderer.
TEST_F(ProbeLightChoiceTest, ProbeUsersGetProbeLightAndLoseABakedMainLightWithoutDualLightmaps)
{
    Light* sun = MakeLight(kLightDirectional);
    struct Case
    {
        bool useProbes;
        int rendererKind;
        bool dual;
        int lightmapping;
        bool mainLight;
        bool probeLight;
    } const cases[] = {
        {false, kRendererMesh, false, 1, true, false},
        {true, kRendererMesh, false, 0, true, true},
        {true, kRendererMesh, false, 1, false, true},
        {true, kRendererMesh, true, 1, true, true},
        {true, kRendererIntermediate, false, 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.useProbes << c.rendererKind << c.dual << c.lightmapping);
        VisibleLightList list;
        VisibleLight& record = *list.lights.EmplaceBack();
        record.light = sun;
        record.type = kLightDirectional;
        record.cullingMask = sun->GetCullingMask();
        record.onScreen = true;
        record.lightmappingMode = c.lightmapping;
        list.hasMainLight = true;
        list.directionalCount = 1;
        m_Renderer->SetUseLightProbes(c.useProbes);
        LitObjectInfo object;
        // Inside the inner cell: the blend of all four probes.
        object.worldBounds = AABB(Vector3f(0.25f, 0.25f, 0.25f), Vector3f(0.1f, 0.1f, 0.1f));
        object.localBounds = object.worldBounds;
        object.rendererKind = c.rendererKind;
        object.renderer = c.rendererKind == kRendererMesh ? m_Renderer : nullptr;
        ForwardLightChoice choice;
        choice.dualLightmaps = c.dual;
        choice.pixelLightBudget = 2;
        choice.ambient = ColorRGBAf(0.1f, 0.2f, 0.3f, 1);
        // The object's lights as the camera's culling lists them: probe users outside
        // dual-lightmap mode count as lightmapped there.
        DynamicArray<uint32_t> indices{kMemTempAlloc};
        // Computed as the production check does it, so the null renderer of the intermediate case
        // counts as not using probes.
        const bool countsAsLightmapped = RendererUsesLightProbes(object.renderer) && !c.dual;
        CollectObjectLights(list, object, countsAsLightmapped, c.dual, indices);
        DynamicArray<uint8_t> buffer{kMemTempAlloc};
        const ObjectLightBlock& block = GetObjectLightBlock(
            buffer, ChooseForwardLights(buffer, indices.Data(), static_cast<int>(indices.Size()), list, object, choice));
        EXPECT_EQ(block.mainLight != nullptr, c.mainLight);
        // Probe coefficient 0 blends to 150 (probes 0..3 at 0, 100, 200, 300).
        const float ambient = 0.1f * 3.5449077f;
        // Each case expects a main light, probe light or both, so one of the two branches checks
        // sh[0]. Probe light is added on top of the ambient term: about 0.354 + 150 = 150.354.
        if (c.probeLight)
        {
            EXPECT_NEAR(block.sh[0], ambient + 150.0f, 1e-3f);
        }
        else if (c.mainLight)
        {
            EXPECT_NEAR(block.sh[0], ambient, 1e-5f);
        }
    }
}
} // namespace
