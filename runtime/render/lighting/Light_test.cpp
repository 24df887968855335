/*
 * Checks the Light component and its registry from the outside: value limits, derived colour, kind
 * and matrix, the stored form, registration, and the halo, flare and vertex light data made from a
 * light. Lights are made through the fixture as components of game objects, so enabling,
 * activating and destroying them runs the real registration path. Colour space, effects and
 * settings are supplied through hooks, which the fixture's TearDown removes. Tables of cases reuse
 * one light, so each row must set every value it depends on.
 */
#include "runtime/render/lighting/Light.h"

#include "runtime/gfx/texture/Cubemap.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/lighting/LightTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using light_test::LightFixture;

class LightTest : public LightFixture
{
};

TEST_F(LightTest, IntensityIsKeptWithinZeroToEightAndReachesTheFinalColourAtOnce)
{
    Light* light = MakeLight(kLightPoint);
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    const struct
    {
        // NaN has to end at the lower limit: were it kept, it would spread into every colour
        // derived from the intensity.
        float set, stored;
    } cases[] = {{-1.0f, 0.0f}, {9.0f, 8.0f}, {3.0f, 3.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases)
    {
        light->SetIntensity(c.set);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.set;
        // Alpha is scaled like the other channels, and no explicit update is needed after
        // SetIntensity: for 3 the result is (1.5, 0.75, 3, 3).
        EXPECT_EQ(light->GetFinalColor(), ColorRGBAf(0.5f * c.stored, 0.25f * c.stored, c.stored, c.stored));
    }
}

TEST_F(LightTest, FinalColourIsConvertedToLinearInLinearColourSpace)
{
    Light* light = MakeLight(kLightPoint);
    light->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    light->SetIntensity(2.0f);
    EXPECT_EQ(light->GetFinalColor(), ColorRGBAf(1, 1, 1, 2));

    SetLinearColorSpace(true);
    // The final colour is cached, and switching the colour space changes only what the hook
    // reports, so the light has to be told to derive it again.
    light->UpdateDerivedValues();
    // The colour is converted before the intensity is applied: 0.5 becomes about 0.2140, and times
    // 2 that is 0.428. Converting the product 1.0 instead would give 1.
    EXPECT_NEAR(light->GetFinalColor().r, 0.4282f, 5e-4f);
    EXPECT_NEAR(light->GetFinalColor().g, 0.4282f, 5e-4f);
    EXPECT_NEAR(light->GetFinalColor().b, 0.4282f, 5e-4f);
    // Alpha is multiplied by the intensity but not converted.
    EXPECT_EQ(light->GetFinalColor().a, 2.0f);
    // Above 1 there is no offset: 2^2.4.
    light->SetColor(ColorRGBAf(2.0f, 0.04f, 1.0f, 0.5f));
    light->SetIntensity(1.0f);
    EXPECT_NEAR(light->GetFinalColor().r, 5.278f, 1e-3f);
    // 0.04 lies just below the sRGB threshold of 0.04045, where the curve is a plain division by
    // 12.92.
    EXPECT_NEAR(light->GetFinalColor().g, 0.04f / 12.92f, 1e-7f);
    EXPECT_EQ(light->GetFinalColor().a, 0.5f);
}

TEST_F(LightTest, ConsistencyClampsLoadedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float range, angle, cookieSize, bias, softness, fade;
        // The rows show these limits: range and cookie size from 0, angle 1 to 179, bias 0 to 10,
        // softness 1 to 8, fade 0.1 to 5. NaN ends at 0 for range and cookie size, but at the
        // upper limit of 179 for the angle.
        float expectRange, expectAngle, expectCookieSize, expectBias, expectSoftness, expectFade;
    } cases[] = {
        {5, 0, 10, 0.05f, 4, 1, 5, 1, 10, 0.05f, 4, 1},
        {5, 200, 10, 0.05f, 4, 1, 5, 179, 10, 0.05f, 4, 1},
        {-3, 30, -1, -1, 0, 0, 0, 30, 0, 0, 1, 0.1f},
        {0, 30, 10, 20, 9, 6, 0, 30, 10, 10, 8, 5},
        {nan, nan, nan, 0.05f, 4, 1, 0, 179, 0, 0.05f, 4, 1},
    };
    Light* light = MakeLight(kLightSpot);
    for (const auto& c : cases)
    {
        light->SetRange(c.range);
        light->SetSpotAngle(c.angle);
        light->SetCookieSize(c.cookieSize);
        // The reference stays in use after CheckConsistency, so the expectations below see the
        // values corrected in place.
        ShadowSettings& shadows = light->GetShadowSettingsForWriting();
        shadows.m_Bias = c.bias;
        shadows.m_Softness = c.softness;
        shadows.m_SoftnessFade = c.fade;
        light->CheckConsistency();
        EXPECT_EQ(light->GetRange(), c.expectRange);
        EXPECT_EQ(light->GetSpotAngle(), c.expectAngle);
        EXPECT_EQ(light->GetCookieSize(), c.expectCookieSize);
        EXPECT_EQ(shadows.m_Bias, c.expectBias);
        EXPECT_EQ(shadows.m_Softness, c.expectSoftness);
        EXPECT_FLOAT_EQ(shadows.m_SoftnessFade, c.expectFade);
    }
}

TEST_F(LightTest, RenderabilityDependsOnTypeRangeAndAngle)
{
    const struct
    {
        int type;
        float range, angle;
        // A spot light needs both a range and an angle that are not tiny: 0.001 is enough for the
        // range, 0.0005 is too small for the angle. A point light passes with any of the positive
        // ranges tried, even 1e-8, and the directional and baked-only types ignore the range.
        bool renderable;
    } cases[] = {
        {kLightSpot, 0, 30, false},          {kLightSpot, 0.001f, 30, true},     {kLightSpot, 5, 0.0005f, false},
        {kLightPoint, 0, 30, false},         {kLightPoint, 1e-8f, 30, true},     {kLightDirectional, 0, 30, true},
        {kLightBakedOnly, 0, 30, true},
    };
    Light* light = MakeLight(kLightSpot);
    for (const auto& c : cases)
    {
        light->SetType(c.type);
        light->SetRange(c.range);
        light->SetSpotAngle(c.angle);
        EXPECT_EQ(light->IsRenderable(), c.renderable) << c.type << " " << c.range << " " << c.angle;
    }
    // A range of 0 in the data passes the consistency check unchanged.
    light->SetType(kLightSpot);
    light->SetRange(0);
    light->SetSpotAngle(30);
    light->CheckConsistency();
    EXPECT_EQ(light->GetRange(), 0.0f);
    // The two checks work together: a zero range is legal data, and the light is kept out of
    // rendering instead of being given a made-up range.
    EXPECT_FALSE(light->IsRenderable());
}

TEST_F(LightTest, KindTextureModeAndConeFollowTheType)
{
    Light* light = MakeLight(kLightDirectional);
    EXPECT_EQ(light->GetLightKind(), kLightKindDirectional);
    EXPECT_EQ(light->GetLightTextureMode(), kLightTextureNone);
    // An ID of 0 stands for no texture, which is what a directional light without a cookie has.
    EXPECT_EQ(light->GetLightTexture(), 0);
    light->SetType(kLightPoint);
    EXPECT_EQ(light->GetLightKind(), kLightKindPoint);
    EXPECT_EQ(light->GetLightTextureMode(), kLightTexturePoint);
    light->SetType(kLightSpot);
    EXPECT_EQ(light->GetLightKind(), kLightKindSpot);
    EXPECT_EQ(light->GetLightTextureMode(), kLightTextureSpot);
    // An unsupported type leaves the kind as it was.
    light->SetType(7);
    EXPECT_EQ(light->GetLightKind(), kLightKindSpot);

    light->SetSpotAngle(30);
    // Half of 30° is 15°: its cotangent is 3.732 and the inverse of its cosine 1.0353. Both follow
    // the angle at once, without a separate update call.
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 3.7320508f, 1e-5f);
    EXPECT_NEAR(light->GetInvCosHalfSpotAngle(), 1.0352762f, 1e-6f);
    light->SetSpotAngle(90);
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 1.0f, 1e-6f);
}

TEST_F(LightTest, LightMatrixScalesByRangeOrCookieSize)
{
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    // With a range of 4 the matrix scales by 1/4, so the point (5, 2, 3), four units from the
    // light along x, lands at 1.
    light->SetRange(4);
    Matrix4x4f output = Matrix4x4f::Identity();
    light->ComputeLightMatrix(light->GetWorldToLightMatrix(), output);
    // A world point at the light maps to the origin, one range along +x to x = 1.
    const Vector3f atLight = output.MultiplyPoint3(Vector3f(1, 2, 3));
    const Vector3f oneRange = output.MultiplyPoint3(Vector3f(5, 2, 3));
    EXPECT_NEAR(Magnitude(atLight), 0.0f, 1e-6f);
    EXPECT_NEAR(oneRange.x, 1.0f, 1e-6f);

    // Directional lights without a cookie leave the output alone.
    light->SetType(kLightDirectional);
    Matrix4x4f untouched = Matrix4x4f::Identity();
    // A value no light matrix would hold in this place. If the function wrote even an identity
    // matrix, the byte comparison below would notice.
    untouched[3] = 42.0f;
    Matrix4x4f copy = untouched;
    light->ComputeLightMatrix(light->GetWorldToLightMatrix(), untouched);
    EXPECT_EQ(std::memcmp(copy.GetPtr(), untouched.GetPtr(), sizeof(copy)), 0);

    // Spot: w' = 2 z / cotangent.
    light->SetType(kLightSpot);
    light->SetSpotAngle(90);
    light->ComputeLightMatrix(Matrix4x4f::Identity(), output);
    // The range is still 4 from the point light above and the cotangent of 45° is 1, so the entry
    // is 2 × 1/4 ÷ 1 = 0.5.
    EXPECT_NEAR(output.Get(3, 2), 2.0f / 4.0f, 1e-6f);
    // With no constant part, w depends on the distance along the cone's axis, as a perspective
    // division needs.
    EXPECT_EQ(output.Get(3, 3), 0.0f);
}

TEST_F(LightTest, StoredFormRoundTripsInFieldOrderWithFlags)
{
    // Both lights stay inactive, since writing and reading the data needs no registration.
    Light* light = MakeLight(kLightSpot, Vector3f(0, 0, 0), false);
    light->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    light->SetIntensity(2.5f);
    light->SetRange(7);
    light->SetSpotAngle(45);
    light->SetCookieSize(3);
    light->GetShadowSettingsForWriting().m_Type = 2;
    light->GetShadowSettingsForWriting().m_Resolution = 1;
    light->SetDrawHalo(true);
    light->SetActuallyLightmapped(true);
    light->SetRenderMode(kLightRenderImportant);
    light->SetCullingMask(0x5u);
    light->SetLightmapping(2);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*light);

    // Starts as a point light, so the spot type found below can only have come from the bytes.
    Light* read = MakeLight(kLightPoint, Vector3f(0, 0, 0), false, "read");
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->GetType(), kLightSpot);
    EXPECT_EQ(read->GetColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(read->GetIntensity(), 2.5f);
    EXPECT_EQ(read->GetRange(), 7.0f);
    EXPECT_EQ(read->GetSpotAngle(), 45.0f);
    EXPECT_EQ(read->GetCookieSize(), 3.0f);
    EXPECT_EQ(read->GetShadowType(), 2);
    EXPECT_EQ(read->GetShadowResolution(), 1);
    EXPECT_TRUE(read->GetDrawHalo());
    EXPECT_TRUE(read->GetActuallyLightmapped());
    EXPECT_EQ(read->GetRenderMode(), kLightRenderImportant);
    EXPECT_EQ(read->GetCullingMask(), 0x5u);
    EXPECT_EQ(read->GetLightmapping(), 2);
    // Writing the copy again also covers stored fields that have no expectation of their own
    // above, such as the flare and the remaining shadow settings.
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);

    // The tail: the two bools with their alignment, the flare reference (two ints),
    // render mode, culling mask and lightmapping.
    ASSERT_GE(bytes.size(), 24u);
    // The 24 bytes are 4 for the bools with their padding, 8 for the flare reference and 12 for
    // the three ints, which therefore begin at offset 12.
    const uint8_t* tail = bytes.data() + bytes.size() - 24;
    EXPECT_EQ(tail[0], 1);
    EXPECT_EQ(tail[1], 1);
    EXPECT_EQ(tail[2], 0);
    EXPECT_EQ(tail[3], 0);
    int32_t ints[3];
    // Copied out because the bytes carry no alignment guarantee for an int.
    std::memcpy(ints, tail + 12, sizeof(ints));
    EXPECT_EQ(ints[0], kLightRenderImportant);
    EXPECT_EQ(ints[1], 5);
    EXPECT_EQ(ints[2], 2);

    TypeTree root;
    TypeTreeTransfer tree(root, 0, light, static_cast<int>(sizeof(Light)));
    light->TransferTypeTree(tree);
    EXPECT_EQ(root.m_Version, 3);
    struct Row
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    // The order of the rows is the order of the stored fields, so moving a field in the transfer
    // breaks this table as well as the layout of existing data.
    const Row rows[] = {
        {"m_Type", "int", 0x800},
        {"m_Color", "ColorRGBA", 0x800},
        {"m_Intensity", "float", 0},
        {"m_Range", "float", 0x800},
        {"m_SpotAngle", "float", 0x800},
        {"m_CookieSize", "float", 0},
        {"m_Shadows", "ShadowSettings", 0},
        {"m_Cookie", "PPtr<Texture>", 0},
        {"m_DrawHalo", "bool", 0x800},
        {"m_ActuallyLightmapped", "bool", 0x800000},
        {"m_Flare", "PPtr<Flare>", 0},
        {"m_RenderMode", "int", 0},
        {"m_CullingMask", "BitField", 0},
        {"m_Lightmapping", "int", 0},
    };
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : root.m_Children)
        children.push_back(&child);
    // Two children come before the light's own fields, hence the offset of 2 in every lookup
    // below. The fatal check keeps those lookups within the list.
    ASSERT_EQ(children.size(), 2 + std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const TypeTree& child = *children[2 + i];
        EXPECT_EQ(child.m_Name, rows[i].name);
        EXPECT_EQ(child.m_Type, rows[i].type) << rows[i].name;
        // Only the two bits used in the table are compared; other flags, such as the alignment bit
        // tested further down, are masked out.
        EXPECT_EQ(child.m_MetaFlag & 0x800800u, rows[i].flags) << rows[i].name;
    }
    // Row 6 of the table is m_Shadows, the nested structure whose own first field is looked at
    // here.
    const TypeTree& shadows = *children[2 + 6];
    ASSERT_EQ(shadows.m_Children.size(), 6u);
    EXPECT_EQ(shadows.m_Children.front().m_Name, "m_Type");
    EXPECT_EQ(shadows.m_Children.front().m_MetaFlag & 0x800u, 0x800u);
    // Row 9 is the second bool. Its alignment flag accounts for the two zero bytes seen at tail[2]
    // and tail[3].
    EXPECT_NE(children[2 + 9]->m_MetaFlag & 0x4000u, 0u); // aligned after the two bools
}

TEST_F(LightTest, RegistryHoldsEnabledLightsInOrderOfEnabling)
{
    Light* a = MakeLight(kLightPoint, Vector3f(0, 0, 0), true, "a");
    Light* b = MakeLight(kLightPoint, Vector3f(0, 0, 0), true, "b");
    // Its game object is never activated here, so the light is enabled but does not register yet.
    Light* c = MakeLight(kLightPoint, Vector3f(0, 0, 0), false, "c");
    EXPECT_EQ(Registered(), (std::vector<Light*>{a, b}));
    a->SetEnabled(false);
    EXPECT_EQ(Registered(), (std::vector<Light*>{b}));
    EXPECT_FALSE(a->IsInRegistry());
    // A light that is enabled again joins at the end and does not get its old place back: b now
    // comes before a, and c follows when its object is activated.
    a->SetEnabled(true);
    c->GetGameObject().Activate();
    EXPECT_EQ(Registered(), (std::vector<Light*>{b, a, c}));
    DestroyObjectImmediate(b);
    EXPECT_EQ(Registered(), (std::vector<Light*>{a, c}));
    // Destroying the registry unlinks every light; a light destroyed later is fine.
    LightRegistry::Destroy();
    EXPECT_FALSE(a->IsInRegistry());
    EXPECT_FALSE(c->IsInRegistry());
    // Runs while there is no registry at all, so a light's destruction must cope with that.
    DestroyObjectImmediate(&a->GetGameObject());
    // Restores the state SetUp left, so that TearDown has a registry to destroy.
    LightRegistry::Create();
}

class LightCollectTest : public LightTest
{
};

TEST_F(LightCollectTest, CollectedLightsHaveTheTypeAndSeeTheLayerInRegistrationOrder)
{
    Light* a = MakeLight(kLightDirectional);
    Light* b = MakeLight(kLightPoint);
    Light* c = MakeLight(kLightDirectional);
    Light* d = MakeLight(kLightDirectional);
    // c sees every layer except 5 and d sees layer 5 alone, so each of the two layers queried
    // drops a different one. The default masks of a and b include both layers.
    c->SetCullingMask(~(1u << 5));
    d->SetCullingMask(1u << 5);
    LightRegistry* registry = GetLightRegistryPtr();
    ASSERT_NE(registry, nullptr);
    // Copies the result into a std::vector, which can be compared with a literal list.
    const auto listed = [](const DynamicArray<Light*>& lights) {
        return std::vector<Light*>(lights.begin(), lights.end());
    };
    EXPECT_EQ(listed(registry->CollectLights(kLightDirectional, 5)), (std::vector<Light*>{a, d}));
    EXPECT_EQ(listed(registry->CollectLights(kLightDirectional, 0)), (std::vector<Light*>{a, c}));
    EXPECT_EQ(listed(registry->CollectLights(kLightPoint, 5)), (std::vector<Light*>{b}));
    EXPECT_TRUE(registry->CollectLights(kLightSpot, 5).Empty());
}

// The collected list is renderer memory.
class LightCollectLabelTest : public LightCollectTest
{
};

TEST_F(LightCollectLabelTest, CollectedLightsAreKeptUnderTheRendererLabel)
{
    Light* light = MakeLight(kLightDirectional);
    const DynamicArray<Light*> lights = GetLightRegistryPtr()->CollectLights(kLightDirectional, 0);
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(lights.Size(), 1u);
    EXPECT_EQ(lights[0], light);
    EXPECT_EQ(lights.GetLabel(), kMemRenderer);
    // An empty result must carry the label too, since it belongs to the list and not to its
    // elements.
    EXPECT_EQ(GetLightRegistryPtr()->CollectLights(kLightSpot, 0).GetLabel(), kMemRenderer);
}

TEST_F(LightTest, CachedPositionFollowsTheTransformOnlyWhileEnabled)
{
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    EXPECT_EQ(light->GetWorldPosition(), Vector3f(1, 2, 3));
    Transform* transform = light->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(4, 5, 6));
    // No update call comes between moving the transform and reading the light: the change reaches
    // an enabled light by itself.
    EXPECT_EQ(light->GetWorldPosition(), Vector3f(4, 5, 6));
    EXPECT_NEAR(light->GetWorldToLightMatrix().MultiplyPoint3(Vector3f(4, 5, 6)).x, 0.0f, 1e-6f);

    light->SetEnabled(false);
    transform->SetPosition(Vector3f(7, 8, 9));
    // The position is a cached copy. While the light is disabled it keeps the last value it had,
    // and enabling it fetches the current one.
    EXPECT_EQ(light->GetWorldPosition(), Vector3f(4, 5, 6));
    light->SetEnabled(true);
    EXPECT_EQ(light->GetWorldPosition(), Vector3f(7, 8, 9));
}

struct EffectLog
{
    // Handles start at 1 because a light uses 0 for having no halo.
    int nextHalo = 1;
    std::vector<std::string> calls;
};
// Static storage lets the hooks below reach the log without capturing anything.
EffectLog& Effects()
{
    static EffectLog log;
    return log;
}

TEST_F(LightTest, HaloAndFlareEntriesExistOnlyWhileTheLightIsEnabled)
{
    // The log outlives a single test, so it is reset before use; the handle numbers expected below
    // depend on it.
    Effects() = EffectLog{};
    LightEffectHooks hooks;
    hooks.addHalo = [] { return Effects().nextHalo++; };
    hooks.updateHalo = [](int handle, const Vector3f&, ColorRGBA32 color, float size, uint32_t) {
        Effects().calls.push_back("halo " + std::to_string(handle) + " " + std::to_string(color.r) + " " +
                                  std::to_string(static_cast<int>(size)));
    };
    hooks.deleteHalo = [](int handle) { Effects().calls.push_back("delete halo " + std::to_string(handle)); };
    // Flares count differently from halos: -1 means none, so 0 is a valid handle.
    hooks.addFlare = [] { return 0; };
    hooks.updateFlare = [](int index, InstanceID, const Vector3f&, bool directional, float, const ColorRGBAf&, float,
                           uint32_t, uint32_t ignored) {
        Effects().calls.push_back("flare " + std::to_string(index) + " " + std::to_string(directional) + " " +
                                  std::to_string(ignored));
    };
    hooks.deleteFlare = [](int index) { Effects().calls.push_back("delete flare " + std::to_string(index)); };
    // Only the ID 77 passes as a flare, the one assigned to the light below.
    hooks.isFlare = [](InstanceID id) { return id == 77; };
    SetLightEffectHooks(&hooks);
    LightSettingsHooks settings;
    settings.haloStrength = [] { return 0.5f; };
    SetLightSettingsHooks(&settings);

    Light* light = MakeLight(kLightDirectional);
    light->SetRange(10);
    light->SetDrawHalo(true);
    light->SetFlareID(77);
    EXPECT_EQ(light->GetHaloHandle(), 1);
    EXPECT_EQ(light->GetFlareHandle(), 0);
    // The setters above have already logged updates, and only the calls made by disabling matter
    // next.
    Effects().calls.clear();
    light->SetEnabled(false);
    // The halo goes first and the flare second; the comparison fixes this order.
    EXPECT_EQ(Effects().calls, (std::vector<std::string>{"delete halo 1", "delete flare 0"}));
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    Effects().calls.clear();
    // Enabling asks the hooks for new entries, so the halo comes back with handle 2 while the
    // flare hook hands out 0 again.
    light->SetEnabled(true);
    // White × (0.5 × 1 × 1) → 128; size 0.5 × 10; the flare of a directional light
    // carries the flag and ignores layers 1 and 2.
    EXPECT_EQ(Effects().calls, (std::vector<std::string>{"halo 2 128 5", "flare 0 1 6"}));
}

TEST_F(LightTest, VertexLightRecordDescribesTheLight)
{
    Light* light = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    light->SetRange(5);
    light->SetSpotAngle(40);
    GfxVertexLight record;
    light->FillVertexLightRecord(record);
    EXPECT_EQ(record.position[3], 1.0f);
    EXPECT_EQ(record.position[0], 1.0f);
    // The default transform looks along +z, and that is the direction stored for the cone.
    EXPECT_EQ(record.spotDirection[2], 1.0f);
    EXPECT_EQ(record.spotDirection[3], 0.0f);
    // The range of 5 was chosen because its quadratic attenuation is exactly 1.
    EXPECT_FLOAT_EQ(record.quadAtten, 1.0f);
    EXPECT_EQ(record.spotAngle, 40.0f);

    light->SetType(kLightDirectional);
    light->FillVertexLightRecord(record);
    // For a directional light this holds the direction it shines in, +z here. The shader parameter
    // in the forward passes has the opposite sign, pointing to the light, so the two must not be
    // exchanged.
    EXPECT_EQ(record.position[2], 1.0f);
    EXPECT_EQ(record.position[3], 0.0f);
    EXPECT_EQ(record.spotDirection[0], 1.0f);
    // Without attenuation the light is equally strong at any distance, and a spot angle of -1
    // marks a record that has no cone.
    EXPECT_EQ(record.quadAtten, 0.0f);
    EXPECT_EQ(record.spotAngle, -1.0f);

    objects_test::LogCapture log;
    light->SetType(9);
    // A marker value: for an unknown type the record receives the type number and the log one
    // message, but the attenuation already in the record is not overwritten.
    record.quadAtten = 123.0f;
    light->FillVertexLightRecord(record);
    EXPECT_EQ(record.type, 9);
    EXPECT_EQ(record.quadAtten, 123.0f);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Unsupported light type");
}
} // namespace

namespace
{
class LightCookieTest : public light_test::LightFixture
{
protected:
    template <class T>
    T* MakeTexture(int width, int height)
    {
        auto* texture = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        // Textures are put in front of the entries already in m_Objects, while MakeLight appends
        // its game objects at the end.
        m_Objects.insert(m_Objects.begin(), texture->GetInstanceID());
        // A cubemap is made with six images, any other texture with one.
        texture->InitTexture(width, height, 4, 0, T::kClassID == Cubemap::kClassID ? 6 : 1);
        return texture;
    }
};

TEST_F(LightCookieTest, CookiesOfTheWrongKindOrShapeAreCleared)
{
    Texture2D* square = MakeTexture<Texture2D>(8, 8);
    Texture2D* wide = MakeTexture<Texture2D>(8, 4);
    Cubemap* cube = MakeTexture<Cubemap>(8, 8);
    const struct
    {
        int type;
        Texture* cookie;
        bool kept;
        // Only the spot light with the 8 × 4 texture logs an error. A cookie of the wrong kind,
        // such as a flat texture on a point light, is cleared silently.
        bool error;
    } cases[] = {
        {kLightPoint, cube, true, false},      {kLightPoint, square, false, false},
        {kLightDirectional, square, true, false}, {kLightDirectional, cube, false, false},
        {kLightSpot, square, true, false},     {kLightSpot, wide, false, true},
        {kLightSpot, cube, false, false},
    };
    Light* light = MakeLight(kLightSpot);
    for (const auto& c : cases)
    {
        light->SetType(c.type);
        light->SetCookie(c.cookie);
        // Capturing begins after the cookie is set, so only messages from CheckConsistency are
        // counted. The setter itself accepts a cookie that does not fit.
        objects_test::LogCapture log;
        light->CheckConsistency();
        EXPECT_EQ(light->GetCookieID() != 0, c.kept) << c.type;
        ASSERT_EQ(log.Messages().size(), c.error ? 1u : 0u) << c.type;
        if (c.error)
        {
            EXPECT_EQ(log.Messages()[0].text, "Spotlight cookies must be square (width and height must be equal)");
            EXPECT_EQ(log.Messages()[0].context, light);
        }
    }

    // With a cookie the kinds and texture modes change.
    light->SetType(kLightDirectional);
    light->SetCookie(square);
    // The kind changes with SetCookie alone; no consistency check has to run first.
    EXPECT_EQ(light->GetLightKind(), kLightKindDirectionalCookie);
    EXPECT_EQ(light->GetLightTextureMode(), kLightTextureDirectionalCookie);
    EXPECT_EQ(light->GetLightTexture(), square->GetInstanceID());
    light->SetType(kLightPoint);
    light->SetCookie(cube);
    EXPECT_EQ(light->GetLightKind(), kLightKindPointCookie);

    // Directional cookie matrix: scale by 1 / cookie size, then move by half.
    light->SetType(kLightDirectional);
    light->SetCookie(square);
    light->SetCookieSize(4);
    // Needs no starting value, because with a cookie the directional case writes the matrix,
    // unlike the case without one.
    Matrix4x4f output;
    light->ComputeLightMatrix(Matrix4x4f::Identity(), output);
    // With a size of 4, x becomes 2 / 4 + 0.5 = 1 and y becomes -2 / 4 + 0.5 = 0, so the cookie is
    // centred on the light's axis. The depth of 7 is flattened to 0, as the lookup has only two
    // coordinates.
    const Vector3f p = output.MultiplyPoint3(Vector3f(2, -2, 7));
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}
} // namespace
