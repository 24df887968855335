// The clips of the built animation bundle's first level, read as the player reads them.
#include "runtime/animation/AnimationTestSupport.h"
#include "runtime/serialize/SerializedFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Finds the object's byte range through the file's object table, then cuts these bytes out of a
// plain copy of the whole file. A file that does not open, an unknown id or a range outside the
// file gives an empty vector.
std::vector<uint8_t> StoredObject(const std::string& path, int32_t pathID)
{
    SerializedFile file;
    ResourceImageGroup images;
    if (!file.OpenFromPath(path, images, 4096, 2, 0, 0))
        return {};
    for (const SerializedObjectInfo& info : file.GetObjects())
        if (info.pathID == pathID)
        {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The negative start is ruled out first, since the cast to an unsigned size would turn
            // it into a huge offset.
            if (info.byteStart < 0 || static_cast<size_t>(info.byteStart) + info.byteSize > all.size())
                return {};
            return std::vector<uint8_t>(all.begin() + info.byteStart, all.begin() + info.byteStart + info.byteSize);
        }
    return {};
}

// Reads three clips of different kinds from one level: plain float curves, compressed rotations
// and a muscle clip for an Animator.
TEST(ClipBundle, BuiltLevelHoldsTheThreeClips)
{
    const std::string level = std::string(VANTA_ANIMATION_BUNDLE_DIR) + "/Data/mainData";
    AnimationClip* slide = animation_test::NewClip();
    AnimationClip* spin = animation_test::NewClip();
    AnimationClip* walk = animation_test::NewClip();
    // The capture starts before the reads, so that a message logged by one of them fails the check
    // below.
    LogCapture log;
    animation_test::ReadClip(*slide, StoredObject(level, 300));
    animation_test::ReadClip(*spin, StoredObject(level, 301));
    animation_test::ReadClip(*walk, StoredObject(level, 302));
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();

    EXPECT_STREQ(slide->GetName(), "Slide");
    EXPECT_EQ(slide->m_WrapMode, 4);
    // An assertion that stops the test, because the first curve is indexed next.
    ASSERT_EQ(slide->m_FloatCurves.size(), 1u);
    // The curve as stored: two keys, clamped both ways, on Transform's m_LocalPosition.x.
    const uint8_t fixture[] = {
        0x02, 0x00, 0x00, 0x00,                         // two keys
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xC0, // 0 s, -3
        0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0xC0, 0x40, // slopes 6, 6
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x40, 0x40, // 1 s, 3
        0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0xC0, 0x40, // slopes 6, 6
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // clamp, clamp
        0x11, 0x00, 0x00, 0x00, 'm', '_', 'L', 'o', 'c', 'a', 'l', 'P', 'o', 's', 'i', 't', 'i', 'o', 'n', '.', 'x',
        0x00, 0x00, 0x00,       // attribute
        0x00, 0x00, 0x00, 0x00, // empty path
        0x04, 0x00, 0x00, 0x00, // Transform
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // no script
    };
    // Writing the curve out again and comparing bytes covers keys, infinity modes and binding at
    // once, including their order and padding.
    EXPECT_EQ(serialize_test::WriteToBytes(slide->m_FloatCurves[0]),
              std::vector<uint8_t>(fixture, fixture + sizeof fixture));
    slide->PostLoad(0);
    // The clip is as long as its curve, whose last key stands at 1 s.
    EXPECT_EQ(slide->Length(), 1.0f);
    ASSERT_EQ(slide->m_Events.size(), 1u);
    EXPECT_EQ(slide->m_Events[0].functionName, "OnSlideEvent");
    EXPECT_EQ(slide->m_Events[0].data, "middle");
    EXPECT_EQ(slide->m_Events[0].time, 0.5f);

    EXPECT_STREQ(spin->GetName(), "Spin");
    EXPECT_TRUE(spin->m_Compressed);
    ASSERT_EQ(spin->m_RotationCurves.size(), 1u);
    const AnimationCurveQuat& turn = spin->m_RotationCurves[0].curve;
    ASSERT_EQ(turn.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(turn.GetKey(2).time, 1.0f);
    // A z of 1 is half a turn about that axis, and a w of -1 a full one: the same orientation as w
    // = 1, but reached by turning on. The tolerance leaves room for rounding in packed
    // quaternions.
    EXPECT_NEAR(turn.GetKey(1).value.z, 1.0f, 1e-3f);
    EXPECT_NEAR(turn.GetKey(2).value.w, -1.0f, 1e-3f);

    EXPECT_STREQ(walk->GetName(), "Walk");
    EXPECT_TRUE(walk->IsForAnimator());
    kinetra::ClipMuscleConstant* muscle = walk->MuscleClipIfLoaded();
    ASSERT_NE(muscle, nullptr);
    // Four curves here must agree with the four entries of the value array and the four generic
    // bindings checked below.
    EXPECT_EQ(kinetra::ClipCurveCount(*muscle), 4u);
    EXPECT_EQ(muscle->m_IndexArray[43], 2);
    EXPECT_TRUE(muscle->m_LoopTime);
    float dense[2];
    kinetra::EvaluateDenseClip(muscle->m_Clip->m_DenseClip, 1.0f / 60.0f, dense);
    EXPECT_FLOAT_EQ(dense[0], 0.125f);
    // Compared exactly, since a stored float is read back bit for bit, without arithmetic.
    EXPECT_EQ(muscle->m_Clip->m_ConstantClip.data[0], 0.3f);
    EXPECT_EQ(muscle->m_Clip->m_Binding->m_ValueArray.count, 4u);
    EXPECT_EQ(walk->m_ClipBindingConstant.genericBindings.Size(), 4u);
    // The clips go last, as the references to the rotation curve and the muscle constant lead into
    // them.
    for (AnimationClip* clip : {slide, spin, walk})
        animation_test::DestroyClip(clip);
}
}
