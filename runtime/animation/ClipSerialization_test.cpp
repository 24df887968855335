// The clip's stored form: field sizes, packed rotation curves, the four visitors.
#include "runtime/animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
using animation_test::DestroyClip;
using animation_test::NewClip;

// Reads one word of the stream by memcpy, since a byte offset need not be aligned for a 32-bit
// load. There is no bounds check: the caller must leave four bytes after `at`.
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
    // The 36 bytes are 12 for the curve without keys, 8 for the attribute (length, one character,
    // three of padding), 4 for the empty path, 4 for the class ID and 8 for the script reference.
    EXPECT_EQ(serialize_test::WriteToBytes(curve).size(), 36u);
    Vector3Curve five;
    five.path = "abcde";
    Vector3Curve eight;
    eight.path = "abcdefgh";
    // A string is stored as a 4-byte length and its characters, padded to a multiple of four with
    // no terminator. Five characters therefore take 8 bytes like eight do, and both curves come to
    // 24.
    EXPECT_EQ(serialize_test::WriteToBytes(five).size(), 12u + 4 + 8);
    EXPECT_EQ(serialize_test::WriteToBytes(eight).size(), 12u + 4 + 8);
    const std::vector<uint8_t> fiveBytes = serialize_test::WriteToBytes(five);
    // The stored length is the unpadded one. It lies at 12, right after the empty curve, and the
    // characters start at 16.
    EXPECT_EQ(ClipWord(fiveBytes, 12), 5u);
    EXPECT_EQ(fiveBytes[16 + 5] | fiveBytes[16 + 6] | fiveBytes[16 + 7], 0);
    AnimationEvent event;
    EXPECT_EQ(serialize_test::WriteToBytes(event).size(), 4u + 4 + 4 + 8 + 12);

    // With an empty name the stream opens with a zero length at 0 and the type at 4, which puts
    // the two bools at 8 and 9, two bytes of padding after them and the first array count at 12.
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

// Builds a curve of two keys one second apart, from the identity to a quarter turn about z.
// `first` sets the time of the first key, so a negative value gives a curve that starts before
// zero.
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

// Writes three rotation curves in packed form, reads them into a second clip, then flips the flag
// on either side to show that it alone decides which of the two rotation arrays is used.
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
    // Two of the three curves start below zero, yet the message comes once for the clip. The
    // ASSERT also guards the indexing of the first entry below.
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text,
              "Animation Clip Packed contains negative time keys. This may cause your animation to look wrong, as "
              "negative time keys are not supported in compressed animation clips!");
    EXPECT_EQ(log.All()[0].mode & kLogMessage, kLogMessage);
    EXPECT_EQ(clip->m_RotationCurves.size(), 3u); // the clip's own curves are unchanged
    const size_t rotations = 12 + 4 + 4;          // name "Packed", type, bools
    // The name takes 4 + 6 characters + 2 of padding, so the flags lie at 16 and the plain
    // rotation count at 20. That count is 0 because the curves went into the packed array, whose
    // count follows at 24.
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
        // The spacing of the keys survives while the start moves: curve "c" is written with keys
        // at -1 and 0 and comes back with keys at 0 and 1, and "b" goes from -0.5 and 0.5 to the
        // same pair.
        EXPECT_EQ(curve.curve.GetKey(0).time, 0.0f); // a negative first key comes back at 0
        EXPECT_FLOAT_EQ(curve.curve.GetKey(1).time, 1.0f);
        // Packing rounds, so values and slopes are compared within a tolerance, with ten times
        // more room for the slope than for the value.
        EXPECT_NEAR(curve.curve.GetKey(1).value.z, 0.70710677f, 2e-3f);
        EXPECT_NEAR(curve.curve.GetKey(1).outSlope.z, 0.5f, 0.02f);
    }
    // Written clear, the packed array is empty; read clear, packed curves are ignored.
    read->m_Compressed = false;
    const std::vector<uint8_t> plain = animation_test::WriteClip(*read);
    // The name was read back too, so the offset worked out for "Packed" still points at the plain
    // count, which now holds the three curves.
    EXPECT_EQ(ClipWord(plain, rotations), 3u);
    std::vector<uint8_t> ignored = bytes;
    // Only the flag byte changes. The stream still carries the three packed curves, and its plain
    // array is still empty.
    ignored[16] = 0; // m_Compressed clear
    AnimationClip* third = NewClip();
    // This curve is there to be lost: the read replaces the array with the stored one, which has
    // no elements, whatever the clip held before.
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
    // A first key this close below zero stays under the limit for the message, whereas -0.5 in the
    // round trip above exceeds it.
    clip->m_RotationCurves.push_back(Rotation(-0.000005f, "a"));
    // A curve without keys has no first time to look at, so packing has to cope with it and stay
    // silent.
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
    // The target starts with more elements than are stored, so the read has to shrink the array,
    // and its capacity with it, from 5 to 2.
    read->m_FloatCurves.resize(5);
    read->m_FloatCurves[0].hash = 99;
    animation_test::ReadClip(*read, bytes);
    ASSERT_EQ(read->m_FloatCurves.size(), 2u);
    EXPECT_EQ(read->m_FloatCurves.capacity(), 2u);
    EXPECT_EQ(read->m_FloatCurves[1].attribute, "second");
    // The read fills the existing elements in place instead of building new ones. A field left out
    // of the stored form therefore keeps its old value, here 99, across a read.
    EXPECT_EQ(read->m_FloatCurves[0].hash, 99u); // the cached hash is not stored
    DestroyClip(source);
    DestroyClip(read);
}

TEST(ClipSerialization, RemapVisitsEveryReference)
{
    // Each reference gets its own number, given in the order the transfer is expected to reach it.
    // Within the PPtr curve the two keys (2 and 3) come before the script (4), and the events come
    // last.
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
            // Records the visit and answers with a different ID, so that the check on the event
            // can tell a reference that was written back (7 becomes 107) from one that was merely
            // seen.
            ids.push_back(id);
            return id + 100;
        }
    } recorder;
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    clip->TransferRemapPPtrs(transfer);
    // Comparing the whole vector pins the order as well as the set: a reference visited twice,
    // skipped or moved makes this fail.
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
    // A path goes down one node name per dot. Elements of an array are reached through
    // `Array.data`, and the target of an offset pointer through `data`, as in the binding path
    // below.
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
    // This compares the entire flag word, unlike the masked checks around it, so one more flag on
    // this field fails here. The alignment is what pads the two bools to four bytes in the stream.
    EXPECT_EQ(quality->m_MetaFlag, 16u | kMetaAlignBytes);
    const TypeTree* values = FindTypeTreeNodeByPath(tree, "m_CompressedRotationCurves.Array.data.m_Values.m_Data");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_MetaFlag & kMetaAlignBytes, kMetaAlignBytes);
    // A null is the expected answer: the packed values of a rotation curve have no bit size node,
    // so adding one would change the stored form.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_CompressedRotationCurves.Array.data.m_Values.m_BitSize"), nullptr);
    const TypeTree* script = FindTypeTreeNodeByPath(tree, "m_FloatCurves.Array.data.script");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->m_Type, "PPtr<RiziScript>");
    DestroyClip(clip);
}
}

namespace
{
// Reads the clip from blocks of the given size; 0: one block holding the whole stream
// (as a loaded file is read), so that every key array lies where the reader holds it.
void ReadClipInBlocks(AnimationClip& clip, const std::vector<uint8_t>& bytes, size_t blockSize = 0)
{
    // The block list takes pointers to mutable bytes, so the stream is copied first. The copy and
    // the list are locals that outlive the reader using them.
    std::vector<uint8_t> stream(bytes);
    if (blockSize == 0)
        blockSize = stream.size();
    // Cuts the copy into consecutive blocks without moving any bytes. A stream of 40 bytes in
    // blocks of 16 gives pointers at 0, 16 and 32, the last block holding just 8; the total size
    // handed to the reader marks where the data ends.
    std::vector<uint8_t*> blocks;
    for (size_t at = 0; at < stream.size(); at += blockSize)
        blocks.push_back(stream.data() + at);
    MemoryCacherReadBlocks reader(blocks.data(), stream.size(), blockSize);
    ReadTransfer transfer(0);
    transfer.GetCache().InitRead(reader, 0, stream.size());
    clip.TransferRead(transfer);
    // The end position must equal the stream size, which catches a read that stops early as well
    // as one that goes too far.
    EXPECT_EQ(transfer.GetCache().EndRead(), stream.size());
}

void ReadClipInOneBlock(AnimationClip& clip, const std::vector<uint8_t>& bytes)
{
    ReadClipInBlocks(clip, bytes);
}

// The keys of a clip's curves before they go in, for a case to spoil one.
struct ClipKeys
{
    // All keys start out finite, so a case that spoils one has a single known culprit. In the test
    // the position keys go to the curve "arm", the scale keys to "leg" and the weight to "tail",
    // which are the paths the cases name.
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
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*spoil)(ClipKeys& keys);
        const char* refusedPath; // null: the clip keeps its curves
    };
    // These two have to stay constexpr: that is what lets the lambdas below use them without a
    // capture.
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
             // The infinite slope is legal by itself. It is set here so that the infinite value
             // next to it has to be told apart from it, and the curve still refused.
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
             // An infinite slope is accepted and a NaN slope is not, even when both are in the
             // same curve.
             k.scale[0].outSlope.x = kInf;
             k.scale[1].inSlope.z = kNaN;
         },
         "leg"},
        {"every slope stepped", [](ClipKeys& k) {
             // Both signs of infinity go into both slopes of each vector key, and the float key
             // follows, so the clip is full of infinities and still has to be kept.
             for (auto* key : {&k.position[0], &k.position[1], &k.scale[0], &k.scale[1]})
                 key->inSlope = key->outSlope = Vector3f(kInf, -kInf, kInf);
             k.weight.inSlope = k.weight.outSlope = kInf;
         },
         nullptr},
    };
    // Blocks of the whole stream (every key array where the reader holds it), of 256
    // bytes and of 16 (most arrays across a block's end).
    for (size_t blockSize : {0, 256, 16})
    for (const Case& c : cases)
    {
        // The same assertions run for each case and block size, so the trace is what tells which
        // combination failed.
        SCOPED_TRACE(testing::Message() << c.name << ", blocks of " << blockSize);
        ClipKeys keys;
        c.spoil(keys);
        AnimationClip* clip = NewClip();
        clip->SetName("Walk");
        // This curve is never spoiled. It shows that one bad key costs the clip all its curves and
        // not just the one that holds the key.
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
        // A single key passed as a range of one, from its address to one past it.
        tail.curve.Assign(&keys.weight, &keys.weight + 1);
        clip->m_FloatCurves.push_back(tail);
        const std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);

        AnimationClip* read = NewClip();
        // The capture starts after the write, so the counts below cover only what the read
        // reports.
        LogCapture log;
        ReadClipInBlocks(*read, bytes, blockSize);
        if (c.refusedPath)
        {
            // Exactly one error is expected, carrying the clip's name and the path of the
            // offending curve. The ASSERT stops the test before an empty log would be indexed.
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

namespace
{
// Copies the keys out, so the result stays valid when the curve later moves its keys to other
// storage.
template <class Value> std::vector<KeyframeTpl<Value>> KeysOf(const AnimationCurveTpl<Value>& curve)
{
    return std::vector<KeyframeTpl<Value>>(curve.GetKeys().begin(), curve.GetKeys().end());
}

// Compares the keys bit for bit, so 0.0 and -0.0 count as different. The counts are compared
// first, which bounds the memcmp, and curves without keys are equal without touching their
// pointers.
template <class Value> bool SameKeys(const AnimationCurveTpl<Value>& a, const AnimationCurveTpl<Value>& b)
{
    return a.GetKeyCount() == b.GetKeyCount() &&
           (a.GetKeyCount() == 0 ||
            std::memcmp(a.GetKeys().begin(), b.GetKeys().begin(), sizeof(KeyframeTpl<Value>) * a.GetKeys().Size()) == 0);
}

// Key k lies at k/30 seconds with the value 3k + 1, so key 2 holds 7. The values all differ, which
// makes a lost or swapped key visible; a count of 0 gives a curve without keys.
FloatCurve Weights(const char* path, int keys)
{
    FloatCurve curve;
    curve.path = path;
    curve.attribute = "material._Color.r";
    for (int k = 0; k < keys; ++k)
        curve.curve.InsertKey(Keyframe(static_cast<float>(k) / 30.0f, static_cast<float>(k * 3 + 1)));
    return curve;
}

void ExpectSameCurves(const AnimationClip& read, const AnimationClip& stored)
{
    // The size checks are ASSERTs because the loops index both clips by the stored sizes. A
    // failure leaves this helper only; the calling test goes on.
    ASSERT_EQ(read.m_RotationCurves.size(), stored.m_RotationCurves.size());
    ASSERT_EQ(read.m_PositionCurves.size(), stored.m_PositionCurves.size());
    ASSERT_EQ(read.m_FloatCurves.size(), stored.m_FloatCurves.size());
    for (size_t i = 0; i < stored.m_RotationCurves.size(); ++i)
        EXPECT_TRUE(SameKeys(read.m_RotationCurves[i].curve, stored.m_RotationCurves[i].curve)) << i;
    for (size_t i = 0; i < stored.m_PositionCurves.size(); ++i)
        EXPECT_TRUE(SameKeys(read.m_PositionCurves[i].curve, stored.m_PositionCurves[i].curve)) << i;
    for (size_t i = 0; i < stored.m_FloatCurves.size(); ++i)
    {
        EXPECT_TRUE(SameKeys(read.m_FloatCurves[i].curve, stored.m_FloatCurves[i].curve)) << i;
        EXPECT_EQ(read.m_FloatCurves[i].path, stored.m_FloatCurves[i].path);
        EXPECT_EQ(read.m_FloatCurves[i].attribute, stored.m_FloatCurves[i].attribute);
    }
}
}

// A clip read in one block keeps its curves' keys in a few blocks of its own; a curve
// changed afterwards takes its keys along, and reading the clip again (from one block
// or from small ones, with more curves or fewer) gives exactly the stored keys.
TEST(ClipSerialization, ReadKeysLieInTheClipsBlocksAndSurviveReadingAgain)
{
    AnimationClip* many = NewClip();
    many->m_RotationCurves.push_back(Rotation(0.0f, "head"));
    Vector3Curve arm;
    arm.path = "arm";
    arm.curve.InsertKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
    arm.curve.InsertKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(4, 5, 6)));
    many->m_PositionCurves.push_back(arm);
    // More keys than a first block holds, and a curve without keys.
    for (int keys : {1, 40, 300, 0, 7})
        many->m_FloatCurves.push_back(Weights("Root/Child", keys));
    AnimationClip* few = NewClip();
    few->m_FloatCurves.push_back(Weights("tail", 5));
    const std::vector<uint8_t> manyBytes = animation_test::WriteClip(*many);
    const std::vector<uint8_t> fewBytes = animation_test::WriteClip(*few);

    AnimationClip* read = NewClip();
    LogCapture log;
    ReadClipInOneBlock(*read, manyBytes);
    ExpectSameCurves(*read, *many);
    // This is the 300-key curve. Its keys lie in a block that belongs to the clip, so the curve
    // refers to them without owning them.
    EXPECT_FALSE(read->m_FloatCurves[2].curve.GetKeys().OwnsData());
    EXPECT_FALSE(read->m_PositionCurves[0].curve.GetKeys().OwnsData());
    // 5.7 KB of keys: a first block of 256 bytes, then one for each of the 40-key and
    // 300-key curves and one for the rest.
    const size_t blocks = read->GetKeyBlockCount();
    // At four floats a key, the rotation keys (104 bytes), the position keys (80) and the single
    // float key (16) fill 200 of the first 256 bytes. The 640 and 4800 bytes of the two long
    // curves take a block each, and the 7 last keys (112 bytes) open the fourth.
    EXPECT_EQ(blocks, 4u);

    // The insert moves the keys out of the clip's block, so they are copied beforehand for the
    // comparison.
    const std::vector<Keyframe> before = KeysOf(read->m_FloatCurves[1].curve);
    // The 40 keys end at 39/30 = 1.3 seconds, so a key at 5 goes last and gets index 40.
    EXPECT_EQ(read->m_FloatCurves[1].curve.InsertKey(Keyframe(5.0f, 9.0f)), 40);
    // The changed curve now has storage of its own and no longer depends on the clip's blocks.
    EXPECT_TRUE(read->m_FloatCurves[1].curve.GetKeys().OwnsData());
    std::vector<Keyframe> after = KeysOf(read->m_FloatCurves[1].curve);
    // With the new last key dropped, the remaining 40 must match the old ones byte for byte.
    after.pop_back();
    EXPECT_EQ(std::memcmp(after.data(), before.data(), sizeof(Keyframe) * before.size()), 0);

    // Each read gives up the blocks of the one before.
    ReadClipInOneBlock(*read, manyBytes);
    // The curve that had taken its own storage is read over as well, and must hold the 40 stored
    // keys again without the inserted one.
    ExpectSameCurves(*read, *many);
    // An equal count shows that the earlier blocks were released; had they been kept, the number
    // would grow with each read.
    EXPECT_EQ(read->GetKeyBlockCount(), blocks);
    ReadClipInOneBlock(*read, fewBytes);
    ExpectSameCurves(*read, *few);
    // Five float keys take 80 bytes, which fit in the first block.
    EXPECT_EQ(read->GetKeyBlockCount(), 1u);
    // The support reader is placed between two one-block reads, so the keys left by one way of
    // reading have to give way to those of the other.
    animation_test::ReadClip(*read, manyBytes);
    ExpectSameCurves(*read, *many);
    ReadClipInOneBlock(*read, manyBytes);
    ExpectSameCurves(*read, *many);
    EXPECT_EQ(read->GetKeyBlockCount(), blocks);
    EXPECT_TRUE(log.All().empty());
    DestroyClip(read);
    DestroyClip(few);
    DestroyClip(many);
}

// Copying while looking for infinities and NaNs, in every vector width and at every
// length around the widths' steps, with the value in any place.
TEST(ClipNonFiniteKeys, CopyFindsAnInfinityOrANaNAnywhere)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Both signs are tried for infinity and for NaN, as the sign bit must not affect the answer.
    const float found[] = {kInf, -kInf, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    // Finite values whose bits come close to the others: the largest float is one bit pattern
    // below infinity, and -0.0 has nothing but the sign bit set. None of them may be reported.
    const float kept[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -0.0f,
                          std::numeric_limits<float>::denorm_min()};
    for (int width : {4, 8, 16})
        for (size_t count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 130})
            for (size_t at = 0; at <= count; ++at) // `count`: nothing placed
                for (size_t v = 0; v < std::size(found); ++v)
                    for (bool nonFinite : {true, false})
                    {
                        // The background is a finite ramp with a different value in each place, so
                        // a block copied to the wrong position shows up in the comparison.
                        std::vector<float> source(count);
                        for (size_t i = 0; i < count; ++i)
                            source[i] = static_cast<float>(i) * 0.5f - 3.0f;
                        if (at < count)
                            source[at] = nonFinite ? found[v] : kept[v];
                        // One extra float holding 7 lies behind the output as a guard against
                        // writing past the end.
                        std::vector<float> out(count + 1, 7.0f);
                        const bool answer =
                            CopyFindingNonFiniteOfWidth(width, out.data(), source.data(), count * sizeof(float));
                        // The answer is true only when a non-finite value was really placed. With
                        // `at` equal to `count` the source is the bare ramp and the answer must be
                        // false.
                        ASSERT_EQ(answer, nonFinite && at < count) << width << " " << count << " " << at << " " << v;
                        if (count)
                        {
                            // The copy must be complete even when something was found early.
                            // Comparing bytes also lets a NaN match itself, which a float
                            // comparison would not.
                            ASSERT_EQ(std::memcmp(out.data(), source.data(), count * sizeof(float)), 0);
                        }
                        ASSERT_EQ(out[count], 7.0f); // nothing written past the end
                    }
    // Bytes that are not a whole number of floats are copied and answered as suspect.
    const uint8_t odd[5] = {1, 2, 3, 4, 5};
    uint8_t copy[5] = {};
    // The first four bytes form an ordinary finite float, so the true answer comes from the length
    // alone, 5 not being a multiple of 4.
    EXPECT_TRUE(CopyFindingNonFinite(copy, odd, sizeof odd));
    EXPECT_EQ(std::memcmp(copy, odd, sizeof odd), 0);
}
