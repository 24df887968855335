// Sub-shaders and runtime shaders: pass removal and its console lines, tag analysis,
// the active sub-shader by level of detail, rendering paths, queues and fallbacks.
#include "runtime/shaders/RuntimeShader.h"

#include "runtime/shaders/ShaderProgram.h"
#include "runtime/shaders/tests/ShaderTestSupport.h"

using namespace ShaderLang;

namespace
{
// Builds passes and sub-shaders in memory, so each test states just the tags, support and level of
// detail it needs. Sub-shaders come from new: a test deletes the ones it keeps itself and does not
// delete those it pushes into a ShaderLangShader.
class RuntimeShaderTest : public shaders_test::ShaderLangTest
{
protected:
    void SetUp() override
    {
        ShaderLangTest::SetUp();
        // The expected console lines quote this name, so it has to be set before a test runs any
        // check that prints.
        SetCurrentShaderName("Test/Shader");
        device.combinersAnswer.object = &device;
    }
    void TearDown() override
    {
        device.combinersAnswer = {};
        ShaderLangTest::TearDown();
    }
    // A normal pass. A supported one has a vertex and a fragment program (so it also
    // runs without fixed-function drawing); an unsupported one has neither and a state
    // the device refuses.
    static Pass* MakePass(const char* name, const char* lightMode, bool supported)
    {
        Pass* pass = new Pass(kPassNormal);
        pass->SetName(name);
        // A null light mode leaves the pass without the tag. Tag names and values are both stored
        // as registered numbers, hence the two RegisterTag calls.
        if (lightMode)
            pass->GetTags()[RegisterTag("LightMode")] = RegisterTag(lightMode);
        pass->GetState().unsupported = !supported;
        if (supported)
            for (int slot : {kShaderVertex, kShaderFragment})
            {
                Program* program = new Program(0, slot);
                program->SetGpuProgramID(0);
                pass->GetState().AttachProgram(slot, program);
                // Gives up the reference held since new; the pass's state is then the one that
                // keeps the program.
                program->Release();
            }
        return pass;
    }
    static SubShader* MakeSubShader(std::initializer_list<Pass*> passes, int lod = 0)
    {
        SubShader* subShader = new SubShader();
        // Passes keep the order of the list, so a test can address them by position, such as 2 for
        // the third.
        for (Pass* pass : passes)
            subShader->AddPass(pass);
        subShader->SetLOD(lod);
        return subShader;
    }
};
} // namespace

// Runs a table of sub-shaders through RemoveUnsupportedPasses and compares its result, the passes
// that remain and the exact console text. The rows turn on three things: whether the device draws
// with fixed function, the light mode of the unsupported pass, and what kind of pass survives.
TEST_F(RuntimeShaderTest, UnsupportedPassesAreRemovedWithTheirLines)
{
    // The pass's own check prints its reason first.
    auto StateLine = [](const std::string& pass) {
        return "WARNING: Shader Unsupported: 'Test/Shader' - Pass '" + pass + "' shader state not supported\n";
    };
    // Takes the place of the state line when the device has no fixed function: the pass lacks
    // programs, and that reason is printed instead of the refused state.
    auto NoProgramsLine = [](const std::string& pass) {
        return "WARNING: Shader Unsupported: 'Test/Shader' - Pass '" + pass +
               "' has no shader programs (Fixed-Function not supported)\n";
    };
    auto Removed = [](const std::string& pass) {
        return "WARNING: Shader Unsupported: 'Test/Shader' - Pass '" + pass + "' removed.\n";
    };
    struct Case
    {
        const char* name;
        bool fixedFunction;
        std::vector<std::tuple<const char*, const char*, bool>> passes; // name, light mode, supported
        bool usable;
        // The two differ when a pass stays but no longer counts: in the first row the refused
        // caster is kept, so 2 are left and 1 is counted.
        int passesLeft, counted;
        bool onlyShadow;
        std::string console;
    } cases[] = {
        {"shadow caster the device cannot run",
         true,
         {{"FWD", "ForwardBase", true}, {"CASTER", "ShadowCaster", false}},
         true, 2, 1, false, StateLine("CASTER")},
        {"no fixed function, unsupported pass then a shadow caster",
         false,
         {{"A", nullptr, false}, {"CASTER", "ShadowCaster", true}},
         true, 1, 1, true, NoProgramsLine("A") + Removed("A")},
        {"no fixed function, unsupported pass then a normal pass",
         false,
         {{"A", nullptr, false}, {"B", nullptr, true}},
         false, 1, 1, false,
         NoProgramsLine("A") + Removed("A") + "WARNING: Shader Unsupported: 'Test/Shader' - Has unsupported passes\n"},
        {"no fixed function, every pass unsupported",
         false,
         {{"A", nullptr, false}},
         false, 0, 0, false,
         NoProgramsLine("A") + Removed("A") + "WARNING: Shader Unsupported: 'Test/Shader' - All passes removed\n"},
        {"fixed function, VertexLMRGBM removed silently",
         true,
         {{"LM", "VertexLMRGBM", false}, {"B", nullptr, true}},
         true, 1, 1, false, StateLine("LM")},
        {"fixed function, an untagged unsupported pass",
         true,
         {{"A", nullptr, false}, {"B", nullptr, true}},
         false, 2, 2, false, StateLine("A")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().hasFixedFunction = c.fixedFunction;
        SubShader* subShader = new SubShader();
        for (const auto& [name, mode, supported] : c.passes)
            subShader->AddPass(MakePass(name, mode, supported));
        // Cleared after the passes are built, so that the text compared below comes from the
        // removal alone.
        log.Clear();
        // With fixed function off, a removed pass A leaves the sub-shader usable if the survivor
        // is a shadow caster, but not if it is a normal pass. With it on, an untagged refused pass
        // stays and makes the result false, while a VertexLMRGBM pass goes without a removed line
        // and the result stays true.
        EXPECT_EQ(subShader->RemoveUnsupportedPasses(nullptr), c.usable);
        EXPECT_EQ(subShader->GetPassCount(), c.passesLeft);
        EXPECT_EQ(subShader->GetCountedPasses(), c.counted);
        EXPECT_EQ(subShader->HasOnlyShadowPasses(), c.onlyShadow);
        EXPECT_EQ(log.ConsoleText(), c.console);
        delete subShader;
    }
}

TEST_F(RuntimeShaderTest, TagsGiveRenderingPathsShadowPassesAndQueues)
{
    SubShader* always = MakeSubShader({MakePass("A", nullptr, true), MakePass("B", "Always", true)});
    always->AnalyzeTags();
    // The result is a bit set by path: 1 for path 0 (vertex-lit) plus 4 for path 2 (forward) gives
    // 5. Untagged and Always passes reach both, as a Vertex and a ForwardBase pass do together
    // below.
    EXPECT_EQ(always->GetRenderingPaths(), 5);

    SubShader* lit = MakeSubShader({MakePass("V", "Vertex", true), MakePass("F", "ForwardBase", true),
                                    MakePass("C", "ShadowCaster", true), MakePass("ADD", "ForwardAdd", true)});
    lit->GetPass(3)->GetTags()[RegisterTag("ShadowSupport")] = RegisterTag("true");
    lit->GetTags()[RegisterTag("ForceNoShadowCasting")] = RegisterTag("True");
    lit->GetTags()[RegisterTag("Queue")] = RegisterTag("Transparent+10");
    lit->AnalyzeTags();
    EXPECT_EQ(lit->GetRenderingPaths(), 5);
    EXPECT_EQ(lit->GetShadowCasterPass(), 2);
    EXPECT_EQ(lit->GetShadowCollectorPass(), -1);
    EXPECT_TRUE(lit->HasForwardAdd());
    EXPECT_TRUE(lit->HasForwardAddShadows());
    // False because of the ForceNoShadowCasting tag, although the caster pass itself was found at
    // index 2.
    EXPECT_FALSE(lit->CastsShadows());
    // Transparent stands for 3000, and the signed offset is added: 3000 + 10.
    EXPECT_EQ(lit->GetQueue(), 3010);

    // A caster beyond the counted passes is not found.
    SubShader* clone = SubShader::Clone(*lit);
    // A clone shares the passes instead of copying them, so each sub-shader holds one reference.
    EXPECT_EQ(clone->GetPass(0)->GetRefCount(), 2);
    clone->GetTags()[RegisterTag("Queue")] = RegisterTag("Foo");
    clone->AnalyzeTags();
    EXPECT_EQ(clone->GetQueue(), -1);
    EXPECT_EQ(log.Texts(kLogError), std::vector<std::string>{"Undefined Queue: 'Foo'"});
    SubShader* shadowLast = MakeSubShader({MakePass("F", "ForwardBase", true), MakePass("C", "ShadowCaster", false)});
    GetGraphicsCaps().hasFixedFunction = true;
    shadowLast->RemoveUnsupportedPasses(nullptr); // the caster stays but is no longer counted
    EXPECT_EQ(shadowLast->FindPassWithLightMode(kLightModeShadowCaster), -1);
    for (SubShader* s : {always, lit, clone, shadowLast})
        delete s;
}

TEST_F(RuntimeShaderTest, TheActiveSubShaderFollowsTheLevelOfDetail)
{
    ShaderLangShader shader;
    for (int lod : {600, 300, 100})
        shader.GetSubShaders().PushBack(MakeSubShader({MakePass("P", nullptr, true)}, lod));
    SetGlobalMaximumLOD(250);
    shader.ChooseActiveSubShader();
    // Limit 250 rules out 600 and 300, so 100 at index 2 is taken; at 1000 the first entry already
    // fits.
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 2);
    SetGlobalMaximumLOD(1000);
    shader.ChooseActiveSubShader();
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 0);
    shader.SetMaximumLOD(50); // nothing qualifies: sub-shader 0
    shader.ChooseActiveSubShader();
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 0);
    // No Queue tag gives the default of 2000.
    EXPECT_EQ(shader.GetQueue(), 2000);
}

TEST_F(RuntimeShaderTest, APathIsServedOnlyWhenNoEarlierSubShaderServesALowerOne)
{
    // Sub-shader 0 forward (path 2), sub-shader 1 vertex-lit (path 0): path 2 keeps 0.
    ShaderLangShader forwardFirst;
    forwardFirst.GetSubShaders().PushBack(MakeSubShader({MakePass("F", "ForwardBase", true)}));
    forwardFirst.GetSubShaders().PushBack(MakeSubShader({MakePass("V", "Vertex", true)}));
    forwardFirst.ChooseActiveSubShader();
    EXPECT_EQ(forwardFirst.GetPathSubShader(2), 0);
    EXPECT_EQ(forwardFirst.GetPathSubShader(0), 1);
    // The other way round, path 2 is not served.
    ShaderLangShader vertexFirst;
    vertexFirst.GetSubShaders().PushBack(MakeSubShader({MakePass("V", "Vertex", true)}));
    vertexFirst.GetSubShaders().PushBack(MakeSubShader({MakePass("F", "ForwardBase", true)}));
    vertexFirst.ChooseActiveSubShader();
    EXPECT_EQ(vertexFirst.GetPathSubShader(0), 0);
    EXPECT_EQ(vertexFirst.GetPathSubShader(2), -1);
}

TEST_F(RuntimeShaderTest, QueueAndProjectorComeFromTheActiveSubShader)
{
    struct Case
    {
        const char* queue;
        const char* projector;
        int expectedQueue;
        bool ignoresProjector;
    } cases[] = {
        {"Transparent+1", "True", 3001, true},
        {"geometry-1", "yes", 1999, false},
        {"Overlay", nullptr, 4000, false},
        {"AlphaTest +5", nullptr, 2455, false},
        {"Opaque", nullptr, 2000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queue);
        ShaderLangShader shader;
        SubShader* subShader = MakeSubShader({MakePass("P", nullptr, true)});
        subShader->GetTags()[RegisterTag("Queue")] = RegisterTag(c.queue);
        if (c.projector)
            subShader->GetTags()[RegisterTag("IgnoreProjector")] = RegisterTag(c.projector);
        shader.GetSubShaders().PushBack(subShader);
        shader.ChooseActiveSubShader();
        // Names match whatever their case and a space before the sign is accepted: geometry-1
        // gives 2000 - 1 = 1999, AlphaTest +5 gives 2450 + 5 = 2455. Opaque is no queue name, so
        // the default 2000 applies.
        EXPECT_EQ(shader.GetQueue(), c.expectedQueue);
        // True counts as set, yes does not, and a missing tag means false.
        EXPECT_EQ(shader.IgnoresProjector(), c.ignoresProjector);
        EXPECT_EQ(shader.GetSubShaderQueue(0), c.expectedQueue);
    }
}

TEST_F(RuntimeShaderTest, FallbacksAndDependenciesAreResolvedByName)
{
    ShaderLangShader fallback;
    fallback.GetSubShaders().PushBack(MakeSubShader({MakePass("FB", nullptr, true)}, 100));
    ShaderLangShader shader;
    shader.GetSubShaders().PushBack(MakeSubShader({MakePass("OWN", nullptr, true)}));
    shader.SetFallbackName("Fallback/Shader");
    shader.GetDependencies().push_back({"BaseMap", "Missing/Shader"});
    auto find = [&](const std::string& name) -> ShaderLangShader* {
        return name == "Fallback/Shader" ? &fallback : nullptr;
    };
    shader.ResolveFallback(find);
    // An ASSERT, because the lines after it index element 1.
    ASSERT_EQ(shader.GetSubShaders().Size(), 2u);
    // The fallback's sub-shader is appended after the shader's own with its level of detail, and
    // its pass is the very same object.
    EXPECT_EQ(shader.GetSubShaders()[1]->GetPass(0), fallback.GetSubShaders()[0]->GetPass(0));
    EXPECT_EQ(shader.GetSubShaders()[1]->GetLOD(), 100);
    shader.ResolveDependencies(find);
    EXPECT_EQ(log.ConsoleText(), "Shader 'Test/Shader': dependency 'BaseMap' shader 'Missing/Shader' not found\n");
    // A dependency that was not found is reported but keeps its entry.
    EXPECT_EQ(*shader.FindDependencyShaderName("BaseMap"), "Missing/Shader");

    log.Clear();
    ShaderLangShader lonely;
    lonely.SetFallbackName("Nope");
    lonely.ResolveFallback(find);
    EXPECT_EQ(log.ConsoleText(), "Shader 'Test/Shader': fallback shader 'Nope' not found\n");
    EXPECT_EQ(lonely.GetSubShaders().Size(), 0u);
}
