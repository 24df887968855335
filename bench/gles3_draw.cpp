// A one-triangle draw of a vertex buffer through the OpenGL ES 3 device with unchanged
// state (fixed-function key, cached program, uniform-buffer shadows, attribute shadow)
// beside the GL calls that draw makes, issued directly, into a 1x1 framebuffer.
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include "bench/support/Gles3BenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
GfxDeviceGLES30* g_Device = nullptr;
GLES3VBO* g_VBO = nullptr;
VertexChannelMap g_Channels;

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

void BM_DeviceDrawVBO(benchmark::State& state)
{
    for (auto _ : state)
        g_VBO->DrawVBO(g_Channels, 0, 3, kPrimitiveTriangles, 0, 3);
    glFinish();
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectGL(benchmark::State& state)
{
    // What the device sends for an unchanged draw: the attribute pointers, the index
    // buffer and the draw (the program, uniforms and arrays are already in place).
    const GLuint vertices = g_VBO->GetVertexStream(0).buffers[g_VBO->GetVertexStream(0).current]->GetName();
    const GLuint indices = g_VBO->GetIndexBuffer()->GetName();
    for (auto _ : state)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
}
} // namespace

int main(int argc, char** argv)
{
    // The 1x1 target, handed in as the shell hands in its back buffer.
    vanta::bench::Gles3BenchDevice bench;
    g_Device = bench.Start();
    if (!g_Device)
        return 1;
    const GLuint color = bench.GetColorBuffer(), framebuffer = bench.GetFramebuffer();
    RenderSurfaceBase* colorSurface = CreateBackBufferColorSurfaceGLES30(nullptr, 0, color, 1, 1, true, 1, true);
    RegisterBackBufferFramebufferGLES30(colorSurface, nullptr, framebuffer);
    SetAndBindBackBufferGLES30(colorSurface, nullptr);
    g_Device->SetViewport(0, 0, 1, 1);

    const std::vector<Vertex> vertices = {{-1, -1, 0, 255, 0, 0, 255}, {3, -1, 0, 255, 0, 0, 255},
                                          {-1, 3, 0, 255, 0, 0, 255}};
    const uint16_t triangle[3] = {0, 1, 2};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    data.channels[kShaderChannelColor] = {0, 12, 2, 4};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(Vertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.dataSize = static_cast<int32_t>(vertices.size() * sizeof(Vertex));
    data.vertexCount = 3;
    g_VBO = static_cast<GLES3VBO*>(g_Device->CreateVBO());
    g_VBO->UpdateVertexData(data);
    IndexBufferData indices;
    indices.indices = triangle;
    indices.count = 3;
    g_VBO->UpdateIndexData(indices);
    g_Channels.Bind(kShaderChannelVertex, 1);
    g_Channels.Bind(kShaderChannelColor, 2);
    g_VBO->DrawVBO(g_Channels, 0, 3, kPrimitiveTriangles, 0, 3); // makes the program once
    uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (pixel[0] != 255 || pixel[1] != 0)
    {
        std::fprintf(stderr, "the triangle was not drawn\n");
        return 1;
    }

    benchmark::RegisterBenchmark("DrawVBO/DeviceOneTriangle", &BM_DeviceDrawVBO);
    benchmark::RegisterBenchmark("DrawVBO/DirectGL", &BM_DirectGL);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "One-triangle vertex-buffer draws per second with unchanged state through the device against the same "
        "GL calls made directly (higher is faster):",
        {{"DrawVBO/DeviceOneTriangle", "DrawVBO/DirectGL"}}, vanta::bench::kDriverRepetitions);

    g_Device->DeleteVBO(g_VBO);
    DestroyBackBufferSurfaceGLES30(colorSurface);
    return status;
}
