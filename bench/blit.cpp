// A 512 x 512 render texture copied into another through the engine's blit
// (BlitMaterial with a copy material, on the OpenGL ES 3 device over headless EGL),
// beside the same program and full-screen quad drawn with plain GL between two
// 512 x 512 textures of its own. Both end each copy in glFinish; before measuring, the
// engine's copy is read back and must match its source, and the plain one must cover
// its whole target.
#include "runtime/core/files/PathUtility.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"

#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kSize = 512;

// The version line with its newline is 16 characters long, and CopyShaderText skips exactly that
// many, so it cannot be reworded without changing the offset there. The attribute and uniform
// names are looked up again in MakePlainSide.
const char* const kVertex = "#version 300 es\n"
                            "in vec4 _glesVertex;\n"
                            "in vec4 _glesMultiTexCoord0;\n"
                            "uniform highp mat4 glstate_matrix_mvp;\n"
                            "out highp vec2 xlv_TEXCOORD0;\n"
                            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                            "xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }\n";
// Has to open with the same 16-character version line as kVertex.
const char* const kFragment = "#version 300 es\n"
                              "uniform sampler2D _MainTex;\n"
                              "in highp vec2 xlv_TEXCOORD0;\n"
                              "out mediump vec4 _glesFragColor;\n"
                              "void main() { _glesFragColor = texture(_MainTex, xlv_TEXCOORD0); }\n";

// The engine's copy shader: the same GLSL as the plain side.
std::string CopyShaderText()
{
    // Both stages share one text, split by the VERTEX and FRAGMENT blocks. A #version directive
    // may not follow other code, so each stage's own line is cut off by the offset of 16.
    std::string program = std::string("!!GLES3\n#ifdef VERTEX\n") + (kVertex + 16) + "#endif\n#ifdef FRAGMENT\n" +
                          (kFragment + 16) + "#endif\n";
    std::string escaped;
    // The program sits inside a quoted string of the shader text, so a double quote in the GLSL
    // would end it early. Newlines go through unchanged.
    for (char c : program)
        escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    // The pass state (no depth test effect, no culling, no depth writes) matches what PlainBlit
    // sets by hand, so the two sides draw under like conditions.
    return "Shader \"Bench/Copy\" {\n"
           "    Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
           "    SubShader {\n"
           "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off\n"
           "            Fog { Mode Off }\n"
           "            Program \"vp\" {\n"
           "                SubProgram \"gles3 \" {\n"
           "                    Bind \"vertex\" Vertex\n"
           "                    Bind \"texcoord\" TexCoord0\n"
           "                    SetTexture [_MainTex] 2D\n"
           "                    \"" +
           escaped +
           "\"\n"
           "                }\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

// Finds the demo content relative to the executable: with the program at /work/out/blit, two cuts
// leave /work, and the result is /work/content/demo.
std::string DemoBundlePath()
{
    char exe[4096] = {};
    // readlink adds no terminator, so the string is built from the returned length. On failure
    // that is -1, which becomes an empty path and skips the loop below.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    for (int up = 0; up < 2 && !path.empty(); ++up)
        path.erase(std::min(path.size(), path.rfind('/')));
    return JoinPath(path, "content/demo");
}

// A 512 x 512 RGBA pattern: every texel differs from its neighbours.
std::vector<uint8_t> Pattern()
{
    std::vector<uint8_t> texels(static_cast<size_t>(kSize) * kSize * 4);
    // A row is 2048 bytes. The next texel in a row differs by 4 * 37 = 148 in each colour channel;
    // the texel one row down differs by 11, since 2048 * 37 is a multiple of 256 and only the
    // second term changes.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>((i * 37 + i / 2048 * 11) & 0xFF);
    // Alpha is 255 throughout. The coverage test in SameImages depends on it, because a blend of
    // such texels still has alpha 255.
    for (size_t i = 3; i < texels.size(); i += 4)
        texels[i] = 255;
    return texels;
}

// Reads whichever framebuffer is bound for reading, so the caller has to bind the right one first.
// Rows of 2048 bytes need no padding at the usual pack alignments.
std::vector<uint8_t> ReadBack()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The compile status is not queried here: a shader that failed to compile makes the program fail
// to link, and MakePlainSide reports that.
GLuint Compile(GLenum kind, const char* text)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Holds both sides of the comparison. Start has to succeed before any blit; when a step fails it
// leaves its reason in error for main to print.
struct Blits
{
    // Declared ahead of device because members are destroyed in reverse order: the device goes
    // first, while the context object still exists.
    std::shared_ptr<plat::GLContext> context;
    std::unique_ptr<GfxDevice> device;
    gles3_test::ShellBackBuffer backBuffer{0, 0, 0, nullptr, nullptr, kSize, kSize};
    Vanta::Material* material = nullptr;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    // The plain side.
    GLuint program = 0, textures[2] = {}, framebuffer = 0, vertexArray = 0, buffer = 0;
    GLint mvp = -1, sampler = -1;
    std::string error;

    bool Fail(const std::string& message)
    {
        error = message;
        return false;
    }

    // The order is fixed by dependencies: classes are registered before the engine starts, a GL
    // context is current before the device is created, and the device is in place before the
    // shader and the render textures are made.
    bool Start(const std::vector<uint8_t>& pattern)
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        InitEngineStatics();
        const std::string bundle = DemoBundlePath();
        if (!PlayerInitEngineNoGraphics(JoinPath(bundle, "Data"), bundle) || !PlayerInitEngineGraphics())
            return Fail("the engine does not start from the demo bundle at " + bundle);
        context = plat::GLContext::Create(3);
        if (!context || !plat::GLContext::SetCurrent(context.get()))
            return Fail("no OpenGL ES 3 context through EGL (surfaceless Mesa)");
        device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES30));
        if (!device)
            return Fail("no OpenGL ES 3 device");
        GetGraphicsCapsGLES().hasBinaryShaders = false;
        SetCurrentGfxDevice(device.get());
        backBuffer.Create();
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!shader->SetScriptText(CopyShaderText(), false) || !shader->IsSupported())
            return Fail("the copy shader does not run on the device");
        material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetShader(shader);
        // The pool is created only if the engine's start has not already done so.
        if (!GetTempRenderTexturePool())
            CreateTempRenderTexturePool();
        // Both targets are linear and have no depth buffer. Linear keeps the copy free of sRGB
        // conversion, which would change bytes and break the exact comparison in SameImages.
        source = GetTempRenderTexturePool()->GetTemporary(kSize, kSize, kDepthFormatNone, kRTFormatARGB32, 0,
                                                           kRTReadWriteLinear, 1);
        destination = GetTempRenderTexturePool()->GetTemporary(kSize, kSize, kDepthFormatNone, kRTFormatARGB32, 0,
                                                                kRTReadWriteLinear, 1);
        if (!source || !destination || !source->Create() || !destination->Create())
            return Fail("no 512 x 512 render textures");
        // The pattern into the source through its own texture.
        glBindTexture(GL_TEXTURE_2D, LookupTextureIdGLES(source->GetTextureID()));
        // Writes into storage that already exists, so it has to come after source->Create().
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The raw GL calls above went round the device, so whatever it remembers about bound state
        // may no longer hold.
        device->InvalidateState();
        return MakePlainSide(pattern);
    }

    // Runs last in Start: it needs the current context, and it calls the device at its end.
    bool MakePlainSide(const std::vector<uint8_t>& pattern)
    {
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
        // Attribute locations take effect at link time, so they are set before glLinkProgram.
        // Numbers 0 and 1 are the ones enabled for the vertex array below.
        glBindAttribLocation(program, 0, "_glesVertex");
        glBindAttribLocation(program, 1, "_glesMultiTexCoord0");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
            return Fail("the plain program does not link");
        mvp = glGetUniformLocation(program, "glstate_matrix_mvp");
        sampler = glGetUniformLocation(program, "_MainTex");
        // Clears unpack state the engine may have left. With a pixel unpack buffer bound,
        // pattern.data() would be taken as an offset into that buffer, and a leftover row length
        // or skip would shift the upload.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glGenTextures(2, textures);
        for (int i = 0; i < 2; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            // The default minifying filter expects mipmaps. These textures have only level 0, so
            // under that default they would be incomplete and would not sample their contents.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Texture 0 receives the pattern; texture 1 gets storage alone and becomes the colour
            // target of the framebuffer below.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         i == 0 ? pattern.data() : nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return Fail("the plain framebuffer is incomplete");
        // Positions in the unit square (under the same orthographic matrix as the
        // engine's quad), texture coordinates alongside.
        const GLfloat quad[] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Each vertex is five floats, 20 bytes: a position at offset 0 and texture coordinates at
        // byte 12. The null pointer means offset 0 in the bound buffer, and GL fills in the
        // missing w as 1.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat),
                              reinterpret_cast<const void*>(3 * sizeof(GLfloat)));
        // Unbound first, so that attribute setup done later by the engine cannot alter this vertex
        // array.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        device->InvalidateState();
        return true;
    }

    // glFinish waits for the GPU, so an iteration times the finished copy and not just the queuing
    // of commands.
    void EngineBlit()
    {
        BlitMaterial(source, destination, material, 0, true);
        glFinish();
    }

    // Sets its own viewport, tests, masks and bindings on every call, because engine work may have
    // run in between. It does not tell the device about these changes; callers invalidate the
    // device's state afterwards.
    void PlainBlit()
    {
        // Orthographic 0..1 in both axes onto clip space.
        static const GLfloat ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glUseProgram(program);
        // The matrix is stored by columns, so no transpose is asked for. An x of 0 becomes 2 * 0 -
        // 1 = -1 and an x of 1 becomes 1, which stretches the unit square over the full viewport.
        glUniformMatrix4fv(mvp, 1, GL_FALSE, ortho);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        // A sampler object left on unit 0 would override the filter and wrap settings of the
        // texture itself.
        glBindSampler(0, 0);
        glUniform1i(sampler, 0);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glFinish();
    }

    // Performs each copy once before anything is timed. The device's state is invalidated after
    // both raw GL stretches and before either result is reported, so a failure leaves no stale
    // state behind.
    bool SameImages(const std::vector<uint8_t>& pattern)
    {
        EngineBlit();
        RenderTexture::SetActive(destination, 0, -1);
        // Reads from the framebuffer the device keeps for the active target. If none is cached,
        // the read binding stays as SetActive left it.
        if (const uint32_t* bound = FindCachedFramebufferGLES(CurrentTargetSetGLES()))
            glBindFramebuffer(GL_READ_FRAMEBUFFER, *bound);
        const bool engine = ReadBack() == pattern;
        device->InvalidateState();
        RenderTexture::SetActive(nullptr, 0, -1);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // A scissor rectangle would limit glClear and leave old texels outside it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        PlainBlit();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // The plain quad samples half a texel to the side (a blend of neighbours), so
        // it is checked for covering the whole target: every alpha 255 over a clear of 0.
        const std::vector<uint8_t> plainPixels = ReadBack();
        bool plain = true;
        // Starts at byte 3 and steps by 4, so it visits only alpha; one texel left at the cleared
        // 0 makes the result false.
        for (size_t i = 3; i < plainPixels.size(); i += 4)
            plain = plain && plainPixels[i] == 255;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        device->InvalidateState();
        if (!engine)
            return Fail("the engine's copy differs from its source");
        if (!plain)
            return Fail("the plain copy does not cover its target");
        return true;
    }
};

// The benchmark functions take only a state, so they reach the setup through this pointer; main
// sets it before any row runs.
Blits* g_Blits = nullptr;

void BM_Blit(benchmark::State& state)
{
    // Inside a frame, where cameras and their filters blit (a blit outside one opens its
    // own frame, whose start clears the back buffer).
    GfxDevice& device = *g_Blits->device;
    // The raw GL row may have run just before this one, so the device must not rely on remembered
    // state.
    device.InvalidateState();
    device.BeginFrame();
    for (auto _ : state)
        g_Blits->EngineBlit();
    device.EndFrame();
    state.SetItemsProcessed(state.iterations());
}

void BM_RawGLQuad(benchmark::State& state)
{
    for (auto _ : state)
        g_Blits->PlainBlit();
    // Done once after the loop, so the cost of resetting the device stays out of the plain row.
    g_Blits->device->InvalidateState();
    state.SetItemsProcessed(state.iterations());
}
} // namespace

int main(int argc, char** argv)
{
    static Blits s_Blits;
    const std::vector<uint8_t> pattern = Pattern();
    // Rows are registered only when both copies have passed; otherwise the reason is printed and
    // the exit code is 1.
    if (!s_Blits.Start(pattern) || !s_Blits.SameImages(pattern))
    {
        std::fprintf(stderr, "no blit rows: %s\n", s_Blits.error.c_str());
        return 1;
    }
    g_Blits = &s_Blits;
    // Waiting in glFinish may use little CPU time on this thread, so wall-clock time is the one
    // that reflects a copy.
    benchmark::RegisterBenchmark("Blit/512", &BM_Blit)->UseRealTime();
    benchmark::RegisterBenchmark("RawGLQuad/512", &BM_RawGLQuad)->UseRealTime();
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "512 x 512 render-texture copies per second through the engine's blit against the same program and "
        "quad in plain GL (higher is faster):",
        {{"Blit/512", "RawGLQuad/512"}}, vanta::bench::kDriverRepetitions);
}
