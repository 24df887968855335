// Frames of N small meshes (a quad each, its own vertex and index buffers, its own
// world matrix) drawn through the OpenGL ES 2 device with an unchanged fixed-function
// state, beside raw GL drawing the same meshes with the same program the way a careful
// programmer would: the program and the attribute arrays set once, then per mesh the
// two buffers, the two attribute pointers, the matrix and the draw. Both end each frame
// in glFinish, so the driver's work counts on both sides. Before measuring, one frame
// of each is read back and the two must match pixel for pixel.
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/VBOGLES20.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include "bench/support/GlesBenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSide = 64;       // framebuffer size in pixels
constexpr int kGrid = 16;       // meshes per row and column
constexpr int kMeshes = kGrid * kGrid;

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

GfxDeviceGLES20* g_Device = nullptr;
std::vector<GLES2VBO*> g_Meshes;
std::vector<Matrix4x4f> g_World;
VertexChannelMap g_Channels;
GLuint g_Framebuffer = 0, g_Color = 0;

void MakeTarget()
{
    glGenRenderbuffers(1, &g_Color);
    glBindRenderbuffer(GL_RENDERBUFFER, g_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, kSide, kSide);
    glGenFramebuffers(1, &g_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g_Color);
    glViewport(0, 0, kSide, kSide);
}

// A unit quad per mesh in a colour of its own, placed on a grid by its world matrix.
void MakeMeshes()
{
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < kMeshes; ++i)
    {
        const uint8_t r = static_cast<uint8_t>(i * 37), g = static_cast<uint8_t>(i * 91), b = static_cast<uint8_t>(255 - i);
        const Vertex vertices[4] = {
            {0, 0, 0, r, g, b, 255}, {1, 0, 0, r, g, b, 255}, {1, 1, 0, r, g, b, 255}, {0, 1, 0, r, g, b, 255}};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
        data.channels[kShaderChannelColor] = {0, 12, 2, 4};
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        data.streams[0].stride = sizeof(Vertex);
        data.data = reinterpret_cast<const uint8_t*>(vertices);
        data.dataSize = sizeof vertices;
        data.vertexCount = 4;
        auto* mesh = static_cast<GLES2VBO*>(g_Device->CreateVBO());
        mesh->UpdateVertexData(data);
        IndexBufferData indices;
        indices.indices = quad;
        indices.count = 6;
        mesh->UpdateIndexData(indices);
        g_Meshes.push_back(mesh);

        const float cell = 2.0f / kGrid;
        Matrix4x4f world;
        world.SetIdentity();
        world.Get(0, 0) = cell * 0.8f;
        world.Get(1, 1) = cell * 0.8f;
        world.Get(0, 3) = -1.0f + cell * static_cast<float>(i % kGrid);
        world.Get(1, 3) = -1.0f + cell * static_cast<float>(i / kGrid);
        g_World.push_back(world);
    }
    g_Channels.Bind(kShaderChannelVertex, 1);
    g_Channels.Bind(kShaderChannelColor, 2);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    g_Device->SetViewMatrix(identity);
    g_Device->SetProjectionMatrix(identity);
}

void DeviceFrame()
{
    for (int i = 0; i < kMeshes; ++i)
    {
        g_Device->SetWorldMatrix(g_World[static_cast<size_t>(i)].GetPtr());
        g_Meshes[static_cast<size_t>(i)]->DrawVBO(g_Channels, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    glFinish();
}

// The raw-GL side: the device's fixed-function program, driven directly.
struct RawProgram
{
    GLuint program = 0;
    std::vector<GLint> matrices; // every 4x4 state matrix the program reads (all equal the world matrix here)
    GLint positionAttribute = -1, colorAttribute = -1;
};
RawProgram g_Raw;

bool PrepareRawProgram()
{
    auto& programs = GetFixedFunctionCachesGLES().programs;
    if (programs.size() != 1)
        return false;
    const FixedFunctionProgramGLES& program = *programs.begin()->second;
    g_Raw.program = program.GetProgram();
    for (const BuiltinParamIndex& m : program.GetParams().GetBuiltinIndices().mat)
        if (m.gpuIndex >= 0)
        {
            if (m.rows != 4 || m.cols != 4)
                return false; // a lit program would need its normal matrix as well
            g_Raw.matrices.push_back(m.gpuIndex);
        }
    g_Raw.positionAttribute = kAttribVertex;
    g_Raw.colorAttribute = kAttribColor;
    return g_Raw.program != 0 && !g_Raw.matrices.empty();
}

void RawFrame()
{
    // Set once per frame: the program and the two attribute arrays.
    glUseProgram(g_Raw.program);
    glEnableVertexAttribArray(static_cast<GLuint>(g_Raw.positionAttribute));
    glEnableVertexAttribArray(static_cast<GLuint>(g_Raw.colorAttribute));
    for (int i = 0; i < kMeshes; ++i)
    {
        GLES2VBO& mesh = *g_Meshes[static_cast<size_t>(i)];
        glBindBuffer(GL_ARRAY_BUFFER, mesh.GetVertexBuffer(0));
        glVertexAttribPointer(static_cast<GLuint>(g_Raw.positionAttribute), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              nullptr);
        glVertexAttribPointer(static_cast<GLuint>(g_Raw.colorAttribute), 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(Vertex), reinterpret_cast<const void*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.GetIndexBuffer());
        for (GLint location : g_Raw.matrices)
            glUniformMatrix4fv(location, 1, GL_FALSE, g_World[static_cast<size_t>(i)].GetPtr());
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
}

std::vector<uint8_t> ReadFrame()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void ClearFrame()
{
    const float black[4] = {0, 0, 0, 0};
    g_Device->Clear(kClearColor, black, 1.0f, 0);
}

// Hands GL back to the device as the raw side leaves it: its shadow of the bound
// program and buffers no longer holds.
void ForgetRawState()
{
    g_Device->InvalidateState();
}

void BM_DeviceMeshes(benchmark::State& state)
{
    ForgetRawState();
    for (auto _ : state)
        DeviceFrame();
    state.SetItemsProcessed(state.iterations() * kMeshes);
}

void BM_RawGLMeshes(benchmark::State& state)
{
    for (auto _ : state)
        RawFrame();
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
} // namespace

int main(int argc, char** argv)
{
    vanta::bench::GlesBenchDevice gles;
    if (!gles.StartContext() || !(g_Device = gles.StartDevice()))
        return 1;
    MakeTarget();
    MakeMeshes();

    ClearFrame();
    DeviceFrame(); // makes the fixed-function program
    const std::vector<uint8_t> deviceFrame = ReadFrame();
    if (!PrepareRawProgram())
    {
        std::fprintf(stderr, "the device's fixed-function program was not made as expected\n");
        return 1;
    }
    ClearFrame();
    RawFrame();
    const std::vector<uint8_t> rawFrame = ReadFrame();
    ForgetRawState();
    size_t drawn = 0;
    for (size_t i = 0; i < deviceFrame.size(); i += 4)
        drawn += deviceFrame[i + 3] != 0;
    if (deviceFrame != rawFrame || drawn < static_cast<size_t>(kSide * kSide) / 2)
    {
        std::fprintf(stderr, "the device and raw GL frames differ (or nothing was drawn)\n");
        return 1;
    }

    benchmark::RegisterBenchmark("Meshes256/Device", &BM_DeviceMeshes);
    benchmark::RegisterBenchmark("Meshes256/RawGL", &BM_RawGLMeshes);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Meshes per second in frames of 256 quads through the device against raw GL drawing the same meshes "
        "with the same program in the fewest calls, both ending each frame in glFinish (higher is faster):",
        {{"Meshes256/Device", "Meshes256/RawGL"}}, vanta::bench::kDriverRepetitions);

    for (GLES2VBO* mesh : g_Meshes)
        g_Device->DeleteVBO(mesh);
    glDeleteFramebuffers(1, &g_Framebuffer);
    glDeleteRenderbuffers(1, &g_Color);
    return status;
}
