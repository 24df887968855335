// The renderer animation bindings found through the registry by their attribute text:
// material properties (kind and component bits) read and written through the
// renderer's property block, material slots, blend-shape weights by channel name, the
// sprite reference.
#include "runtime/core/webstream/Checksums.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/RendererAnimationBindings.h"
#include "runtime/render/SkinnedMeshRenderer.h"
#include "runtime/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace
{
// Drives renderer animation bindings the way a curve does: the registry turns an attribute text
// and a reference flag into a GenericBinding and a handler, BindValue turns that into a
// BoundCurve, and the get and set calls then work from the BoundCurve alone. A test therefore sets
// targetObject before it reads or writes a value. The registry is shared by the whole process, so
// the test that runs the class clean-up registers the blend-shape binding again before it ends.
class RendererBindingsTest : public scene_test::SceneFixture
{
protected:
    // The binding the registry finds for the text, with its custom type; null when none.
    static IAnimationBinding* Find(const std::string& text, bool reference, GenericBinding& binding)
    {
        // Cleared first because tests pass the same binding to several lookups, and fields of an
        // earlier match must not survive a failed one.
        binding = GenericBinding();
        return GetAnimationBindingRegistry().FindBindingFor(text, reference, binding);
    }
};

TEST_F(RendererBindingsTest, AttributeTextsPickTheirBindingKindAndComponent)
{
    struct Case
    {
        const char* text;
        bool reference;
        int customType; // 0: no binding takes it
        int kind, component;
    };
    // The reference flag has to match as well as the text: a row that succeeds with one flag finds
    // nothing with the other. A component is the position of its single letter, so ".a" gives 3
    // and ".z" gives 2; no suffix means a float with component 0. Two letters ("rg") or an unknown
    // letter ("q") are refused, not shortened to a component.
    const Case cases[] = {
        {"material._Color.a", false, kRendererMaterialPropertyBindingType, kMaterialBindColor, 3},
        {"material._BlurOffsets.z", false, kRendererMaterialPropertyBindingType, kMaterialBindVector, 2},
        {"material._Cutoff", false, kRendererMaterialPropertyBindingType, kMaterialBindFloat, 0},
        {"material._Color.rg", false, 0, 0, 0},
        {"material._Color.q", false, 0, 0, 0},
        {"material._Color.a", true, 0, 0, 0},
        {"m_Materials.Array.data[2]", true, kRendererMaterialSlotBindingType, 0, 0},
        {"m_Materials.Array.data[2]", false, 0, 0, 0},
        {"blendShape.Smile", false, kBlendShapeBindingType, 0, 0},
        {"blendShape.Smile", true, 0, 0, 0},
        {"m_Sprite", true, kSpriteBindingType, 0, 0},
        {"m_Sprite", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + (c.reference ? " (reference)" : ""));
        GenericBinding binding;
        IAnimationBinding* found = Find(c.text, c.reference, binding);
        // Rows that expect no binding stop here, so their kind and component are never compared.
        if (c.customType == 0)
        {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(binding.customType, c.customType);
        // Looking the handler up by type must give the same object as looking it up by text,
        // because later code may hold only the custom type.
        EXPECT_EQ(GetAnimationBindingRegistry().GetBinding(c.customType), found);
        if (c.customType == kRendererMaterialPropertyBindingType)
        {
            // Kind and component share the one attribute number and are unpacked by these helpers;
            // "material._Color.a" must give the colour kind and component 3.
            EXPECT_EQ(static_cast<int>(MaterialBindingKindOf(binding.attribute)), c.kind);
            EXPECT_EQ(static_cast<int>(MaterialBindingComponentOf(binding.attribute)), c.component);
        }
        if (c.customType == kRendererMaterialSlotBindingType)
        {
            // For a material slot the attribute is the index between the brackets itself, here 2
            // from "data[2]".
            EXPECT_EQ(binding.attribute, 2u);
        }
    }
}

TEST_F(RendererBindingsTest, MaterialPropertiesGoThroughThePropertyBlock)
{
    MeshRenderer* renderer = render_test::SceneFixture::MakeRenderer("animated", Vector3f(0, 0, 10));
    GetPropertyNameID("_Color");
    GenericBinding binding;
    IAnimationBinding* found = Find("material._Color.a", false, binding);
    ASSERT_NE(found, nullptr);
    BoundCurve bound;
    // The get and set calls below receive no renderer argument, so the target has to be in the
    // bound curve.
    bound.targetObject = renderer;
    EXPECT_EQ(found->BindValue(*renderer, binding, bound), kBindFloatValue);
    // Neither in a block nor on a material: 0.
    EXPECT_EQ(found->GetFloatValue(bound), 0.0f);
    // Taken before the write, so the comparison below shows that setting a value through the
    // binding also changes the block's hash.
    const uint32_t hash = renderer->GetPropertyBlockHash();
    found->SetFloatValue(bound, 0.25f);
    EXPECT_EQ(found->GetFloatValue(bound), 0.25f);
    EXPECT_NE(renderer->GetPropertyBlockHash(), hash);
    ColorRGBAf color;
    // Reads the colour from the block directly, not through the binding, so a value the binding
    // merely remembered would not pass.
    ASSERT_TRUE(static_cast<PropertyBlock&>(renderer->GetOrCreatePropertyBlock()).GetColor(GetPropertyNameID("_Color"), color));
    EXPECT_EQ(color.a, 0.25f);

    // A slot index past the slots changes nothing.
    ASSERT_NE(Find("m_Materials.Array.data[2]", true, binding), nullptr);
    // Fetched by type while the binding filled by the lookup above still carries slot 2; the bound
    // curve is reused and still targets this renderer.
    IAnimationBinding* slots = GetAnimationBindingRegistry().GetBinding(kRendererMaterialSlotBindingType);
    EXPECT_EQ(slots->BindValue(*renderer, binding, bound), 21);
    slots->SetPPtrValue(bound, 1234);
    EXPECT_EQ(slots->GetPPtrValue(bound), 0);
}

TEST_F(RendererBindingsTest, BlendShapesBindByChannelName)
{
    Mesh* mesh = Quad("Faces");
    BlendShapeData& data = mesh->GetBlendShapeDataForWriting();
    for (const char* name : {"Blink", "Smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name.Set(name, kMemDynamicArray);
        // The channel is built by hand, so its hash is too: a CRC-32 over the name's characters
        // without the closing zero.
        channel.nameHash = Crc32End(Crc32Update(Crc32Begin(), name, std::string(name).size()));
        channel.frameCount = 1;
        data.channels.push_back(channel);
    }
    GameObject* gameObject = NewObject("face", Vector3f(0, 0, 10));
    auto* renderer = Add<SkinnedMeshRenderer>(*gameObject);
    renderer->SetMesh(PPtr<Mesh>(mesh));

    GenericBinding binding;
    IAnimationBinding* found = Find("blendShape.Smile", false, binding);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(binding.classID, SkinnedMeshRenderer::kClassID);
    BoundCurve bound;
    bound.targetObject = renderer;
    EXPECT_EQ(found->BindValue(*renderer, binding, bound), kBindFloatValue);
    // Binding resolves the name to a channel index: "Blink" is 0 and "Smile" is 1. The weight
    // written next therefore lands in the renderer's weight 1.
    EXPECT_EQ(bound.boundValue, 1u);
    found->SetFloatValue(bound, 40);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
    EXPECT_EQ(found->GetFloatValue(bound), 40.0f);
    EXPECT_EQ(found->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[1]");
    // The way back needs the renderer, since only its mesh can turn an array index into a channel
    // name. Index 0 gives "Blink"; index 2 is one past the two channels and gives an empty text.
    EXPECT_EQ(found->SerializedPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[0]"), "blendShape.Blink");
    EXPECT_EQ(found->SerializedPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[2]"), "");

    // The lookup is given no renderer, so it accepts any channel name of this form. A channel the
    // mesh lacks shows only when binding, as kUnboundCurve.
    ASSERT_NE(Find("blendShape.Frown", false, binding), nullptr);
    EXPECT_EQ(found->BindValue(*renderer, binding, bound), kUnboundCurve);
}
} // namespace

namespace
{
// The skinned renderer's class set-up registers the one blend-shape binding object as
// the handler of type 20 and lists (137, 20) once; its clean-up frees the object.
TEST_F(RendererBindingsTest, BlendshapeBindingLivesFromClassSetUpToClassCleanUp)
{
    // Counts the pairs instead of searching for one, so a double registration shows as 2. It asks
    // the registry afresh at each call and can be used on both sides of the clean-up.
    auto listed = [] {
        const auto& pairs = GetAnimationBindingRegistry().GetRegistrations();
        return std::count(pairs.begin(), pairs.end(), std::make_pair(SkinnedMeshRenderer::kClassID, kBlendShapeBindingType));
    };
    // Relies on the class set-up having run before the test body starts.
    ASSERT_NE(GetBlendshapeAnimationBinding(), nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry().GetBinding(kBlendShapeBindingType), GetBlendshapeAnimationBinding());
    EXPECT_EQ(GetAnimationBindingRegistry().GetClassID(kBlendShapeBindingType), SkinnedMeshRenderer::kClassID);
    EXPECT_EQ(listed(), 1);

    // The clean-up has to undo all three: the global pointer, the handler for the type and the
    // listed pair. A handler left in the registry would point at a freed object.
    SkinnedMeshRenderer::CleanupClass();
    EXPECT_EQ(GetBlendshapeAnimationBinding(), nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry().GetBinding(kBlendShapeBindingType), nullptr);
    EXPECT_EQ(listed(), 0);
    GenericBinding binding;
    EXPECT_EQ(Find("blendShape.Smile", false, binding), nullptr);

    // A second set-up (the engine started again in one process) lists the pair once.
    RegisterBlendshapeAnimationBinding();
    // The repeated call must add no second pair. Registering here also puts back what the clean-up
    // removed, for tests that run later in the same process.
    RegisterBlendshapeAnimationBinding();
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(Find("blendShape.Smile", false, binding), GetBlendshapeAnimationBinding());
}
} // namespace
