// Materials loaded from files: render queues, saved properties and their write order,
// colour space, pass set-up and the process-wide keywords, reloading shaders.
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/TagRegistry.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace materials_test;

namespace
{
// Covers what the sheet treats differently: two colours, one plain vector, a texture, and two
// floats that the pass reads for its alpha test and cull mode. The defaults 0.5 and 2 show up
// wherever a file saves no value for "_Ref" or "_Cull".
const char kColorShader[] = R"(Shader "Test/Color" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _Emission ("Emission", Color) = (0, 0, 0, 0)
        _Offset4 ("Offset", Vector) = (0.5, 0.5, 0.5, 0.5)
        _MainTex ("Base", 2D) = "white" {}
        _Ref ("Ref", Range(0, 1)) = 0.5
        _Cull ("Cull", Float) = 2
    }
    SubShader { Pass { AlphaTest Greater [_Ref] Cull [_Cull] } }
})";

// It declares no properties; the tag alone sets it apart, and "Transparent" stands for queue 3000.
const char kQueueShader[] = R"(Shader "Test/Queue" { SubShader { Tags { "Queue" = "Transparent" } Pass { } } })";

float SheetChannel(Vanta::Material& material, const char* name, int channel)
{
    const Vector4f* value = material.GetProperties()->GetVector(FastPropertyName(name));
    // Channels 0 to 3 are x, y, z and w, reached by stepping from x, so a larger index would read
    // past the vector. A missing name gives -1, a value no test expects, so the comparison fails
    // instead of crashing.
    return value ? (&value->x)[channel] : -1.0f;
}

// The saved names of one map of a written material, in written order.
std::vector<std::string> WrittenNames(const std::vector<uint8_t>& bytes, size_t& offset, size_t valueBytes)
{
    // Copied byte by byte into the integer because the position in the buffer may not be aligned
    // for a direct read. The lambda checks no bounds; the loop does that before it calls.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::vector<std::string> names;
    const uint32_t count = u32(offset);
    offset += 4;
    // The count comes from the data, so the loop also stops when too few bytes are left for
    // another length. A name running past the end stops it as well, and the shorter list then
    // fails the comparison.
    for (uint32_t i = 0; i < count && offset + 4 <= bytes.size(); ++i)
    {
        const uint32_t length = u32(offset);
        if (offset + 4 + length > bytes.size())
            break;
        names.emplace_back(reinterpret_cast<const char*>(bytes.data() + offset + 4), length);
        // Steps over the length, the name padded to a multiple of four, and the value. "_Cull"
        // with a float takes 4 + 8 + 4 = 16 bytes. After the last entry the offset stands on the
        // count of the next map, so calls for successive maps can follow each other.
        offset += 4 + (length + 3) / 4 * 4 + valueBytes;
    }
    return names;
}
} // namespace

TEST_F(MaterialsTest, RenderQueuesComeFromTheMaterialOrItsShader)
{
    StartShaderSystem();
    struct Case
    {
        int32_t custom;
        int64_t shader; // path id: 1 plain, 2 with a queue tag, 0 none
        int expected;
    };
    // In turn: a custom queue wins; without one, an untagged shader gives 2000 and the tagged one
    // 3000; 2450 wins even over the tag; with no shader at all the result is 2000.
    const Case cases[] = {{3000, 1, 3000}, {-1, 1, 2000}, {-1, 2, 3000}, {2450, 2, 2450}, {-1, 0, 2000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.custom);
        MaterialData data;
        data.shader = c.shader;
        data.queue = c.custom;
        Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kColorShader)},
                                      {Shader::kClassID, ShaderBytes(kQueueShader)},
                                      {Vanta::Material::kClassID, MaterialBytes(data)}});
        // The two shaders take path ids 1 and 2, so the material is the third object, index 2.
        auto* material = loaded.Get<Vanta::Material>(2);
        EXPECT_EQ(material->GetRenderQueue(), c.expected);
        // One pass is expected without a shader too, because the error shader then stands behind
        // the material.
        EXPECT_EQ(material->GetPassCount(), 1);
    }
}

// Adds nothing to the fixture; it gives the tag and size tests a suite of their own.
class MaterialTagTest : public MaterialsTest
{
};

TEST_F(MaterialTagTest, TagsComeFromTheShaderElseTheDefault)
{
    StartShaderSystem();
    MaterialData tagged;
    tagged.shader = 2;
    MaterialData none;
    none.shader = 0;
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kColorShader)},
                                  {Shader::kClassID, ShaderBytes(kQueueShader)},
                                  {Vanta::Material::kClassID, MaterialBytes(tagged)},
                                  {Vanta::Material::kClassID, MaterialBytes(none)}});
    auto* material = loaded.Get<Vanta::Material>(2);
    EXPECT_EQ(material->GetTag("Queue", false, "x"), "Transparent");
    EXPECT_EQ(material->GetTag("queue", true, "x"), "Transparent"); // names ignore case
    // This name is used nowhere else in the tests. That matters for the next check, which shows
    // that asking for a tag enters its name in the registry even when the shader has no such tag.
    EXPECT_EQ(material->GetTag("MaterialTagTestName", false, "none"), "none");
    EXPECT_NE(ShaderLang::FindTag("MaterialTagTestName"), -1); // the name was entered
    auto* bare = loaded.Get<Vanta::Material>(3);
    EXPECT_EQ(bare->GetTag("Queue", false, "fallback"), "fallback");
    // Without a shader of its own nothing is asked, so the name is not entered.
    EXPECT_EQ(bare->GetTag("MaterialTagTestBareName", false, "fallback"), "fallback");
    EXPECT_EQ(ShaderLang::FindTag("MaterialTagTestBareName"), -1);
    // The shadow passes of the material's own shader: none in this shader.
    EXPECT_EQ(material->SetShadowCasterPass(0), nullptr);
    EXPECT_EQ(material->SetShadowCollectorPass(0), nullptr);
}

TEST_F(MaterialTagTest, TheDataSizeCountsTheWorkingSheetWhileOneIsBuilt)
{
    StartShaderSystem();
    Vanta::Material* material = Track(Vanta::Material::CreateMaterialObject(4));
    // Drops any sheet the new material already has, so the measurement starts at zero.
    material->ReleasePropertySheet();
    EXPECT_EQ(material->GetDataSize(), 0);
    material->SetShader(MakeShader(kColorShader));
    // Asking for the properties builds the sheet, which is why its size can be read on the next
    // line.
    ASSERT_NE(material->GetProperties(), nullptr);
    const size_t sheet = material->GetPropertiesIfBuilt()->GetMemorySize();
    EXPECT_GT(sheet, 0u);
    // The size is that of the sheet alone: nothing is added for the saved maps or keywords, so it
    // falls back to 0 after the release.
    EXPECT_EQ(material->GetDataSize(), static_cast<int>(sheet));
    material->ReleasePropertySheet();
    EXPECT_EQ(material->GetDataSize(), 0);
}

TEST_F(MaterialsTest, SavedPropertiesRoundTripInNameOrderKeepingValuesTheShaderLacks)
{
    StartShaderSystem();
    // "_Emission" gets the smaller id: the written order must not follow ids.
    FastPropertyName("_Emission");
    // The same trap for the float map, where "_Zeta" must still be written last. Building the name
    // object is enough to enter the name; the object itself is not needed.
    FastPropertyName("_Zeta");
    MaterialData data;
    data.name = "Saved";
    data.shader = 1;
    data.keywords = {"FIRST_KEY", "SECOND_KEY"};
    data.queue = 2100;
    data.texEnvs = {{"_MainTex", {2, 3}, {0.25f, 0.5f}}};
    // The shader declares neither name. Both must survive loading and writing, since a later
    // shader may want them, and yet stay out of the sheet.
    data.floats = {{"_Zeta", 7}, {"_Cutoff", 0.3f}};
    data.colors = {{"_Emission", {0.1f, 0.2f, 0.3f, 0.4f}}, {"_Color", {0.5f, 0.5f, 0.5f, 1}},
                   {"_Color", {9, 9, 9, 9}}}; // a repeated name keeps its first value
    Loaded loaded = WriteAndLoad(
        {{Shader::kClassID, ShaderBytes(kColorShader)}, {Vanta::Material::kClassID, MaterialBytes(data)}});
    auto* material = loaded.Get<Vanta::Material>(1);
    VantaPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Colors.at(FastPropertyName("_Color")), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    // Completed from the shader's defaults; the "_ST" companion is not a saved colour.
    EXPECT_EQ(saved.m_Colors.count(FastPropertyName("_Offset4")), 1u);
    EXPECT_EQ(saved.m_Colors.count(FastPropertyName("_MainTex_ST")), 0u);
    EXPECT_EQ(saved.m_Floats.at(FastPropertyName("_Ref")), 0.5f);
    // Saved values reach the sheet for the names the shader declares only.
    EXPECT_FLOAT_EQ(SheetChannel(*material, "_Color", 0), 0.5f);
    EXPECT_FALSE(material->HasProperty(FastPropertyName("_Cutoff")));
    EXPECT_TRUE(material->HasProperty(FastPropertyName("_Color")));
    EXPECT_EQ(material->GetShaderKeywords(), data.keywords);
    // The saved list of names and the set of indexes built from it must agree.
    EXPECT_TRUE(material->GetKeywordSet().IsEnabled(GetShaderKeywordIndex("SECOND_KEY")));

    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*material);
    // Each string is a length of 4 bytes plus its text padded to four: "Saved" takes 4 + 8, and
    // the two keywords of 9 and 10 letters take 4 + 12 each. With 8 for the shader reference and 4
    // each for the keyword count and queue, the maps begin at byte 60.
    size_t offset = (4 + 8) + 8 + 4 + (4 + 12) + (4 + 12) + 4; // name, shader, two keywords, queue
    ASSERT_GT(bytes.size(), offset);
    // A texture entry's value is an 8-byte reference and four floats of scale and offset. The
    // three calls must follow the written order, because each leaves the offset where the next
    // begins.
    EXPECT_EQ(WrittenNames(bytes, offset, 8 + 16), std::vector<std::string>{"_MainTex"});
    // The file gave "_Zeta" and "_Cutoff"; "_Cull" and "_Ref" were filled in from the shader's
    // defaults and are now written with the rest.
    EXPECT_EQ(WrittenNames(bytes, offset, 4), (std::vector<std::string>{"_Cull", "_Cutoff", "_Ref", "_Zeta"}));
    EXPECT_EQ(WrittenNames(bytes, offset, 16), (std::vector<std::string>{"_Color", "_Emission", "_Offset4"}));
    // Ending exactly at the last byte proves that the value sizes above are right and that nothing
    // follows the colour map.
    EXPECT_EQ(offset, bytes.size());

    // Read back into a new material: the same values, written the same again.
    Vanta::Material* copy = Track(Vanta::Material::CreateMaterialObject(4));
    serialize_test::ReadFromBytes(*copy, bytes);
    // The bytes were read directly and not through the persistent manager, so the step that
    // follows a load has to be called by hand.
    copy->PostLoad(4);
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2100);
    EXPECT_EQ(copy->GetSavedProperties().m_Floats.at(FastPropertyName("_Cutoff")), 0.3f);
    const VantaTexEnv& tex = copy->GetSavedProperties().m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_EQ(tex.m_Scale, Vector2f(2, 3));
    EXPECT_EQ(tex.m_Offset, Vector2f(0.25f, 0.5f));
    // Comparing whole records also catches fields that have no check of their own above.
    EXPECT_EQ(serialize_test::WriteToBytes(*copy), bytes);
}

TEST_F(MaterialsTest, SavedColoursReachTheSheetInTheActiveColourSpace)
{
    StartShaderSystem();
    // Static because the hook captures nothing, yet has to see the value change from case to case.
    static int s_Space = 0;
    TextureSystemHooks hooks;
    hooks.getActiveColorSpace = [] { return s_Space; };
    SetTextureSystemHooks(&hooks);
    struct Case
    {
        int space;
        float color; // _Color channel 0 in the sheet
        float alpha;
        float vector; // _Offset4 (not a colour) channel 0
    };
    // Space 1 is the one that converts; -1 must behave like 0 and leave the numbers alone.
    const Case cases[] = {{0, 0.5f, 0.5f, 0.5f}, {1, 0.2140411f, 0.5f, 0.5f}, {-1, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.space);
        // Set before the load, because the saved colours are converted on their way into the
        // sheet.
        s_Space = c.space;
        MaterialData data;
        data.shader = 1;
        // Each channel takes another branch of the conversion: 0.5 the curve, about 0.214; 0.04
        // the straight part near black, about 0.0031; 1.2 the plain power above one, about 1.549.
        // Alpha is never converted. "_Offset4" holds the same 0.5 and must stay so, since it is
        // declared as a vector.
        data.colors = {{"_Color", {0.5f, 0.04f, 1.2f, 0.5f}}, {"_Offset4", {0.5f, 0.5f, 0.5f, 0.5f}}};
        Loaded loaded = WriteAndLoad(
            {{Shader::kClassID, ShaderBytes(kColorShader)}, {Vanta::Material::kClassID, MaterialBytes(data)}});
        auto* material = loaded.Get<Vanta::Material>(1);
        EXPECT_NEAR(SheetChannel(*material, "_Color", 0), c.color, 1e-5f);
        EXPECT_NEAR(SheetChannel(*material, "_Color", 1), c.space == 1 ? 0.04f / 12.92f : 0.04f, 1e-6f);
        EXPECT_NEAR(SheetChannel(*material, "_Color", 2), c.space == 1 ? std::pow(1.2f, 2.4f) : 1.2f, 1e-5f);
        EXPECT_FLOAT_EQ(SheetChannel(*material, "_Color", 3), c.alpha);
        EXPECT_FLOAT_EQ(SheetChannel(*material, "_Offset4", 0), c.vector);
        // The saved colour stays as the author gave it.
        EXPECT_EQ(material->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")).r, 0.5f);
    }
}

TEST_F(MaterialsTest, SetPassLeavesTheGlobalKeywordsAsFound)
{
    UseDevice(kGfxRendererOpenGLES30);
    StartShaderSystem();
    MaterialData data;
    data.shader = 1;
    data.keywords = {"MATERIAL_KEY"};
    Loaded loaded = WriteAndLoad(
        {{Shader::kClassID, ShaderBytes(kColorShader)}, {Vanta::Material::kClassID, MaterialBytes(data)}});
    auto* material = loaded.Get<Vanta::Material>(1);
    // Cleared after the load so that "GLOBAL_KEY" is the one keyword enabled. The material's own
    // keyword differs from it, so one left behind by SetPass would make the sets unequal.
    g_GlobalShaderKeywords.Reset();
    g_GlobalShaderKeywords.Enable(GetShaderKeywordIndex("GLOBAL_KEY"));
    const ShaderKeywordSet before = g_GlobalShaderKeywords;
    EXPECT_NE(material->SetPass(0), nullptr);
    EXPECT_EQ(g_GlobalShaderKeywords, before);
    // The shader has a single pass, index 0. The refusal must leave the keywords alone as well, so
    // it is checked against the same set.
    EXPECT_EQ(material->SetPass(5), nullptr); // no such pass
    EXPECT_EQ(g_GlobalShaderKeywords, before);
}

TEST_F(MaterialsTest, ReloadingShadersKeepsMaterialValuesAndRefreshesTheirHashes)
{
    StartShaderSystem();
    MaterialData data;
    data.shader = 1;
    // Both values differ from the shader's defaults of 0.5 and 2, so a reload that fell back to
    // the defaults would show.
    data.floats = {{"_Ref", 0.25f}, {"_Cull", 1}};
    data.colors = {{"_Color", {0.1f, 0.2f, 0.3f, 0.4f}}};
    Loaded loaded = WriteAndLoad(
        {{Shader::kClassID, ShaderBytes(kColorShader)}, {Vanta::Material::kClassID, MaterialBytes(data)}});
    auto* shader = loaded.Get<Shader>(0);
    auto* material = loaded.Get<Vanta::Material>(1);
    ShaderLangShader* before = shader->GetRuntime();
    // The state hash is computed from these names. Were the list empty, the hash checks below
    // would say little.
    ASSERT_NE(before->GetStatePropertyNames().Size(), 0u); // the cull mode
    const uint32_t hash = material->GetStateHash();
    EXPECT_NE(hash, 0u);
    ReloadAllShaders();
    // Fetched again because the reload may replace the runtime shader; the earlier pointer is not
    // used past this point.
    ShaderLangShader* after = shader->GetRuntime();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_EQ(*material->GetProperties()->GetFloat(FastPropertyName("_Ref")), 0.25f);
    EXPECT_FLOAT_EQ(SheetChannel(*material, "_Color", 2), 0.3f);
    // Two separate demands: the hash matches one computed afresh from the new shader's names and
    // the current sheet, and it equals the value from before, because no property changed.
    EXPECT_EQ(material->GetStateHash(),
              ShaderLang::ComputeStateKey(after->GetStatePropertyNames(), material->GetProperties()));
    EXPECT_EQ(material->GetStateHash(), hash);
    EXPECT_EQ(Shader::GetErrorShader()->GetRuntime(), GetErrorShaderState()); // not reparsed
}

TEST_F(MaterialsTest, MaterialsWithoutAShaderUseTheErrorShader)
{
    StartShaderSystem();
    Vanta::Material* material = Track(Vanta::Material::CreateMaterialObject(4));
    // GetShader answers with the error shader and not with null, so callers get a pass and a sheet
    // even from a bare material.
    EXPECT_EQ(material->GetShader(), Shader::GetErrorShader());
    EXPECT_NE(material->GetProperties(), nullptr);
    EXPECT_EQ(material->GetStateHash(), 0u); // hashes need a shader of its own
    EXPECT_EQ(material->GetPassCount(), 1);
    // Setting none keeps the sheet.
    ShaderLang::PropertySheet* sheet = material->GetProperties();
    material->SetShader(nullptr);
    // The pointer itself must be the same: setting no shader on a material that has none does not
    // rebuild the sheet.
    EXPECT_EQ(material->GetProperties(), sheet);
}

TEST_F(MaterialsTest, ProceduralMaterialsLoadAsMaterials)
{
    StartShaderSystem();
    // This program does not register the procedural materials: their objects are materials answering class 185,
    // so every sweep over materials meets only materials.
    MaterialData data;
    data.shader = 1;
    data.colors = {{"_Color", {0.25f, 0.5f, 0.75f, 1}}};
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kColorShader)}, {185, MaterialBytes(data)}});
    // Taken raw from the list because its class is what is being tested; the checked cast follows
    // below.
    Object* procedural = loaded.objects.at(1);
    ASSERT_NE(procedural, nullptr);
    EXPECT_EQ(procedural->GetClassID(), 185);
    EXPECT_TRUE(Object::IsDerivedFrom(185, Vanta::Material::kClassID));
    auto* material = dynamic_cast<Vanta::Material*>(procedural);
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(SheetChannel(*material, "_Color", 2), 0.75f);
    std::vector<Object*> materials;
    // The search collects the materials alive in the process, not just the one loaded here, and
    // each of them has to pass the cast.
    Object::FindObjectsOfClass(Vanta::Material::kClassID, &materials, 0);
    for (Object* object : materials)
        EXPECT_NE(dynamic_cast<Vanta::Material*>(object), nullptr);
    // There is no result to check: the sweep passes by running to its end over the procedural
    // object.
    Vanta::Material::InvalidateAllDisplayLists(); // meets the procedural one as a material
}
