#include "runtime/gfx/gles3/SkinningGLES30.h"

#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/VectorKernels.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kPositionNormalTangent = 0x23; // bits 0, 1 and 5
constexpr int kVertexFloats = 10;                 // position, normal, tangent
constexpr int kBones = 17;

// A bone: a rotation of `angle` about an axis (0 x, 1 y, 2 z), then a translation.
void BoneMatrix(float out[16], int axis, float angle, float tx, float ty, float tz)
{
    std::memset(out, 0, 16 * sizeof(float));
    const float c = std::cos(angle), s = std::sin(angle);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    out[axis * 5] = 1.0f;
    out[a * 4 + a] = c;
    out[a * 4 + b] = s;
    out[b * 4 + a] = -s;
    out[b * 4 + b] = c;
    out[12] = tx;
    out[13] = ty;
    out[14] = tz;
    out[15] = 1.0f;
}

// A mesh of `count` vertices: position, unit normal and unit tangent with w ±1, and
// its skin in all three layouts over kBones bones.
struct TestMesh
{
    int count = 0;
    std::vector<float> vertices;
    std::vector<BoneInfluence1> skin1;
    std::vector<BoneInfluence2> skin2;
    std::vector<BoneInfluence4> skin4;

    explicit TestMesh(int n) : count(n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const float nx = std::cos(t * 6.0f), ny = std::sin(t * 6.0f);
            const float v[kVertexFloats] = {t * 4.0f - 2.0f, std::sin(t * 9.0f), 0.5f - t, nx, ny, 0.0f,
                                            -ny,             nx,                 0.0f,     i % 2 ? 1.0f : -1.0f};
            vertices.insert(vertices.end(), v, v + kVertexFloats);
            const int b0 = i % kBones, b1 = (i * 7 + 3) % kBones;
            const float w = 0.2f + 0.6f * t;
            skin1.push_back({b0});
            skin2.push_back({{w, 1.0f - w}, {b0, b1}});
            skin4.push_back({{w * 0.5f, w * 0.5f, (1.0f - w) * 0.75f, (1.0f - w) * 0.25f},
                             {b0, b1, (i + 5) % kBones, (i * 3 + 1) % kBones}});
        }
    }
    const void* Skin(int bonesPerVertex) const
    {
        return bonesPerVertex == 1 ? static_cast<const void*>(skin1.data())
               : bonesPerVertex == 2 ? static_cast<const void*>(skin2.data())
                                     : static_cast<const void*>(skin4.data());
    }
};

struct Poses
{
    float values[kBones][16];
    alignas(16) Matrix4x4f matrices[kBones];

    explicit Poses(float phase)
    {
        for (int b = 0; b < kBones; ++b)
        {
            BoneMatrix(values[b], b % 3, phase + 0.3f * static_cast<float>(b), 0.1f * static_cast<float>(b), -0.5f,
                       phase);
            matrices[b] = Matrix4x4f(values[b]);
        }
    }
};

// The device's CPU skinning job on the same data.
std::vector<float> SkinOnCPU(const TestMesh& mesh, const Poses& poses, int bonesPerVertex)
{
    std::vector<float> out(mesh.vertices.size());
    SkinningJob job;
    job.skinMatrices = const_cast<Matrix4x4f*>(poses.matrices);
    job.boneCount = kBones;
    job.source = reinterpret_cast<const uint8_t*>(mesh.vertices.data());
    job.sourceStride = job.destinationStride = 40;
    job.normalOffset = 12;
    job.tangentOffset = 24;
    job.influences = mesh.Skin(bonesPerVertex);
    job.vertexCount = mesh.count;
    job.destination = out.data();
    job.bonesPerVertex = bonesPerVertex;
    job.hasNormals = true;
    job.hasTangents = true;
    SkinningJob::Run(&job);
    return out;
}

class GLES30Skinning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
        m_SavedCaps = GetGraphicsCaps();
        m_SavedGles = GetGraphicsCapsGLES();
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateRealGfxDevice(kGfxRendererOpenGLES30)));
        ASSERT_NE(m_Device, nullptr);
        m_SavedGles30 = GetGraphicsCapsGLES30();
        SetCurrentGfxDevice(m_Device.get());
        // A transform-feedback draw needs a complete framebuffer.
        const vanta::test::ColorFramebuffer target = vanta::test::MakeBoundColorFramebuffer(GL_RGBA8, 4, 4);
        m_Color = target.color;
        m_Framebuffer = target.framebuffer;
    }
    void TearDown() override
    {
        for (GPUSkinningInfo* info : m_Infos)
            m_Device->DeleteGPUSkinningInfo(info);
        for (VBO* vbo : m_VBOs)
            m_Device->DeleteVBO(vbo);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color);
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        EXPECT_EQ(GetTransformFeedbackProgramCount(), 0u) << "the device takes its programs along";
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedGles;
        GetGraphicsCapsGLES30() = m_SavedGles30;
        PublishGlesExtFunctions(nullptr);
    }

    // A destination buffer of `count` vertices of `floats` floats in stream 0.
    GLES3VBO* Destination(int count, int floats)
    {
        auto* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        m_VBOs.push_back(vbo);
        VertexBufferData data;
        data.channels[0] = {0, 0, 0, 3};
        data.streams[0].channelMask = 1;
        data.streams[0].stride = static_cast<uint8_t>(floats * 4);
        data.vertexCount = count;
        // Filled with 123 until something is skinned into it.
        const std::vector<float> filler(static_cast<size_t>(count * floats), 123.0f);
        data.data = reinterpret_cast<const uint8_t*>(filler.data());
        data.dataSize = static_cast<int32_t>(filler.size() * 4);
        vbo->UpdateVertexData(data);
        return vbo;
    }

    TransformFeedbackSkinningInfo* Info(const TestMesh& mesh, int bonesPerVertex, VBO* destination,
                                        uint32_t mask = kPositionNormalTangent)
    {
        auto* info = static_cast<TransformFeedbackSkinningInfo*>(m_Device->CreateGPUSkinningInfo());
        EXPECT_NE(info, nullptr);
        m_Infos.push_back(info);
        info->SetVertexCount(static_cast<uint32_t>(mesh.count));
        info->SetChannelMask(mask);
        info->SetStride(kVertexFloats * 4);
        info->SetBonesPerVertex(static_cast<uint32_t>(bonesPerVertex));
        info->SetDestVBO(destination);
        m_Device->UpdateSkinSourceData(info, mesh.vertices.data(),
                                       static_cast<const BoneInfluence*>(mesh.Skin(bonesPerVertex)), false);
        return info;
    }

    // What stream 0 of the buffer holds now.
    static std::vector<float> ReadBack(const GLES3VBO& vbo, int floats)
    {
        const VertexStreamGLES30& stream = vbo.GetVertexStream(0);
        const DataBufferGLES30* buffer = stream.buffers[stream.current];
        std::vector<float> out(static_cast<size_t>(floats));
        if (!buffer)
            return out;
        glBindBuffer(GL_COPY_READ_BUFFER, buffer->GetName());
        const void* mapped =
            glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(floats * 4), GL_MAP_READ_BIT);
        EXPECT_NE(mapped, nullptr);
        if (mapped)
            std::memcpy(out.data(), mapped, out.size() * 4);
        glUnmapBuffer(GL_COPY_READ_BUFFER);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return out;
    }

    // The GPU result against the CPU one: positions and tangent w as they are; the
    // program normalises normals and tangents, the CPU kernels leave blended ones as
    // they come out.
    static void ExpectSkinnedLike(const std::vector<float>& gpu, const std::vector<float>& cpu)
    {
        ASSERT_EQ(gpu.size(), cpu.size());
        for (size_t v = 0; v < cpu.size(); v += kVertexFloats)
        {
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(gpu[v + i], cpu[v + i], 1e-5) << "position of vertex " << v / kVertexFloats;
            for (int vector : {3, 6})
            {
                const float* c = &cpu[v + static_cast<size_t>(vector)];
                const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                for (int i = 0; i < 3; ++i)
                    ASSERT_NEAR(gpu[v + static_cast<size_t>(vector + i)], c[i] / length, 1e-5)
                        << (vector == 3 ? "normal" : "tangent") << " of vertex " << v / kVertexFloats;
            }
            ASSERT_EQ(gpu[v + 9], cpu[v + 9]);
        }
    }

    vanta::test::HeadlessGLES m_Context{3};
    GraphicsCaps m_SavedCaps;
    GraphicsCapsGLES m_SavedGles;
    GraphicsCapsGLES30 m_SavedGles30;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    GLuint m_Framebuffer = 0, m_Color = 0;
    std::vector<GPUSkinningInfo*> m_Infos;
    std::vector<VBO*> m_VBOs;
};

// The caps that make each method the first to fit 16 or 24 bones.
void ForceMethod(int kind)
{
    GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
    if (kind >= TFMethodGLES30::kUniformBlock)
        caps.maxVertexUniformComponents = 160; // room for (40 - 10) / 3 = 10 bones
    if (kind == TFMethodGLES30::kTexture)
        caps.useUniformBuffers = false;
}

TEST_F(GLES30Skinning, EachMethodMatchesTheCPUSkinningJobs)
{
    EXPECT_EQ(GetGraphicsCapsGLES30().maxVertexUniformComponents, 16384) << "Mesa";
    const TestMesh mesh(97);
    const Poses poses(0.4f);
    for (int kind : {0, 1, 2})
        for (int bonesPerVertex : {2, 1, 4})
        {
            SCOPED_TRACE(testing::Message() << "method " << kind << ", " << bonesPerVertex << " bones per vertex");
            GetGraphicsCapsGLES30() = m_SavedGles30;
            ForceMethod(kind);
            GLES3VBO* destination = Destination(mesh.count, kVertexFloats);
            TransformFeedbackSkinningInfo* info = Info(mesh, bonesPerVertex, destination);
            m_Device->UpdateSkinBonePoses(info, kBones, poses.values);
            ASSERT_NE(info->GetMethod(), nullptr);
            EXPECT_EQ(info->GetMethod()->GetKind(), kind);
            ASSERT_NE(info->GetProgram(), nullptr);
            m_Device->SkinOnGPU(info, true);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            ExpectSkinnedLike(ReadBack(*destination, mesh.count * kVertexFloats),
                              SkinOnCPU(mesh, poses, bonesPerVertex));
        }
    EXPECT_EQ(GetTransformFeedbackProgramCount(), 9u);
}

TEST_F(GLES30Skinning, NewPosesReachTheNextSkinning)
{
    // Every method over several frames: the texture method rotates among its textures,
    // the block method takes a pooled buffer per upload.
    const TestMesh mesh(33);
    for (int kind : {0, 1, 2})
    {
        GetGraphicsCapsGLES30() = m_SavedGles30;
        ForceMethod(kind);
        GLES3VBO* destination = Destination(mesh.count, kVertexFloats);
        TransformFeedbackSkinningInfo* info = Info(mesh, 4, destination);
        for (int frame = 0; frame < 4; ++frame)
        {
            SCOPED_TRACE(testing::Message() << "method " << kind << ", frame " << frame);
            const Poses poses(0.25f * static_cast<float>(frame));
            m_Device->UpdateSkinBonePoses(info, kBones, poses.values);
            m_Device->SkinOnGPU(info, true);
            ExpectSkinnedLike(ReadBack(*destination, mesh.count * kVertexFloats), SkinOnCPU(mesh, poses, 4));
            DataBufferPoolGLES30::GetPool().AdvanceFrame();
        }
    }
}

TEST_F(GLES30Skinning, SeventeenBonesTakeTwentyFourSlots)
{
    const TestMesh mesh(8);
    TransformFeedbackSkinningInfo* info = Info(mesh, 2, Destination(mesh.count, kVertexFloats));
    const Poses poses(0.0f);
    m_Device->UpdateSkinBonePoses(info, kBones, poses.values);
    EXPECT_EQ(info->GetBoneCount(), 24u);
    ASSERT_NE(info->GetProgram(), nullptr);
    // The uniform array holds three rows per bone.
    const GLuint program = info->GetProgram()->program;
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    bool found = false;
    for (GLint i = 0; i < uniforms; ++i)
    {
        char name[64] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        if (std::string(name).rfind("bones", 0) == 0)
        {
            found = true;
            EXPECT_EQ(size, 72);
            EXPECT_EQ(type, static_cast<GLenum>(GL_FLOAT_VEC4));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_NE(TransformFeedbackVertexShaderText(kPositionNormalTangent, 2, 0, 24)
                  .find("const int max_bone_count = 24;\n"),
              std::string::npos);
    // 8 bones stay 8.
    const Poses eight(0.0f);
    m_Device->UpdateSkinBonePoses(info, 8, eight.values);
    EXPECT_EQ(info->GetBoneCount(), 8u);
}

TEST_F(GLES30Skinning, OneBonePerVertexHasIndicesOnly)
{
    const std::string text = TransformFeedbackVertexShaderText(kPositionNormalTangent, 1, 0, 8);
    EXPECT_NE(text.find("in int in_boneIndices;\n"), std::string::npos);
    EXPECT_EQ(text.find("in_boneWeights"), std::string::npos);
    EXPECT_NE(text.find(" mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"), std::string::npos);
    const TestMesh mesh(5);
    TransformFeedbackSkinningInfo* info = Info(mesh, 1, Destination(mesh.count, kVertexFloats));
    EXPECT_EQ(info->GetInterleavedStrideWords(), 11u);
    const Poses poses(0.0f);
    m_Device->UpdateSkinBonePoses(info, kBones, poses.values);
    ASSERT_NE(info->GetProgram(), nullptr);
    EXPECT_GE(info->GetProgram()->attributes[TFProgramGLES30::kBoneIndices], 0);
    EXPECT_EQ(info->GetProgram()->attributes[TFProgramGLES30::kBoneWeights], -1);
}

TEST_F(GLES30Skinning, AMaskWithoutPositionCapturesNoPosition)
{
    const TestMesh mesh(12);
    GLES3VBO* destination = Destination(mesh.count, 3);
    TransformFeedbackSkinningInfo* info = Info(mesh, 2, destination, 0x2);
    const Poses poses(0.7f);
    m_Device->UpdateSkinBonePoses(info, kBones, poses.values);
    ASSERT_NE(info->GetProgram(), nullptr);
    const GLuint program = info->GetProgram()->program;
    GLint varyings = 0;
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    ASSERT_EQ(varyings, 1);
    char name[32] = {};
    GLsizei size = 0;
    GLenum type = 0;
    glGetTransformFeedbackVarying(program, 0, sizeof name, nullptr, &size, &type, name);
    EXPECT_STREQ(name, "out_normal");
    // The normals alone arrive, three floats a vertex.
    m_Device->SkinOnGPU(info, true);
    const std::vector<float> gpu = ReadBack(*destination, mesh.count * 3);
    const std::vector<float> cpu = SkinOnCPU(mesh, poses, 2);
    for (int v = 0; v < mesh.count; ++v)
    {
        const float* c = &cpu[static_cast<size_t>(v * kVertexFloats + 3)];
        const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(gpu[static_cast<size_t>(v * 3 + i)], c[i] / length, 1e-5);
    }
}

TEST_F(GLES30Skinning, InfosOfOneKeyShareAProgramAndRunInOneBatch)
{
    const TestMesh mesh(40);
    GLES3VBO* first = Destination(mesh.count, kVertexFloats);
    GLES3VBO* second = Destination(mesh.count, kVertexFloats);
    TransformFeedbackSkinningInfo* a = Info(mesh, 4, first);
    TransformFeedbackSkinningInfo* b = Info(mesh, 4, second);
    const Poses posesA(0.1f), posesB(1.3f);
    m_Device->UpdateSkinBonePoses(a, kBones, posesA.values);
    m_Device->UpdateSkinBonePoses(b, kBones, posesB.values);
    EXPECT_EQ(a->GetProgram(), b->GetProgram());
    EXPECT_EQ(GetTransformFeedbackProgramCount(), 1u);
    EXPECT_NE(a->GetVertexArray(), b->GetVertexArray());
    m_Device->SkinOnGPU(a, false);
    m_Device->SkinOnGPU(a, false);
    EXPECT_EQ(GetPendingTransformFeedbackJobCount(), 1u) << "a job is queued once";
    EXPECT_EQ(ReadBack(*first, kVertexFloats)[0], 123.0f) << "nothing ran yet";
    m_Device->SkinOnGPU(b, true);
    EXPECT_EQ(GetPendingTransformFeedbackJobCount(), 0u);
    EXPECT_NE(a->GetFeedbackObject(), b->GetFeedbackObject());
    ExpectSkinnedLike(ReadBack(*first, mesh.count * kVertexFloats), SkinOnCPU(mesh, posesA, 4));
    ExpectSkinnedLike(ReadBack(*second, mesh.count * kVertexFloats), SkinOnCPU(mesh, posesB, 4));
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
}

TEST_F(GLES30Skinning, FewerBonesOfTheSameRaisedCountKeepTheHigherOnes)
{
    TestMesh mesh(40);
    for (BoneInfluence1& influence : mesh.skin1)
        influence.index %= 16;
    const Poses before(0.2f), after(0.9f), other(2.0f);
    Poses mixed(0.9f);
    for (int bone = 9; bone < 16; ++bone)
        mixed.matrices[bone] = before.matrices[bone];
    for (int kind : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "method " << kind);
        GetGraphicsCapsGLES30() = m_SavedGles30;
        ForceMethod(kind);
        GLES3VBO* destination = Destination(mesh.count, kVertexFloats);
        TransformFeedbackSkinningInfo* info = Info(mesh, 1, destination);
        // Another info's poses in between must not leak into this one's rows.
        TransformFeedbackSkinningInfo* neighbour = Info(mesh, 1, Destination(mesh.count, kVertexFloats));
        m_Device->UpdateSkinBonePoses(info, 16, before.values);
        m_Device->SkinOnGPU(info, true);
        const TFProgramGLES30* program = info->GetProgram();
        m_Device->UpdateSkinBonePoses(neighbour, 16, other.values);
        // 9 bones raise to 16 as well: bones 9 to 15 keep their earlier poses.
        m_Device->UpdateSkinBonePoses(info, 9, after.values);
        EXPECT_EQ(info->GetProgram(), program);
        EXPECT_EQ(info->GetMethod()->GetKind(), kind);
        m_Device->SkinOnGPU(info, true);
        ExpectSkinnedLike(ReadBack(*destination, mesh.count * kVertexFloats), SkinOnCPU(mesh, mixed, 1));
    }
}

TEST_F(GLES30Skinning, AProgramThatFailsSkipsItsJobs)
{
    // A uniform array far beyond the driver's vertex uniform vectors.
    GetGraphicsCapsGLES30().maxVertexUniformComponents = 1 << 20;
    const TestMesh mesh(4);
    GLES3VBO* destination = Destination(mesh.count, kVertexFloats);
    TransformFeedbackSkinningInfo* info = Info(mesh, 1, destination);
    std::vector<float> poses(16 * 4000, 0.0f);
    vanta::test::LogCapture log;
    m_Device->UpdateSkinBonePoses(info, 4000, reinterpret_cast<const float(*)[16]>(poses.data()));
    EXPECT_EQ(info->GetProgram(), nullptr);
    const std::string console = log.ConsoleText();
    EXPECT_TRUE(console.find("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n") !=
                    std::string::npos ||
                console.find("ERROR: Unable to link Transform Feedback shader! Error: \n") != std::string::npos)
        << console;
    EXPECT_EQ(GetTransformFeedbackProgramCount(), 0u);
    m_Device->SkinOnGPU(info, false);
    EXPECT_EQ(GetPendingTransformFeedbackJobCount(), 0u);
    m_Device->SkinOnGPU(info, true);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30Skinning, DeletingAQueuedInfoTakesItsJobBack)
{
    const TestMesh mesh(4);
    TransformFeedbackSkinningInfo* info = Info(mesh, 2, Destination(mesh.count, kVertexFloats));
    const Poses poses(0.0f);
    m_Device->UpdateSkinBonePoses(info, kBones, poses.values);
    m_Device->SkinOnGPU(info, false);
    EXPECT_EQ(GetPendingTransformFeedbackJobCount(), 1u);
    m_Device->DeleteGPUSkinningInfo(info);
    m_Infos.clear();
    EXPECT_EQ(GetPendingTransformFeedbackJobCount(), 0u);
}

TEST_F(GLES30Skinning, TheFeedbackBufferMovesOnWhileTheGPUReadsIt)
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    for (int i = 0; i < 3; ++i)
        pool.AdvanceFrame(); // past the frames in which every buffer counts as in use
    GLES3VBO* vbo = Destination(6, kVertexFloats);
    const VertexStreamGLES30& stream = vbo->GetVertexStream(0);
    ASSERT_EQ(stream.buffers[0]->GetKind(), kDataBufferStaticVertex);
    // A buffer of another usage is replaced in its slot.
    const GLuint first = vbo->GetFeedbackBufferGLES30();
    EXPECT_EQ(stream.current, 0);
    EXPECT_EQ(stream.buffers[0]->GetKind(), kDataBufferFeedback);
    EXPECT_EQ(stream.buffers[0]->GetName(), first);
    EXPECT_GE(stream.buffers[0]->GetSize(), 6u * kVertexFloats * 4);
    EXPECT_EQ(vbo->GetFeedbackBufferGLES30(), first) << "not read yet: the same buffer";
    // Drawn this frame: the writes go to the next slot, then the one after.
    stream.buffers[0]->MarkUsed();
    const GLuint second = vbo->GetFeedbackBufferGLES30();
    EXPECT_EQ(stream.current, 1);
    EXPECT_NE(second, first);
    stream.buffers[1]->MarkUsed();
    EXPECT_NE(vbo->GetFeedbackBufferGLES30(), second);
    EXPECT_EQ(stream.current, 2);
}

TEST_F(GLES30Skinning, EveryMethodSkinsAgainAfterTheContextIsLostAndRebuilt)
{
    const TestMesh mesh(29);
    const Poses first(0.3f), held(1.1f), later(2.2f);
    TransformFeedbackSkinningInfo* infos[3] = {};
    GLES3VBO* destinations[3] = {};
    auto expectAll = [&](const Poses& poses) {
        for (int kind : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << "method " << kind);
            ASSERT_NE(infos[kind]->GetMethod(), nullptr);
            EXPECT_EQ(infos[kind]->GetMethod()->GetKind(), kind);
            ExpectSkinnedLike(ReadBack(*destinations[kind], mesh.count * kVertexFloats), SkinOnCPU(mesh, poses, 4));
        }
    };
    auto skinAll = [&](const Poses* poses) {
        for (int kind : {0, 1, 2})
        {
            if (poses)
                m_Device->UpdateSkinBonePoses(infos[kind], kBones, poses->values);
            m_Device->SkinOnGPU(infos[kind], kind == 2);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    for (int kind : {0, 1, 2})
    {
        GetGraphicsCapsGLES30() = m_SavedGles30;
        ForceMethod(kind);
        destinations[kind] = Destination(mesh.count, kVertexFloats);
        infos[kind] = Info(mesh, 4, destinations[kind]);
        // The method is chosen with the first poses.
        m_Device->UpdateSkinBonePoses(infos[kind], kBones, first.values);
    }
    GetGraphicsCapsGLES30() = m_SavedGles30;
    skinAll(nullptr);
    expectAll(first);
    // New poses go up, and the context is lost before they are drawn.
    for (int kind : {0, 1, 2})
        m_Device->UpdateSkinBonePoses(infos[kind], kBones, held.values);
    {
        // A context of its own: none of the device's names exist there, and its own
        // names start over, so stale ones would reach other objects.
        vanta::test::HeadlessGLES other{3};
        ASSERT_TRUE(other.Start());
        const vanta::test::ColorFramebuffer target = vanta::test::MakeBoundColorFramebuffer(GL_RGBA8, 4, 4);
        m_Device->ReloadResources();
        EXPECT_EQ(GetTransformFeedbackProgramCount(), 3u) << "the programs are made again at once";
        for (int kind : {0, 1, 2})
            EXPECT_TRUE(glIsVertexArray(infos[kind]->GetVertexArray()));
        // The poses held before the loss, without new ones; then new poses.
        skinAll(nullptr);
        expectAll(held);
        skinAll(&later);
        expectAll(later);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(1, &target.color);
    }
    // Back in the first context, whose objects the device has forgotten as well.
    ASSERT_TRUE(m_Context.Start());
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_Device->ReloadResources();
    skinAll(&first);
    expectAll(first);
}

TEST(GLES30SkinningKey, TermsAreSixtyFourBit)
{
    // 4096 bones shift past 32 bits.
    EXPECT_EQ(TransformFeedbackProgramKey(0x23, 4, 2, 4096), 0x23ull + (4ull << 16) + (2ull << 19) + (4096ull << 25));
    EXPECT_NE(TransformFeedbackProgramKey(0x23, 4, 2, 4096), TransformFeedbackProgramKey(0x23, 4, 2, 0));
    EXPECT_NE(TransformFeedbackProgramKey(1, 2, 0, 8), TransformFeedbackProgramKey(1, 2, 1, 8));
}
} // namespace
