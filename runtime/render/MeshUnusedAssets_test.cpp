// The unused-asset pass leaves every surviving material without its working sheet, which
// the next use builds again from the shader and the saved values.
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/render/MeshTestFixture.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/Shader.h"

namespace
{
const char kValueShader[] = R"(Shader "Test/Value" {
    Properties { _Ref ("Ref", Range(0, 1)) = 0.5 }
    SubShader { Pass { AlphaTest Greater [_Ref] } }
})";

class UnloadMaterialSheetsTest : public mesh_test::MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        // The recording device accepts the pass's fixed-function set-up.
        static int combinersObject;
        device.combinersAnswer.object = &combinersObject;
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
    }
    void TearDown() override
    {
        MeshFixture::TearDown();
        ShaderLang::ResetGlobalsForTests();
    }
};

TEST_F(UnloadMaterialSheetsTest, SurvivingMaterialsDropTheirSheetsAndRebuildThemFromSavedValues)
{
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(shader->GetInstanceID());
    shader->SetScriptText(kValueShader, false);
    shader->SetHideFlags(kDontSave);
    ASSERT_NE(shader->GetRuntime(), nullptr);
    Vanta::Material* kept = Vanta::Material::CreateMaterialObject(4);
    m_Objects.push_back(kept->GetInstanceID());
    kept->SetHideFlags(kDontSave);
    kept->SetShader(shader);
    kept->SetFloat(FastPropertyName("_Ref"), 0.25f);
    ASSERT_NE(kept->GetPropertiesIfBuilt(), nullptr);
    EXPECT_GT(kept->GetDataSize(), 0);

    UnloadUnusedAssets(false);

    ASSERT_EQ(Object::FindByInstanceID(kept->GetInstanceID()), kept);
    EXPECT_EQ(kept->GetPropertiesIfBuilt(), nullptr);
    EXPECT_EQ(kept->GetDataSize(), 0);
    // The saved value comes back with the rebuilt sheet.
    EXPECT_EQ(kept->GetFloat(FastPropertyName("_Ref")), 0.25f);
    EXPECT_NE(kept->GetPropertiesIfBuilt(), nullptr);
}
} // namespace
