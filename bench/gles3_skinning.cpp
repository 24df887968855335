// One frame's skinning of a 10,000-vertex mesh with 4 bones per vertex (32 bones,
// position, normal and tangent) through the OpenGL ES 3 device's transform-feedback
// path, beside the same skinning issued with plain GL: the device's program, the bone
// rows uploaded as a uniform array, one point draw into a feedback buffer. Both wait for
// the draw to finish each time, so the ratio bounds the device's own overhead (bone
// rows, the job queue, the feedback buffer of the destination) on top of the GPU work.
#include "runtime/core/math/VectorKernels.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/SkinningGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"

#include "bench/support/Gles3BenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kVertices = 10000;
constexpr int kBones = 32;
constexpr int kFloats = 10; // position, normal, tangent

GfxDeviceGLES30* g_Device = nullptr;
TransformFeedbackSkinningInfo* g_Info = nullptr;
// Sixteen floats per bone, column by column: row r, column c sits at c * 4 + r. Both benchmarks
// refill the same array through Pose.
float g_Poses[kBones][16];

// Plain GL's own objects over the same source buffer and program.
GLuint g_VertexArray = 0, g_Feedback = 0, g_Destination = 0;

// Gives each bone a rotation about z by phase + 0.1 * b radians and a shift along x of 0.01 * b.
// At phase 0, bone 10 turns by 1 radian and moves by 0.1.
void Pose(float phase)
{
    for (int b = 0; b < kBones; ++b)
    {
        float* m = g_Poses[b];
        std::memset(m, 0, sizeof g_Poses[b]);
        const float c = std::cos(phase + 0.1f * static_cast<float>(b)), s = std::sin(phase + 0.1f * static_cast<float>(b));
        m[0] = c, m[1] = s, m[4] = -s, m[5] = c, m[10] = 1;
        m[12] = 0.01f * static_cast<float>(b), m[15] = 1;
    }
}

void BM_DeviceSkinning(benchmark::State& state)
{
    float phase = 0;
    for (auto _ : state)
    {
        // The phase moves on every iteration, so the bone rows differ from one draw to the next.
        // BM_PlainGL starts from the same 0 with the same step and so goes through the same poses.
        Pose(phase += 0.01f);
        g_Device->UpdateSkinBonePoses(g_Info, kBones, g_Poses);
        g_Device->SkinOnGPU(g_Info, true);
        glFinish();
        // One iteration stands for one frame, so the pool's frame advances inside the timed loop
        // and its cost counts on the device's side.
        DataBufferPoolGLES30::GetPool().AdvanceFrame();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_PlainGL(benchmark::State& state)
{
    // Dereferenced without a check: main registers the benchmarks only after it has seen a
    // program.
    const TFProgramGLES30& program = *g_Info->GetProgram();
    std::vector<float> rows(kBones * 12);
    float phase = 0;
    for (auto _ : state)
    {
        Pose(phase += 0.01f);
        // Turns each column-major matrix into three rows of four floats and drops the fourth row,
        // which is 0, 0, 0, 1. For bone 2, row 0, column 3, rows[27] takes g_Poses[2][12], the x
        // shift of 0.02.
        for (int b = 0; b < kBones; ++b)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    rows[static_cast<size_t>(b * 12 + r * 4 + c)] = g_Poses[b][c * 4 + r];
        // Only the captured vertices matter, so the points are dropped before rasterisation.
        glEnable(GL_RASTERIZER_DISCARD);
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, g_Feedback);
        // The indexed buffer binding belongs to the bound transform feedback object, so that
        // object has to be bound first.
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, g_Destination);
        glUseProgram(program.program);
        // Writes to the program in use, hence after glUseProgram: 32 bones of 3 rows make 96
        // vec4s.
        glUniform4fv(program.boneLocation, kBones * 3, rows.data());
        glBindVertexArray(g_VertexArray);
        // The capture mode has to match the draw's. With points, each source vertex is written
        // once and in order.
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, kVertices);
        glEndTransformFeedback();
        glBindVertexArray(0);
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        glDisable(GL_RASTERIZER_DISCARD);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// The plain path's vertex array: the device's interleaved layout (10 floats, 4 weights,
// 4 indices).
void BuildPlainVertexArray(const TFProgramGLES30& program, GLuint source)
{
    const GLsizei stride = static_cast<GLsizei>(g_Info->GetInterleavedStrideWords() * 4);
    glGenVertexArrays(1, &g_VertexArray);
    glBindVertexArray(g_VertexArray);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the source is
    // bound before the attributes are set and can be unbound at the end.
    glBindBuffer(GL_ARRAY_BUFFER, source);
    // Offsets are in bytes: 3 floats of position end at 12, 3 of normal at 24, 4 of tangent at 40,
    // 4 weights at 56, where the indices begin. They end at 72, which is 18 words.
    const struct
    {
        int attribute, size, offset;
    } floats[] = {{TFProgramGLES30::kVertex, 3, 0},
                  {TFProgramGLES30::kNormal, 3, 12},
                  {TFProgramGLES30::kTangent, 4, 24},
                  {TFProgramGLES30::kBoneWeights, 4, 40}};
    for (const auto& f : floats)
    {
        const GLint location = program.attributes[f.attribute];
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), f.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(f.offset)));
    }
    const GLint indices = program.attributes[TFProgramGLES30::kBoneIndices];
    glEnableVertexAttribArray(static_cast<GLuint>(indices));
    glVertexAttribIPointer(static_cast<GLuint>(indices), 4, GL_INT, stride, reinterpret_cast<const void*>(56));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
} // namespace

int main(int argc, char** argv)
{
    vanta::bench::Gles3BenchDevice bench;
    g_Device = bench.Start();
    if (!g_Device)
        return 1;

    std::vector<float> vertices(static_cast<size_t>(kVertices) * kFloats);
    std::vector<BoneInfluence4> skin(kVertices);
    for (int i = 0; i < kVertices; ++i)
    {
        float* v = &vertices[static_cast<size_t>(i) * kFloats];
        const float t = static_cast<float>(i) / kVertices;
        // Position on a helix along x, then a normal of (0, 0, 1) and a tangent of (1, 0, 0, 1),
        // the same for all vertices.
        const float values[kFloats] = {t, std::sin(t * 20), std::cos(t * 20), 0, 0, 1, 1, 0, 0, 1};
        std::memcpy(v, values, sizeof values);
        // The weights add up to 1 and the four bones are always distinct, wrapping at 32: vertex
        // 31 uses bones 31, 0, 6 and 12.
        skin[static_cast<size_t>(i)] = {{0.4f, 0.3f, 0.2f, 0.1f},
                                        {i % kBones, (i + 1) % kBones, (i + 7) % kBones, (i + 13) % kBones}};
    }
    VBO* destination = g_Device->CreateVBO();
    VertexBufferData data;
    // Channels 0, 1 and 5 give the mask 1 + 2 + 32 = 0x23. Only layout and vertex count are set
    // here, as the skinning draw writes the contents.
    data.channels[0] = {0, 0, 0, 3};
    data.channels[1] = {0, 12, 0, 3};
    data.channels[5] = {0, 24, 0, 4};
    data.streams[0].channelMask = 0x23;
    data.streams[0].stride = kFloats * 4;
    data.vertexCount = kVertices;
    destination->UpdateVertexData(data);

    g_Info = static_cast<TransformFeedbackSkinningInfo*>(g_Device->CreateGPUSkinningInfo());
    if (!g_Info)
    {
        std::fprintf(stderr, "no transform-feedback skinning on this driver\n");
        return 1;
    }
    // Vertex count, mask and stride repeat the destination's layout above, and the four bones per
    // vertex match BoneInfluence4; change them together.
    g_Info->SetVertexCount(kVertices);
    g_Info->SetChannelMask(0x23);
    g_Info->SetStride(kFloats * 4);
    g_Info->SetBonesPerVertex(4);
    g_Info->SetDestVBO(destination);
    g_Device->UpdateSkinSourceData(g_Info, vertices.data(), reinterpret_cast<const BoneInfluence*>(skin.data()), true);
    Pose(0);
    g_Device->UpdateSkinBonePoses(g_Info, kBones, g_Poses);
    const TFProgramGLES30* program = g_Info->GetProgram();
    // BM_PlainGL uploads its bones with glUniform4fv, so the comparison holds only if the device
    // also chose the uniform-array method.
    if (!program || g_Info->GetMethod()->GetKind() != TFMethodGLES30::kUniformArray)
    {
        std::fprintf(stderr, "the skinning program was not made\n");
        return 1;
    }
    BuildPlainVertexArray(*program, g_Info->GetSourceBuffer());
    glGenTransformFeedbacks(1, &g_Feedback);
    glGenBuffers(1, &g_Destination);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, g_Destination);
    // Storage only, sized for 10,000 vertices of 40 bytes, or 400,000 bytes: the weights and
    // indices of the source are not captured.
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), nullptr, GL_DYNAMIC_COPY);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    // One untimed skinning draw. glGetError reports an error recorded earlier too, so the check
    // also covers the setup of the plain objects above.
    g_Device->SkinOnGPU(g_Info, true);
    if (glGetError() != GL_NO_ERROR)
    {
        std::fprintf(stderr, "the skinning draw failed\n");
        return 1;
    }

    benchmark::RegisterBenchmark("Skinning/DeviceTransformFeedback", &BM_DeviceSkinning);
    benchmark::RegisterBenchmark("Skinning/PlainGL", &BM_PlainGL);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Skinned vertices per second (10,000 vertices, 4 bones each, 32 bones) through the device's "
        "transform-feedback skinning against the same draw issued with plain GL (higher is faster):",
        {{"Skinning/DeviceTransformFeedback", "Skinning/PlainGL"}}, vanta::bench::kDriverRepetitions);

    glDeleteVertexArrays(1, &g_VertexArray);
    glDeleteTransformFeedbacks(1, &g_Feedback);
    glDeleteBuffers(1, &g_Destination);
    // The skinning info goes before the vertex buffer it was given as its destination.
    g_Device->DeleteGPUSkinningInfo(g_Info);
    g_Device->DeleteVBO(destination);
    return status;
}
