// Property sheets and texture environments: where located lookups find their values,
// the texture companions, arrays, copies, and the tags and queues of shaders.
#include "runtime/shaders/PropertySheet.h"

#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/shaders/tests/ShaderTestSupport.h"

#include <climits>
#include <cstring>
#include <memory>

using namespace ShaderLang;
using shaders_test::SheetPtr;

namespace
{
class PropertySheetTest : public shaders_test::ShaderLangTest
{
};
} // namespace

TEST_F(PropertySheetTest, LookupsReportWhereTheValueCameFrom)
{
    SheetPtr sheet(new PropertySheet());
    sheet->SetFloat(Name("_Own"), 1.5f);
    GlobalProperties()->SetFloat(Name("_Shared"), 2.5f);
    GlobalProperties()->SetFloat(Name("_Own"), 9.0f); // the sheet's own value wins
    int lightIndex = -1;
    ASSERT_TRUE(FindBuiltinVector("_LightColor0", lightIndex) || FindBuiltinVector("vanta_LightColor0", lightIndex));
    device.GetBuiltinParamValues().SetVector(lightIndex, 7, 8, 9, 10);
    const char* builtinName = FindBuiltinVector("_LightColor0", lightIndex) ? "_LightColor0" : "vanta_LightColor0";

    struct Case
    {
        FastPropertyName name;
        int source;
        float value;
    } cases[] = {
        {Name("_Own"), kPropertyFromSheet, 1.5f},
        {Name("_Shared"), kPropertyFromGlobalSheet, 2.5f},
        {Name(builtinName), kPropertyBuiltin, 7.0f}, // a float reads the first component
        {FastPropertyName::FromIndex(-1), kPropertyInvalidName, 0.0f},
        {Name("_Nowhere"), kPropertyMissing, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        int source = -1;
        EXPECT_EQ(*GetFloatLocation(sheet.get(), c.name, source), c.value);
        EXPECT_EQ(source, c.source);
    }
    int source = -1;
    EXPECT_EQ(GetVectorLocation(sheet.get(), Name(builtinName), source)->w, 10.0f);
    EXPECT_EQ(source, kPropertyBuiltin);
    // Without a sheet only the global sheet and the built-ins answer.
    EXPECT_EQ(*GetFloatLocation(nullptr, Name("_Own"), source), 9.0f);
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
}

TEST_F(PropertySheetTest, ArraysAcceptRequestsTheyCanServe)
{
    SheetPtr sheet(new PropertySheet());
    const float four[4] = {1, 2, 3, 4};
    sheet->SetArray(Name("_Arr"), 4, four);
    const float sixteen[16] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    GlobalProperties()->SetArray(Name("_Arr"), 16, sixteen);

    int usable = 0, source = -1;
    // More than 16 accepts any stored array, with its own count.
    const float* found = GetArrayLocation(sheet.get(), Name("_Arr"), 20, usable, source);
    EXPECT_EQ(source, kPropertyFromSheet);
    EXPECT_EQ(usable, 4);
    EXPECT_EQ(found[3], 4.0f);
    // 8 is more than the sheet holds: the global sheet's 16 serve.
    found = GetArrayLocation(sheet.get(), Name("_Arr"), 8, usable, source);
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
    EXPECT_EQ(usable, 8);
    // Missing: the identity matrix.
    found = GetArrayLocation(sheet.get(), Name("_None"), 16, usable, source);
    EXPECT_EQ(source, kPropertyMissing);
    EXPECT_EQ(usable, 16);
    EXPECT_EQ(found[0], 1.0f);
    EXPECT_EQ(found[1], 0.0f);
    EXPECT_EQ(found[15], 1.0f);

    // 16, then 4 in place, then 16 again at the end: the store never compacts.
    SheetPtr store(new PropertySheet());
    store->SetArray(Name("_M"), 16, sixteen);
    store->SetArray(Name("_M"), 4, four);
    EXPECT_EQ(store->GetArrayStore().Size(), 16u);
    store->SetArray(Name("_M"), 16, sixteen);
    EXPECT_EQ(store->GetArrayStore().Size(), 32u);
    int count = 0;
    EXPECT_EQ(store->FindArray(Name("_M"), count), store->GetArrayStore().Data() + 16);
    EXPECT_EQ(count, 16);
}

TEST_F(PropertySheetTest, AZeroBufferIdCountsAsUnset)
{
    SheetPtr sheet(new PropertySheet());
    sheet->SetBuffer(Name("_Buf"), 0);
    int source = -1;
    EXPECT_EQ(*GetBufferLocation(sheet.get(), Name("_Buf"), source), 0);
    EXPECT_EQ(source, kPropertyMissing);
    GlobalProperties()->SetBuffer(Name("_Buf"), 12);
    EXPECT_EQ(*GetBufferLocation(sheet.get(), Name("_Buf"), source), 12);
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
}

TEST_F(PropertySheetTest, TexturesKeepCompanionsAndTheirEnvironmentsInTheTexture)
{
    SheetPtr sheet(new PropertySheet());
    sheet->SetVector(Name("_MainTex_ST"), Vector4f(9, 9, 9, 9));
    shaders_test::TestTexture* texture = MakeTexture();
    texture->SetTexel(0.125f, 0.25f);
    TexEnvState* env = sheet->SetTexture(Name("_MainTex"), nullptr);
    // No texture: texel size (1,1,1,1); the existing "_ST" is overwritten from the environment.
    EXPECT_EQ(*sheet->GetVector(Name("_MainTex_TexelSize")), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(*sheet->GetVector(Name("_MainTex_ST")), Vector4f(1, 1, 0, 0));

    sheet->SetTexture(Name("_MainTex"), texture);
    EXPECT_EQ(env->GetTexture(), texture);
    EXPECT_EQ(texture->GetTexEnvCount(), 1);
    EXPECT_EQ(*sheet->GetVector(Name("_MainTex_TexelSize")), Vector4f(0.125f, 0.25f, 8, 4));
    sheet->SetTextureScale(Name("_MainTex"), 2, 3);
    sheet->SetTextureOffset(Name("_MainTex"), 0.5f, 0);
    EXPECT_EQ(*sheet->GetVector(Name("_MainTex_ST")), Vector4f(2, 3, 0.5f, 0));
    // The texture's UV scale reaches the environment and its "_ST" companion.
    texture->SetScaleOfUV(0.5f, 1);
    EXPECT_EQ(*sheet->GetVector(Name("_MainTex_ST")), Vector4f(1, 3, 0.5f, 0));

    // A copy has its own environments, in the texture's list, with companions in the copy.
    SheetPtr copy(new PropertySheet(*sheet));
    const TexEnvEntry* entry = copy->FindTexEnvEntry(Name("_MainTex"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->texEnv, env);
    EXPECT_EQ(entry->texEnv->owningSheet, copy.get());
    EXPECT_EQ(texture->GetTexEnvCount(), 2);
    EXPECT_EQ(entry->st, &copy->GetVectors().at(Name("_MainTex_ST")).x);
    EXPECT_EQ(*reinterpret_cast<const Vector4f*>(entry->st), Vector4f(1, 3, 0.5f, 0));
    copy.reset();
    EXPECT_EQ(texture->GetTexEnvCount(), 1);
    sheet.reset();
    EXPECT_EQ(texture->GetTexEnvCount(), 0);
}

TEST_F(PropertySheetTest, CompanionsInTheBuiltInsFollowTheCurrentDevice)
{
    // A sheet outlives the device its built-in companions were found in: the next
    // device's built-ins receive them, the gone device is never written.
    int texelIndex = -1;
    ASSERT_TRUE(FindBuiltinVector("_GUIClipTexture_TexelSize", texelIndex));
    shaders_test::TestTexture* texture = MakeTexture();
    texture->SetTexel(0.125f, 0.25f);
    SheetPtr sheet(new PropertySheet());
    {
        auto first = std::make_unique<gfx_test::RecordingGfxDevice>();
        SetCurrentGfxDevice(first.get());
        sheet->SetTexture(Name("_GUIClipTexture"), texture);
        const auto& value = first->GetBuiltinParamValues().GetVector(texelIndex);
        EXPECT_EQ(Vector4f(value.x, value.y, value.z, value.w), Vector4f(0.125f, 0.25f, 8, 4));
        SetCurrentGfxDevice(nullptr);
    }
    // No device: the sheet keeps the value itself.
    sheet->SetTexture(Name("_GUIClipTexture"), texture);
    EXPECT_EQ(sheet->FindTexEnvEntry(Name("_GUIClipTexture"))->texelSize,
              &sheet->GetVectors().at(Name("_GUIClipTexture_TexelSize")).x);
    SetCurrentGfxDevice(&device);
    sheet->SetTexture(Name("_GUIClipTexture"), texture);
    const auto& value = device.GetBuiltinParamValues().GetVector(texelIndex);
    EXPECT_EQ(Vector4f(value.x, value.y, value.z, value.w), Vector4f(0.125f, 0.25f, 8, 4));
    EXPECT_EQ(sheet->FindTexEnvEntry(Name("_GUIClipTexture"))->texelSize,
              &device.GetBuiltinParamValues().GetWritableVector(texelIndex).x);
}

TEST_F(PropertySheetTest, ADimensionMismatchIsLoggedByTheEnvironmentThenTheSheet)
{
    SheetPtr sheet(new PropertySheet());
    TexEnvDefault declared;
    declared.dimension = kTexDim2D;
    TexEnvEntry& entry = sheet->GetOrCreateTexEnv(Name("_Env"));
    entry.texEnv->declaredDimension = kTexDim2D;
    shaders_test::TestTexture* cube = MakeTexture(kTexDimCube);
    sheet->SetTexture(Name("_Env"), cube);
    EXPECT_EQ(log.Texts(kLogError),
              (std::vector<std::string>{
                  "Error assigning cubemap texture to 2D texture property: Dimensions must match",
                  "Error assigning cubemap texture to 2D texture property '_Env': Dimensions must match"}));
    EXPECT_EQ(entry.texEnv->GetTexture(), cube); // the assignment stands
    // A property of any dimension takes it silently.
    log.Clear();
    sheet->SetTexture(Name("_Any"), cube);
    EXPECT_TRUE(log.Texts(kLogError).empty());
}

TEST_F(PropertySheetTest, TextureLookupTakesTheDefaultTextureFromTheGlobalSheet)
{
    // ("white" itself names a built-in texture of the device.)
    shaders_test::TestTexture* white = MakeTexture();
    GlobalProperties()->SetTexture(Name("_PlainWhite"), white);
    SheetPtr sheet(new PropertySheet());
    TexEnvDefault textureDefault;
    textureDefault.dimension = kTexDim2D;
    textureDefault.defaultTextureName = "_PlainWhite";
    TexEnvEntry& entry = sheet->GetOrCreateTexEnv(Name("_MainTex"));
    delete entry.texEnv;
    entry.texEnv = new TexEnvState(textureDefault);
    entry.texEnv->owningSheet = sheet.get();
    sheet->SetTexture(Name("_MainTex"), nullptr);
    // The unbound environment uses white's id, and the lookup gives the global environment.
    EXPECT_EQ(entry.texEnv->usedTextureID, white->GetTextureID());
    int source = -1;
    EXPECT_EQ(GetTexEnvLocation(sheet.get(), Name("_MainTex"), kTexDim2D, source),
              GlobalProperties()->FindTexEnv(Name("_PlainWhite")));
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
    // Not there at all: the default environment of the dimension asked.
    TexEnvState* fallback = GetTexEnvLocation(sheet.get(), Name("_Missing"), kTexDimCube, source);
    EXPECT_EQ(source, kPropertyMissing);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->boundDimension, kTexDimCube);
    EXPECT_EQ(fallback->declaredDimension, kTexDimCube);
    EXPECT_EQ(fallback->textureID, 0);
    EXPECT_EQ(GetGlobalMaximumLOD(), INT_MAX);
}

TEST_F(PropertySheetTest, TextureBindingsCarryScaleOffsetAndUVScale)
{
    TexEnvState env(kTexDim2D, kTexDim2D);
    // Near-identity scale keeps the identity flag; a real scale clears it for good.
    env.SetScale(1.0000001f, 1);
    EXPECT_TRUE(env.identity);
    env.SetScale(2, 1);
    EXPECT_FALSE(env.identity);
    env.SetScale(1, 1);
    EXPECT_FALSE(env.identity);

    TexEnvState placed(kTexDim2D, kTexDim2D);
    float st[4] = {};
    placed.stTarget = st;
    placed.SetScale(2, 2);
    placed.SetOffset(0.1f, 0);
    placed.SetUVScale(0.5f, 1);
    EXPECT_EQ(st[0], 1.0f);
    EXPECT_EQ(st[1], 2.0f);
    EXPECT_EQ(st[2], 0.1f);
    EXPECT_EQ(st[3], 0.0f);

    placed.usedTextureID = 5;
    TextureBinding binding;
    placed.PrepareTextureBinding(3, -1, nullptr, binding);
    EXPECT_EQ(binding.textureID, 5);
    EXPECT_EQ(binding.unit, 3);
    EXPECT_FALSE(binding.IsIdentityMatrix());
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);
    EXPECT_EQ(binding.matrix[0], 1.0f);   // scale 2 x UV scale 0.5
    EXPECT_EQ(binding.matrix[12], 0.05f); // offset 0.1 x 0.5
    EXPECT_EQ(binding.matrix[5], 2.0f);

    // No texture at all: the default texture of the declared dimension, dimension 2.
    TexEnvState empty(kTexDimUnknown, kTexDimAny);
    empty.PrepareTextureBinding(0, -1, nullptr, binding);
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);
    EXPECT_TRUE(binding.IsIdentityMatrix());

    // A matrix property replaces the environment's matrix.
    SheetPtr sheet(new PropertySheet());
    float m[16] = {};
    m[0] = 3;
    sheet->SetArray(Name("_TexM"), 16, m);
    env.PrepareTextureBinding(0, Name("_TexM").index, sheet.get(), binding);
    EXPECT_EQ(binding.matrix[0], 3.0f);
    EXPECT_FALSE(binding.IsIdentityMatrix());

    GetGraphicsCaps().hasVolumeTextures = false;
    EXPECT_FALSE(IsTexEnvDimensionSupported(kTexDim3D));
    EXPECT_TRUE(IsTexEnvDimensionSupported(kTexDimCube));
}

TEST_F(PropertySheetTest, TagsAreInternedIgnoringCaseInFirstRegistrationOrder)
{
    const int queue = RegisterTag("Queue");
    const int transparent = RegisterTag("Transparent");
    EXPECT_EQ(queue, 0);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(RegisterTag("QUEUE"), queue);
    EXPECT_EQ(TagText(queue), "Queue");
    EXPECT_EQ(TagText(99), "<unknown tag>");
    CleanupTagRegistry();
    EXPECT_EQ(RegisterTag("transparent"), 0);

    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {
        {"Transparent+1", true, 3001}, {"geometry-1", true, 1999}, {"Overlay", true, 4000},
        {"AlphaTest +5", true, 2455},  {"Background", true, 1000}, {"TransparentX", false, 0},
        {"Opaque", false, 0},          {"Transparent+", false, 0},
    };
    for (const Case& c : cases)
    {
        int parsed = 0;
        EXPECT_EQ(ParseQueueName(c.text, parsed), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(parsed, c.queue) << c.text;
        }
    }
}

TEST_F(PropertySheetTest, DevicesPrepareFixedFunctionStagesThroughTheSheet)
{
    SheetPtr sheet(new PropertySheet());
    shaders_test::TestTexture* texture = MakeTexture();
    sheet->SetTexture(Name("_Stage"), texture);
    sheet->SetVector(Name("_Tint"), Vector4f(0.5f, 0.25f, 1, 1));
    TextureStage stage;
    stage.texture = Name("_Stage");
    stage.constantColorName = Name("_Tint");
    TextureBinding binding;
    float color[4] = {};
    ASSERT_TRUE(PrepareTextureStage(stage, 2, sheet.get(), binding, color));
    EXPECT_EQ(binding.textureID, texture->GetTextureID());
    EXPECT_EQ(binding.unit, 2);
    EXPECT_EQ(color[1], 0.25f);
    // A literal constant colour when no property is named.
    stage.constantColorName = FastPropertyName();
    stage.constantColor[0] = 0.75f;
    PrepareTextureStage(stage, 0, sheet.get(), binding, color);
    EXPECT_EQ(color[0], 0.75f);
}

// Fixed-function stages whose constant colour reads single components from properties.
class TextureStageComponentTest : public PropertySheetTest
{
};

TEST_F(TextureStageComponentTest, ComponentsNamingFloatPropertiesReadThemAndTheOthersStayLiterals)
{
    SheetPtr sheet(new PropertySheet());
    sheet->SetFloat(Name("_Red"), 0.125f);
    sheet->SetFloat(Name("_Alpha"), 0.625f);
    TextureStage stage;
    stage.texture = Name("_Stage");
    stage.constantColor[0] = 0.75f;
    stage.constantColor[1] = 0.5f;
    stage.constantColorComponents[0] = Name("_Red");
    stage.constantColorComponents[3] = Name("_Alpha");
    TextureBinding binding;
    float color[4] = {9, 9, 9, 9};
    ASSERT_TRUE(PrepareTextureStage(stage, 0, sheet.get(), binding, color));
    EXPECT_EQ(color[0], 0.125f);
    EXPECT_EQ(color[1], 0.5f);
    EXPECT_EQ(color[2], 0.0f);
    EXPECT_EQ(color[3], 0.625f);
}

class TexEnvQualificationTest : public PropertySheetTest
{
};

// An environment given no texture does not answer for itself, even of any dimension and
// while its default texture stands in for it: its default texture's own environment does.
TEST_F(TexEnvQualificationTest, OnlyAGivenTextureQualifiesAnEnvironment)
{
    shaders_test::TestTexture* white = MakeTexture();
    GlobalProperties()->SetTexture(Name("_QualifyWhite"), white);
    SheetPtr sheet(new PropertySheet());
    TexEnvDefault textureDefault;
    textureDefault.dimension = kTexDimAny;
    textureDefault.defaultTextureName = "_QualifyWhite";
    TexEnvEntry& entry = sheet->GetOrCreateTexEnv(Name("_QualifyMain"));
    delete entry.texEnv;
    entry.texEnv = new TexEnvState(textureDefault);
    entry.texEnv->owningSheet = sheet.get();
    sheet->SetTexture(Name("_QualifyMain"), nullptr);
    ASSERT_EQ(entry.texEnv->usedTextureID, white->GetTextureID());
    int source = -1;
    EXPECT_EQ(GetTexEnvLocation(sheet.get(), Name("_QualifyMain"), kTexDimAny, source),
              GlobalProperties()->FindTexEnv(Name("_QualifyWhite")));
    EXPECT_EQ(source, kPropertyFromGlobalSheet);
    // Given a texture of its own, it answers.
    shaders_test::TestTexture* own = MakeTexture();
    sheet->SetTexture(Name("_QualifyMain"), own);
    EXPECT_EQ(GetTexEnvLocation(sheet.get(), Name("_QualifyMain"), kTexDimAny, source), entry.texEnv);
    EXPECT_EQ(source, kPropertyFromSheet);
}
