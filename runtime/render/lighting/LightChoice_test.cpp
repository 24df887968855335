/*
 * Checks how the lights of one object are chosen, sorted by importance and folded into spherical
 * harmonics. A test makes lights, adds a visible record for each to the fixture's list, and runs
 * the choice over that list. The result is a block inside a shared byte buffer, whose light
 * pointers point back into the list, so the list has to be complete before choosing. Sorting and
 * the harmonics are also called directly where exact numbers matter.
 */
#include "runtime/render/lighting/LightRegistry.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/render/lighting/LightTestSupport.h"

#include <cmath>

namespace
{
using light_test::LightFixture;

// 2·√π, the inverse of the constant harmonic basis value 0.2820948. An ambient red of 0.2 is
// therefore stored as 0.2 × 3.5449 ≈ 0.709, and multiplying by the basis value gives 0.2 back.
constexpr float kTwoSqrtPi = 3.5449077f;

class LightChoiceTest : public LightFixture
{
protected:
    void SetUp() override
    {
        LightFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        // The second vector is the half size, so the squared extent is 3 × 0.5² = 0.75, the number
        // the harmonics test relies on.
        m_Object.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_Object.localBounds = m_Object.worldBounds;
    }
    void TearDown() override
    {
        // The capabilities are global and one test lowers the vertex light limit, so they are put
        // back for the tests that follow.
        GetGraphicsCaps() = m_SavedCaps;
        LightFixture::TearDown();
    }

    // A visible record for the light as the culling would make it.
    VisibleLight& AddVisible(Light* light, bool offScreen = false)
    {
        VisibleLight& record = *m_List.lights.EmplaceBack();
        record.light = light;
        // Type, render mode and culling mask are copied here, so a test must set them on the light
        // before this call. Later changes to the light do not reach the record.
        record.type = light->GetType();
        record.renderMode = light->GetRenderMode();
        record.cullingMask = light->GetCullingMask();
        record.onScreen = !offScreen;
        record.offScreen = offScreen;
        record.lightmappingMode = 0;
        if (light->GetType() == kLightDirectional)
            ++m_List.directionalCount;
        return record;
    }

    // Offers every light of the list, in list order. The returned reference points into m_Buffer,
    // so read one result before calling this again.
    const ObjectLightBlock& Choose(const ForwardLightChoice& choice)
    {
        std::vector<uint32_t> indices;
        for (int i = 0; i < m_List.Size(); ++i)
            indices.push_back(static_cast<uint32_t>(i));
        const size_t offset = ChooseForwardLights(m_Buffer, indices.data(), static_cast<int>(indices.size()), m_List,
                                                  m_Object, choice);
        return GetObjectLightBlock(m_Buffer, offset);
    }

    Light* Point(float x, int renderMode = kLightRenderAuto)
    {
        Light* light = MakeLight(kLightPoint, Vector3f(x, 0, 0));
        light->SetRenderMode(renderMode);
        return light;
    }

    VisibleLightList m_List;
    DynamicArray<uint8_t> m_Buffer;
    LitObjectInfo m_Object;
    GraphicsCaps m_SavedCaps;
};

TEST_F(LightChoiceTest, WithoutLightsOnlyTheAmbientTermRemains)
{
    ForwardLightChoice choice;
    choice.pixelLightBudget = 2;
    choice.ambient = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    const ObjectLightBlock& block = Choose(choice);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.pixelLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 0);
    EXPECT_EQ(block.lastPixelLightBlend, 1.0f);
    EXPECT_EQ(block.lastVertexLightBlend, 1.0f);
    // The array holds nine coefficients of three colour channels each: entries 0 to 2 are red,
    // green and blue of the constant one. Ambient light has no direction, so entries 3 to 26 stay
    // zero.
    EXPECT_FLOAT_EQ(block.sh[0], 0.2f * kTwoSqrtPi);
    EXPECT_FLOAT_EQ(block.sh[1], 0.4f * kTwoSqrtPi);
    EXPECT_FLOAT_EQ(block.sh[2], 0.6f * kTwoSqrtPi);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(block.sh[i], 0.0f) << i;
}

TEST_F(LightChoiceTest, EqualPointLightsBeyondTheBudgetRepeatTheLastPixelLightPerVertex)
{
    // All five lights are 2 units from the object and so equally important. Two become pixel
    // lights; the other three plus the repeated second pixel light make four vertex lights.
    for (int i = 0; i < 5; ++i)
        AddVisible(Point(i % 2 ? 2.0f : -2.0f));
    ForwardLightChoice choice;
    choice.pixelLightBudget = 2;
    const ObjectLightBlock& block = Choose(choice);
    ASSERT_EQ(block.pixelLightCount, 2);
    ASSERT_EQ(block.vertexLightCount, 4);
    // The blend measures the lead over the next light. With equal importances that lead is 0, so
    // the last pixel light fades out completely and its vertex copy takes over.
    EXPECT_EQ(block.lastPixelLightBlend, 0.0f);
    EXPECT_EQ(block.lastVertexLightBlend, 1.0f);
    EXPECT_EQ(block.GetLight(2), block.GetLight(1));
    // Each of the five lights appears once among the pixel and the other vertex lights.
    std::vector<const VisibleLight*> seen;
    // GetLight numbers the pixel lights first and the vertex lights after them, so index 2 is the
    // first vertex light, here the repeated one, and is left out of the duplicate check.
    for (int i = 0; i < 6; ++i)
        if (i != 2)
            seen.push_back(block.GetLight(i));
    std::sort(seen.begin(), seen.end());
    // std::unique only finds neighbouring duplicates, hence the sort. It does not resize the
    // vector, so comparing with end() is valid in either evaluation order.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(block.mainLight, nullptr);
}

TEST_F(LightChoiceTest, RenderModesOverrideTheBudget)
{
    const struct
    {
        int mode;
        int type;
        bool noExtraPixelLights;
        int pixel, vertex;
        bool shBeyondAmbient;
    } cases[] = {
        // An important light is per pixel even with a budget of 0, unless the pass has
        // no room for extra pixel lights; then it is a vertex light.
        {kLightRenderImportant, kLightPoint, false, 1, 0, false},
        {kLightRenderImportant, kLightPoint, true, 0, 1, false},
        // A not-important point light is a vertex light, a not-important directional
        // light goes into the harmonics.
        {kLightRenderNotImportant, kLightPoint, false, 0, 1, false},
        {kLightRenderNotImportant, kLightDirectional, false, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        m_List.Clear();
        Light* light = MakeLight(c.type, Vector3f(3, 0, 0));
        light->SetRenderMode(c.mode);
        AddVisible(light);
        ForwardLightChoice choice;
        // With no budget, a pixel light can only come from the render mode.
        choice.pixelLightBudget = 0;
        choice.noExtraPixelLights = c.noExtraPixelLights;
        const ObjectLightBlock& block = Choose(choice);
        EXPECT_EQ(block.pixelLightCount, c.pixel) << c.mode << " " << c.type;
        EXPECT_EQ(block.vertexLightCount, c.vertex) << c.mode << " " << c.type;
        EXPECT_EQ(block.mainLight, nullptr);
        bool sh = false;
        // Starts after the constant coefficient, which also carries the ambient term.
        for (int i = 3; i < 27; ++i)
            sh = sh || block.sh[i] != 0.0f;
        EXPECT_EQ(sh, c.shBeyondAmbient) << c.mode << " " << c.type;
    }
}

TEST_F(LightChoiceTest, MainLightIsTheFirstDirectionalLightAndIsNotChosenAgain)
{
    Light* sun = MakeLight(kLightDirectional);
    AddVisible(sun);
    m_List.hasMainLight = true;
    AddVisible(Point(1));
    ForwardLightChoice choice;
    // There is room for both lights, so a pixel count of 1 shows that the main light is not
    // counted a second time.
    choice.pixelLightBudget = 4;
    const ObjectLightBlock& block = Choose(choice);
    EXPECT_EQ(block.mainLight, &m_List[0]);
    EXPECT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(block.GetLight(0), &m_List[1]);

    // A light whose culling mask leaves out the object's layer is not its main light;
    // the directional light then is chosen as main in the loop.
    m_List[0].cullingMask = 0;
    m_Object.layer = 3;
    const ObjectLightBlock& other = Choose(choice);
    EXPECT_EQ(other.mainLight, &m_List[0]);
}

TEST_F(LightChoiceTest, LightmappedObjectsKeepOnlyPixelLightsAndTheirMainLight)
{
    for (int i = 0; i < 4; ++i)
        AddVisible(Point(static_cast<float>(i + 1)));
    ForwardLightChoice choice;
    // Three of the four lights exceed the budget. They must show up neither as vertex lights nor
    // in the harmonics.
    choice.pixelLightBudget = 1;
    choice.lightmapped = true;
    const ObjectLightBlock& block = Choose(choice);
    EXPECT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(block.vertexLightCount, 0);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(block.sh[i], 0.0f);
}

TEST_F(LightChoiceTest, OffScreenLightsEndTheCandidatesUnlessVertexLit)
{
    AddVisible(Point(1));
    AddVisible(Point(2), true);
    // This light is on screen and within the budget, but it follows an off-screen one and is
    // therefore not reached.
    AddVisible(Point(3));
    ForwardLightChoice choice;
    choice.pixelLightBudget = 4;
    EXPECT_EQ(Choose(choice).pixelLightCount, 1);

    // Vertex-lit: every light takes part, at most as many as the device has (capped at 8).
    GetGraphicsCaps().maxVertexLights = 2;
    choice.vertexLit = true;
    const ObjectLightBlock& block = Choose(choice);
    EXPECT_EQ(block.pixelLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 2);
    // The nearest lights are the most important.
    EXPECT_EQ(block.GetLight(0), &m_List[0]);
    // The second place goes to the off-screen light at distance 2; the one at distance 3 falls to
    // the device limit of two.
    EXPECT_EQ(block.GetLight(1), &m_List[1]);
}

TEST_F(LightChoiceTest, ImportanceFallsWithDistanceAndFollowsShadowsAndRenderMode)
{
    Light* nearLight = Point(1);
    Light* farLight = Point(6);
    Light* sun = MakeLight(kLightDirectional);
    sun->SetShadowType(1);
    Light* unimportant = MakeLight(kLightDirectional);
    unimportant->SetRenderMode(kLightRenderNotImportant);
    for (Light* light : {nearLight, farLight, sun, unimportant})
        AddVisible(light);
    const uint32_t indices[] = {0, 1, 2, 3};
    LightImportance sorted[4];
    SortLightsByImportance(sorted, indices, 4, m_List, Vector3f(0, 0, 0));
    EXPECT_EQ(sorted[0].index, 2);
    // Shadows raise a directional light of intensity 1 from 1 to 16, ahead of the point light
    // beside the object.
    EXPECT_FLOAT_EQ(sorted[0].importance, 16.0f);
    EXPECT_EQ(sorted[1].index, 0);
    // Distance 1 against range 10 gives 1 / 1.25 = 0.8. The far light at distance 6 gets 1 / (1 +
    // 25 × 36 / 100) = 0.1.
    EXPECT_FLOAT_EQ(sorted[1].importance, 1.0f / (1.0f + 25.0f / 100.0f));
    EXPECT_EQ(sorted[2].index, 1);
    EXPECT_EQ(sorted[3].index, 3);
    // Not-important lights lose 1000, so this one ends at -999, behind even the far light.
    EXPECT_FLOAT_EQ(sorted[3].importance, 1.0f - 1000.0f);
}

TEST_F(LightChoiceTest, HarmonicsOfALightAtTheCentreFillOnlyTheFirstCoefficient)
{
    Light* light = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    light->SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
    float sh[27] = {};
    AddLightToSH(m_Object, *light, sh, 1.0f);
    // Intensity × attenuation at the object's size (|e|² = 0.75 against range 10).
    const float attenuation = 1.0f / (1.0f + 0.75f * 25.0f / 100.0f);
    // The attenuation is 1 / 1.1875 ≈ 0.842, so red comes to about 1.405, green to half and blue
    // to a quarter of that.
    const float scale = attenuation * 2.0f * 2.9567908f * 0.2820948f;
    EXPECT_FLOAT_EQ(sh[0], scale);
    EXPECT_FLOAT_EQ(sh[1], 0.5f * scale);
    EXPECT_FLOAT_EQ(sh[2], 0.25f * scale);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(sh[i], 0.0f) << i;

    // A light straight above adds to the y coefficient with the negative sign.
    Light* above = MakeLight(kLightPoint, Vector3f(0, 3, 0));
    float up[27] = {};
    AddLightToSH(m_Object, *above, up, 1.0f);
    EXPECT_LT(up[3], 0.0f);
    // Entries 6 and 9 are the red values of the other two linear coefficients; they stay zero
    // because the light is offset along y alone.
    EXPECT_EQ(up[6], 0.0f);
    EXPECT_EQ(up[9], 0.0f);
}

TEST_F(LightChoiceTest, ADirectionalLastPixelLightIsBlendedIntoTheHarmonics)
{
    Light* sun = MakeLight(kLightDirectional);
    AddVisible(sun);
    m_List.hasMainLight = true;
    Light* second = MakeLight(kLightDirectional);
    second->SetIntensity(0.5f);
    AddVisible(second);
    Light* far = MakeLight(kLightPoint, Vector3f(10, 0, 0));
    AddVisible(far);
    ForwardLightChoice choice;
    choice.pixelLightBudget = 1;
    const ObjectLightBlock& block = Choose(choice);
    EXPECT_EQ(block.mainLight, &m_List[0]);
    ASSERT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(block.GetLight(0), &m_List[1]);
    // Importances 1, 0.5 and 1/26: the blend of position 1.
    const float farImportance = 1.0f / 26.0f;
    // About 0.4615 / 0.9625 ≈ 0.48, so roughly 0.52 of the second light goes into the harmonics.
    // The 0.001 keeps the divisor above zero when importances are equal.
    const float blend = (0.5f - farImportance) / (1.0f - farImportance + 0.001f);
    EXPECT_NEAR(block.lastPixelLightBlend, blend, 1e-6f);
    // Not repeated per vertex: its remainder went into the harmonics.
    ASSERT_EQ(block.vertexLightCount, 1);
    EXPECT_EQ(block.GetLight(1), &m_List[2]);
    float expected[27] = {};
    AddLightToSH(m_Object, *second, expected, 1.0f - block.lastPixelLightBlend);
    for (int i = 3; i < 27; ++i)
        EXPECT_FLOAT_EQ(block.sh[i], expected[i]) << i;
    // Guards the comparison above, which would also pass if both arrays were all zero.
    EXPECT_NE(block.sh[6], 0.0f);
    // The last vertex light's blend is that of position 1 as well.
    EXPECT_NEAR(block.lastVertexLightBlend, blend, 1e-6f);
}

TEST_F(LightChoiceTest, TheRepeatedPixelLightPushesTheLastOfFourVertexLightsOut)
{
    for (int i = 0; i < 6; ++i)
        AddVisible(Point(i % 2 ? 2.0f : -2.0f));
    ForwardLightChoice choice;
    choice.pixelLightBudget = 2;
    const ObjectLightBlock& block = Choose(choice);
    ASSERT_EQ(block.pixelLightCount, 2);
    // Two pixel lights leave four others, but the repeated one takes a vertex place, so just three
    // of them fit.
    ASSERT_EQ(block.vertexLightCount, 4);
    EXPECT_EQ(block.GetLight(2), block.GetLight(1));
    EXPECT_EQ(block.lastPixelLightBlend, 0.0f);
    // Position 4 now has a successor: equal importances give blend 0.
    EXPECT_EQ(block.lastVertexLightBlend, 0.0f);
    // Five distinct lights remain.
    std::vector<const VisibleLight*> seen;
    for (int i = 0; i < 6; ++i)
        if (i != 2)
            seen.push_back(block.GetLight(i));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST_F(LightChoiceTest, IndicesOutsideTheListAreIgnored)
{
    AddVisible(Point(1));
    // The valid index sits between two bad ones, so skipping must not end the scan. The last value
    // would be -1 as a signed number and slip past a plain upper-bound test.
    const uint32_t indices[] = {7, 0, 0xFFFFFFFFu};
    ForwardLightChoice choice;
    choice.pixelLightBudget = 2;
    const size_t offset = ChooseForwardLights(m_Buffer, indices, 3, m_List, m_Object, choice);
    const ObjectLightBlock& block = GetObjectLightBlock(m_Buffer, offset);
    EXPECT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(block.GetLight(0), &m_List[0]);
}

TEST_F(LightChoiceTest, LightsWithoutANumberForAColourSortLast)
{
    for (int i = 0; i < 40; ++i)
    {
        Light* light = Point(static_cast<float>(i % 7));
        // Affects i = 0, 3, ... 39, which is 14 of the 40 lights and leaves 26 with a usable
        // importance.
        if (i % 3 == 0)
            light->SetColor(ColorRGBAf(std::nanf(""), 1, 1, 1));
        AddVisible(light);
    }
    std::vector<uint32_t> indices;
    for (int i = 0; i < m_List.Size(); ++i)
        indices.push_back(static_cast<uint32_t>(i));
    std::vector<LightImportance> sorted(indices.size());
    SortLightsByImportance(sorted.data(), indices.data(), static_cast<int>(indices.size()), m_List,
                           Vector3f(0, 0, 0));
    // A NaN compares false with everything and would break the ordering a sort needs. The expected
    // importance is an infinity instead, filling positions 26 to 39.
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(std::isinf(sorted[i].importance), i >= 26) << i;
}
} // namespace
