// The CPU skinning job: blend-shape frames chosen and weighted by the channel weight,
// linear blend skinning by two bones, the copy of a job with neither, and frames
// without normals.
#include "runtime/gfx/device/SkinningJob.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Vertices of position and normal (24 bytes), all at the origin with normal (0, 0, 1).
struct Vertices
{
    // Six floats per vertex: position, then normal. The output starts at -9, a value no test
    // expects, so a vertex the job fails to write is noticed.
    explicit Vertices(int count) : source(size_t(count) * 6, 0.0f), out(size_t(count) * 6, -9.0f)
    {
        for (int v = 0; v < count; ++v)
            source[size_t(v) * 6 + 5] = 1.0f;
    }
    // The job points into this object's two vectors, so the object must outlive it and the vectors
    // must not be resized. The count must not exceed the constructor's. Bones and blend shapes are
    // left for the test to add.
    SkinningJob Job(int count)
    {
        SkinningJob job;
        job.source = reinterpret_cast<const uint8_t*>(source.data());
        job.destination = out.data();
        // 24 bytes are six 4-byte floats; the normal starts after the three position floats, at
        // byte 12.
        job.sourceStride = job.destinationStride = 24;
        job.normalOffset = 12;
        job.hasNormals = true;
        job.vertexCount = count;
        return job;
    }
    float X(int v) const { return out[size_t(v) * 6]; }
    std::vector<float> source, out;
};

// One channel per entry of `frameWeights`: channel c has those frames, frame k of the
// whole list moving vertex k by (1, 0, 0) with a normal delta of (1, 0, 0).
BlendShapeData Channels(const std::vector<std::vector<float>>& frameWeights, bool normals = true)
{
    // The frame counter runs on across channels and doubles as vertex number and delta number.
    // With {{33, 66, 100}} frames 0, 1 and 2 each move only their own vertex by 1, so the
    // resulting x of vertex k is exactly the weight the job gave frame k.
    BlendShapeData data;
    uint32_t frame = 0;
    for (const std::vector<float>& weights : frameWeights)
    {
        MeshBlendShapeChannel channel;
        // A channel names its frames as a range in the shared shape and full-weight lists, so this
        // must be the running count before its own frames are added.
        channel.frameIndex = static_cast<int32_t>(frame);
        channel.frameCount = static_cast<int32_t>(weights.size());
        data.channels.push_back(channel);
        for (float w : weights)
        {
            BlendShapeVertex delta;
            delta.vertex = Vector3f(1, 0, 0);
            delta.normal = Vector3f(1, 0, 0);
            delta.index = frame;
            data.vertices.PushBack(delta);
            // Each frame owns one delta, which is why its first delta has the same number as the
            // frame.
            data.shapes.PushBack(MeshBlendShape{frame, 1, normals, false});
            data.fullWeights.PushBack(w);
            ++frame;
        }
    }
    return data;
}

TEST(SkinningJobBlendShapes, ChannelWeightsPickAndWeighTheirFrames)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<float>> channels;
        std::vector<float> weights;
        std::vector<float> expectedX; // per vertex (= per frame)
    };
    // Between two frames the weight is split linearly: 50 lies (50 - 33) / 33 = 0.5151515 of the
    // way from 33 to 66, leaving 0.4848485 for the first frame. Below the first frame the blend
    // starts from the unmoved mesh, so 10 gives 10 / 33.
    const Case cases[] = {
        {"half of one frame", {{100}}, {50}, {0.5f}},
        {"between frames 33 and 66", {{33, 66, 100}}, {50}, {0.4848485f, 0.5151515f, 0}},
        {"below the first frame", {{33, 66, 100}}, {10}, {10.0f / 33, 0, 0}},
        {"on a frame's full weight", {{33, 66, 100}}, {66}, {0, 1, 0}},
        // Past the last full weight: the last frame alone, at most fully.
        {"past the last frame", {{33, 66, 100}}, {150}, {0, 0, 1}},
        {"weights at or below 0.0001 move nothing", {{1}, {1}, {1}}, {0.5f, 0, 0.00005f}, {0.5f, 0, 0}},
        {"a negative weight moves nothing", {{1}}, {-1}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BlendShapeData data = Channels(c.channels);
        const int count = static_cast<int>(data.shapes.Size());
        Vertices v(count);
        SkinningJob job = v.Job(count);
        job.blendShapeCount = static_cast<int32_t>(c.weights.size());
        job.blendShapeData = &data;
        // The counts must be set before this call, which provides arrays only for what the job
        // uses: weights here, but no matrices as there are no bones. The weights can be filled in
        // only afterwards.
        job.AllocateBlock();
        ASSERT_NE(job.blendShapeWeights, nullptr);
        EXPECT_EQ(job.skinMatrices, nullptr);
        for (size_t i = 0; i < c.weights.size(); ++i)
            job.blendShapeWeights[i] = c.weights[i];
        EXPECT_EQ(SkinningJob::Run(&job), 0);
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(v.X(i), c.expectedX[size_t(i)], 1e-5f) << "vertex " << i;
        // Releases the block from AllocateBlock and clears its pointer. The destination belongs to
        // the Vertices object and is not part of it.
        SkinningJob::FreeOutputBuffer(job);
        EXPECT_EQ(job.ownedBlock, nullptr);
    }
}

TEST(SkinningJobBlendShapes, AFrameWithoutNormalsLeavesNormalsAlone)
{
    for (bool frameNormals : {true, false})
    {
        const BlendShapeData data = Channels({{100}}, frameNormals);
        Vertices v(1);
        SkinningJob job = v.Job(1);
        job.blendShapeCount = 1;
        job.blendShapeData = &data;
        job.AllocateBlock();
        job.blendShapeWeights[0] = 100;
        SkinningJob::Run(&job);
        EXPECT_EQ(v.out[0], 1.0f);
        // The delta holds a normal of (1, 0, 0) in both runs; only the frame's flag decides
        // whether it is added. Without it x keeps the source's 0.
        EXPECT_EQ(v.out[3], frameNormals ? 1.0f : 0.0f) << frameNormals;
        EXPECT_EQ(v.out[5], 1.0f); // not renormalised
        SkinningJob::FreeOutputBuffer(job);
    }
}

TEST(SkinningJobSkin, TwoBonesBlendTheirMatricesAndBlendShapesComeFirst)
{
    // The layout handed to the job for two bones per vertex: both weights first, then both bone
    // indices.
    struct Influence
    {
        float weight[2];
        int32_t index[2];
    };
    const Influence influence{{0.25f, 0.75f}, {0, 1}};
    for (bool withBlendShape : {false, true})
    {
        SCOPED_TRACE(withBlendShape);
        const BlendShapeData data = Channels({{100}});
        Vertices v(1);
        SkinningJob job = v.Job(1);
        job.bonesPerVertex = 2;
        job.influences = &influence;
        job.boneCount = 2;
        job.blendShapeCount = withBlendShape ? 1 : 0;
        job.blendShapeData = withBlendShape ? &data : nullptr;
        job.AllocateBlock();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(job.ownedBlock) % 64, 0u);
        job.skinMatrices[0] = Matrix4x4f::Identity();
        job.skinMatrices[1] = Matrix4x4f::Identity();
        job.skinMatrices[1].SetPosition(Vector3f(4, 0, 0));
        if (withBlendShape)
            job.blendShapeWeights[0] = 100;
        SkinningJob::Run(&job);
        // Bone 1 shifts x by 4. From x = 0 the blend gives 0.25 * 0 + 0.75 * 4 = 3; with the blend
        // shape the vertex enters at x = 1 and gives 0.25 * 1 + 0.75 * 5 = 4.
        EXPECT_FLOAT_EQ(v.out[0], withBlendShape ? 4.0f : 3.0f);
        EXPECT_FLOAT_EQ(v.out[1], 0.0f);
        EXPECT_FLOAT_EQ(v.out[5], 1.0f); // the normal is not translated
        SkinningJob::FreeOutputBuffer(job);
    }
}

TEST(SkinningJobSkin, NeitherBonesNorBlendShapesCopiesTheSource)
{
    Vertices v(3);
    // Makes vertex 1 differ from the others, so copying one vertex over and over would not pass.
    v.source[6] = 42;
    SkinningJob job = v.Job(3);
    // With no bones and no blend shapes there are no arrays to fill, so the job runs without
    // AllocateBlock and has nothing to free.
    SkinningJob::Run(&job);
    EXPECT_EQ(v.out, v.source);
}

TEST(BlendShapeDataNames, ChannelsAreFoundByNameAndHash)
{
    BlendShapeData data = Channels({{1}, {1}});
    data.channels[0].name.Set("Smile", kMemDynamicArray);
    // The hashes are arbitrary numbers unrelated to the names, so each lookup is seen to use its
    // own field.
    data.channels[0].nameHash = 7;
    data.channels[1].name.Set("Frown", kMemDynamicArray);
    data.channels[1].nameHash = 9;
    EXPECT_EQ(data.GetChannelIndex("Frown"), 1);
    // Names are compared with their case, and a miss is -1.
    EXPECT_EQ(data.GetChannelIndex("frown"), -1);
    EXPECT_EQ(data.GetChannelIndexByHash(7), 0);
    EXPECT_EQ(data.GetChannelIndexByHash(8), -1);
    EXPECT_EQ(data.GetChannelName(0), "Smile");
    // An index one past the end or below zero gives an empty name instead of reading outside the
    // channels.
    EXPECT_EQ(data.GetChannelName(2), "");
    EXPECT_EQ(data.GetChannelName(-1), "");
}
} // namespace
