// The clip's stored form: field sizes, packed rotation curves, the four visitors.
#include "runtime/animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace
{
using animation_test::DestroyClip;
using animation_test::NewClip;

uint32_t ClipWord(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

TEST(ClipSerialization, FieldSizes)
{
    FloatCurve curve;
    curve.attribute = "x";
    curve.classID = 4;
    EXPECT_EQ(serialize_test::WriteToBytes(curve).size(), 36u);
    Vector3Curve five;
    five.path = "abcde";
    Vector3Curve eight;
    eight.path = "abcdefgh";
    EXPECT_EQ(serialize_test::WriteToBytes(five).size(), 12u + 4 + 8);
    EXPECT_EQ(serialize_test::WriteToBytes(eight).size(), 12u + 4 + 8);
    const std::vector<uint8_t> fiveBytes = serialize_test::WriteToBytes(five);
    EXPECT_EQ(ClipWord(fiveBytes, 12), 5u);
    EXPECT_EQ(fiveBytes[16 + 5] | fiveBytes[16 + 6] | fiveBytes[16 + 7], 0);
    AnimationEvent event;
    EXPECT_EQ(serialize_test::WriteToBytes(event).size(), 4u + 4 + 4 + 8 + 12);

    AnimationClip* clip = NewClip();
    const std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
    EXPECT_EQ(bytes[8], 0);  // m_Compressed
    EXPECT_EQ(bytes[9], 1);  // m_UseHighQualityCurve
    EXPECT_EQ(bytes[10] | bytes[11], 0);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ClipWord(bytes, 12 + 4 * i), 0u);
    EXPECT_EQ(ClipWord(bytes, bytes.size() - 4), 0u); // no events
    DestroyClip(clip);
}

QuaternionCurve Rotation(float first, const char* path)
{
    QuaternionCurve curve;
    curve.path = path;
    KeyframeTpl<Quaternionf> a(first, Quaternionf(0, 0, 0, 1));
    KeyframeTpl<Quaternionf> b(first + 1.0f, Quaternionf(0, 0, 0.70710677f, 0.70710677f));
    b.inSlope = Quaternionf(0, 0, 0.5f, -0.25f);
    b.outSlope = b.inSlope;
    curve.curve.InsertKey(a);
    curve.curve.InsertKey(b);
    return curve;
}

TEST(ClipSerialization, CompressedRoundTrip)
{
    AnimationClip* clip = NewClip();
    clip->SetName("Packed");
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(Rotation(0.0f, "a"));
    clip->m_RotationCurves.push_back(Rotation(-0.5f, "b"));
    clip->m_RotationCurves.push_back(Rotation(-1.0f, "c"));
    LogCapture log;
    const std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text,
              "Animation Clip Packed contains negative time keys. This may cause your animation to look wrong, as "
              "negative time keys are not supported in compressed animation clips!");
    EXPECT_EQ(log.All()[0].mode & kLogMessage, kLogMessage);
    EXPECT_EQ(clip->m_RotationCurves.size(), 3u); // the clip's own curves are unchanged
    const size_t rotations = 12 + 4 + 4;          // name "Packed", type, bools
    EXPECT_EQ(ClipWord(bytes, rotations), 0u);
    EXPECT_EQ(ClipWord(bytes, rotations + 4), 3u);

    AnimationClip* read = NewClip();
    animation_test::ReadClip(*read, bytes);
    EXPECT_TRUE(read->m_Compressed);
    ASSERT_EQ(read->m_RotationCurves.size(), 3u);
    EXPECT_EQ(read->m_RotationCurves.capacity(), 3u);
    const char* paths[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
    {
        const QuaternionCurve& curve = read->m_RotationCurves[static_cast<size_t>(i)];
        EXPECT_EQ(curve.path, paths[i]);
        ASSERT_EQ(curve.curve.GetKeyCount(), 2);
        EXPECT_EQ(curve.curve.GetKey(0).time, 0.0f); // a negative first key comes back at 0
        EXPECT_FLOAT_EQ(curve.curve.GetKey(1).time, 1.0f);
        EXPECT_NEAR(curve.curve.GetKey(1).value.z, 0.70710677f, 2e-3f);
        EXPECT_NEAR(curve.curve.GetKey(1).outSlope.z, 0.5f, 0.02f);
    }
    // Written clear, the packed array is empty; read clear, packed curves are ignored.
    read->m_Compressed = false;
    const std::vector<uint8_t> plain = animation_test::WriteClip(*read);
    EXPECT_EQ(ClipWord(plain, rotations), 3u);
    std::vector<uint8_t> ignored = bytes;
    ignored[16] = 0; // m_Compressed clear
    AnimationClip* third = NewClip();
    third->m_RotationCurves.push_back(Rotation(0.0f, "kept"));
    animation_test::ReadClip(*third, ignored);
    EXPECT_FALSE(third->m_Compressed);
    EXPECT_TRUE(third->m_RotationCurves.empty());
    for (AnimationClip* c : {clip, read, third})
        DestroyClip(c);
}

TEST(ClipSerialization, SmallNegativeTimeLogsNothing)
{
    AnimationClip* clip = NewClip();
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(Rotation(-0.000005f, "a"));
    clip->m_RotationCurves.push_back(QuaternionCurve{});
    LogCapture log;
    animation_test::WriteClip(*clip);
    EXPECT_TRUE(log.All().empty());
    DestroyClip(clip);
}

TEST(ClipSerialization, ReadArrayTrimsToTheStoredCount)
{
    AnimationClip* source = NewClip();
    source->m_FloatCurves.resize(2);
    source->m_FloatCurves[1].attribute = "second";
    const std::vector<uint8_t> bytes = animation_test::WriteClip(*source);
    AnimationClip* read = NewClip();
    read->m_FloatCurves.resize(5);
    read->m_FloatCurves[0].hash = 99;
    animation_test::ReadClip(*read, bytes);
    ASSERT_EQ(read->m_FloatCurves.size(), 2u);
    EXPECT_EQ(read->m_FloatCurves.capacity(), 2u);
    EXPECT_EQ(read->m_FloatCurves[1].attribute, "second");
    EXPECT_EQ(read->m_FloatCurves[0].hash, 99u); // the cached hash is not stored
    DestroyClip(source);
    DestroyClip(read);
}

TEST(ClipSerialization, RemapVisitsEveryReference)
{
    AnimationClip* clip = NewClip();
    clip->m_FloatCurves.resize(1);
    clip->m_FloatCurves[0].script.reference.SetInstanceID(1);
    clip->m_PPtrCurves.resize(1);
    clip->m_PPtrCurves[0].curve.PushBack(PPtrKeyframe{0.0f, PPtr<Object>::FromInstanceID(2)});
    clip->m_PPtrCurves[0].curve.PushBack(PPtrKeyframe{1.0f, PPtr<Object>::FromInstanceID(3)});
    clip->m_PPtrCurves[0].script.reference.SetInstanceID(4);
    GenericBinding binding;
    binding.script.SetInstanceID(5);
    clip->m_ClipBindingConstant.genericBindings.PushBack(binding);
    clip->m_ClipBindingConstant.pptrCurveMapping.PushBack(PPtr<Object>::FromInstanceID(6));
    clip->m_Events.resize(1);
    clip->m_Events[0].objectReferenceParameter.SetInstanceID(7);

    struct Recorder : GenerateIDFunctor
    {
        std::vector<InstanceID> ids;
        InstanceID MapInstanceID(InstanceID id, uint32_t) override
        {
            ids.push_back(id);
            return id + 100;
        }
    } recorder;
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    clip->TransferRemapPPtrs(transfer);
    EXPECT_EQ(recorder.ids, (std::vector<InstanceID>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(clip->m_Events[0].objectReferenceParameter.GetInstanceID(), 107);
    DestroyClip(clip);
}

TEST(ClipSerialization, TypeTreeVersionsAndNodes)
{
    AnimationClip* clip = NewClip();
    TypeTree tree;
    GenerateTypeTree(*clip, tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 4);
    const TypeTree* muscle = FindTypeTreeNodeByPath(tree, "m_MuscleClip");
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->m_Type, "ClipMuscleConstant");
    EXPECT_EQ(muscle->m_Version, 2);
    const TypeTree* curve = FindTypeTreeNodeByPath(tree, "m_FloatCurves.Array.data.curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_Version, 2);
    const TypeTree* binding = FindTypeTreeNodeByPath(tree, "m_MuscleClip.m_Clip.data.m_Binding.data.m_ValueArray");
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->m_Type, "vector");
    const TypeTree* index = FindTypeTreeNodeByPath(tree, "m_MuscleClip.m_IndexArray");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->m_Type, "staticvector");
    const TypeTree* feet = FindTypeTreeNodeByPath(tree, "m_MuscleClip.m_HeightFromFeet");
    ASSERT_NE(feet, nullptr);
    EXPECT_EQ(feet->m_MetaFlag & kMetaAlignBytes, kMetaAlignBytes);
    const TypeTree* quality = FindTypeTreeNodeByPath(tree, "m_UseHighQualityCurve");
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->m_MetaFlag, 16u | kMetaAlignBytes);
    const TypeTree* values = FindTypeTreeNodeByPath(tree, "m_CompressedRotationCurves.Array.data.m_Values.m_Data");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_MetaFlag & kMetaAlignBytes, kMetaAlignBytes);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_CompressedRotationCurves.Array.data.m_Values.m_BitSize"), nullptr);
    const TypeTree* script = FindTypeTreeNodeByPath(tree, "m_FloatCurves.Array.data.script");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->m_Type, "PPtr<RiziScript>");
    DestroyClip(clip);
}
}

namespace
{
// The keys of a clip's curves before they go in, for a case to spoil one.
struct ClipKeys
{
    KeyframeTpl<Vector3f> position[2] = {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(1, 2, 3)}};
    KeyframeTpl<Vector3f> scale[2] = {{0.0f, Vector3f(1, 1, 1)}, {1.0f, Vector3f(2, 2, 2)}};
    KeyframeTpl<float> weight{0.0f, 1.0f};
};

// A key that is not a finite number refuses the read clip's curves, with one error naming
// the clip; an infinite slope (a stepped side) is kept.
TEST(ClipNonFiniteKeys, AReadClipWithANonFiniteKeyLosesItsCurves)
{
    struct Case
    {
        const char* name;
        void (*spoil)(ClipKeys& keys);
        const char* refusedPath; // null: the clip keeps its curves
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"position value NaN", [](ClipKeys& k) { k.position[1].value.y = kNaN; }, "arm"},
        {"scale value infinite", [](ClipKeys& k) { k.scale[0].value.x = -kInf; }, "leg"},
        {"float value infinite", [](ClipKeys& k) { k.weight.value = kInf; }, "tail"},
        {"float time NaN", [](ClipKeys& k) { k.weight.time = kNaN; }, "tail"},
        {"position slope NaN", [](ClipKeys& k) { k.position[0].outSlope.z = kNaN; }, "arm"},
        {"stepped slope", [](ClipKeys& k) { k.position[0].outSlope.x = kInf; }, nullptr},
        // A stepped side makes the curve hold an infinity: its keys are then read one by one.
        {"stepped slope, then an infinite value",
         [](ClipKeys& k) {
             k.position[0].inSlope.y = -kInf;
             k.position[1].value.z = kInf;
         },
         "arm"},
        {"stepped slope, then an infinite time",
         [](ClipKeys& k) {
             k.scale[1].outSlope.x = kInf;
             k.scale[1].time = kInf;
         },
         "leg"},
        {"stepped slope beside a NaN slope",
         [](ClipKeys& k) {
             k.scale[0].outSlope.x = kInf;
             k.scale[1].inSlope.z = kNaN;
         },
         "leg"},
        {"every slope stepped", [](ClipKeys& k) {
             for (auto* key : {&k.position[0], &k.position[1], &k.scale[0], &k.scale[1]})
                 key->inSlope = key->outSlope = Vector3f(kInf, -kInf, kInf);
             k.weight.inSlope = k.weight.outSlope = kInf;
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipKeys keys;
        c.spoil(keys);
        AnimationClip* clip = NewClip();
        clip->SetName("Walk");
        clip->m_RotationCurves.push_back(Rotation(0.0f, "head"));
        Vector3Curve arm;
        arm.path = "arm";
        arm.curve.Assign(keys.position, keys.position + 2);
        clip->m_PositionCurves.push_back(arm);
        Vector3Curve leg;
        leg.path = "leg";
        leg.curve.Assign(keys.scale, keys.scale + 2);
        clip->m_ScaleCurves.push_back(leg);
        FloatCurve tail;
        tail.path = "tail";
        tail.attribute = "m_Weight";
        tail.curve.Assign(&keys.weight, &keys.weight + 1);
        clip->m_FloatCurves.push_back(tail);
        const std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);

        AnimationClip* read = NewClip();
        LogCapture log;
        animation_test::ReadClip(*read, bytes);
        if (c.refusedPath)
        {
            ASSERT_EQ(log.All().size(), 1u);
            EXPECT_EQ(log.All()[0].text, std::string("Animation Clip Walk: the curve of '") + c.refusedPath +
                                             "' holds a key that is not a finite number; the clip's curves were refused");
            EXPECT_EQ(log.All()[0].mode & kLogError, kLogError);
            EXPECT_TRUE(read->m_RotationCurves.empty() && read->m_PositionCurves.empty() &&
                        read->m_ScaleCurves.empty() && read->m_FloatCurves.empty());
        }
        else
        {
            EXPECT_TRUE(log.All().empty());
            EXPECT_EQ(read->m_RotationCurves.size(), 1u);
            EXPECT_EQ(read->m_PositionCurves.size(), 1u);
            EXPECT_EQ(read->m_FloatCurves.size(), 1u);
        }
        DestroyClip(clip);
        DestroyClip(read);
    }
}
}
