// Changing and reading material values through the setters, the colour space they
// convert in, and the materials made by code: for a shader, as copies, the defaults and
// the per-owner copies.
#include "runtime/shaders/materials/MaterialTestSupport.h"

#include <cmath>

using namespace materials_test;

namespace
{
// The shader gives "_Color" and "_Offset4" four channels each but declares just the first as a
// Color, so a difference between them in the sheet comes from the declared type. "_Ref" and
// "_Cull" feed the alpha test and cull mode of the pass, which ties those values to render state.
const char kColorShader[] = R"(Shader "Test/Color" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _Offset4 ("Offset", Vector) = (0.5, 0.5, 0.5, 0.5)
        _MainTex ("Base", 2D) = "white" {}
        _Ref ("Ref", Range(0, 1)) = 0.5
        _Cull ("Cull", Float) = 2
    }
    SubShader { Pass { AlphaTest Greater [_Ref] Cull [_Cull] } }
})";

const Vector4f& SheetVector(Vanta::Material& material, const char* name)
{
    // GetProperties hands over the working sheet, not the saved maps, so this is the value after
    // any colour conversion. at() throws for a name the sheet lacks, which fails the test at once
    // instead of comparing a made-up value. The result is a reference into the sheet, so use it
    // before the sheet is released.
    return material.GetProperties()->GetVectors().at(FastPropertyName(name));
}

class MaterialPropertiesTest : public MaterialsTest
{
protected:
    void UseColorSpace(int space)
    {
        // The value is set before the hook is installed, so the first question about the colour
        // space already gets the new answer. The hook captures nothing and has to read a static.
        // TearDown removes the hooks again.
        s_Space = space;
        TextureSystemHooks hooks;
        hooks.getActiveColorSpace = [] { return s_Space; };
        SetTextureSystemHooks(&hooks);
    }
    Vanta::Material* LoadColorMaterial()
    {
        MaterialData data;
        data.name = "Painted";
        // Path id 1 is the shader, the first object in the list written below. The material gets
        // id 2 and is therefore index 1 of the loaded objects.
        data.shader = 1;
        // Both vectors are saved with the material, so a later SetColor finds an entry to change
        // in the saved map. "_MainTex" and "_Cull" are left out of the file.
        data.colors = {{"_Color", {1, 1, 1, 1}}, {"_Offset4", {0.5f, 0.5f, 0.5f, 0.5f}}};
        data.floats = {{"_Ref", 0.5f}};
        Loaded loaded = WriteAndLoad(
            {{Shader::kClassID, ShaderBytes(kColorShader)}, {Vanta::Material::kClassID, MaterialBytes(data)}});
        return loaded.Get<Vanta::Material>(1);
    }
    static inline int s_Space = 0;
};
} // namespace

TEST_F(MaterialPropertiesTest, DeclaredColoursReachTheSheetInLinearSpaceAndComeBackInGamma)
{
    StartShaderSystem();
    struct Case
    {
        int space;
        ColorRGBAf given;
        Vector4f sheet;
    };
    // The sRGB curve for 0.5: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.21404. The second case
    // covers the other branches: 2 lies above one and takes the plain power, about 5.278, 1 stays
    // 1, and 0.04 lies on the straight part near black, giving about 0.0031. The third case has
    // the space at 0, where nothing changes.
    const float half = 0.2140411f;
    const Case cases[] = {
        {1, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), Vector4f(half, half, half, 0.5f)},
        {1, ColorRGBAf(2, 1, 0.04f, 1), Vector4f(std::pow(2.0f, 2.4f), 1, 0.04f / 12.92f, 1)},
        {0, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), Vector4f(0.5f, 0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.space);
        UseColorSpace(c.space);
        // A fresh material in each round, so the alpha changed at the end of one round cannot
        // reach the next.
        Vanta::Material* material = LoadColorMaterial();
        material->SetColor(FastPropertyName("_Color"), c.given);
        const Vector4f& stored = SheetVector(*material, "_Color");
        // The tolerance is wider here than for the other channels because the red of the second
        // case is about 5.3, where float rounding is coarser.
        EXPECT_NEAR(stored.x, c.sheet.x, 1e-4f);
        EXPECT_NEAR(stored.y, c.sheet.y, 1e-5f);
        EXPECT_NEAR(stored.z, c.sheet.z, 1e-5f);
        // SetColor leaves alpha alone in both spaces: 0.5 stays 0.5 while the red beside it
        // becomes 0.214.
        EXPECT_FLOAT_EQ(stored.w, c.sheet.w);
        // Saved as given; read back in gamma space.
        EXPECT_EQ(material->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")).r, c.given.r);
        const ColorRGBAf back = material->GetColor(FastPropertyName("_Color"));
        // Reading back runs the curve the other way, so the result is close to the given colour
        // but not bit-equal. The saved map, checked above, holds the exact value.
        EXPECT_NEAR(back.r, c.given.r, 2e-3f);
        EXPECT_NEAR(back.b, c.given.b, 2e-3f);

        // A vector that is not declared a colour is never converted.
        material->SetColor(FastPropertyName("_Offset4"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        EXPECT_EQ(SheetVector(*material, "_Offset4").x, 0.5f);
        EXPECT_EQ(material->GetColor(FastPropertyName("_Offset4")).r, 0.5f);

        // One component, alpha included, converts alike.
        material->SetColorComponent(FastPropertyName("_Color"), 3, 0.5f);
        // Component 3 is alpha. Set by itself it goes through the curve and lands in the sheet as
        // 0.214, unlike the same 0.5 given through SetColor, which stays 0.5. Code that moves from
        // one setter to the other changes the alpha in linear space.
        EXPECT_NEAR(SheetVector(*material, "_Color").w, c.space == 1 ? half : 0.5f, 1e-5f);
        EXPECT_EQ(material->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")).a, 0.5f);
    }
}

TEST_F(MaterialPropertiesTest, SettersChangeSavedEntriesOnlyWhenTheyExist)
{
    // The device has to be current before the error shader and the test's shader are loaded, so
    // this call comes first.
    UseDevice(kGfxRendererOpenGLES30);
    StartShaderSystem();
    Vanta::Material* material = LoadColorMaterial();
    VantaPropertySheet& saved = material->GetSavedProperties();
    // The count is taken after loading, when the map already holds what the load put there, so any
    // growth later comes from the setters.
    const size_t floats = saved.m_Floats.size();
    material->SetFloat(FastPropertyName("_Ref"), 0.25f);
    // No saved entry exists for this name, so the value goes to the sheet alone. It would not be
    // written with the material, and the unchanged map size below shows that.
    material->SetFloat(FastPropertyName("_Undeclared"), 3.0f);
    EXPECT_EQ(saved.m_Floats.at(FastPropertyName("_Ref")), 0.25f);
    EXPECT_EQ(saved.m_Floats.size(), floats);
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Undeclared")), 3.0f); // in the sheet
    // A name found nowhere reads as zero, with no error; the colour getter likewise gives alpha 0,
    // not an opaque black.
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Missing")), 0.0f);
    EXPECT_EQ(material->GetColor(FastPropertyName("_Missing")).a, 0.0f);

    // The cull mode is part of the render state: its hash follows the value.
    const uint32_t hash = material->GetStateHash();
    // The shader's default is 2, so 1 is a real change. SetFloat must refresh the hash by itself,
    // since nothing else runs before it is read again.
    material->SetFloat(FastPropertyName("_Cull"), 1.0f);
    const uint32_t changed = material->GetStateHash();
    EXPECT_NE(changed, hash);
    // A full recomputation must arrive at the hash the setter left behind; otherwise equal states
    // could carry different hashes depending on how they were reached.
    material->UpdateStateHashes();
    EXPECT_EQ(material->GetStateHash(), changed);

    material->SetTextureScale(FastPropertyName("_MainTex"), Vector2f(2, 3));
    // The elements run scale x, scale y, offset x, offset y, so element 3 is the y offset. The
    // scale set one line earlier must stay at (2, 3).
    material->SetTexturePlacementElement(FastPropertyName("_MainTex"), 3, 0.5f);
    EXPECT_EQ(material->GetTextureScale(FastPropertyName("_MainTex")).y, 3.0f);
    EXPECT_EQ(material->GetTextureOffset(FastPropertyName("_MainTex")).y, 0.5f);
    EXPECT_EQ(material->GetTexture(FastPropertyName("_Unsaved")), nullptr);

    float matrix[16] = {};
    matrix[5] = 2.0f;
    material->SetMatrix(FastPropertyName("_Mat"), matrix);
    int count = 0;
    // The matrix is kept in the sheet as a plain array, and the count is in floats: 16 for one
    // matrix, not 4 rows.
    const float* values = material->GetProperties()->FindArray(FastPropertyName("_Mat"), count);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(values[5], 2.0f);
    material->SetBuffer(FastPropertyName("_Buf"), 12);
    EXPECT_EQ(*material->GetProperties()->GetBuffer(FastPropertyName("_Buf")), 12);
}

TEST_F(MaterialPropertiesTest, OwnersGetOneCopyEachThatSharesNothing)
{
    StartShaderSystem();
    Vanta::Material* shared = LoadColorMaterial();
    // Keywords and queue are moved away from their defaults, no keywords and -1, so that a copy
    // which dropped them would be noticed below.
    shared->SetShaderKeywords({"KEY_A"});
    shared->SetCustomRenderQueue(2500);
    // Plain materials serve as owners here; what the copy keeps of its owner is the instance ID.
    Vanta::Material* ownerA = Track(Vanta::Material::CreateMaterialObject(4));
    Vanta::Material* ownerB = Track(Vanta::Material::CreateMaterialObject(4));

    Vanta::Material* copy = Track(Vanta::Material::GetInstantiatedMaterial(shared, ownerA, false));
    // The player is always in play mode: no edit-mode warning.
    EXPECT_TRUE(log.Texts(kLogError).empty());
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Painted (Instance)");
    EXPECT_EQ(copy->GetOwnerID(), ownerA->GetInstanceID());
    EXPECT_EQ(copy->GetShader(), shared->GetShader());
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2500);
    EXPECT_EQ(copy->GetShaderKeywords(), shared->GetShaderKeywords());
    EXPECT_EQ(copy->GetStateHash(), shared->GetStateHash());
    // A material that already belongs to the asking owner is returned as it is. This keeps
    // repeated requests from piling up copies and "(Instance)" suffixes.
    EXPECT_EQ(Vanta::Material::GetInstantiatedMaterial(copy, ownerA, true), copy);

    // Changing the copy leaves the shared material alone.
    copy->SetFloat(FastPropertyName("_Ref"), 0.125f);
    // The sheet and the saved map are checked one after the other, because a copy could share
    // either of them with its source. The shared 0.5 must survive the copy's 0.125 in both.
    EXPECT_EQ(shared->GetFloat(FastPropertyName("_Ref")), 0.5f);
    EXPECT_EQ(shared->GetSavedProperties().m_Floats.at(FastPropertyName("_Ref")), 0.5f);

    // Emptied first, so the check below covers just the messages of the next copy.
    log.Clear();
    // The source belongs to ownerA, so ownerB gets a new material made from that copy: it carries
    // the 0.125, not the shared 0.5, and its name gains a second suffix.
    Vanta::Material* other = Track(Vanta::Material::GetInstantiatedMaterial(copy, ownerB, true));
    EXPECT_TRUE(log.All().empty());
    EXPECT_STREQ(other->GetName(), "Painted (Instance) (Instance)");
    EXPECT_EQ(other->GetFloat(FastPropertyName("_Ref")), 0.125f);

    // A source without a sheet at that moment: the copy still ends with one.
    shared->ReleasePropertySheet();
    Vanta::Material* fromBare = Track(Vanta::Material::GetInstantiatedMaterial(shared, ownerB, true));
    // Asked through GetPropertiesIfBuilt, and before GetFloat, so that the check itself cannot be
    // what builds the sheet.
    ASSERT_NE(fromBare->GetPropertiesIfBuilt(), nullptr);
    EXPECT_EQ(fromBare->GetFloat(FastPropertyName("_Ref")), 0.5f);
    // The sheet must name the new material as its owner; a sheet taken over unchanged would still
    // point to the source.
    EXPECT_EQ(fromBare->GetPropertiesIfBuilt()->GetOwner(), fromBare);
}

TEST_F(MaterialPropertiesTest, MissingMaterialsFallBackToTheDefaultDiffuseMaterial)
{
    StartShaderSystem();
    Vanta::Material* owner = Track(Vanta::Material::CreateMaterialObject(4));
    Vanta::Material* diffuse = Vanta::Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(diffuse, nullptr);
    Track(diffuse);
    EXPECT_EQ(diffuse->GetHideFlags(), kHideAndDontSave);
    EXPECT_EQ(Vanta::Material::GetDefaultDiffuseMaterial(), diffuse);
    // With no owner there is nobody to copy for, so the default itself is returned. With an owner,
    // as in the next call, a missing material still yields a private copy of the default.
    EXPECT_EQ(Vanta::Material::GetInstantiatedMaterial(nullptr, nullptr, true), diffuse);
    Vanta::Material* copy = Track(Vanta::Material::GetInstantiatedMaterial(nullptr, owner, true));
    EXPECT_NE(copy, diffuse);
    EXPECT_EQ(std::string(copy->GetName()), std::string(diffuse->GetName()) + " (Instance)");
    // Destroyed, it is made again on the next request.
    DestroyObjectNow(diffuse);
    Vanta::Material* again = Track(Vanta::Material::GetDefaultDiffuseMaterial());
    EXPECT_NE(again, nullptr);
}

TEST_F(MaterialPropertiesTest, MaterialsMadeForAShaderOrFromAMaterial)
{
    StartShaderSystem();
    Vanta::Material* source = LoadColorMaterial();
    source->SetFloat(FastPropertyName("_Ref"), 0.25f);
    source->SetShaderKeywords({"KEY_B"});
    // Starts from the shader alone: the name is the shader's and "_Ref" is its default 0.5,
    // although the source that uses the same shader holds 0.25.
    Vanta::Material* forShader = Track(Vanta::Material::CreateWithShader(source->GetShader(), 0));
    EXPECT_STREQ(forShader->GetName(), "Test/Color");
    EXPECT_EQ(forShader->GetFloat(FastPropertyName("_Ref")), 0.5f); // the shader's default
    Vanta::Material* fromMaterial = Track(Vanta::Material::CreateWithMaterial(*source, 0));
    EXPECT_STREQ(fromMaterial->GetName(), "Painted");
    EXPECT_EQ(fromMaterial->GetFloat(FastPropertyName("_Ref")), 0.25f);
    // Unlike GetInstantiatedMaterial, this way of copying leaves the keywords behind and adds no
    // suffix to the name.
    EXPECT_TRUE(fromMaterial->GetShaderKeywords().empty());
    // A null shader is accepted and still gives a material, with an empty name.
    Vanta::Material* none = Track(Vanta::Material::CreateWithShader(nullptr, 0));
    EXPECT_STREQ(none->GetName(), "");

    // Copying values takes the saved maps and the sheet, not the shader or keywords.
    forShader->CopyPropertiesFromMaterial(*source);
    EXPECT_EQ(forShader->GetFloat(FastPropertyName("_Ref")), 0.25f);
    EXPECT_EQ(forShader->GetSavedProperties().m_Floats.at(FastPropertyName("_Ref")), 0.25f);
    EXPECT_TRUE(forShader->GetShaderKeywords().empty());
    // The values came from the source, but the sheet must go on naming the receiving material as
    // its owner.
    EXPECT_EQ(forShader->GetPropertiesIfBuilt()->GetOwner(), forShader);

    Vanta::Material* fallback = Vanta::Material::GetDefaultMaterial();
    EXPECT_EQ(Vanta::Material::GetDefaultMaterial(), fallback);
    EXPECT_EQ(fallback->GetHideFlags(), kHideAndDontSave);
    Track(fallback);
}

TEST_F(MaterialPropertiesTest, ProceduralMaterialsAreCopiedAsMaterialsOfTheirClass)
{
    StartShaderSystem();
    MaterialData data;
    data.name = "Procedural";
    data.shader = 1;
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kColorShader)}, {185, MaterialBytes(data)}});
    // Loaded::Get would cast without a check, so the object is taken raw and tested with
    // dynamic_cast.
    auto* procedural = dynamic_cast<Vanta::Material*>(loaded.objects.at(1));
    ASSERT_NE(procedural, nullptr);
    Vanta::Material* owner = Track(Vanta::Material::CreateMaterialObject(4));
    Vanta::Material* copy = Track(Vanta::Material::GetInstantiatedMaterial(procedural, owner, true));
    // The copy answers the class of its source and not the plain material class.
    EXPECT_EQ(copy->GetClassID(), 185);
    EXPECT_STREQ(copy->GetName(), "Procedural (Instance)");
}
