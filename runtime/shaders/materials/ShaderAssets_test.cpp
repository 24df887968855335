// Shader assets loaded from files: conversion per device type, levels of detail,
// fallbacks, passes used by name, constant buffers, the error-shader state and the
// end-of-frame switch, the shader-name map.
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"
#include "runtime/shaders/lang/ShaderConversion.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"

#include <algorithm>

using namespace materials_test;

namespace
{
// Serves as the fallback and as the source of shared passes. It gives no LOD, which counts as 0
// and so qualifies under the limits used here.
const char kBaseShader[] = R"(Shader "Test/Base" {
    SubShader { Pass { Name "First" } Pass { Name "Second" } }
})";

// Each text names both its level and its device type, so the text that survives conversion shows
// which sub-shader and which device it came from. The sub-shaders stand from the highest LOD to
// the lowest, and the first one within the limit is used.
const char kLodShader[] = R"(Shader "Test/Lod" {
    Properties { _Color ("Color", Color) = (1, 0.5, 0, 1) }
    SubShader {
        LOD 300
        Pass {
            Name "High"
            Program "vp" {
                SubProgram "gles " { "!!GLES
high es2" }
                SubProgram "gles3 " { "!!GLES3
high es3" }
            }
        }
    }
    SubShader {
        LOD 100
        Pass {
            Name "Low"
            Program "vp" {
                SubProgram "gles " { "!!GLES
low es2" }
                SubProgram "gles3 " { "!!GLES3
low es3" }
            }
        }
    }
    Fallback "Test/Base"
})";

// Sideways is no depth comparison, so parsing fails and no runtime shader comes from this text.
const char kBrokenShader[] = R"(Shader "Test/Broken" { SubShader { Pass { ZTest Sideways } } })";

// Keeps the order of the passes, so a comparison checks their order as well as their names.
std::vector<std::string> PassNames(const ShaderLang::SubShader& subShader)
{
    std::vector<std::string> names;
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        names.push_back(subShader.GetPass(i)->GetName());
    return names;
}

// Both the whole text and the warning flag have to match, so an error reported as a warning does
// not count.
bool HasMessage(const ShaderErrors& errors, const std::string& message, bool warning)
{
    return std::any_of(errors.begin(), errors.end(),
                       [&](const ShaderError& e) { return e.message == message && e.warning == warning; });
}
} // namespace

// Converts the same text once per device type and checks the sub-shaders, the recorded fallback
// and the surviving program texts, then moves the global LOD limit to see the active sub-shader
// follow it.
TEST_F(MaterialsTest, ShaderTextConvertsPerDeviceTypeAndPicksTheSubShaderByLevelOfDetail)
{
    struct Case
    {
        int renderer; // 4: no device
        const char* kept; // text of the vertex variant's program; null without device programs
    };
    const Case cases[] = {{kGfxRendererAny, nullptr}, {kGfxRendererOpenGLES20, "es2"}, {kGfxRendererOpenGLES30, "es3"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        // The device has to be in place before the shader system starts and the shaders convert.
        // The first case skips this and runs with what SetUp left.
        if (c.renderer != kGfxRendererAny)
            UseDevice(static_cast<GfxDeviceRenderer>(c.renderer));
        StartShaderSystem();
        // The UTF-8 byte-order mark, which text editors may put at the start of a file. The marked
        // copy has to convert exactly like the plain one.
        const std::string withMark = std::string("\xEF\xBB\xBF") + kLodShader;
        // The mapper's references count from 1, so {2, "Test/Base"} is index 1 in loaded. The
        // marked copy at index 3 has no entry of its own.
        Loaded loaded = WriteAndLoad({{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Test/Base"}, {3, "Test/Lod"}})},
                                      {Shader::kClassID, ShaderBytes(kBaseShader)},
                                      {Shader::kClassID, ShaderBytes(kLodShader)},
                                      {Shader::kClassID, ShaderBytes(withMark)}},
                                     1);
        for (size_t index : {2u, 3u})
        {
            SCOPED_TRACE(index);
            auto* shader = loaded.Get<Shader>(index);
            ASSERT_TRUE(shader->IsSupported());
            EXPECT_EQ(shader->GetParsedName(), "Test/Lod");
            EXPECT_STREQ(shader->GetName(), "Test/Lod");
            ShaderLangShader* runtime = shader->GetRuntime();
            ASSERT_EQ(runtime->GetSubShaders().Size(), 3u); // its own two, then the fallback's
            // Pass names are stored in upper case, so High in the text is found as HIGH.
            EXPECT_EQ(PassNames(*runtime->GetSubShaders()[0]), std::vector<std::string>{"HIGH"});
            EXPECT_EQ(PassNames(*runtime->GetSubShaders()[1]), std::vector<std::string>{"LOW"});
            EXPECT_EQ(PassNames(*runtime->GetSubShaders()[2]), (std::vector<std::string>{"FIRST", "SECOND"}));
            EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
            // The base was found by name and recorded.
            ASSERT_EQ(shader->GetDependencies().size(), 1u);
            // The dependency has to be the loaded base shader itself, not another one of the same
            // name.
            EXPECT_EQ(static_cast<Shader*>(shader->GetDependencies()[0]), loaded.Get<Shader>(1));

            ShaderLang::Program* vertex = runtime->GetSubShaders()[0]->GetPass(0)->GetState().GetProgram(1);
            ASSERT_NE(vertex, nullptr);
            if (!c.kept)
                EXPECT_EQ(vertex->GetVariantCount(), 2); // the null renderer keeps both texts
            else
            {
                ASSERT_EQ(vertex->GetVariantCount(), 1);
                auto* program = static_cast<const TextProgram*>(vertex->GetVariant(0)->GetGpuProgram());
                ASSERT_NE(program, nullptr);
                // The first check shows that the variant belongs to this device type, the second
                // that it comes from the LOD 300 sub-shader rather than the LOD 100 one.
                EXPECT_NE(program->source.find(c.kept), std::string::npos) << program->source;
                EXPECT_NE(program->source.find("high"), std::string::npos);
            }
        }
        // 300 is above the limit and 100 is not, so the second sub-shader becomes active. The
        // shader follows the limit without being loaded again.
        SetGlobalMaximumLOD(200);
        EXPECT_EQ(loaded.Get<Shader>(2)->GetActiveSubShaderIndex(), 1);
        SetGlobalMaximumLOD(50); // below both: the first qualifying is the fallback's (LOD 0)
        EXPECT_EQ(loaded.Get<Shader>(2)->GetActiveSubShaderIndex(), 2);
        // Lifts the limit, so LOD 300 qualifies again. The limit is global and would otherwise
        // carry over into the next case.
        SetGlobalMaximumLOD(INT_MAX);
        EXPECT_EQ(loaded.Get<Shader>(2)->GetActiveSubShaderIndex(), 0);
        // Run by hand so that each case starts from a fresh fixture. The last SetUp is paired with
        // the TearDown that the test framework calls after the body, so the order must stay as it
        // is.
        TearDown();
        SetUp();
    }
}

// Parses small shaders that borrow a pass from the loaded ones. A resolved reference shares the
// very same pass object and raises its count; an unresolved one removes the whole sub-shader that
// holds it.
TEST_F(MaterialsTest, UsePassSharesTheNamedPassesOrDropsItsSubShader)
{
    StartShaderSystem();
    Loaded loaded = WriteAndLoad({{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Test/Base"}, {3, "Test/Dir/Base"}})},
                                  {Shader::kClassID, ShaderBytes(kBaseShader)},
                                  {Shader::kClassID, ShaderBytes(R"(Shader "Test/Dir/Base" {
                                      SubShader { Pass { Name "inner" } } })")}},
                                 1);
    auto* base = loaded.Get<Shader>(1);
    ShaderLang::Pass* first = base->GetRuntime()->GetSubShaders()[0]->GetPass(0);
    ShaderLang::Pass* inner = loaded.Get<Shader>(2)->GetRuntime()->GetSubShaders()[0]->GetPass(0);

    struct Case
    {
        const char* reference;
        ShaderLang::Pass* shared; // null: the sub-shader is dropped
        // Null means that no message is checked, not that none was reported.
        const char* error;
    };
    // The last slash divides shader from pass: Test/Dir/Base/INNER is the pass INNER of
    // Test/Dir/Base. A reference needs text before that slash, so both FIRST and /FIRST are
    // reported as errors, while a wrong name or a wrong case merely fails to match.
    const Case cases[] = {
        {"Test/Base/FIRST", first, nullptr},
        {"Test/Dir/Base/INNER", inner, nullptr}, // split at the last slash
        {"Test/Base/first", nullptr, nullptr},   // names are stored upper-case
        {"Test/Dir/Base/inner", nullptr, nullptr},
        {"Test/Missing/FIRST", nullptr, nullptr},
        {"/FIRST", nullptr, "UsePass: unable to separate shader/passname part in '/FIRST'"},
        {"FIRST", nullptr, "UsePass: unable to separate shader/passname part in 'FIRST'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        // The second sub-shader keeps the shader runnable when the first is dropped; without it
        // the parser would return null and there would be nothing to inspect.
        const std::string text = std::string(R"(Shader "Test/User" {
            SubShader { UsePass ")") + c.reference + R"(" }
            SubShader { Pass { Name "Own" } } })";
        std::vector<PPtr<Shader>> dependencies;
        // The parser asks for other shaders through this function. The runtime it returns still
        // belongs to the shader that was found, and null tells the parser that there is nothing to
        // borrow from.
        const ShaderLang::FindShaderFunction find = [&](const std::string& name) -> ShaderLangShader* {
            Shader* other = FindShaderForConversion(name, dependencies, false);
            return other ? other->GetRuntime() : nullptr;
        };
        ShaderErrors errors;
        std::unique_ptr<ShaderLang::ParserShader> tree;
        // Read before parsing, since the loaded shader already holds the pass; only the difference
        // of one is the new shader's doing.
        const int refs = c.shared ? c.shared->GetRefCount() : 0;
        std::unique_ptr<ShaderLangShader> runtime(
            ShaderLang::ParseShader(text.data(), text.size(), find, tree, errors, kGfxRendererAny, nullptr));
        ASSERT_NE(runtime, nullptr);
        const auto& subShaders = runtime->GetSubShaders();
        if (c.shared)
        {
            ASSERT_EQ(subShaders.Size(), 2u);
            ASSERT_EQ(subShaders[0]->GetPassCount(), 1);
            EXPECT_EQ(subShaders[0]->GetPass(0), c.shared); // shared, not copied
            EXPECT_EQ(c.shared->GetRefCount(), refs + 1);
            // A borrowed pass counts among the sub-shader's passes just as its own would.
            EXPECT_EQ(subShaders[0]->GetCountedPasses(), 1);
        }
        else
        {
            ASSERT_EQ(subShaders.Size(), 1u);
            EXPECT_EQ(PassNames(*subShaders[0]), std::vector<std::string>{"OWN"});
        }
        if (c.error)
        {
            EXPECT_TRUE(HasMessage(errors, c.error, false));
        }
        // Destroying the borrower must give back its one reference and leave the pass alive for
        // the shader that lent it, so the count returns to its earlier value.
        runtime.reset();
        if (c.shared)
        {
            EXPECT_EQ(c.shared->GetRefCount(), refs);
        }
    }
}

// Covers three ways in which a fallback yields nothing: a shader naming itself, a shader left with
// no sub-shader, and two shaders naming each other.
TEST_F(MaterialsTest, FallbacksToItselfWarnAndCyclesOfFallbacksEnd)
{
    StartShaderSystem();
    {
        const std::string text = R"(Shader "Test/Self" { SubShader { Pass { } } Fallback "Test/Self" })";
        ShaderErrors errors;
        std::unique_ptr<ShaderLang::ParserShader> tree;
        // No lookup function is passed, so the reference to itself has to be recognised from the
        // names alone.
        std::unique_ptr<ShaderLangShader> runtime(
            ShaderLang::ParseShader(text.data(), text.size(), nullptr, tree, errors, kGfxRendererAny, nullptr));
        ASSERT_NE(runtime, nullptr);
        EXPECT_TRUE(HasMessage(errors, "can't fallback to the same shader name 'Test/Self'", true));
        // The name is cleared along with the warning, so nothing later can follow the fallback
        // back to the same shader.
        EXPECT_EQ(runtime->GetFallbackName(), "");
        EXPECT_EQ(runtime->GetSubShaders().Size(), 1u);
    }
    {
        // Nothing runnable: null with the warning, or without it after Fallback Off.
        struct Case
        {
            const char* text;
            bool warned;
        };
        // The only sub-shader borrows a pass that cannot be found and is dropped, which leaves
        // none. Fallback Off states that this is acceptable, so the warning is left out.
        const Case cases[] = {
            {R"(Shader "Test/None" { SubShader { UsePass "Nope/X" } })", true},
            {R"(Shader "Test/None" { SubShader { UsePass "Nope/X" } Fallback Off })", false},
        };
        for (const Case& c : cases)
        {
            ShaderErrors errors;
            std::unique_ptr<ShaderLang::ParserShader> tree;
            const std::string text = c.text;
            // The result is a plain pointer owned by the caller; as it is null here, nothing has
            // to be released.
            EXPECT_EQ(ShaderLang::ParseShader(text.data(), text.size(), nullptr, tree, errors, kGfxRendererAny,
                                              nullptr),
                      nullptr);
            EXPECT_NE(tree, nullptr); // handed out for deletion
            EXPECT_EQ(HasMessage(errors, "No subshaders can run on this graphics card", true), c.warned);
        }
    }
    // A falls back to B, B to A: whichever converts second finds the other still in
    // conversion (nothing to lend) and ends with its own sub-shader.
    Loaded loaded = WriteAndLoad(
        {{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Test/A"}, {3, "Test/B"}})},
         {Shader::kClassID, ShaderBytes(R"(Shader "Test/A" { SubShader { Pass { Name "a" } } Fallback "Test/B" })")},
         {Shader::kClassID, ShaderBytes(R"(Shader "Test/B" { SubShader { Pass { Name "b" } } Fallback "Test/A" })")}},
        1);
    auto* a = loaded.Get<Shader>(1);
    auto* b = loaded.Get<Shader>(2);
    ASSERT_TRUE(a->IsSupported());
    ASSERT_TRUE(b->IsSupported());
    // A starts first and asks for B, which converts in the middle of A's conversion. B cannot
    // borrow from the unfinished A and keeps one sub-shader; A then adds B's to its own and has
    // two.
    EXPECT_EQ(a->GetRuntime()->GetSubShaders().Size(), 2u);
    EXPECT_EQ(b->GetRuntime()->GetSubShaders().Size(), 1u);
    EXPECT_NE(log.ConsoleText().find("fallback shader 'Test/A' not found"), std::string::npos);
}

// Parses three buffer declarations and follows their sizes, their bind slots and the properties
// placed in them through to the pass.
TEST_F(MaterialsTest, ConstantBuffersAreRoundedToSixteenAndTheLastBindingWins)
{
    const std::string text = R"(Shader "Test/Buffers" { SubShader { Pass {
        Program "vp" { SubProgram "gles " {
            ConstBuffer "A" 20
            Vector 0 [_InA]
            ConstBuffer "B" 32
            Matrix 0 [_InB]
            ConstBuffer "C" 0
            BindCB "A" 1
            BindCB "A" 3
            BindCB "B" 2
            "!!GLES
buffers" } }
        Program "fp" { SubProgram "gles " { "!!GLES
fragment" } }
    } } })";
    ShaderErrors errors;
    std::unique_ptr<ShaderLang::ParserShader> tree;
    std::unique_ptr<ShaderLangShader> runtime(
        ShaderLang::ParseShader(text.data(), text.size(), nullptr, tree, errors, kGfxRendererAny, nullptr));
    ASSERT_NE(runtime, nullptr);
    ShaderLang::Pass* pass = runtime->GetSubShaders()[0]->GetPass(0);
    ShaderLang::Program* vertex = pass->GetState().GetProgram(1);
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->GetVariantCount(), 1);
    const auto& buffers = vertex->GetVariant(0)->GetParams().GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 3u);
    struct Expected
    {
        int size, bind;
    };
    // In the order of declaration: 20 bytes round up to 32 and the second binding, 3, replaces 1;
    // 32 is already a multiple of 16 and stays; 0 stays 0, and without a binding the slot is -1.
    const Expected expected[] = {{32, 3}, {32, 2}, {0, -1}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(buffers[i].size, expected[i].size);
        EXPECT_EQ(buffers[i].bindIndex, expected[i].bind);
    }
    // Without bindings of its own (and none from a device) VERTEX feeds target 1.
    EXPECT_EQ(vertex->GetVariant(0)->GetChannels().GetSourceForTarget(1), kShaderChannelVertex);
    // The parameters' names are the pass's used properties.
    const UsedPropertySet& used = pass->GetUsedProperties();
    // Both parameters sit inside constant buffers, which must not hide them from the pass's list.
    EXPECT_EQ(used.ids.count(FastPropertyName("_InA").index), 1u);
    EXPECT_EQ(used.ids.count(FastPropertyName("_InB").index), 1u);
}

// The property sets decide what a pass reads from a material, so a property used twice must
// neither be listed nor be counted twice.
TEST_F(MaterialsTest, RenderStatesRegisterThePropertiesTheyReadOnce)
{
    const std::string text = R"(Shader "Test/State" {
        Properties { _Tint ("Tint", Color) = (1,1,1,1) _R ("R", Float) = 1 _Ref ("Ref", Float) = 0.5 _Src ("S", Float) = 1 }
        SubShader {
            Pass { Color [_Tint] AlphaTest Greater [_Ref] Blend [_Src] Zero }
            Pass { Color ([_R], [_R], 1, 1) AlphaTest Greater [_Ref] }
        } })";
    ShaderErrors errors;
    std::unique_ptr<ShaderLang::ParserShader> tree;
    std::unique_ptr<ShaderLangShader> runtime(
        ShaderLang::ParseShader(text.data(), text.size(), nullptr, tree, errors, kGfxRendererAny, nullptr));
    ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.begin()->message);
    ShaderLang::SubShader& sub = *runtime->GetSubShaders()[0];
    // The sets hold name indices rather than strings, so the expected values are looked up the
    // same way.
    const int tint = FastPropertyName("_Tint").index, r = FastPropertyName("_R").index,
              ref = FastPropertyName("_Ref").index;
    const UsedPropertySet& first = sub.GetPass(0)->GetUsedProperties();
    EXPECT_EQ(first.ids, (std::set<int32_t>{tint, ref}));
    // A colour takes four floats, 16 bytes, and the alpha reference one float, 4. Counting _Src as
    // well would give 24.
    EXPECT_EQ(first.byteCount, 16 + 4); // blend factors are not listed
    const UsedPropertySet& second = sub.GetPass(1)->GetUsedProperties();
    EXPECT_EQ(second.ids, (std::set<int32_t>{r, ref}));
    EXPECT_EQ(second.byteCount, 4 + 4); // _R twice counts once
    // In order of first registration, each once; the fog values are built-in and absent.
    std::vector<int> names;
    // This list belongs to the sub-shader and gathers both passes: the first adds _Tint and _Ref,
    // the second only _R, since _Ref is already there.
    for (const FastPropertyName& name : sub.GetFixedFunctionPropertyNames())
        names.push_back(name.index);
    EXPECT_EQ(names, (std::vector<int>{tint, ref, r}));
}

// A shader whose text fails to parse borrows the one shared error state in place of a runtime of
// its own, which makes changing its text and destroying it the delicate steps.
TEST_F(MaterialsTest, ASyntaxErrorGivesTheErrorStateAndTwoConsoleLines)
{
    StartShaderSystem();
    ASSERT_NE(GetErrorShaderState(), nullptr);
    Loaded loaded = WriteAndLoad({{Shader::kClassID, ShaderBytes(kBrokenShader)}});
    auto* broken = loaded.Get<Shader>(0);
    EXPECT_FALSE(broken->IsSupported());
    // Compares pointers: the state is shared, not copied for each broken shader.
    EXPECT_EQ(broken->GetRuntime(), GetErrorShaderState());
    const std::vector<std::string> lines = log.ConsoleLines();
    // The whole list is compared, so any further console line fails the test too.
    const std::vector<std::string> expected{"WARNING: Shader ",
                                            "Unsupported: 'Test/Broken' - Setting to default shader.\n"};
    EXPECT_EQ(lines, expected);
    // Replacing the text with a good one makes it supported again; a bad one again not.
    EXPECT_TRUE(broken->SetScriptText(kBaseShader, false));
    // The bad text comes last on purpose, so that the shader points at the shared error state
    // again when it is destroyed below.
    EXPECT_FALSE(broken->SetScriptText(kBrokenShader, false));
    // Destroying it leaves the shared state alone.
    DestroyObjectNow(broken);
    EXPECT_NE(GetErrorShaderState(), nullptr);
    // Reads through the pointer after the destruction, to show that the state's contents are still
    // there and not just the pointer.
    EXPECT_EQ(GetErrorShaderState()->GetSubShaders().Size(), 1u);
}

// Registering only puts a shader on a list; the switch itself happens in one call, so a shader
// keeps its runtime until then.
TEST_F(MaterialsTest, FailedShadersAreSwitchedOnceAtTheEndOfTheFrame)
{
    StartShaderSystem();
    Shader* shader = MakeShader(kBaseShader);
    // Has the same text but is never registered, so it shows that the switch goes by shader and
    // not by text.
    Shader* other = MakeShader(kBaseShader);
    ASSERT_TRUE(shader->IsSupported());
    // Registered twice, as can happen when a shader fails more than once in a frame; the switch
    // has to cope with the repeat.
    RegisterFailedShader(shader);
    RegisterFailedShader(shader);
    RegisterFailedShader(Shader::GetErrorShader()); // nothing to switch
    RegisterFailedShader(nullptr);
    EXPECT_TRUE(shader->IsSupported()); // not before the end of the frame
    SwitchFailedShadersToErrorShader();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntime(), GetErrorShaderState());
    EXPECT_TRUE(other->IsSupported());
    // The error shader already runs on the error state, so registering it must leave it as it was.
    EXPECT_EQ(Shader::GetErrorShader()->GetRuntime(), GetErrorShaderState());
    SwitchFailedShadersToErrorShader(); // the list was emptied
    EXPECT_EQ(shader->GetRuntime(), GetErrorShaderState());
}

// Looks shaders up by present names, by old names and by names that occur twice, first with a full
// mapper and then with one that lacks an old name's target.
TEST_F(MaterialsTest, TheShaderNameMapFindsOldNamesAndPrefersShadersThatAreSaved)
{
    StartShaderSystem();
    Loaded loaded = WriteAndLoad(
        {{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Transparent/Diffuse"}, {3, "Diffuse"}, {4, "Twice"},
                                                     {5, "Twice"}, {2, "Duplicate reference"}})},
         {Shader::kClassID, ShaderBytes(R"(Shader "Transparent/Diffuse" { SubShader { Pass { } } })")},
         {Shader::kClassID, ShaderBytes(R"(Shader "Diffuse" { SubShader { Pass { } } })")},
         {Shader::kClassID, ShaderBytes(R"(Shader "Twice" { SubShader { Pass { } } })")},
         {Shader::kClassID, ShaderBytes(R"(Shader "Twice" { SubShader { Pass { } } })")}},
        1);
    ScriptMapper* mapper = GetScriptMapper();
    ASSERT_NE(mapper, nullptr);
    struct Case
    {
        const char* name;
        int expected; // index in loaded, -1 none
    };
    // Alpha/Diffuse is an old name for Transparent/Diffuse, and the one with the leading space
    // leads to Diffuse. The match is exact, so a trailing space finds nothing.
    const Case cases[] = {
        {"Transparent/Diffuse", 1}, {"Alpha/Diffuse", 1}, {" Diffuse", 2}, {"Diffuse", 2},
        {"Diffuse ", -1},           {"Nothing", -1},      {"Duplicate reference", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shader* found = mapper->FindShader(c.name);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : loaded.Get<Shader>(static_cast<size_t>(c.expected)));
    }
    // The later of two equal names wins, unless it is hidden and not saved.
    EXPECT_EQ(mapper->FindShader("Twice"), loaded.Get<Shader>(4));
    // Hiding the later shader passes the name to the earlier one, and this takes effect on the
    // next lookup without loading the mapper again.
    loaded.Get<Shader>(4)->SetHideFlags(kHideAndDontSave);
    EXPECT_EQ(mapper->FindShader("Twice"), loaded.Get<Shader>(3));
    loaded.Get<Shader>(3)->SetHideFlags(kHideAndDontSave);
    EXPECT_EQ(mapper->FindShader("Twice"), loaded.Get<Shader>(3)); // all hidden: the first

    // Without "Diffuse" listed, the old-name row (with its leading space) does not match.
    SetManagerInSlot(kScriptMapperSlot, nullptr);
    Loaded second = WriteAndLoad({{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Transparent/Diffuse"}})},
                                  {Shader::kClassID, ShaderBytes(R"(Shader "Transparent/Diffuse" { SubShader { Pass { } } })")}},
                                 1);
    EXPECT_EQ(GetScriptMapper()->FindShader("Diffuse"), nullptr);
    EXPECT_EQ(GetScriptMapper()->FindShader(" Diffuse"), nullptr);
    // The other old name still works, because its target is listed in this mapper.
    EXPECT_EQ(GetScriptMapper()->FindShader("Alpha/Diffuse"), second.Get<Shader>(1));
}

// Looks at both sides of baking: where a baked shader searches for its fallback when loaded, and
// what a shader that was not baked writes out.
TEST_F(MaterialsTest, WrittenShadersAreBakedAndBakedShadersSearchOnlyTheirDependencies)
{
    StartShaderSystem();
    // Both baked shaders carry {2}, the object at index 1, as their only dependency. Elsewhere is
    // listed in the mapper, so only the rule about dependencies can keep the last shader from
    // finding it.
    Loaded loaded = WriteAndLoad(
        {{ScriptMapper::kClassID, ScriptMapperBytes({{3, "Elsewhere"}})},
         {Shader::kClassID, ShaderBytes(R"(Shader "Transparent/Diffuse" { SubShader { Pass { Name "t" } } })")},
         {Shader::kClassID, ShaderBytes(R"(Shader "Elsewhere" { SubShader { Pass { Name "e" } } })")},
         {Shader::kClassID,
          ShaderBytes(R"(Shader "Test/Baked" { SubShader { Pass { } } Fallback "Alpha/Diffuse" })", {2}, true)},
         {Shader::kClassID, ShaderBytes(R"(Shader "Test/Baked2" { SubShader { Pass { } } Fallback "Elsewhere" })",
                                        {2}, true)}},
        1);
    auto* baked = loaded.Get<Shader>(3);
    EXPECT_TRUE(baked->IsBaked());
    // Its own sub-shader plus the one from Transparent/Diffuse, which it asks for as
    // Alpha/Diffuse.
    EXPECT_EQ(baked->GetRuntime()->GetSubShaders().Size(), 2u); // found through the old name
    auto* notFound = loaded.Get<Shader>(4);
    EXPECT_EQ(notFound->GetRuntime()->GetSubShaders().Size(), 1u); // not among its dependencies
    // The failed search adds nothing to the list.
    EXPECT_EQ(notFound->GetDependencies().size(), 1u);

    // Written always as baked.
    Shader* fresh = MakeShader(kBaseShader);
    EXPECT_FALSE(fresh->IsBaked());
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*fresh);
    // An empty result would make the unsigned index in the next check wrap around.
    ASSERT_FALSE(bytes.empty());
    // The baked flag is read four bytes before the end of the written data and has to be 1,
    // although the shader in memory says it is not baked.
    EXPECT_EQ(bytes[bytes.size() - 4], 1);
}

// Adds nothing to the fixture; the separate class only gives the test a suite name of its own.
class ShaderDependenciesKeptTest : public MaterialsTest
{
};

// A shader given a second text keeps the shaders its first text found, and adds those
// of the second once each.
TEST_F(ShaderDependenciesKeptTest, ASecondTextAddsToTheDependenciesFoundBefore)
{
    StartShaderSystem();
    Loaded loaded = WriteAndLoad({{ScriptMapper::kClassID, ScriptMapperBytes({{2, "Test/First"}, {3, "Test/Second"}})},
                                  {Shader::kClassID, ShaderBytes(R"(Shader "Test/First" { SubShader { Pass { } } })")},
                                  {Shader::kClassID, ShaderBytes(R"(Shader "Test/Second" { SubShader { Pass { } } })")}},
                                 1);
    Shader* first = loaded.Get<Shader>(1);
    Shader* second = loaded.Get<Shader>(2);
    const std::string firstText = R"(Shader "Test/Made" { SubShader { Pass { } } Fallback "Test/First" })";
    // Made from text in memory, so its list starts empty and holds only what the search for the
    // fallback puts there.
    Shader* shader = MakeShader(firstText.c_str());
    ASSERT_EQ(shader->GetDependencies().size(), 1u);
    EXPECT_EQ(static_cast<Shader*>(shader->GetDependencies()[0]), first);
    shader->SetScriptText(R"(Shader "Test/Made" { SubShader { Pass { } } Fallback "Test/Second" })", false);
    // The new dependency is appended, so the earlier one keeps position 0.
    ASSERT_EQ(shader->GetDependencies().size(), 2u);
    EXPECT_EQ(static_cast<Shader*>(shader->GetDependencies()[0]), first);
    EXPECT_EQ(static_cast<Shader*>(shader->GetDependencies()[1]), second);
    // Test/First is already on the list, so going back to the first text leaves two entries
    // instead of adding a third.
    shader->SetScriptText(firstText, false);
    EXPECT_EQ(shader->GetDependencies().size(), 2u);
}

class ShaderPostLoadParseTest : public MaterialsTest
{
};

// Post-loading parses the shader's text whether or not a read asked for it.
TEST_F(ShaderPostLoadParseTest, PostLoadParsesTheTextItHolds)
{
    StartShaderSystem();
    Shader* shader = MakeShader(R"(Shader "Test/Before" { SubShader { Pass { } } })");
    // Establishes the starting name, so that the different name after PostLoad proves a second
    // parse took place.
    ASSERT_EQ(shader->GetParsedName(), "Test/Before");
    shader->AssignScriptText(R"(Shader "Test/After" { SubShader { Pass { } } })");
    shader->PostLoad(0);
    EXPECT_EQ(shader->GetParsedName(), "Test/After");
}

// Gives each case a different set of vertex programs under tight device limits and counts the
// variants that are left. A pass whose program ends up with none makes the whole shader
// unsupported.
TEST_F(MaterialsTest, VariantsTheDeviceCannotUseAreLeftOut)
{
    UseDevice(kGfxRendererOpenGLES20);
    StartShaderSystem();
    // These limits are set before the shaders are made because variants are chosen during
    // conversion. One texture unit makes a second texture too many, and without native shadow maps
    // the SHADOWS_NATIVE variants are skipped.
    GetGraphicsCaps().maxTexImageUnits = 1;
    GetGraphicsCaps().hasNativeShadowMap = false;
    struct Case
    {
        const char* name;
        const char* subPrograms;
        int variants; // of the vertex program; -1: the pass (and the shader) cannot run
    };
    // With both shadow keywords one variant of two remains; with only the native one nothing does.
    // In the last case both programs are labelled gles, so it is the marker at the head of the
    // text, !!GLES3 or !!GLES, that decides which is built.
    const Case cases[] = {
        {"native shadows skipped", R"(SubProgram "gles " { Keywords { "SHADOWS_NATIVE" } "!!GLES
a" }
                                      SubProgram "gles " { Keywords { "SHADOWS_OFF" } "!!GLES
b" })",
         1},
        {"only native shadows: a program without variants", R"(SubProgram "gles " { Keywords { "SHADOWS_NATIVE" } "!!GLES
a" })",
         -1},
        {"too many textures", R"(SubProgram "gles " { SetTexture [_A] 2D SetTexture [_B] 2D "!!GLES
a" })",
         -1},
        {"textures within the units", R"(SubProgram "gles " { SetTexture [_A] 2D "!!GLES
a" })",
         1},
        {"other devices' texts not built", R"(SubProgram "gles " { "!!GLES3
a" } SubProgram "gles " { "!!GLES
b" })",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(R"(Shader "Test/Variants" { SubShader { Pass { Program "vp" { )") +
                                 c.subPrograms + " } } } }";
        Shader* shader = MakeShader(text);
        if (c.variants < 0)
        {
            EXPECT_FALSE(shader->IsSupported());
            // An unsupported shader has no runtime made from this text, so there are no variants
            // to count.
            continue;
        }
        ASSERT_TRUE(shader->IsSupported());
        ShaderLang::Program* vertex = shader->GetRuntime()->GetSubShaders()[0]->GetPass(0)->GetState().GetProgram(1);
        ASSERT_NE(vertex, nullptr);
        EXPECT_EQ(vertex->GetVariantCount(), c.variants);
    }
}

// Releasing a shader's device resources on the main thread.
class ShaderCleanupTest : public MaterialsTest
{
};

// A broken shader's runtime is the shared error state, so cleaning up that shader must leave the
// state's programs alone, while a working shader gives up its own.
TEST_F(ShaderCleanupTest, ReleasesItsOwnPassesButNotTheSharedErrorState)
{
    UseDevice(kGfxRendererOpenGLES20);
    StartShaderSystem();
    Shader* shader = MakeShader(kLodShader);
    Shader* broken = MakeShader(kBrokenShader);
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_EQ(broken->GetRuntime(), GetErrorShaderState());
    // Both pass pointers are kept across the cleanup and read afterwards: only the programs are
    // released, and the passes themselves stay.
    ShaderLang::Pass* pass = shader->GetRuntime()->GetActiveSubShader().GetPass(0);
    ShaderLang::Pass* errorPass = GetErrorShaderState()->GetActiveSubShader().GetPass(0);
    // Both programs have to exist at the start, or finding none later would prove nothing about
    // the release.
    ASSERT_NE(pass->GetState().GetProgram(kShaderVertex), nullptr);
    ASSERT_NE(errorPass->GetState().GetProgram(kShaderVertex), nullptr);

    // Reports success although nothing was released. The broken shader goes first, so any harm to
    // the shared state shows before the working shader is touched.
    EXPECT_TRUE(broken->MainThreadCleanup());
    EXPECT_NE(errorPass->GetState().GetProgram(kShaderVertex), nullptr);
    EXPECT_TRUE(shader->MainThreadCleanup());
    EXPECT_EQ(pass->GetState().GetProgram(kShaderVertex), nullptr);
    // Checked once more, since cleaning up a working shader must not reach the error state either.
    EXPECT_NE(errorPass->GetState().GetProgram(kShaderVertex), nullptr);
}
