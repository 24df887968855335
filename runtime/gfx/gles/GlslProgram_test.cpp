/*
 * Tests GLSL program creation from text splitting through compiling, fog variants, uniform
 * registration and drawing to the program-binary cache. The text tests call plain string functions
 * and need no GL; the others run in a fixture that starts a headless context, points the home
 * directory at a test folder and then creates a device. Results are judged from outside: the
 * parameter list and channels the constructor fills, the captured log, counted GL calls, a pixel
 * read back and the cache file on disk. The cache tests depend on equal stage texts hashing to the
 * same file name, so a binary stored by one program object can be loaded by the next, even in
 * another process.
 */
#include "runtime/gfx/gles/GlslProgram.h"

#include "runtime/core/memory/MemoryTestSupport.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/gles/ProgramBinaryCache.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <plat/sandbox.h>

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <map>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <unistd.h>
#include "runtime/core/files/File.h"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using gles_test::GLCallCounter;

// Shared by the fog, drawing and cache tests. It has two stages, so a variant built from source
// costs two glCompileShader calls, and the expected counts of 2 and 4 below follow from that.
// Changing the text also changes the cache file name, which is a hash of the stage texts.
const char kSolidColor[] = "#ifdef VERTEX\n"
                           "attribute vec4 _glesVertex;\n"
                           "void main() { gl_Position = _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "uniform vec4 _Color;\n"
                           "void main() { gl_FragColor = _Color; }\n"
                           "#endif\n";

TEST(GlslText, SectionsAndTheCommonPart)
{
    struct Case
    {
        const char* text;
        const char* vertex;
        const char* fragment;
        const char* common;
    } cases[] = {
        {"C\n#ifdef VERTEX\nV\n#endif\n#ifdef FRAGMENT\nF\n#endif\n", "\nV\n", "\nF\n", "C\n"},
        // No vertex section: the vertex text is the common part alone.
        {"C\n#ifdef FRAGMENT\nF\n#endif\n", "", "\nF\n", "C\n"},
        // Nested conditionals stay inside.
        {"#ifdef VERTEX\n#if A\nx\n#endif\nV\n#endif\n", "\n#if A\nx\n#endif\nV\n", "", ""},
        // An unclosed section is empty and the text is kept whole.
        {"#ifdef VERTEX\nV\n", "", "", "#ifdef VERTEX\nV\n"},
    };
    for (const Case& c : cases)
    {
        std::string rest, common;
        // The calls are chained: the first cuts out the vertex section, the second works on what
        // remains, and what is left after both is the common part. In the first row `rest` becomes
        // "C\n#ifdef FRAGMENT\nF\n#endif\n" and `common` ends as "C\n". A section starts with the
        // newline that ended its "#ifdef" line, hence "\nV\n", while the newline after "#endif"
        // goes with the cut.
        EXPECT_EQ(ExtractProgramSection("VERTEX", c.text, &rest), c.vertex) << c.text;
        EXPECT_EQ(ExtractProgramSection("FRAGMENT", rest, &common), c.fragment) << c.text;
        EXPECT_EQ(common, c.common) << c.text;
    }
}

TEST(GlslText, DeeplyNestedSectionsAreSplitInOnePass)
{
    // 800 KB of nested conditionals: searching for the closing "#endif" again from
    // every "#if" would walk the text once per directive (minutes); one pass is instant.
    constexpr int kDepth = 100000;
    std::string body;
    for (int i = 0; i < kDepth; ++i)
        body += "#if A\n";
    for (int i = 0; i < kDepth; ++i)
        body += "#endif\n";
    const std::string text = "C\n#ifdef VERTEX\n" + body + "V\n#endif\n#ifdef FRAGMENT\nF\n#endif\n";
    // Each level adds 6 bytes on the way in and 7 on the way out, so the body alone is 1,300,000
    // bytes. The check keeps the test from quietly shrinking to an input that a quadratic search
    // would also handle quickly.
    ASSERT_GT(text.size(), 800000u);
    std::string rest, common;
    EXPECT_EQ(ExtractProgramSection("VERTEX", text, &rest), "\n" + body + "V\n");
    EXPECT_EQ(ExtractProgramSection("FRAGMENT", rest, &common), "\nF\n");
    EXPECT_EQ(common, "C\n");
    // One "#endif" short: the section never closes and the text stays whole.
    const std::string unclosed = "#ifdef VERTEX\n" + body.substr(0, body.size() - 7) + "V\n#endif\n";
    // The 7 bytes dropped are one "#endif\n". The final "#endif" then closes the outermost "#if A"
    // instead of the section, which is still open when the text ends.
    EXPECT_EQ(ExtractProgramSection("VERTEX", unclosed, &rest), "");
    EXPECT_EQ(rest, unclosed);
}

TEST(GlslText, PrecisionGoesAfterLeadingDirectives)
{
    // The third row mixes a blank line, a "\r\n" ending and a "\n" ending: the scan passes over
    // all three lines, leaves their endings as they were and inserts the statement right before
    // "x".
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"void main(){}", "precision mediump float;\nvoid main(){}"},
        {"#extension GL_OES_standard_derivatives : enable\nvoid main(){}",
         "#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid main(){}"},
        {"  \n#define A 1\r\n#define B\nx", "  \n#define A 1\r\n#define B\nprecision mediump float;\nx"},
        {"#define A", "#define Aprecision mediump float;\n"},
        {"", "precision mediump float;\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertDefaultPrecision(c.text, false), c.expected) << c.text;
    EXPECT_EQ(InsertDefaultPrecision("x", true), "precision highp float;\nx");
}

// Gives each test a live GL context, a device and a cache folder of its own. Members are destroyed
// in reverse order of declaration, so the temporary folder outlives the context, and the context
// outlives the device.
class GlslProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so TearDown has to cope with a device that was never created.
        ASSERT_TRUE(m_Context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
        // Must come before the cache is initialised: InitProgramBinaryCache derives its folder
        // from the temporary cache path once and keeps it, so a home directory set later would not
        // move the cache files.
        plat::SetHomeDirectory(Home());
        vanta::test::LogCapture quiet;
        m_Device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES20));
        ASSERT_NE(m_Device, nullptr);
        // The log assertions of the broken-shader test look for exactly this name. The lambda
        // captures nothing, which is what lets it convert to the plain function pointer of the
        // hook.
        GetGlslProgramHooks().currentShaderName = [] { return "Test/Solid"; };
    }
    void TearDown() override
    {
        // The hook and the published extension functions are not members of the fixture, so they
        // would carry over into the next test unless cleared by hand. The device is released
        // explicitly while m_Context is still alive.
        GetGlslProgramHooks().currentShaderName = nullptr;
        m_Device.reset();
        PublishGlesExtFunctions(nullptr);
    }
    // The home folder: a fresh one, or the one a parent test process handed down.
    std::string Home()
    {
        // An inherited folder takes precedence over m_Temp. This is how separate processes come to
        // share one cache, since each process would otherwise use the fresh folder of its own
        // fixture.
        if (const char* inherited = std::getenv("VANTA_GLES_TEST_HOME"))
            return inherited;
        return m_Temp.Path();
    }

    vanta::test::TempDir m_Temp;
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDevice> m_Device;
};

TEST_F(GlslProgramTest, CompilesLinksAndMakesFogVariants)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kSolidColor, output);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_NE(program.GetGLProgram(0), 0u);
    ASSERT_NE(output.params, nullptr);
    EXPECT_NE(output.params->FindValueParam(FastPropertyName("_Color").index), nullptr);
    ASSERT_NE(output.channels, nullptr);
    // Channel targets are numbered differently from GL attribute locations: position is target 1
    // here but location 0 in the drawing test, and the tangent is target 7 but location 5.
    EXPECT_EQ(output.channels->GetSourceForTarget(1), kShaderChannelVertex);

    // One list per fog mode, indexed by the mode itself, so entry 0 stays unused. Separate lists
    // show that each variant registers its uniforms itself instead of relying on those registered
    // for the base program.
    GpuProgramParamList fogParams[4];
    for (int fog = 1; fog <= 3; ++fog)
    {
        EXPECT_EQ(program.GetFogVariant(fog, fogParams[fog], output.channels.get()), fog) << "fog " << fog;
        // The variant's own list holds the program's uniforms but not the fog uniforms.
        EXPECT_NE(fogParams[fog].FindValueParam(FastPropertyName("_Color").index), nullptr);
        EXPECT_EQ(fogParams[fog].FindValueParam(FastPropertyName("_vanta_FogParams").index), nullptr);
        EXPECT_NE(program.GetGLProgram(fog), 0u);
        EXPECT_GE(program.GetFogParamsLocation(fog), 0) << "fog " << fog;
        // Asking again reuses the variant.
        GLCallCounter calls;
        EXPECT_EQ(program.GetFogVariant(fog, fogParams[fog], output.channels.get()), fog);
        // Zero GL calls of any kind, not just no compiles: a variant that exists must be returned
        // without even a location query.
        EXPECT_EQ(calls.Count(), 0u);
    }
    EXPECT_EQ(program.GetFogVariant(0, *output.params, output.channels.get()), 0);
}

TEST_F(GlslProgramTest, BrokenShaderLogsNameStageAndSource)
{
    vanta::test::LogCapture log;
    CreateGpuProgramOutput output;
    // The vertex stage is valid and the fragment stage uses an undeclared name, so the failure can
    // be attributed to the fragment stage in the log. The object is still constructed and can be
    // called afterwards, which the last check relies on.
    GlslGpuProgramGLES program("#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; "
                               "}\n#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = undefinedThing; }\n#endif\n",
                               output);
    EXPECT_FALSE(program.IsSupported());
    const std::string text = log.ConsoleText();
    EXPECT_NE(text.find("-------- Test/Solid"), std::string::npos) << text;
    EXPECT_NE(text.find("-------- failed compiling fragment shader:"), std::string::npos) << text;
    EXPECT_NE(text.find("gl_FragColor = undefinedThing;"), std::string::npos) << text;
    EXPECT_NE(text.find("-------- GLSL error: "), std::string::npos) << text;
    EXPECT_NE(text.find("Warning: Creation of shader 'Test/Solid' failed."), std::string::npos) << text;
    // A failed program has no fog variants.
    GpuProgramParamList params;
    EXPECT_EQ(program.GetFogVariant(1, params, nullptr), 0);
}

TEST_F(GlslProgramTest, TriangleDrawnWithACompiledProgramReadsBackItsColour)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kSolidColor, output);
    ASSERT_TRUE(program.IsSupported());

    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer allocates the 16x16 storage with undefined contents, so the clear below is
    // needed before a pixel value means anything.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 16, 16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const GLuint gl = program.GetGLProgram(0);
    glUseProgram(gl);
    // glUniform4f writes to the current program, so glUseProgram has to come first. The value is
    // sent straight through GL, without the program's Apply or its uniform cache.
    glUniform4f(glGetUniformLocation(gl, "_Color"), 1.0f, 0.5f, 0.0f, 1.0f);
    // The vertex attribute sits at its fixed location.
    ASSERT_EQ(glGetAttribLocation(gl, "_glesVertex"), 0);
    // Three x, y, z, w corners: (-1,-1), (3,-1) and (-1,3). The long edge runs along x + y = 2 and
    // touches the corner (1,1), so this one triangle covers the whole viewport, including the
    // pixel read at (8,8).
    const float triangle[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    {
#ifdef __SANITIZE_ADDRESS__
        // The driver compiles its draw code on the first draw and keeps it where the
        // leak checker cannot see it; its blocks would be reported at exit.
        __lsan::ScopedDisabler driverAllocations;
#endif
        glEnableVertexAttribArray(0);
        // With no buffer bound to GL_ARRAY_BUFFER the last argument is a client memory address,
        // read when the draw is issued, so the array must stay alive until glDrawArrays. Stride 0
        // means tightly packed, 16 bytes per vertex.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, triangle);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisableVertexAttribArray(0);
    }

    unsigned char pixel[4] = {};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    // 0.5 * 255 is 127.5, which a driver may store as 127 or 128; the tolerance accepts both. The
    // other channels are exactly 0 or 1 and need none.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

// ---- the program-binary cache ----

// Makes the program and its linear-fog variant; reports how many shaders compiled.
size_t MakeProgramCountingCompiles()
{
    // Created before the program because the constructor already compiles the base variant. The
    // function returns a value, so it has to use EXPECT checks: the ASSERT forms need a void
    // function.
    GLCallCounter calls;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kSolidColor, output);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.GetFogVariant(1, *output.params, output.channels.get()), 1);
    return calls.Count("glCompileShader");
}

void FirstRunCompiles()
{
    // Two stages for the base program plus two for the linear fog variant. This holds only while
    // the cache folder has no binaries for these texts.
    EXPECT_EQ(MakeProgramCountingCompiles(), 4u);
}

void SecondRunTakesTheCache()
{
    // Zero shows that the fog variant is stored and found as well; a cache covering just the base
    // program would give 2.
    EXPECT_EQ(MakeProgramCountingCompiles(), 0u);
}

TEST_F(GlslProgramTest, SecondProcessRunTakesProgramsFromTheCache)
{
    if (!GetGraphicsCapsGLES().hasBinaryShaders)
        GTEST_SKIP() << "the driver keeps no program binaries";
    // The final 0 keeps a value that is already set, so a process that inherited a folder stays
    // with it. The two runs must keep their order, as the second reads what the first stored.
    setenv("VANTA_GLES_TEST_HOME", Home().c_str(), 0);
    RUN_IN_FRESH_PROCESS(FirstRunCompiles);
    RUN_IN_FRESH_PROCESS(SecondRunTakesTheCache);
    // Left set, the variable would send later fixtures in this process to this test's folder
    // instead of their own.
    unsetenv("VANTA_GLES_TEST_HOME");
}

TEST_F(GlslProgramTest, CorruptedCacheFileIsRecompiledAndReplaced)
{
    if (!GetGraphicsCapsGLES().hasBinaryShaders)
        GTEST_SKIP() << "the driver keeps no program binaries";
    std::string rest, common;
    // Rebuilds the pair of texts that names the cache file: each stage is the common part followed
    // by its section. If the program hashed anything else it would never touch this file, and the
    // comparison with the broken bytes below would fail.
    const std::string vertexSection = ExtractProgramSection("VERTEX", kSolidColor, &rest);
    const std::string fragmentSection = ExtractProgramSection("FRAGMENT", rest, &common);
    const std::string file = ProgramBinaryCacheFile(common + vertexSection, common + fragmentSection);
    // rfind with position 0 tests for a prefix: it can match only at the very start of the string.
    EXPECT_EQ(file.rfind(m_Temp.Path() + "/Library/Caches/VantaShaderCache/", 0), 0u) << file;

    // The rows stop at different points of loading. The first has 204 bytes, so it passes the size
    // check, 4 bytes are taken as the format and 200 go to the driver, whose link status decides.
    // The other two, at 2 and 0 bytes, are refused for being under 4 bytes before any read.
    const struct
    {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"garbage after a format word", std::string("\x01\x02\x03\x04", 4) + std::string(200, 'x')},
        {"shorter than a format word", "ab"},
        {"empty", ""},
    };
    for (const auto& b : broken)
    {
        ASSERT_TRUE(vanta::test::WriteFile(file, b.bytes));
        GLCallCounter calls;
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(kSolidColor, output);
        EXPECT_TRUE(program.IsSupported()) << b.name;
        // Two compiles, since no fog variant is requested here: the program has fallen back to its
        // source text.
        EXPECT_EQ(calls.Count("glCompileShader"), 2u) << b.name;
        const std::string replaced = vanta::test::ReadFile(file);
        // A stored file is the 4-byte format word followed by the binary, so anything useful is
        // longer than 4 bytes.
        EXPECT_GT(replaced.size(), 4u) << b.name;
        EXPECT_NE(replaced, b.bytes) << b.name;
    }
    // A file far larger than any binary is refused by its size, before anything is
    // read: a sparse file larger than the machine's memory would not fit in it.
    {
        ASSERT_TRUE(vanta::test::WriteFile(file, "abcd"));
        // Extends the 4-byte file to 64 GiB without writing data, 256 times the loader's limit of
        // 256 MiB. The cast comes before the shift because 64 << 30 does not fit in an int.
        ASSERT_EQ(truncate(file.c_str(), off_t(64) << 30), 0);
        GLCallCounter calls;
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(kSolidColor, output);
        EXPECT_TRUE(program.IsSupported());
        EXPECT_EQ(calls.Count("glCompileShader"), 2u);
        // A size under 1 MiB shows that the sparse file was replaced by a real binary and not
        // merely skipped.
        EXPECT_LT(FileSizeAtPath(file), int64_t(1) << 20);
    }
    // A FIFO in the binary's place is no binary: passed over without waiting for a
    // writer, and replaced by the binary stored after the compile.
    {
        // The path still holds the binary stored by the previous step, and a FIFO cannot be
        // created over an existing name.
        ASSERT_EQ(std::remove(file.c_str()), 0);
        ASSERT_TRUE(vanta::test::MakeFifo(file));
        GLCallCounter calls;
        // Declared outside because the program lives and dies inside the guarded lambda, so its
        // result has to be carried out.
        bool supported = false;
        EXPECT_TRUE(vanta::test::RunGuarded({file}, [&] {
            CreateGpuProgramOutput output;
            GlslGpuProgramGLES program(kSolidColor, output);
            supported = program.IsSupported();
        })) << "the program-binary cache waited on a FIFO";
        EXPECT_TRUE(supported);
        EXPECT_EQ(calls.Count("glCompileShader"), 2u);
    }
    // The replaced file is taken again.
    GLCallCounter calls;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kSolidColor, output);
    EXPECT_TRUE(program.IsSupported());
    // Loads what the FIFO step stored. The earlier checks show that the file changed; zero
    // compiles shows that its contents are a binary the driver accepts.
    EXPECT_EQ(calls.Count("glCompileShader"), 0u);
}
} // namespace

namespace
{
TEST_F(GlslProgramTest, UniformArraysRegisterOneParameterPerElementUpTo99)
{
    vanta::test::LogCapture log;
    CreateGpuProgramOutput output;
    // The index into _Wide depends on a vertex attribute, so the compiler cannot tell which
    // elements are used and trim the array. _Single covers the smallest array, which must still be
    // treated as one.
    GlslGpuProgramGLES program("#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "uniform vec4 _Wide[150];\n"
                               "uniform vec4 _Single[1];\n"
                               "void main() { gl_Position = _glesVertex + _Wide[int(_glesVertex.x)] + _Single[0]; }\n"
                               "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                               output);
    ASSERT_TRUE(program.IsSupported()) << log.ConsoleText();
    const GpuProgramParamList& params = *output.params;
    EXPECT_NE(log.ConsoleText().find("GLSL: array sizes larger than 99 not supported"), std::string::npos);
    // Elements are named by appending the index to the array name. Of 150 elements, 0 to 98 are
    // registered, 99 in all, so _Wide99 is the first one missing. The bare array name is never
    // registered, not even for an array of one.
    const struct
    {
        const char* name;
        bool present;
    } names[] = {{"_Wide0", true}, {"_Wide98", true}, {"_Wide99", false}, {"_Wide", false},
                 {"_Single0", true}, {"_Single", false}};
    for (const auto& n : names)
        EXPECT_EQ(params.FindValueParam(FastPropertyName(n.name).index) != nullptr, n.present) << n.name;
    const ValueParameter* last = params.FindValueParam(FastPropertyName("_Wide98").index);
    ASSERT_NE(last, nullptr);
    // Each element carries its own location, the one GL reports for "_Wide[98]", and counts as a
    // single value, hence the array size of 1.
    EXPECT_EQ(last->gpuIndex, glGetUniformLocation(program.GetGLProgram(0), "_Wide[98]"));
    EXPECT_EQ(last->arraySize, 1);
}

// Shadow and cube samplers become texture parameters of their dimension, in the
// order the driver lists them (a version 300 text, as the GLES3 device compiles).
TEST_F(GlslProgramTest, ShadowSamplersBecomeTextureParametersOfTheirDimension)
{
    vanta::test::LogCapture log;
    CreateGpuProgramOutput output;
    // The version line sits outside both sections, so it belongs to the common part and opens the
    // text of each stage, as GLSL requires. Moved into one section, it would leave the other stage
    // at the default language version.
    GlslGpuProgramGLES program("#version 300 es\n"
                               "#ifdef VERTEX\n"
                               "in vec4 _glesVertex;\n"
                               "void main() { gl_Position = _glesVertex; }\n"
                               "#endif\n#ifdef FRAGMENT\n"
                               "uniform highp samplerCubeShadow _CubeShadow;\n"
                               "uniform highp sampler2DShadow _FlatShadow;\n"
                               "out vec4 color;\n"
                               "void main() { color = vec4(texture(_CubeShadow, vec4(1.0)) + "
                               "texture(_FlatShadow, vec3(0.5))); }\n"
                               "#endif\n",
                               output);
    ASSERT_TRUE(program.IsSupported()) << log.ConsoleText();
    // Keyed by name id so that the checks do not depend on the order in which the driver reports
    // the samplers.
    std::map<int32_t, int> dimensions;
    for (const TextureParameter& t : output.params->GetTextureParams())
        dimensions[t.nameID] = t.dimension;
    // Has to come before the lookups below: operator[] on a map adds a missing key with the value
    // 0, which would change the size.
    EXPECT_EQ(dimensions.size(), 2u);
    EXPECT_EQ(dimensions[GetPropertyNameID("_CubeShadow")], static_cast<int>(kTexDimCube));
    EXPECT_EQ(dimensions[GetPropertyNameID("_FlatShadow")], static_cast<int>(kTexDim2D));
}

// Adds nothing to the fixture but a suite name of its own, under which its tests are listed and
// filtered.
class GlslSamplerUnitTest : public GlslProgramTest
{
};

// A sampler takes the unit after the texture parameters its list holds already.
TEST_F(GlslSamplerUnitTest, SamplersCountOnFromTheListsTextureParameters)
{
    vanta::test::LogCapture log;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program("#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "void main() { gl_Position = _glesVertex; }\n"
                               "#endif\n#ifdef FRAGMENT\n"
                               "uniform sampler2D _MainTex;\n"
                               "void main() { gl_FragColor = texture2D(_MainTex, vec2(0.5)); }\n"
                               "#endif\n",
                               output);
    ASSERT_TRUE(program.IsSupported()) << log.ConsoleText();
    ASSERT_EQ(output.params->GetTextureParams().size(), 1u);
    EXPECT_EQ(output.params->GetTextureParams()[0].unit, 0);

    GpuProgramParamList fog;
    // Occupies the first place in the list before the variant registers its sampler. _MainTex,
    // which had unit 0 in the base program's empty list, therefore gets unit 1 here: the unit of a
    // sampler belongs to the variant's list, not to the sampler's name.
    fog.AddTextureParam("_Held", 0, -1, kTexDim2D, nullptr);
    ASSERT_EQ(program.GetFogVariant(1, fog, output.channels.get()), 1) << log.ConsoleText();
    ASSERT_EQ(fog.GetTextureParams().size(), 2u);
    EXPECT_EQ(fog.GetTextureParams()[1].nameID, GetPropertyNameID("_MainTex"));
    EXPECT_EQ(fog.GetTextureParams()[1].unit, 1);
}

TEST_F(GlslProgramTest, TangentIsBoundOnlyWhenTheTextUsesIt)
{
    const char* kUsed = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
                        "void main() { gl_Position = _glesVertex + _glesTANGENT; }\n"
                        "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    CreateGpuProgramOutput used;
    GlslGpuProgramGLES withTangent(kUsed, used);
    ASSERT_TRUE(withTangent.IsSupported());
    // Both sides of the binding are checked: the channel record the engine reads, and the location
    // the linked program really has.
    EXPECT_EQ(used.channels->GetSourceForTarget(7), kShaderChannelTangent);
    EXPECT_EQ(glGetAttribLocation(withTangent.GetGLProgram(0), "_glesTANGENT"), 5);

    // The word TANGENT appears only in a GLSL comment and no such attribute is declared. Finding
    // the bare word must not be enough to record the channel, and -1 is how a target without a
    // source reads.
    const char* kDeclaredOnly = "#ifdef VERTEX\nattribute vec4 _glesVertex;\n// TANGENT\n"
                                "void main() { gl_Position = _glesVertex; }\n"
                                "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    CreateGpuProgramOutput declared;
    GlslGpuProgramGLES withoutTangent(kDeclaredOnly, declared);
    ASSERT_TRUE(withoutTangent.IsSupported());
    EXPECT_EQ(declared.channels->GetSourceForTarget(7), -1);
}
} // namespace
