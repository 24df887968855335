// The load check of a mesh's skin and blend shapes: every bone index within the bind
// poses, every blend-shape record within the arrays it indexes, full weights above 0;
// through the plain and the compressed stored forms.
#include "runtime/render/Mesh.h"

#include "runtime/render/MeshTestFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
class SkinDataTest : public mesh_test::MeshFixture
{
};

// Does not check the range, since the cases store channels that point outside the frames as well
// as one that fits.
void AddChannel(Mesh& mesh, int32_t first, int32_t count)
{
    MeshBlendShapeChannel channel;
    channel.frameIndex = first;
    channel.frameCount = count;
    mesh.GetBlendShapeDataForWriting().channels.push_back(channel);
}

// Each case changes a fresh quad, writes it, reads the bytes into a second mesh and looks at what
// PostLoad makes of that copy. The cases lean on the quad having four vertices, one bind pose and
// one blend-shape frame. NaN has a case of its own because a test for "at or below 0" would let it
// through.
TEST_F(SkinDataTest, SkinAndBlendShapesOutsideTheirArraysAreRefusedOnLoad)
{
    struct Case
    {
        const char* name;
        void (*change)(Mesh&);
        const char* problem; // null: loads
    };
    const Case cases[] = {
        {"skin within the bind poses",
         [](Mesh& m) {
             // All four vertices hang fully on bone 0, the one index that a single bind pose
             // allows, and the channel covers just frame 0.
             m.GetSkinForWriting().Resize(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
             AddChannel(m, 0, 1);
         },
         nullptr},
        {"bone past the bind poses",
         [](Mesh& m) { m.GetSkinForWriting().Resize(4, BoneInfluence{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}); },
         "its skin refers to bone 1 of only 1 bind poses"},
        {"negative bone",
         [](Mesh& m) { m.GetSkinForWriting().Resize(4, BoneInfluence{{0.25f, 0.25f, 0.25f, 0.25f}, {0, 0, 0, -2}}); },
         "its skin refers to bone -2 of only 1 bind poses"},
        {"delta past the vertices", [](Mesh& m) { m.GetBlendShapeDataForWriting().vertices[0].index = 4; },
         "a blend-shape vertex refers to vertex 4 of only 4"},
        {"frame past the deltas", [](Mesh& m) { m.GetBlendShapeDataForWriting().shapes[0].firstVertex = 1; },
         "a blend-shape frame lies outside the blend-shape vertices"},
        {"channel past the frames", [](Mesh& m) { AddChannel(m, 0, 2); },
         "a blend-shape channel lies outside its frames"},
        {"channel without frames", [](Mesh& m) { AddChannel(m, 0, 0); },
         "a blend-shape channel lies outside its frames"},
        {"channel before the frames", [](Mesh& m) { AddChannel(m, -1, 1); },
         "a blend-shape channel lies outside its frames"},
        {"full weight 0", [](Mesh& m) { m.GetBlendShapeDataForWriting().fullWeights[0] = 0; },
         "a blend-shape frame has a full weight that is not above 0"},
        {"full weight NaN", [](Mesh& m) { m.GetBlendShapeDataForWriting().fullWeights[0] = std::nanf(""); },
         "a blend-shape frame has a full weight that is not above 0"},
    };
    for (uint8_t compression : {0, 1})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (compression ? " (compressed)" : ""));
            // A new quad for each run, so a change made for one case cannot show up in the next.
            Mesh* quad = Quad();
            c.change(*quad);
            quad->SetMeshCompression(compression);
            Mesh* read = Read(serialize_test::WriteToBytes(*quad));
            // Starts after the reading, so the messages counted are those of PostLoad.
            objects_test::LogCapture log;
            read->PostLoad(0);
            const auto messages = log.Messages();
            if (!c.problem)
            {
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(read->GetSkin().Size(), 4u);
                continue;
            }
            // Exactly one message, even where all four vertices carry the same bad bone index.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, std::string("Mesh 'Quad' cannot be drawn: ") + c.problem + ".");
            // A refused mesh is emptied as a whole: a wrong full weight costs it its vertices too.
            EXPECT_EQ(read->GetVertexCount(), 0u);
            EXPECT_TRUE(read->GetSkin().Empty());
            EXPECT_TRUE(read->GetBlendShapeData().shapes.Empty());
        }
}
} // namespace
