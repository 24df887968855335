/*
 * Checks how the opening of a shader program's text decides which renderers can run it, which
 * creator is called and what text that creator receives. Fake creators stand in for the GLSL and
 * Metal ones and leave the received text in a global, which the tests compare after a creation
 * call. Further tests go through a recording device, check the errors and console lines for texts
 * that yield no program, and look at what a fresh creation output holds. The creators are
 * process-wide state, so a test that relies on the fakes installs them for its own scope first.
 */
#include "runtime/gfx/programs/GpuProgram.h"

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using gfx_test::RecordingGfxDevice;
using gfx_test::ScopedCurrentDevice;

namespace
{
// Sets the source text directly and applies nothing, so a test can create and delete one without
// compiling a shader.
class FakeProgram : public GpuProgramGL
{
public:
    explicit FakeProgram(std::string text) { m_Source = std::move(text); }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

std::string g_LastCreatorText;
GpuProgram* CreateFake(const std::string& text, CreateGpuProgramOutput& output)
{
    g_LastCreatorText = text;
    // Fills output.params, which the device test below expects to be non-null after a successful
    // creation.
    CreateParamList(output);
    return new FakeProgram(text);
}

// Installs creators that record the text they were given.
struct ScopedFakeCreators
{
    ScopedFakeCreators()
    {
        // No case uses this text as program source, so finding it after a call shows that neither
        // fake ran.
        g_LastCreatorText = "<none>";
        GetGpuProgramCreators().createGlsl = &CreateFake;
        GetGpuProgramCreators().createMetal = &CreateFake;
    }
    // Assigns default-constructed creators instead of those found at construction, so scopes must
    // not be nested: the inner one would remove the outer one's fakes.
    ~ScopedFakeCreators() { GetGpuProgramCreators() = GpuProgramCreators(); }
};
} // namespace

TEST(GpuProgramKindTest, SupportAndCreationByRenderer)
{
    ScopedFakeCreators creators;
    struct
    {
        const char* text;
        int renderer;
        // Support and creation are separate answers: the GLES3 text on renderer 4 counts as
        // supported, yet no creator runs and the result is null.
        bool supported;
        const char* creatorText; // what the creator receives; null: no program
    } const cases[] = {
        {"!!GLES3#version 300 es", 11, true, "#version 300 es"},
        {"!!GLES3#version 300 es", 8, false, nullptr},
        {"!!GLES3#version 300 es", 16, false, nullptr},
        {"!!GLES3#version 300 es", 4, true, nullptr},
        {"!!GLESvoid main(){}", 8, true, "void main(){}"},
        {"!!GLESvoid main(){}", 10, true, "void main(){}"},
        {"!!GLESvoid main(){}", 11, false, nullptr},
        {"!!GLSL void main(){}", 11, false, nullptr},
        {"!!ARBfp1.0 MOV", 8, false, nullptr},
        {"3.0-!!ARBvp1.0", 4, true, nullptr},
        {"vs_2_0 dcl", 11, false, nullptr},
        {"sce_gs", 16, false, nullptr},
        {"metal_fs\nfragment xlatMtlMain", 16, true, "metal_fs\nfragment xlatMtlMain"},
        {"metal_vs\nvertex xlatMtlMain", 11, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.renderer));
        EXPECT_EQ(IsGpuProgramSupported(c.text, c.renderer), c.supported);
        // Without this reset, the text of an earlier successful case would still be here when a
        // later case expects no creator call.
        g_LastCreatorText = "<none>";
        CreateGpuProgramOutput output;
        GpuProgram* program = CreateGpuProgram(c.text, output, c.renderer);
        EXPECT_EQ(program != nullptr, c.creatorText != nullptr);
        EXPECT_EQ(g_LastCreatorText, c.creatorText ? c.creatorText : "<none>");
        // A text that the renderer can't run gives null without an error; the errors checked
        // further down belong to texts that aren't recognised or are empty.
        EXPECT_TRUE(output.errors.empty());
        // Program is null in the refused cases, where delete does nothing.
        delete program;
    }
}

TEST(GpuProgramKindTest, Gles3TextIsRefusedOnTheGles2Device)
{
    ScopedFakeCreators creators;
    RecordingGfxDevice device(kGfxRendererOpenGLES20);
    ScopedCurrentDevice current(&device);
    // No renderer is passed here, which is why the device has to be made current first.
    EXPECT_FALSE(IsGpuProgramSupported("!!GLES3#version 300 es"));
    CreateGpuProgramOutput output;
    EXPECT_EQ(device.CreateGpuProgram("!!GLES3#version 300 es", output), nullptr);
    // The refusal has to come before the creator is called, so the marker is still in place.
    EXPECT_EQ(g_LastCreatorText, "<none>");

    // The same device accepts the OpenGL ES 2 text and destroys what it made.
    GpuProgram* program = device.CreateGpuProgram("!!GLESvoid main(){}", output);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    // FakeProgram sets no program type, and -1 is the answer expected then.
    EXPECT_EQ(program->GetProgramType(), -1);
    ASSERT_NE(output.params, nullptr);
    device.DestroyGpuProgram(program);
    device.DestroyGpuProgram(nullptr);
}

TEST(GpuProgramKindTest, TextsWithoutAKnownPrefix)
{
    vanta::test::LogCapture log;
    struct
    {
        const char* text;
        // The message quotes at most ten characters: "hello world" is cut to "hello worl", while
        // "short" appears whole but still gets the dots.
        const char* error;
        const char* console;
    } const cases[] = {
        {"hello world", "Unrecognized program string: hello worl ...", nullptr},
        {"short", "Unrecognized program string: short ...", nullptr},
        {"", "Empty program string", nullptr},
        {"!!error", nullptr, "Shader had programs with errors, disabling subshader\n"},
        {"!!ATIfs1.0 x", nullptr, "@TODO: found ATIfs1.0 shader; those are not supported anymore\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The capture spans all cases, so lines from the previous one must go before the next
        // comparison.
        log.Clear();
        CreateGpuProgramOutput output;
        EXPECT_EQ(CreateGpuProgram(c.text, output, kGfxRendererOpenGLES30), nullptr);
        if (c.error)
        {
            // Has to stop the test on failure, because the lines below dereference begin(), which
            // is invalid on an empty container.
            ASSERT_EQ(output.errors.size(), 1u);
            EXPECT_EQ(output.errors.begin()->message, c.error);
            EXPECT_EQ(output.errors.begin()->line, -1);
            EXPECT_FALSE(output.errors.begin()->warning);
        }
        else
            EXPECT_TRUE(output.errors.empty());
        // A null console entry demands an empty log, so an unrecognised text must be reported
        // through the output alone.
        EXPECT_EQ(log.ConsoleText(), c.console ? c.console : "");
    }
    // Such texts count as runnable everywhere; creation reports them.
    EXPECT_TRUE(IsGpuProgramSupported("hello world", kGfxRendererOpenGLES20));
}

TEST(GpuProgramKindTest, OutputMakesItsListAndMap)
{
    CreateGpuProgramOutput output;
    EXPECT_EQ(output.flags, 0u);
    GpuProgramParamList& params = CreateParamList(output);
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_TRUE(params.GetBuiltinIndices().AllParamsUnused());
    VertexChannelMap& channels = CreateChannelMap(output);
    EXPECT_TRUE(channels.IsDefaultLayout());
    // The returned reference is the map that the output itself holds, so bindings made through it
    // reach whoever reads the output.
    EXPECT_EQ(output.channels.get(), &channels);
}
