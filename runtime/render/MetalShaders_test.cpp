// The engine's shaders that draw today on the Metal device: their Metal sub-programs
// make supported programs of both stages, with their constant blocks as declared and
// the anchors their fog variants are patched at; on the OpenGL ES renderers the Metal
// fragment program is left out, so those passes keep their one program of both stages.
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/render/UnlitColorShaderText.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"
#include "runtime/shaders/lang/ParseTree.h"
#include "runtime/shaders/lang/ShaderConversion.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The shader texts of a content text's `m_Script` lines, unescaped.
std::vector<std::string> ShaderTexts(const char* path)
{
    const std::string level = vanta::test::ReadFile(path);
    std::vector<std::string> texts;
    // Only scripts whose text begins with "Shader " match, so other `m_Script` strings are passed
    // over. The first quote at or after a match is the string's opening quote, which lets the
    // inner loop find the start of the text from `at` alone.
    const std::string head = "string m_Script \"Shader ";
    // Resuming one character further on is enough. Inside a text a quote is written with a
    // backslash before it, so the head, which holds a bare quote, cannot match there.
    for (size_t at = level.find(head); at != std::string::npos; at = level.find(head, at + 1))
    {
        std::string text;
        // Stops at the first quote that has no backslash before it. If the closing quote is
        // absent, the text runs to the end of the file.
        for (size_t i = level.find('"', at) + 1; i < level.size() && level[i] != '"'; ++i)
        {
            // A backslash is dropped and the character after it taken at once, so an escaped quote
            // does not end the loop. `n` becomes a line break and other characters stand for
            // themselves: the six characters a\"b\n become a, a quote, b and a line break.
            if (level[i] == '\\' && i + 1 < level.size())
            {
                ++i;
                text += level[i] == 'n' ? '\n' : level[i];
                continue;
            }
            text += level[i];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// The script text of the demo level's "Demo/Unlit Color" shader.
std::string DemoUnlitColorText()
{
    // `rfind` with position 0 can match only at the start, which makes it a prefix test. The
    // returned string is a copy, so it outlives the temporary vector the loop runs over.
    for (const std::string& text : ShaderTexts(VANTA_DEMO_MAIN_DATA_TEXT))
        if (text.rfind("Shader \"Demo/Unlit Color\"", 0) == 0)
            return text;
    return {};
}

// Counts plain text matches, overlapping ones included ("aa" occurs twice in "aaa"). Spacing has
// to agree exactly, so callers depend on how the shader texts are laid out.
size_t CountText(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Puts the ShaderLang globals on top of the Metal device fixture and offers one parse helper for
// both the Metal and the OpenGL ES renderer numbers.
class MetalShadersTest : public metal_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // The reset comes before the initialisation so that nothing an earlier test in the same
        // process left in the globals carries over.
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
    }
    void TearDown() override
    {
        // Undone in the reverse order of `SetUp`: the globals go while the base fixture is still
        // up.
        ShaderLang::ResetGlobalsForTests();
        MetalDeviceTest::TearDown();
    }
    // The caller owns the shader and must check it for null. The parse tree is local and dies on
    // return. `find` resolves shaders that the text names; by default there is no such lookup.
    std::unique_ptr<ShaderLangShader> Parse(const std::string& text, int renderer, ShaderErrors& errors,
                                            const ShaderLang::FindShaderFunction& find = nullptr)
    {
        std::unique_ptr<ShaderLang::ParserShader> tree;
        return std::unique_ptr<ShaderLangShader>(
            ShaderLang::ParseShader(text.data(), text.size(), find, tree, errors, renderer, nullptr));
    }
};

// Gives null when the slot has no program, when it does not have exactly one variant, or when the
// variant's GPU program is not a Metal one. `out` is left untouched in the first two cases but is
// already set in the third, so test the result before using it.
const GpuProgramMetal* StageProgram(const ShaderLang::Pass& pass, int slot, const ShaderLang::CompiledSubProgram** out)
{
    ShaderLang::Program* program = pass.GetState().GetProgram(slot);
    if (!program || program->GetVariantCount() != 1)
        return nullptr;
    *out = program->GetVariant(0);
    return dynamic_cast<const GpuProgramMetal*>((*out)->GetGpuProgram());
}

TEST_F(MetalShadersTest, TheShadersThatDrawHaveMetalProgramsOfBothStages)
{
    struct Case
    {
        const char* name;
        std::string text;
        int vertexBlock;   // bytes of the vertex constant block (0: none)
        int fragmentBlock; // of the fragment block
    };
    const std::string demo = DemoUnlitColorText();
    ASSERT_FALSE(demo.empty());
    // 64 bytes are one 4x4 float matrix (16 values of 4 bytes) and 16 bytes one float4 colour. A
    // shader that gains a constant needs its number changed here.
    const Case cases[] = {
        {"error", kErrorShaderText, 64, 0},
        {"clear", kClearShaderText, 0, 0},
        {"unlit", scene_test::kUnlitColorShader, 64, 16},
        {"demo", demo, 64, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderErrors errors;
        std::unique_ptr<ShaderLangShader> shader = Parse(c.text, kGfxRendererMetal, errors);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(shader->GetSubShaders().Size(), 1u);
        const ShaderLang::Pass& pass = *shader->GetActiveSubShader().GetPass(0);
        EXPECT_TRUE(pass.GetState().IsSupported());
        const ShaderLang::CompiledSubProgram* vsVariant = nullptr;
        const ShaderLang::CompiledSubProgram* fsVariant = nullptr;
        const GpuProgramMetal* vs = StageProgram(pass, kShaderVertex, &vsVariant);
        const GpuProgramMetal* fs = StageProgram(pass, kShaderFragment, &fsVariant);
        ASSERT_NE(vs, nullptr);
        ASSERT_NE(fs, nullptr);
        EXPECT_EQ(vs->GetStage(), 1);
        EXPECT_EQ(fs->GetStage(), 2);
        EXPECT_TRUE(vs->IsSupported() && fs->IsSupported());
        // Looks at the first constant buffer alone and reports a stage without one as 0, matching
        // the table's "none".
        auto blockSize = [](const ShaderLang::CompiledSubProgram* v) {
            const auto& buffers = v->GetParams().GetConstantBuffers();
            return buffers.empty() ? 0 : buffers[0].size;
        };
        EXPECT_EQ(blockSize(vsVariant), c.vertexBlock);
        EXPECT_EQ(blockSize(fsVariant), c.fragmentBlock);
        if (c.vertexBlock)
        {
            EXPECT_EQ(vsVariant->GetParams().GetBuiltinIndices().mat[0].gpuIndex, 0) << "the matrix";
        }
        if (c.fragmentBlock)
        {
            // Starts at -1 so that the check for buffer 0 cannot pass on a variable the lookup
            // left unwritten.
            int buffer = -1;
            const ValueParameter* color = fsVariant->GetParams().FindValueParam(GetPropertyNameID("_Color"), &buffer);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(buffer, 0);
            EXPECT_EQ(color->gpuIndex, 0) << "first in the block";
            EXPECT_EQ(color->cols, 4);
            EXPECT_EQ(color->type, 0) << "a float4";
        }
        // Every fog variant is patched and made.
        for (int fog = 1; fog <= 3; ++fog)
        {
            // Mode 0 is the function without fog. Being unequal shows that a mode has a function
            // of its own; whether making it failed is checked after the loop.
            EXPECT_NE(vs->GetFunctionForFogMode(fog), vs->GetFunctionForFogMode(0));
            EXPECT_NE(fs->GetFunctionForFogMode(fog), fs->GetFunctionForFogMode(0));
        }
        // The OR is zero only if both stages report no failed variant.
        EXPECT_EQ(vs->GetFailedFogVariants() | fs->GetFailedFogVariants(), 0u);
    }
}

// Every shader of the built-in resources and of the demo runs on Metal with programs of
// its own: no sub-shader is dropped, no warning printed, and every pass with programs
// has a Metal program of each stage for every keyword set, named after the shader (the
// pipelines' label), whose constants lie inside their stage's block.
TEST_F(MetalShadersTest, EveryBuiltinAndDemoShaderHasMetalProgramsOfBothStages)
{
    std::vector<std::string> texts = ShaderTexts(VANTA_BUILTIN_RESOURCES_TEXT);
    const std::vector<std::string> demo = ShaderTexts(VANTA_DEMO_MAIN_DATA_TEXT);
    texts.insert(texts.end(), demo.begin(), demo.end());
    // Without a lower bound, a reader that found no texts would leave the loop below empty and the
    // test would pass unchecked.
    ASSERT_GE(texts.size(), 27u);
    // 8 is the length of the leading word, space and quote. For "Demo/Unlit Color" the closing
    // quote is at index 24, so 16 characters are taken.
    auto nameOf = [](const std::string& text) { return text.substr(8, text.find('"', 8) - 8); };
    // Shaders named by others (dependencies) are found among the same texts.
    std::vector<std::unique_ptr<ShaderLangShader>> found;
    // Parses the wanted shader anew on each call. `found` owns the results and is declared outside
    // the loop, so the pointers outlive the shaders that use them, and growth of the vector moves
    // only the owners. Errors are dropped here because every text also gets its own turn in the
    // loop.
    const ShaderLang::FindShaderFunction find = [&](const std::string& wanted) -> ShaderLangShader* {
        for (const std::string& other : texts)
            if (nameOf(other) == wanted)
            {
                ShaderErrors ignored;
                found.push_back(Parse(other, kGfxRendererMetal, ignored));
                return found.back().get();
            }
        return nullptr;
    };
    for (const std::string& text : texts)
    {
        const std::string name = nameOf(text);
        SCOPED_TRACE(name);
        // Made afresh for each shader and before the parse, so a warning is reported under the
        // name of the shader that caused it.
        vanta::test::LogCapture log;
        ShaderErrors errors;
        std::unique_ptr<ShaderLangShader> shader = Parse(text, kGfxRendererMetal, errors, find);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(log.ConsoleText(), "");
        ASSERT_EQ(shader->GetSubShaders().Size(), CountText(text, "SubShader {"));
        size_t programPasses = 0;
        for (const ShaderLang::SubShader* sub : shader->GetSubShaders())
            for (int p = 0; p < sub->GetPassCount(); ++p)
            {
                const ShaderLang::Pass& pass = *sub->GetPass(p);
                EXPECT_TRUE(pass.GetState().IsSupported());
                const ShaderLang::Program* vertex = pass.GetState().GetProgram(kShaderVertex);
                const ShaderLang::Program* fragment = pass.GetState().GetProgram(kShaderFragment);
                if (!vertex && !fragment)
                    continue; // fixed function
                ++programPasses;
                // Reached when at least one stage has a program, so a pass with just one of the
                // two fails here.
                ASSERT_NE(vertex, nullptr);
                ASSERT_NE(fragment, nullptr);
                // With no variants the loops below would check nothing.
                ASSERT_GT(vertex->GetVariantCount(), 0);
                EXPECT_EQ(vertex->GetVariantCount(), fragment->GetVariantCount());
                for (const ShaderLang::Program* program : {vertex, fragment})
                    for (int v = 0; v < program->GetVariantCount(); ++v)
                    {
                        const ShaderLang::CompiledSubProgram* variant = program->GetVariant(v);
                        const auto* gpu = dynamic_cast<const GpuProgramMetal*>(variant->GetGpuProgram());
                        ASSERT_NE(gpu, nullptr);
                        EXPECT_TRUE(gpu->IsSupported());
                        EXPECT_EQ(gpu->GetStage(), program == vertex ? 1 : 2);
                        EXPECT_EQ(gpu->GetName(), name);
                        const auto& buffers = variant->GetParams().GetConstantBuffers();
                        if (buffers.empty())
                            continue;
                        for (const ValueParameter& param : buffers[0].params)
                        {
                            // Four rows count as a whole matrix, anything else as 4 bytes per
                            // column. A float4 at offset 64 ends at 80, so its block must have at
                            // least 80 bytes.
                            const int bytes = param.rows == 4 ? 64 : 4 * param.cols;
                            EXPECT_LE(param.gpuIndex + bytes, buffers[0].size) << param.gpuIndex;
                        }
                    }
            }
        // A pass that lost both programs would be skipped above as fixed function; comparing with
        // the count in the text is what reveals it.
        EXPECT_EQ(programPasses, CountText(text, "Program \"vp\""));
    }
}

TEST_F(MetalShadersTest, OnTheOpenGLESRenderersTheMetalFragmentProgramIsLeftOut)
{
    for (const int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30})
    {
        SCOPED_TRACE(renderer);
        // Converted for the renderer without its device: the GLSL variants are kept as
        // they are, the Metal texts are not for it.
        SetCurrentGfxDevice(nullptr);
        ShaderErrors errors;
        std::unique_ptr<ShaderLangShader> shader = Parse(scene_test::kUnlitColorShader, renderer, errors);
        // Restored before the first ASSERT, which returns from the test at once on failure and
        // would otherwise leave no current device for the tear-down.
        SetCurrentGfxDevice(m_Device);
        ASSERT_NE(shader, nullptr);
        const ShaderLang::Pass& pass = *shader->GetActiveSubShader().GetPass(0);
        EXPECT_TRUE(pass.GetState().IsSupported());
        EXPECT_NE(pass.GetState().GetProgram(kShaderVertex), nullptr);
        EXPECT_EQ(pass.GetState().GetProgram(kShaderFragment), nullptr);
    }
}
// Immediate-mode vertices drawn under a pass's Metal programs feed what the vertex
// program binds (the unlit shader reads the position only), not every channel an
// immediate vertex carries.
TEST_F(MetalShadersTest, ImmediateDrawsUnderAPassFeedTheVertexProgramsInputs)
{
    ShaderErrors errors;
    std::unique_ptr<ShaderLangShader> shader = Parse(scene_test::kUnlitColorShader, kGfxRendererMetal, errors);
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = *shader->GetActiveSubShader().GetPass(0);
    StartFrameMetal(ShellSurface(true, 4, 4), ShellSurface(false, 4, 4), 1);
    Device().BeginFrame();

    // Applied inside the begun frame and before the immediate vertices, so that the draw runs
    // under this pass's programs.
    ASSERT_NE(pass.ApplyPass(0, nullptr, nullptr), nullptr);
    ASSERT_TRUE(Device().IsShaderActive(kShaderVertex));
    Device().ImmediateBegin(kPrimitiveTriangles);
    // Colour and texture coordinate are set although the unlit vertex program reads neither: they
    // are the channels that must not show up in the vertex layout.
    Device().ImmediateColor(1, 0, 0, 1);
    Device().ImmediateTexCoordAll(0.5f, 0.5f, 0);
    // The points (0,0,0), (1,0,0) and (2,0,0) lie on one line and cover no pixels, which is enough
    // as the test reads the draw counter and the pipeline, not the image.
    for (int i = 0; i < 3; ++i)
        Device().ImmediateVertex(float(i), 0, 0);
    Device().ImmediateEnd();
    EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 1);

    const mtl::RenderPipelineState* pipeline = Device().GetCurrentPipelineState();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->vertexFunctionName(), "xlatMtlMain");
    const mtl::VertexDescriptor* layout = pipeline->vertexDescriptor();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->attribute(0)->format, 30u) << "the position as Float3";
    EXPECT_EQ(layout->attribute(0)->offset, 0u);
    EXPECT_EQ(layout->attribute(0)->bufferIndex, 1u);
    EXPECT_EQ(layout->attribute(1)->format, 0u) << "nothing else is read";
    // The stride remains that of the whole immediate vertex: 12 bytes of position are read, and
    // the next vertex starts 76 bytes on. The layout index is the attribute's buffer index, 1.
    EXPECT_EQ(layout->layout(1)->stride, 76u);
    EndRenderPassMetal();
}
} // namespace
