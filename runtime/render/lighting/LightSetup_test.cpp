/*
 * Runs the light setup against a recording device and then reads back what it left behind:
 * built-in vectors, global keywords and the names of the device calls. The fixture assembles an
 * object's light block in a byte buffer, a header followed by light pointers, which is the layout
 * SetupForwardBaseLights reads. Several tests first put opposite values into keywords or
 * parameters, so that a setup that merely leaves them alone fails.
 */
#include "runtime/render/lighting/LightSetup.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/lighting/LightTestSupport.h"

#include <cstring>

namespace
{
using light_test::LightFixture;

BuiltinVector Vec(const GfxDevice& device, const char* name)
{
    int index = -1;
    // A fatal assertion cannot be used in a function that returns a value, so an unknown name is
    // recorded as a failure and a default vector is returned instead of reading index -1.
    EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
    return index >= 0 ? device.GetBuiltinParamValues().GetVector(index) : BuiltinVector{};
}

void ExpectVec(const BuiltinVector& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
    EXPECT_NEAR(v.w, w, 1e-5f) << what;
}

class LightSetupTest : public LightFixture
{
protected:
    void SetUp() override
    {
        LightFixture::SetUp();
        // The capabilities are global and one test changes them, so each test restores the copy
        // taken here.
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        LightFixture::TearDown();
    }

    // A block with the lights appended after it, as the choice writes it.
    const ObjectLightBlock& Block(const ObjectLightBlock& header, std::initializer_list<const VisibleLight*> lights)
    {
        // The returned block lies in m_Buffer, so a second call invalidates the first result.
        // Three lights take the header plus three pointers.
        m_Buffer.ResizeUninitialized(static_cast<uint32_t>(sizeof(ObjectLightBlock) + lights.size() * sizeof(void*)));
        std::memcpy(m_Buffer.Data(), &header, sizeof(header));
        // An empty list may have a null begin(), which memcpy must not be given even for zero
        // bytes.
        if (lights.size() != 0)
            std::memcpy(m_Buffer.Data() + sizeof(header), lights.begin(), lights.size() * sizeof(void*));
        return GetObjectLightBlock(m_Buffer, 0);
    }

    static ObjectLightBlock EmptyHeader()
    {
        ObjectLightBlock header{};
        // A blend of 1 means no fading. Left at zero, lastVertexLightBlend would turn the last
        // vertex light black.
        header.lastPixelLightBlend = header.lastVertexLightBlend = 1.0f;
        return header;
    }

    gfx_test::RecordingGfxDevice m_Device;
    DynamicArray<uint8_t> m_Buffer;
    GraphicsCaps m_SavedCaps;
};

TEST_F(LightSetupTest, AmbientOnlyBlockSetsHarmonicsAndSwitchesLightsOff)
{
    // The Light methods take no device argument, so the recording device is made the current one
    // for those tests that reach them.
    gfx_test::ScopedCurrentDevice current(&m_Device);
    // The keyword is switched on and the light colour set to white beforehand, which makes the
    // clearing visible.
    g_GlobalShaderKeywords.Enable(kKeywordVertexLightOn);
    int colorIndex = -1;
    ASSERT_TRUE(FindBuiltinVector("_LightColor0", colorIndex));
    m_Device.GetBuiltinParamValues().SetVector(colorIndex, 1, 1, 1, 1);

    ObjectLightBlock header = EmptyHeader();
    const ColorRGBAf ambient(0.2f, 0.4f, 0.6f, 1.0f);
    // 3.5449077 is 2√π, the inverse of the factor for the constant term, so a coefficient of 0.2 ×
    // 3.5449077 comes back as 0.2 in w.
    header.sh[0] = ambient.r * 3.5449077f;
    header.sh[1] = ambient.g * 3.5449077f;
    header.sh[2] = ambient.b * 3.5449077f;
    SetupForwardBaseLights(m_Device, Block(header, {}));

    ExpectVec(Vec(m_Device, "vanta_SHAr"), 0, 0, 0, ambient.r, "SHAr");
    ExpectVec(Vec(m_Device, "vanta_SHAg"), 0, 0, 0, ambient.g, "SHAg");
    ExpectVec(Vec(m_Device, "vanta_SHAb"), 0, 0, 0, ambient.b, "SHAb");
    for (const char* name : {"vanta_SHBr", "vanta_SHBg", "vanta_SHBb"})
        ExpectVec(Vec(m_Device, name), 0, 0, 0, 0, name);
    // The w of this vector is a fixed 1 and does not depend on the coefficients.
    ExpectVec(Vec(m_Device, "vanta_SHC"), 0, 0, 0, 1, "SHC");
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(kKeywordVertexLightOn));
    ExpectVec(Vec(m_Device, "_LightColor0"), 0, 0, 0, 0, "_LightColor0");
}

TEST_F(LightSetupTest, VertexLightFactorsUseTheBlends)
{
    gfx_test::ScopedCurrentDevice current(&m_Device);
    // Takes entry 0 of the list as the pixel light. Its position of 9 would show up in the vectors
    // if the vertex lights were read from the start of the list.
    Light* pixel = MakeLight(kLightPoint, Vector3f(9, 9, 9));
    Light* repeated = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    repeated->SetIntensity(2.0f);
    repeated->SetRange(5.0f);
    Light* last = MakeLight(kLightPoint, Vector3f(4, 5, 6));
    last->SetColor(ColorRGBAf(1, 0.5f, 0, 1));
    VisibleLight records[3];
    records[0].light = pixel;
    records[1].light = repeated;
    records[2].light = last;

    ObjectLightBlock header = EmptyHeader();
    header.pixelLightCount = 1;
    header.vertexLightCount = 2;
    header.lastPixelLightBlend = 0.25f;
    header.lastVertexLightBlend = 0.5f;
    SetupForwardBaseLights(m_Device, Block(header, {&records[0], &records[1], &records[2]}));

    // The repeated pixel light: 2 × intensity × (1 − 0.25), the last-vertex blend not
    // applied to it; the last vertex light: 2 × 1 × 0.5.
    ExpectVec(Vec(m_Device, "vanta_LightColor0"), 3, 3, 3, 3, "first");
    // The factor of 1 scales the colour (1, 0.5, 0, 1) channel by channel, alpha included.
    ExpectVec(Vec(m_Device, "vanta_LightColor1"), 1, 0.5f, 0, 1, "second");
    ExpectVec(Vec(m_Device, "vanta_LightColor2"), 0, 0, 0, 0, "empty slot");
    ExpectVec(Vec(m_Device, "vanta_4LightPosX0"), 1, 4, 0, 0, "x");
    ExpectVec(Vec(m_Device, "vanta_4LightPosY0"), 2, 5, 0, 0, "y");
    ExpectVec(Vec(m_Device, "vanta_4LightPosZ0"), 3, 6, 0, 0, "z");
    // A range of 5 gives an attenuation of 1. The second light keeps its default range and gets
    // 0.25; the two empty slots hold the filler value 1.
    ExpectVec(Vec(m_Device, "vanta_4LightAtten0"), 1, 0.25f, 1, 1, "attenuation");
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordVertexLightOn));
}

TEST_F(LightSetupTest, MainLightSetsDirectionKeywordAndColour)
{
    gfx_test::ScopedCurrentDevice current(&m_Device);
    Light* sun = MakeLight(kLightDirectional);
    sun->SetIntensity(0.5f);
    VisibleLight record;
    record.light = sun;
    // Starts with the point keyword on, since choosing the directional one must also switch this
    // off.
    g_GlobalShaderKeywords.Enable(kKeywordPoint);
    ObjectLightBlock header = EmptyHeader();
    header.mainLight = &record;
    SetupForwardBaseLights(m_Device, Block(header, {}));
    // The default transform looks along +z: the light comes from -z.
    ExpectVec(Vec(m_Device, "_WorldSpaceLightPos0"), 0, 0, -1, 0, "direction");
    ExpectVec(Vec(m_Device, "_LightColor0"), 0.5f, 0.5f, 0.5f, 0.5f, "colour");
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordDirectional));
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(kKeywordPoint));

    Light* point = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    // Uses the same device after the main light, so position, colour and keyword all have to
    // replace the directional values. The colour of 0.5 now comes from the factor and no longer
    // from the intensity.
    SetupForwardAddLight(m_Device, *point, 0.5f);
    ExpectVec(Vec(m_Device, "_WorldSpaceLightPos0"), 1, 2, 3, 1, "position");
    ExpectVec(Vec(m_Device, "_LightColor0"), 0.5f, 0.5f, 0.5f, 0.5f, "added colour");
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordPoint));
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(kKeywordDirectional));
}

TEST_F(LightSetupTest, VertexLitLightsFillTheDeviceSlotsAndSwitchOffTheRest)
{
    gfx_test::ScopedCurrentDevice current(&m_Device);
    // Fixes the limit at 4 so that the result does not depend on the machine; two of the six
    // lights are then left out.
    GetGraphicsCaps().maxVertexLights = 4;
    VisibleLight records[6];
    const VisibleLight* pointers[6];
    for (int i = 0; i < 6; ++i)
    {
        records[i].light = MakeLight(kLightPoint, Vector3f(static_cast<float>(i), 0, 0));
        records[i].fade = 0.5f;
        pointers[i] = &records[i];
    }
    // Drops whatever was recorded while the lights were made, because the whole list is compared
    // below.
    m_Device.calls.clear();
    SetVertexLights(m_Device, 6, pointers);
    EXPECT_EQ(m_Device.calls,
              (std::vector<std::string>{"SetLight", "SetLight", "SetLight", "SetLight", "DisableLights"}));
    // The fade scales the colour of each slot.
    ExpectVec(Vec(m_Device, "vanta_LightColor3"), 0.5f, 0.5f, 0.5f, 1.0f, "slot 3");
    // Filling a slot also leaves the light's own vertex light cache valid.
    EXPECT_TRUE(records[0].light->IsVertexLightCacheValid());
}
} // namespace

class LightScissorTest : public LightSetupTest
{
};

TEST_F(LightScissorTest, ScissorIsSetToTheRectangleWhenEnabledAndSwitchedOffOtherwise)
{
    // No current device is needed here: SetScissorEnabled talks only to the device it is given.
    m_Device.calls.clear();
    SetScissorEnabled(true, RectInt{1, 2, 30, 40}, m_Device);
    SetScissorEnabled(false, RectInt{1, 2, 30, 40}, m_Device);
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"SetScissorRect", "DisableScissor"}));
}
