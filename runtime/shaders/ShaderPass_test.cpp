// Program variants, pass render states and passes on the recording device.
#include "runtime/shaders/ShaderPass.h"

#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/shaders/ShaderProgram.h"
#include "runtime/shaders/tests/ShaderTestSupport.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

using namespace ShaderLang;
using shaders_test::SheetPtr;

namespace
{
// A program the test creator makes: unsupported when its text says so.
class TestGpuProgram : public GpuProgram
{
public:
    // Both values are only stored. Unsupported is fixed at construction, so a test decides the
    // outcome through the program text alone.
    TestGpuProgram(bool supported, int type)
    {
        m_NotSupported = !supported;
        m_ProgramType = type;
    }
    // Applying does nothing, so these programs add no entries of their own to the device's
    // recorded calls.
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// Each test runs with the GLSL creator of the shared creator table swapped for a lambda that
// builds a TestGpuProgram. The swap is undone afterwards, so other fixtures see the table as it
// was.
class ShaderPassTest : public shaders_test::ShaderLangTest
{
protected:
    void SetUp() override
    {
        ShaderLangTest::SetUp();
        // The whole table is copied by value before it is changed, so the copy keeps the earlier
        // creator.
        m_SavedCreators = GetGpuProgramCreators();
        // Words inside the text steer the result: "!!GLES bad" gives an unsupported program of
        // type 1, "!!GLES glsl" a supported one of type 6, and "!!GLES color" a supported one of
        // type 1 with a single parameter. New test texts must avoid containing these words by
        // accident.
        GetGpuProgramCreators().createGlsl = [](const std::string& text, CreateGpuProgramOutput& output) -> GpuProgram* {
            // Texts naming "color" read one vector property.
            if (text.find("color") != std::string::npos)
                CreateParamList(output).AddVectorParam("_Color", 0, 0, 4, -1, nullptr);
            return new TestGpuProgram(text.find("bad") == std::string::npos,
                                      text.find("glsl") != std::string::npos ? 6 : 1);
        };
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: first the creator table, then the base fixture.
        GetGpuProgramCreators() = m_SavedCreators;
        ShaderLangTest::TearDown();
    }
    // A variant from program text ("!!GLES" texts reach the test creator).
    CompiledSubProgram* Variant(const std::string& text = "!!GLES ok")
    {
        // The errors are dropped here. A text the creator marks unsupported still yields a
        // variant, and the tests look at the outcome through the Program it is added to.
        ShaderErrors errors;
        return new CompiledSubProgram(text, errors);
    }
    static ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
    {
        // An empty list gives an empty set, which the tests write as {} when a variant needs no
        // keyword.
        ShaderKeywordSet set;
        for (const char* name : names)
            set.Enable(GetShaderKeywordIndex(name));
        return set;
    }
    // Gives the position of the first matching call, or -1 if it was not made, so one helper
    // checks both order and absence. Later repeats of the same call are not seen.
    int CallIndex(const std::string& call) const
    {
        auto it = std::find(device.calls.begin(), device.calls.end(), call);
        return it == device.calls.end() ? -1 : static_cast<int>(it - device.calls.begin());
    }

private:
    GpuProgramCreators m_SavedCreators;
};

class ShaderPassRecordingTest : public ShaderPassTest
{
};

using ProgramPtr = std::unique_ptr<Program, shaders_test::ReleaseRef>;
} // namespace

// A variant gains 1 for each of its keywords that is wanted and loses 16 for one that is not.
// Wanted keywords the variant lacks cost nothing: with A, B and C wanted, the variant {A, B}
// scores 2 and {A} scores 1, so C changes nothing.
TEST_F(ShaderPassTest, VariantsAreChosenByScoreAndRemembered)
{
    device.SetRendererForTests(kGfxRendererOpenGLES20);
    struct Case
    {
        std::vector<std::vector<const char*>> variants;
        std::vector<const char*> keywords;
        // Index into variants, which is also the order in which they are added; that order decides
        // ties.
        int chosen;
    } cases[] = {
        {{{}, {"A"}}, {"A"}, 1},               // 1 against 0
        {{{}, {"A"}}, {}, 0},                  // 0 against -16
        {{{"A"}, {"B"}}, {}, 0},               // equal scores: the earlier
        {{{"A", "B"}, {"A"}}, {"A", "B", "C"}, 0}, // 2 against 1
    };
    for (const Case& c : cases)
    {
        // The constructor is told how many variants will follow, and the loop below adds exactly
        // that many.
        ProgramPtr program(new Program(static_cast<int>(c.variants.size()), kShaderVertex));
        std::vector<CompiledSubProgram*> made;
        for (const auto& names : c.variants)
        {
            ShaderKeywordSet set;
            for (const char* name : names)
                set.Enable(GetShaderKeywordIndex(name));
            // The pointer is kept only to compare identities later; the test does not delete
            // variants it has added to a program.
            made.push_back(Variant());
            program->AddSubProgram(made.back(), set);
        }
        ShaderKeywordSet wanted;
        for (const char* name : c.keywords)
            wanted.Enable(GetShaderKeywordIndex(name));
        // Asked twice on purpose: the first call has to score the variants, the second must give
        // the same answer from what was remembered.
        EXPECT_EQ(program->GetMatchingSubProgram(wanted), made[static_cast<size_t>(c.chosen)]);
        EXPECT_EQ(program->GetMatchingSubProgram(wanted), made[static_cast<size_t>(c.chosen)]); // cached
    }
    // Many keyword sets: the cache grows and keeps every answer.
    ProgramPtr program(new Program(2, kShaderVertex));
    CompiledSubProgram* plain = Variant();
    CompiledSubProgram* withA = Variant();
    program->AddSubProgram(plain, {});
    program->AddSubProgram(withA, Keywords({"A"}));
    // Of the single-keyword sets below, only the one holding this index should pick withA, by 1
    // against 0. For the others withA scores -16 and plain wins with 0.
    const int a = GetShaderKeywordIndex("A");
    // The first round fills the cache with 64 different sets. The second asks for all of them
    // again, so an entry lost or mixed up while the cache grew would show.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 64; ++i)
        {
            ShaderKeywordSet set;
            // The index is enabled directly, without going through a keyword name.
            set.Enable(i);
            EXPECT_EQ(program->GetMatchingSubProgram(set), i == a ? withA : plain) << i;
        }
    // No id and no variants: nothing, for every set.
    ProgramPtr empty(new Program(0, kShaderFragment));
    EXPECT_EQ(empty->GetMatchingSubProgram(Keywords({"A"})), nullptr);
}

TEST_F(ShaderPassTest, OneUnsupportedVariantMakesTheProgramUnusable)
{
    device.SetRendererForTests(kGfxRendererOpenGLES20);
    ProgramPtr program(new Program(5, kShaderVertex));
    // Index 2 is the unsupported text and index 4 alone carries the shadow keyword. Four of the
    // five offered variants are counted, and the single bad one is enough to make the whole
    // program unusable.
    for (int i = 0; i < 5; ++i)
        program->AddSubProgram(Variant(i == 2 ? "!!GLES bad" : "!!GLES ok"), Keywords({i == 4 ? "SHADOWS_DEPTH" : "X"}));
    EXPECT_EQ(program->GetVariantCount(), 4);
    EXPECT_FALSE(program->IsUsable());
    EXPECT_TRUE(program->HasUnsupportedVariant());
    // The state refuses it and becomes unsupported.
    ShaderState state;
    // 0 stands for refusal here: a usable program would return its channel mask. The refusal also
    // sets the flag that IsSupported reads below.
    EXPECT_EQ(state.AttachProgram(kShaderVertex, program.get()), 0u);
    EXPECT_TRUE(state.unsupported);
    EXPECT_FALSE(state.IsSupported());

    // On the null renderer every offered variant stays, even without a program.
    device.SetRendererForTests(kGfxRendererAny);
    // The same bad text as above, now with the shadow keyword, is accepted because the renderer is
    // the null one.
    ProgramPtr anyDevice(new Program(1, kShaderVertex));
    anyDevice->AddSubProgram(Variant("!!GLES bad"), Keywords({"SHADOWS_DEPTH"}));
    EXPECT_TRUE(anyDevice->IsUsable());
    ShaderState good;
    good.AttachProgram(kShaderVertex, anyDevice.get());
    EXPECT_TRUE(good.HasShadowVariants());
    // One reference belongs to anyDevice and one to the state's slot.
    EXPECT_EQ(anyDevice->GetRefCount(), 2);
}

// Integer fields drop the fraction first and are then limited to their own range: 12.7 becomes 12,
// which the blend factor limits to 10 while the colour mask (0 to 15) and the depth units keep 12.
// The slope factor stays a float and is not limited. NaN becomes 0 in the integer fields.
TEST_F(ShaderPassTest, DescriptorValuesAreTruncatedAndClamped)
{
    SheetPtr sheet(new PropertySheet());
    struct Case
    {
        float value;
        int blend, mask, units;
        float factor;
    } cases[] = {
        {12.7f, 10, 12, 12, 12.7f}, {-3.0f, 0, 0, -3, -3.0f}, {31.0f, 10, 15, 31, 31.0f},
        {1.9f, 1, 1, 1, 1.9f},      {std::nanf(""), 0, 0, 0, std::nanf("")},
    };
    ShaderState state;
    // One property feeds four fields, so a single value shows four different conversions side by
    // side.
    state.srcBlend.name = Name("_V");
    state.colorMask.name = Name("_V");
    state.offsetUnits.name = Name("_V");
    state.offsetFactor.name = Name("_V");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The same sheet is overwritten each round. The state holds only the name, so it picks up
        // the new value on the next build.
        sheet->SetFloat(Name("_V"), c.value);
        BlendStateDesc blend;
        DepthStateDesc depth;
        RasterStateDesc raster;
        StencilStateDesc stencil;
        state.BuildDescriptors(sheet.get(), blend, depth, raster, stencil);
        EXPECT_EQ(blend.srcBlend, c.blend);
        EXPECT_EQ(static_cast<int>(blend.renderTargetWriteMask), c.mask);
        EXPECT_EQ(raster.depthBias, c.units);
        // NaN is not equal to itself, so this skips the comparison for the NaN case, where it
        // could not succeed.
        if (c.factor == c.factor)
        {
            EXPECT_EQ(raster.slopeScaledDepthBias, c.factor);
        }
    }
}

// The generic block is given only to faces that are not culled. With kCullFront the front keeps
// its default kFuncAlways and the back takes kFuncEqual. An explicit front block is used even
// though the front is culled, as the last case shows with kFuncLess.
TEST_F(ShaderPassTest, AGenericStencilBlockServesTheFacesThatAreDrawn)
{
    struct Case
    {
        int cull;
        bool frontBlock;
        int frontFunc, backFunc;
    } cases[] = {
        {kCullOff, false, kFuncEqual, kFuncEqual},
        {kCullFront, false, kFuncAlways, kFuncEqual},
        {kCullBack, false, kFuncEqual, kFuncAlways},
        {kCullFront, true, kFuncLess, kFuncEqual}, // an explicit front block wins for its face
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cull);
        ShaderState state;
        // State numbers are held as floats even when they stand for an enum value, hence the
        // casts; the descriptors turn them back into integers.
        state.cull = ValueOrProperty(static_cast<float>(c.cull));
        state.stencilGeneric.func = ValueOrProperty(static_cast<float>(kFuncEqual));
        if (c.frontBlock)
            state.stencilFront.func = ValueOrProperty(static_cast<float>(kFuncLess));
        BlendStateDesc blend;
        DepthStateDesc depth;
        RasterStateDesc raster;
        StencilStateDesc stencil;
        // All values here are literals, so no property sheet is needed.
        state.BuildDescriptors(nullptr, blend, depth, raster, stencil);
        EXPECT_TRUE(stencil.stencilEnable);
        EXPECT_EQ(stencil.stencilFuncFront, c.frontFunc);
        EXPECT_EQ(stencil.stencilFuncBack, c.backFunc);
    }
    ShaderState plain;
    BlendStateDesc blend;
    DepthStateDesc depth;
    RasterStateDesc raster;
    StencilStateDesc stencil;
    plain.BuildDescriptors(nullptr, blend, depth, raster, stencil);
    // With the defaults (always pass, keep everything) the stencil test would have no effect, so
    // it is left disabled.
    EXPECT_FALSE(stencil.stencilEnable);
}

TEST_F(ShaderPassTest, StateObjectsAreSharedPerKeyAndUndeclaredPropertiesMakeTheirOwnKey)
{
    SheetPtr defaults(new PropertySheet());
    defaults->SetFloat(Name("_SrcBlend"), static_cast<float>(kBlendOne));
    ShaderState declared;
    declared.srcBlend.name = Name("_SrcBlend");
    DynamicArray<FastPropertyName> shaderNames(kMemDynamicArray);
    // _SrcBlend is a float of the default sheet, so its name goes into the shader-wide list and
    // the state can rely on the key its caller computes.
    declared.CollectStateProperties(defaults.get(), shaderNames);
    EXPECT_FALSE(declared.DependsOnUndeclared());
    ASSERT_EQ(shaderNames.Size(), 1u);

    // Key 0 is prepared first and so becomes entry 0, the one used when a key is not found.
    declared.PrepareStateObjects(0, defaults.get());
    // A copy, so changing the blend value for the material leaves the defaults as they were.
    SheetPtr material(new PropertySheet(*defaults));
    material->SetFloat(Name("_SrcBlend"), static_cast<float>(kBlendSrcAlpha));
    const uint32_t key = ComputeStateKey(shaderNames, material.get());
    EXPECT_NE(key, 0u);
    declared.PrepareStateObjects(key, material.get());
    // The repeated call must find the existing entry: two entries are expected below, not three.
    declared.PrepareStateObjects(key, material.get());
    ASSERT_EQ(declared.GetStateObjects().Size(), 2u);
    EXPECT_EQ(declared.GetStateObjects()[1].blend->sourceState.srcBlend, kBlendSrcAlpha);
    // Equal values share the device's objects.
    EXPECT_EQ(declared.GetStateObjects()[0].depth, declared.GetStateObjects()[1].depth);
    EXPECT_EQ(ComputeStateKey(DynamicArray<FastPropertyName>(kMemDynamicArray), material.get()), 0u);

    // An unknown key falls back to the first entry.
    device.calls.clear();
    // The blend cache still holds two objects afterwards, the ones for kBlendOne and
    // kBlendSrcAlpha. The unknown key therefore built nothing new, although the material was at
    // hand.
    declared.Apply(0xBAD, material.get(), nullptr);
    EXPECT_EQ(device.stateCaches.blend.Size(), 2u);

    // A property only the global sheet holds: the state computes its own key at every apply.
    ShaderState undeclared;
    undeclared.srcBlend.name = Name("_GlobalBlend");
    undeclared.CollectStateProperties(defaults.get(), shaderNames);
    EXPECT_TRUE(undeclared.DependsOnUndeclared());
    // The undeclared name joins the same shared list, after _SrcBlend from the first state.
    EXPECT_EQ(shaderNames.Size(), 2u);
    undeclared.PrepareStateObjects(0, nullptr);
    // Set after entry 0 was prepared, so the value now hashes to a different key than the one
    // stored.
    GlobalProperties()->SetFloat(Name("_GlobalBlend"), static_cast<float>(kBlendDstAlpha));
    // The caller passes key 0, which would match entry 0. Because the state depends on an
    // undeclared property, it works out its own key instead and adds entry 1 with the global
    // value; the material does not have this property.
    undeclared.Apply(0, material.get(), nullptr);
    ASSERT_EQ(undeclared.GetStateObjects().Size(), 2u);
    EXPECT_EQ(undeclared.GetStateObjects()[1].blend->sourceState.srcBlend, kBlendDstAlpha);
}

// The call list is compared as a whole, so an extra, missing or reordered device call fails the
// test. A change to the order in Apply has to be made here too.
TEST_F(ShaderPassTest, ApplySetsFogProgramsLightingThenTheStateObjects)
{
    ShaderState state;
    state.fogMode = -1;
    state.lighting = true;
    state.PrepareStateObjects(0, nullptr);
    SetSceneFogMode(kFogLinear);
    // This switch is process-wide. While it is off, no SetStencilState call may appear in the
    // list.
    SetRenderLoopStencilEnabled(false);
    device.calls.clear();
    state.Apply(0, nullptr, nullptr);
    const std::vector<std::string> expected = {"EnableFog",  "SetShadersThreadable", "SetFFLighting", "SetMaterial",
                                               "SetColor",   "SetBlendState",        "SetDepthState", "SetRasterState"};
    EXPECT_EQ(device.calls, expected);
    // Stencil whenever the flag is on (its default); fog off for mode 0.
    SetRenderLoopStencilEnabled(true);
    SetSceneFogMode(0);
    state.lighting = false;
    device.calls.clear();
    state.Apply(0, nullptr, nullptr);
    // Fog stays the first call even when it is being switched off.
    EXPECT_EQ(CallIndex("DisableFog"), 0);
    EXPECT_EQ(CallIndex("SetMaterial"), -1);
    // When enabled, the stencil state comes after blend, depth and raster.
    EXPECT_EQ(device.calls.back(), "SetStencilState");
}

// On a recording device the pass hands its fog, material, colour and blend values to the
// recording forms (which this device refuses) instead of resolving them.
TEST_F(ShaderPassRecordingTest, ARecordingDeviceGetsTheRecordingFormsOfThePassState)
{
    ShaderState state;
    state.fogMode = kFogLinear;
    state.lighting = true;
    state.PrepareStateObjects(0, nullptr);
    SetRenderLoopStencilEnabled(false);
    // Recording is on only around Apply; the state objects were prepared before, in normal mode.
    device.SetRecording(true);
    device.calls.clear();
    vanta::test::LogCapture log;
    state.Apply(0, nullptr, nullptr);
    device.SetRecording(false);
    // One message each for fog, material, colour and blend. These four are missing from the call
    // list below, while the remaining calls keep their usual order.
    EXPECT_EQ(log.CountMessages("GfxDevice does not support recording"), 4);
    const std::vector<std::string> expected = {"SetShadersThreadable", "SetFFLighting", "SetDepthState",
                                               "SetRasterState"};
    EXPECT_EQ(device.calls, expected);
}

TEST_F(ShaderPassTest, AGlslFragmentVariantWithoutAVertexVariantDrawsTheErrorShader)
{
    device.SetRendererForTests(kGfxRendererOpenGLES20);
    ProgramPtr fragment(new Program(1, kShaderFragment));
    fragment->AddSubProgram(Variant("!!GLES glsl"), {});
    ProgramPtr vertex(new Program(1, kShaderVertex));
    vertex->AddSubProgram(Variant("!!GLES ok"), Keywords({"NEEDED"}));
    ShaderState state;
    state.AttachProgram(kShaderFragment, fragment.get());
    state.AttachProgram(kShaderVertex, vertex.get());

    // The hooks are plain function pointers, so their lambdas cannot capture locals; statics carry
    // the data in and out.
    static CompiledSubProgram* s_ErrorVertex = nullptr;
    static Shader* s_Failed = nullptr;
    s_ErrorVertex = Variant("!!GLES ok");
    ShaderFallbackHooks hooks;
    // Only the vertex slot is filled. Returning true tells the caller that an error shader exists.
    hooks.errorShaderPrograms = [](CompiledSubProgram* out[kShaderTypeCount]) {
        out[kShaderVertex] = s_ErrorVertex;
        return true;
    };
    hooks.registerFailedShader = [](Shader* shader) { s_Failed = shader; };
    SetShaderFallbackHooks(&hooks);

    CompiledSubProgram* chosen[kShaderTypeCount];
    // A made-up address, used by this test only for comparing identity; it does not point at a
    // real Shader.
    Shader* drawn = reinterpret_cast<Shader*>(0x1000);
    // The vertex program's only variant needs a keyword, yet it still wins (the only one).
    state.ChooseSubPrograms(drawn, chosen);
    EXPECT_NE(chosen[kShaderVertex], s_ErrorVertex);
    EXPECT_EQ(s_Failed, nullptr);

    // Now no vertex program is attached at all, so the GLSL fragment variant has no partner and
    // the fallback takes over.
    ShaderState fragmentOnly;
    fragmentOnly.AttachProgram(kShaderFragment, fragment.get());
    fragmentOnly.ChooseSubPrograms(drawn, chosen);
    EXPECT_EQ(chosen[kShaderVertex], s_ErrorVertex);
    // The fragment program's own variant must not survive next to the error shader's vertex
    // program. The hook left this slot alone, so it has to end up null.
    EXPECT_EQ(chosen[kShaderFragment], nullptr);
    EXPECT_EQ(s_Failed, drawn);
    // The hooks are removed before the variant they hand out is deleted, so nothing can reach it
    // through them afterwards.
    SetShaderFallbackHooks(nullptr);
    delete s_ErrorVertex;
}

// Mode names match without regard to case but must match in full: "shadowcaster" is found, while
// "ForwardBase2" logs an error and falls back to kLightModeAlways. A missing tag gives the same
// mode without an error.
TEST_F(ShaderPassTest, LightModesAndOptionsComeFromTheTags)
{
    struct Case
    {
        const char* mode;
        int expected;
        bool error;
    } cases[] = {
        {"ForwardBase", kLightModeForwardBase, false},  {"FORWARDBASE", kLightModeForwardBase, false},
        {"shadowcaster", kLightModeShadowCaster, false}, {"ForwardBase2", kLightModeAlways, true},
        {nullptr, kLightModeAlways, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode ? c.mode : "none");
        // Cleared every round, so the error count below belongs to the current case alone.
        log.Clear();
        Pass* pass = new Pass(kPassNormal);
        if (c.mode)
            pass->GetTags()[RegisterTag("LightMode")] = RegisterTag(c.mode);
        // Set in every case to show that the option bits are kept even when the light mode is
        // missing or unknown.
        pass->GetTags()[RegisterTag("RequireOptions")] = RegisterTag("softVegetation");
        EXPECT_EQ(pass->ComputeLightModeAndOptions(), c.expected);
        EXPECT_EQ(pass->GetOptions(), 1u);
        EXPECT_EQ(log.Texts(kLogError).size(), c.error ? 1u : 0u);
        if (c.error)
        {
            EXPECT_EQ(log.Texts(kLogError)[0], "Invalid lightMode: ForwardBase2");
        }
        // The destructor is private and a new pass starts with one reference, so Release is how a
        // pass is destroyed.
        pass->Release();
    }
    Pass* lit = new Pass(kPassNormal);
    lit->GetState().lighting = true;
    // Without a LightMode tag, a state with lighting on counts as a vertex-lit pass instead of
    // kLightModeAlways.
    EXPECT_EQ(lit->ComputeLightModeAndOptions(), kLightModeVertex);
    lit->Release();
}

// A shader loaded while no device exists: its fixed-function pass counts as supported
// without combiners (there is no device to ask), and prints nothing.
class ShaderPassNoDeviceTest : public ShaderPassTest
{
};

TEST_F(ShaderPassNoDeviceTest, AFixedFunctionPassIsSupportedWithoutCombiners)
{
    SetCurrentShaderName("Test/Shader");
    // With fixed function available, a pass without programs is not rejected for lacking them, so
    // the outcome depends on the combiners alone.
    GetGraphicsCaps().hasFixedFunction = true;
    Pass* pass = new Pass(kPassNormal);
    pass->SetName("P0");
    SetCurrentGfxDevice(nullptr);
    EXPECT_TRUE(pass->IsSupported(nullptr));
    // Releasing has to work with no device present as well.
    pass->ReleaseResources();
    // The device is put back before its recorded calls are looked at and before the pass is asked
    // again.
    SetCurrentGfxDevice(&device);
    EXPECT_EQ(log.ConsoleText(), "");
    EXPECT_FALSE(device.Called("CreateTextureCombiners"));
    // With the device back the combiners are asked for.
    EXPECT_FALSE(pass->IsSupported(nullptr));
    // The support check now fails because the device's answer holds no combiner object, but it
    // must have asked.
    EXPECT_TRUE(device.Called("CreateTextureCombiners"));
    pass->Release();
}

// The checks are taken one at a time: missing programs, then combiners, then blend operations.
// Each pass is set up to clear the earlier checks, so the printed line names the one under test.
TEST_F(ShaderPassTest, SupportChecksPrintTheirLinesAndMakeTheCombiners)
{
    device.SetRendererForTests(kGfxRendererOpenGLES20);
    SetCurrentShaderName("Test/Shader");
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasFixedFunction = false;

    Pass* fragmentOnly = new Pass(kPassNormal);
    fragmentOnly->SetName("P0");
    ProgramPtr fragment(new Program(1, kShaderFragment));
    fragment->AddSubProgram(Variant(), {});
    fragmentOnly->GetState().AttachProgram(kShaderFragment, fragment.get());
    // A fragment program alone is not enough. Without fixed function the vertex stage cannot be
    // filled in, and the message is the same as for a pass with no programs.
    EXPECT_FALSE(fragmentOnly->IsSupported(nullptr));
    EXPECT_EQ(log.ConsoleText(),
              "WARNING: Shader Unsupported: 'Test/Shader' - Pass 'P0' has no shader programs (Fixed-Function not "
              "supported)\n");

    Pass* both = new Pass(kPassNormal);
    ProgramPtr vertex(new Program(1, kShaderVertex));
    vertex->AddSubProgram(Variant(), {});
    // The same fragment program is attached to several passes; each state takes its own reference.
    both->GetState().AttachProgram(kShaderFragment, fragment.get());
    both->GetState().AttachProgram(kShaderVertex, vertex.get());
    both->GetState().PrepareStateObjects(0, nullptr);
    log.Clear();
    EXPECT_FALSE(both->IsSupported(nullptr)); // the device makes no combiners
    EXPECT_EQ(log.ConsoleText(), "WARNING: Shader Unsupported: 'Test/Shader' - Invalid texture combiner\n");
    // Any non-null pointer counts as a combiner object here, so the device's own address will do.
    device.combinersAnswer.object = &device;
    EXPECT_TRUE(both->IsSupported(nullptr));
    EXPECT_TRUE(device.Called("CreateTextureCombiners"));

    // Blend operations the device lacks make the state unsupported.
    Pass* sub = new Pass(kPassNormal);
    sub->GetState().AttachProgram(kShaderFragment, fragment.get());
    sub->GetState().AttachProgram(kShaderVertex, vertex.get());
    sub->GetState().blendOp = ValueOrProperty(static_cast<float>(kBlendOpSub));
    sub->GetState().PrepareStateObjects(0, nullptr);
    // Switched off after the state objects were prepared, so it is the support check that must
    // notice it.
    caps.hasBlendSub = false;
    log.Clear();
    EXPECT_FALSE(sub->IsSupported(nullptr));
    EXPECT_EQ(log.ConsoleText(), "WARNING: Shader Unsupported: 'Test/Shader' - Pass '' shader state not supported\n");
    caps.hasBlendSub = true;
    caps.hasSeparateAlphaBlend = true;
    // The same pass passes once the capability is back, so an earlier refusal does not stick to
    // it.
    EXPECT_TRUE(sub->IsSupported(nullptr));

    // Use-pass references never run; grab passes need render textures.
    Pass* usePass = new Pass(kPassUse);
    EXPECT_FALSE(usePass->IsSupported(nullptr));
    Pass* grab = new Pass(kPassGrab);
    caps.hasRenderToTexture = true;
    caps.npotRenderTextureSupport = 1;
    EXPECT_TRUE(grab->IsSupported(nullptr));
    // A grab pass can be supported and still yield no channel map, which tells the caller there is
    // nothing to draw.
    EXPECT_EQ(grab->ApplyPass(0, nullptr, nullptr), nullptr);
    for (Pass* pass : {fragmentOnly, both, sub, usePass, grab})
        pass->Release();
    // Reset once the passes are released, so the answer no longer points at the device.
    device.combinersAnswer = {};
}

// As the checks show, targets 1, 2 and 3 take position, colour and normal, target 4 stands for all
// texture coordinates, and 5 and 6 are stages 0 and 1. Stage 1 generates its coordinates from the
// sphere map, so target 6 stays unbound but normals are needed.
TEST_F(ShaderPassTest, ChannelsForFixedFunctionDrawingFollowLightingAndTexGen)
{
    SheetPtr sheet(new PropertySheet());
    TexEnvEntry& sphere = sheet->GetOrCreateTexEnv(Name("_Sphere"));
    sphere.texEnv->SetTexGenMode(kTexGenSphereMap);
    sheet->GetOrCreateTexEnv(Name("_Plain"));

    Pass* pass = new Pass(kPassNormal);
    // Lighting is off in this pass; the colour channel is bound because of this setting.
    pass->GetState().colorMaterial = 1;
    pass->GetTextureStages().resize(2);
    pass->GetTextureStages()[0].texture = Name("_Plain");
    pass->GetTextureStages()[1].texture = Name("_Sphere");
    const uint32_t mask = pass->ComputeChannels(sheet.get());
    const VertexChannelMap& map = pass->GetChannels();
    EXPECT_EQ(map.GetSourceForTarget(1), kShaderChannelVertex);
    EXPECT_EQ(map.GetSourceForTarget(2), kShaderChannelColor);
    EXPECT_EQ(map.GetSourceForTarget(3), kShaderChannelNormal); // the sphere map needs normals
    EXPECT_EQ(map.GetSourceForTarget(5), kShaderChannelTexCoord0);
    EXPECT_EQ(map.GetSourceForTarget(6), -1);
    // No program is attached, so the returned mask has nothing to add to the map's own channels.
    EXPECT_EQ(mask, map.GetSourceMask());
    pass->Release();

    // A bound all-texcoords target is spread over the stages without tex-gen.
    Pass* bound = new Pass(kPassNormal);
    bound->GetChannels().Bind(kShaderChannelTexCoord1, 4);
    bound->GetTextureStages().resize(2);
    bound->GetTextureStages()[0].texture = Name("_Plain");
    bound->GetTextureStages()[1].texture = Name("_Sphere");
    bound->ComputeChannels(sheet.get());
    // The shared target is removed after its source has been copied to target 5, the only stage
    // without generated coordinates.
    EXPECT_EQ(bound->GetChannels().GetSourceForTarget(4), -1);
    EXPECT_EQ(bound->GetChannels().GetSourceForTarget(5), kShaderChannelTexCoord1);
    EXPECT_EQ(bound->GetChannels().GetSourceForTarget(6), -1);
    // Position is bound although the pass never asked for it.
    EXPECT_EQ(bound->GetChannels().GetSourceForTarget(1), kShaderChannelVertex);
    bound->Release();
}

// The hash covers only the properties the chosen variants read, plus the number passed in, so
// passes with equal hashes can differ in values they never use.
TEST_F(ShaderPassTest, PassValueHashesFollowWhatTheChosenVariantsRead)
{
    device.SetRendererForTests(kGfxRendererOpenGLES20);
    Pass* pass = new Pass(kPassNormal);
    ProgramPtr program(new Program(1, kShaderVertex));
    program->AddSubProgram(Variant("!!GLES color"), {});
    pass->GetState().AttachProgram(kShaderVertex, program.get());
    SheetPtr red(new PropertySheet());
    red->SetVector(Name("_Color"), Vector4f(1, 0, 0, 1));
    // Copied before _Unread is set on red, so the two sheets differ in that one property.
    SheetPtr alsoRed(new PropertySheet(*red));
    SheetPtr blue(new PropertySheet());
    blue->SetVector(Name("_Color"), Vector4f(0, 0, 1, 1));
    red->SetFloat(Name("_Unread"), 3.0f); // not read by the program: no effect
    EXPECT_EQ(HashPassValues(*pass, 5, red.get()), HashPassValues(*pass, 5, alsoRed.get()));
    EXPECT_NE(HashPassValues(*pass, 5, red.get()), HashPassValues(*pass, 5, blue.get()));
    // Same pass and same sheet: only the number changes from 5 to 6, and it alone must change the
    // hash.
    EXPECT_NE(HashPassValues(*pass, 5, red.get()), HashPassValues(*pass, 6, red.get()));
    pass->Release();
}
