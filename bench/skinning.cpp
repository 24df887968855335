// One frame's CPU skinning of a 65,536-vertex mesh (4 bones per vertex of 16, position,
// normal and tangent) through the skinned renderer's frame pass on the recording device
// (job preparation, bone matrices from transforms, the device's jobs on the workers,
// writing the mapped buffer), beside a plain scalar loop doing the same skinning into
// an array. A second pair adds a blend shape that moves 10 % of the vertices, applied
// before the skinning, beside a plain loop doing both. The frame hands each renderer's
// skinning to the scheduler as one job and waits for it, so the plain loops run the
// same way: as one job on the same scheduler, completed before the frame ends. Rates
// are over wall time.
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/SkinnedMeshRenderer.h"

#include "bench/support/RatioReporter.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kVertices = 65536;
constexpr int kBones = 16;
// These channels take 3 + 3 + 4 floats, which is the 10 floats or 40 bytes a vertex that the
// source array, the mapped buffer and the plain loops all count on.
constexpr uint32_t kChannels = 1u << 0 | 1u << 1 | 1u << 5; // position, normal, tangent
// Half of the full weight: each blend delta is applied at 50 / 100 = 0.5.
constexpr float kWeight = 50.0f, kFullWeight = 100.0f;

struct Scene
{
    Mesh* mesh = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    std::vector<Transform*> bones;
};

Scene g_Plain, g_Shaped;
// The arrays below feed both the meshes and the plain loops, so the two sides work on the same
// data. main fills them before it calls MakeScene, which copies from them.
std::vector<float> g_Source;        // 10 floats per vertex
std::vector<BoneInfluence> g_Skin;  // the same influences as the mesh's
std::vector<BlendShapeVertex> g_Deltas;
std::vector<float> g_Out, g_Blended;

// Needs a current device as well as the filled arrays, because it renders the mesh once.
Scene MakeScene(bool blendShape)
{
    Scene scene;
    scene.mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Mesh& mesh = *scene.mesh;
    mesh.GetSkinForWriting().Resize(kVertices, BoneInfluence{});
    for (uint32_t v = 0; v < kVertices; ++v)
        mesh.GetSkinForWriting()[v] = g_Skin[v];
    // With identity bind poses a bone's skinning matrix is just its transform's matrix, which is
    // what PlainBones builds.
    mesh.GetBindPoseForWriting().Resize(kBones, Matrix4x4f::Identity());
    for (Matrix4x4f& pose : mesh.GetBindPoseForWriting())
        pose = Matrix4x4f::Identity();
    if (blendShape)
    {
        // One shape starts at delta 0 and spans all 6,554 deltas, in a channel of a single frame
        // whose full weight is 100. The weight set further down is measured against that.
        BlendShapeData& data = mesh.GetBlendShapeDataForWriting();
        for (const BlendShapeVertex& d : g_Deltas)
            data.vertices.PushBack(d);
        data.shapes.PushBack(MeshBlendShape{0, static_cast<uint32_t>(g_Deltas.size()), true, true});
        data.fullWeights.PushBack(kFullWeight);
        MeshBlendShapeChannel channel;
        channel.frameCount = 1;
        data.channels.push_back(channel);
    }
    // The layout has to exist before the copy, which writes 65,536 × 40 bytes in one piece and so
    // relies on stream 0 holding the three channels interleaved in the order of g_Source.
    mesh.FormatVertices(kVertices, kChannels);
    VertexData& vertexData = mesh.GetVertexDataForWriting();
    std::memcpy(vertexData.GetData() + vertexData.GetStream(0).offset, g_Source.data(), g_Source.size() * 4);
    // The six bytes are the 16-bit indices 0, 1 and 2. One triangle is enough, since skinning goes
    // by vertices and the sub-mesh's range covers all of them.
    mesh.GetIndexBufferForWriting() = {0, 0, 1, 0, 2, 0};
    mesh.GetSubMeshesForWriting()[0] = SubMesh{0, 3, 0, 0, kVertices, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))};
    mesh.MarkDirty(kChannels, true);

    GameObject* gameObject = objects_test::NewGameObjectWithTransform("skinned");
    scene.renderer =
        static_cast<SkinnedMeshRenderer*>(Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, 0));
    scene.renderer->Reset();
    gameObject->AddComponentInternal(scene.renderer);
    gameObject->Activate();
    DynamicArray<PPtr<Transform>> bones{kMemRenderer};
    for (int b = 0; b < kBones; ++b)
    {
        GameObject* bone = objects_test::NewGameObjectWithTransform("bone");
        bone->Activate();
        scene.bones.push_back(bone->GetTransformComponent());
        bones.PushBack(PPtr<Transform>(scene.bones.back()));
    }
    scene.renderer->SetBones(bones);
    scene.renderer->SetQuality(4);
    scene.renderer->SetMesh(PPtr<Mesh>(scene.mesh));
    if (blendShape)
        scene.renderer->SetBlendShapeWeight(0, kWeight);
    // Drawn once: the buffer exists; then mapped as a device buffer is.
    scene.renderer->OnBecameVisibleHandler();
    scene.renderer->Render(0, VertexChannelMap());
    auto* vbo = static_cast<gfx_test::RecordingVBO*>(scene.renderer->GetVertexBuffer());
    // Gives the skinning a full-sized target to write into: 65,536 vertices of 40 bytes, or
    // 2,621,440 bytes.
    vbo->mappable.assign(size_t(kVertices) * 40, 0);
    vbo->mappableStride = 40;
    // Left invisible so that RunFrames can show just the scene it measures; the other scene's
    // renderer then stays out of the frame.
    scene.renderer->OnBecameInvisibleHandler();
    return scene;
}

// PlainBones uses the same formula and has to stay in step with it. Bone 3 at phase 0.01 goes to
// (sin 3.01, 0.03, 0), about (0.131, 0.03, 0).
void Pose(Scene& scene, float phase)
{
    for (int b = 0; b < kBones; ++b)
        scene.bones[size_t(b)]->SetPosition(Vector3f(std::sin(phase + float(b)), 0.01f * float(b), 0));
}

void RunFrames(benchmark::State& state, Scene& scene)
{
    scene.renderer->OnBecameVisibleHandler();
    // The phase starts from 0 in every run and moves on each frame, so runs see the same poses and
    // no frame repeats the one before.
    float phase = 0;
    for (auto _ : state)
    {
        Pose(scene, phase += 0.01f);
        SkinnedMeshRenderer::RunSkinningForAll(1);
        benchmark::ClobberMemory();
    }
    scene.renderer->OnBecameInvisibleHandler();
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_SkinnedMeshFrame(benchmark::State& state)
{
    RunFrames(state, g_Plain);
}

void BM_BlendShapeFrame(benchmark::State& state)
{
    RunFrames(state, g_Shaped);
}

// The plain loop: four weighted matrices summed per vertex, then position, normal and
// tangent transformed.
void PlainSkin(const float* source, const Matrix4x4f* bones, float* out)
{
    // Matrices are stored by columns: elements 12 to 14 are the translation, and m[r], m[4 + r],
    // m[8 + r] make up row r.
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        const BoneInfluence& in = g_Skin[v];
        float m[16];
        for (int e = 0; e < 16; ++e)
            m[e] = bones[in.boneIndex[0]].m_Data[e] * in.weight[0] + bones[in.boneIndex[1]].m_Data[e] * in.weight[1] +
                   bones[in.boneIndex[2]].m_Data[e] * in.weight[2] + bones[in.boneIndex[3]].m_Data[e] * in.weight[3];
        const float* s = source + size_t(v) * 10;
        float* o = out + size_t(v) * 10;
        for (int r = 0; r < 3; ++r)
        {
            // Only the position takes the translation; normal and tangent are directions. They
            // need no rescaling here, because the bones only translate and the four weights sum to
            // 1.
            o[r] = m[r] * s[0] + m[4 + r] * s[1] + m[8 + r] * s[2] + m[12 + r];
            o[3 + r] = m[r] * s[3] + m[4 + r] * s[4] + m[8 + r] * s[5];
            o[6 + r] = m[r] * s[6] + m[4 + r] * s[7] + m[8 + r] * s[8];
        }
        // The tangent's fourth float is a sign and not a direction, so it passes through
        // untouched.
        o[9] = s[9];
    }
}

void PlainBones(Matrix4x4f* bones, float phase)
{
    for (int b = 0; b < kBones; ++b)
    {
        bones[b] = Matrix4x4f::Identity();
        bones[b].SetPosition(Vector3f(std::sin(phase + float(b)), 0.01f * float(b), 0));
    }
}

// Runs the work as one job on the scheduler and waits for it, as the frame runs a
// renderer's skinning.
template <class Work>
void RunAsJob(Work& work)
{
    // Without a scheduler, or if no group can be reserved, group is negative and the work runs on
    // the calling thread.
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler ? scheduler->ReserveGroup(1) : -1;
    // The lambda captures nothing so that it can be passed as a plain function; the work travels
    // through the data pointer. That pointer stays valid because the caller's object outlives this
    // call, which waits for the group.
    auto run = [](void* data) {
        (*static_cast<Work*>(data))();
        return 0;
    };
    if (group < 0 || !scheduler->AddJob(group, run, &work))
        run(&work);
    // A reserved group is completed even when AddJob refused the job and the work ran here.
    if (group >= 0)
        scheduler->CompleteGroup(group);
}

void BM_PlainSkinLoop(benchmark::State& state)
{
    alignas(16) Matrix4x4f bones[kBones];
    float phase = 0;
    // Holds the bone array by reference, so one closure serves all frames. PlainBones refills the
    // array only after the previous job has finished.
    auto skin = [&] { PlainSkin(g_Source.data(), bones, g_Out.data()); };
    for (auto _ : state)
    {
        PlainBones(bones, phase += 0.01f);
        RunAsJob(skin);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_PlainBlendShapeLoop(benchmark::State& state)
{
    alignas(16) Matrix4x4f bones[kBones];
    float phase = 0;
    const float factor = kWeight / kFullWeight;
    auto work = [&] {
        // Each frame starts again from the source, since the deltas are added in place and would
        // otherwise pile up from frame to frame.
        std::memcpy(g_Blended.data(), g_Source.data(), g_Source.size() * 4);
        for (const BlendShapeVertex& d : g_Deltas)
        {
            // Only the listed vertices are touched, found by their index at 10 floats each. A
            // position delta of 0.5 in y lifts the vertex by 0.25.
            float* v = &g_Blended[size_t(d.index) * 10];
            v[0] += factor * d.vertex.x, v[1] += factor * d.vertex.y, v[2] += factor * d.vertex.z;
            v[3] += factor * d.normal.x, v[4] += factor * d.normal.y, v[5] += factor * d.normal.z;
            v[6] += factor * d.tangent.x, v[7] += factor * d.tangent.y, v[8] += factor * d.tangent.z;
        }
        PlainSkin(g_Blended.data(), bones, g_Out.data());
    };
    for (auto _ : state)
    {
        PlainBones(bones, phase += 0.01f);
        RunAsJob(work);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterRenderClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    static gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    StartJobScheduler();

    g_Source.resize(size_t(kVertices) * 10);
    g_Skin.resize(kVertices);
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        // t runs from 0 to just under 1. Vertices lie on a spiral along x, with normal (0, 0, 1)
        // and tangent (1, 0, 0, 1).
        const float t = float(v) / float(kVertices);
        const float values[10] = {t, std::sin(t * 20), std::cos(t * 20), 0, 0, 1, 1, 0, 0, 1};
        std::memcpy(&g_Source[size_t(v) * 10], values, sizeof values);
        // The offsets 0, 1, 7 and 13 differ modulo 16, so a vertex has four different bones:
        // vertex 10 takes 10, 11, 1 and 7.
        g_Skin[v] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f},
                                  {int32_t(v % kBones), int32_t((v + 1) % kBones), int32_t((v + 7) % kBones),
                                   int32_t((v + 13) % kBones)}};
    }
    // Every tenth vertex gets one delta, 6,554 in all, in rising order and without duplicates.
    for (uint32_t v = 0; v < kVertices; v += 10)
        g_Deltas.push_back(BlendShapeVertex{Vector3f(0, 0.5f, 0), Vector3f(0.1f, 0, 0), Vector3f(0, 0.1f, 0), v});
    g_Out.resize(g_Source.size());
    g_Blended.resize(g_Source.size());
    g_Plain = MakeScene(false);
    g_Shaped = MakeScene(true);

    // Wall time is used in all four because the skinning may run on a worker, where the calling
    // thread's CPU time would not count it.
    benchmark::RegisterBenchmark("SkinnedMeshFrame/65536", &BM_SkinnedMeshFrame)->UseRealTime();
    benchmark::RegisterBenchmark("PlainSkinLoop/65536", &BM_PlainSkinLoop)->UseRealTime();
    benchmark::RegisterBenchmark("BlendShapeFrame/65536", &BM_BlendShapeFrame)->UseRealTime();
    benchmark::RegisterBenchmark("PlainBlendShapeLoop/65536", &BM_PlainBlendShapeLoop)->UseRealTime();
    const int status = vanta::bench::RunWithBaselines(
        argc, argv, "Throughput relative to the plain loop of the same work in the same run (higher is faster):",
        {
            {"SkinnedMeshFrame/65536", "PlainSkinLoop/65536"},
            {"BlendShapeFrame/65536", "PlainBlendShapeLoop/65536"},
        });
    // The workers stop only after the last benchmark has run, as every one of them hands out jobs.
    StopJobScheduler();
    return status;
}
