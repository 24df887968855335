// The muscle clip: its written defaults, the refusals of its reader and the sampling
// of its key stream and dense table.
#include "runtime/animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace
{
using animation_test::DestroyClip;
using animation_test::NewClip;
using namespace kinetra;

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}
float FloatAt(const std::vector<uint8_t>& bytes, size_t at)
{
    float value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    std::memcpy(bytes.data() + at, &word, 4);
}

// Positions inside the stream of a clip with an empty name, no curves and no events.
constexpr size_t kMuscleClipSize = 68;
constexpr size_t kMuscle = 72;
constexpr size_t kGoalCount = kMuscle + 80;
constexpr size_t kLeftHandCount = kMuscle + 356;
constexpr size_t kRightHandCount = kMuscle + 504;
constexpr size_t kBodyCount = kMuscle + 604;
constexpr size_t kClipStart = kMuscle + 1072;
constexpr size_t kStopTime = kMuscle + 1112;
constexpr size_t kIndexCount = kMuscle + 1132;
constexpr size_t kBools = kMuscle + 1676;
constexpr size_t kEnd = kMuscle + 1688 + 12;

TEST(MuscleClip, WrittenDefaults)
{
    AnimationClip* clip = NewClip();
    const std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
    ASSERT_EQ(bytes.size(), kEnd);
    EXPECT_EQ(Word(bytes, kGoalCount), 4u);
    EXPECT_EQ(Word(bytes, kLeftHandCount), 20u);
    EXPECT_EQ(Word(bytes, kRightHandCount), 20u);
    EXPECT_EQ(Word(bytes, kBodyCount), 52u);
    EXPECT_EQ(Word(bytes, kIndexCount), 134u);
    for (size_t i = 0; i < 134; ++i)
        ASSERT_EQ(Word(bytes, kIndexCount + 4 + 4 * i), 0xFFFFFFFFu) << i;
    EXPECT_EQ(FloatAt(bytes, kStopTime), 1.0f);
    EXPECT_EQ(FloatAt(bytes, kStopTime - 4), 0.0f);
    // An empty key stream, dense table, constant list and value array.
    for (size_t at : {kClipStart, kClipStart + 4, kClipStart + 8, kClipStart + 12, kClipStart + 24, kClipStart + 28,
                      kClipStart + 32})
        EXPECT_EQ(Word(bytes, at), 0u) << at;
    const uint8_t bools[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + kBools, bools, sizeof bools), 0);
    // The identity root: rotation w and scale 1.
    EXPECT_EQ(FloatAt(bytes, kMuscle + 16 + 12), 1.0f);
    EXPECT_EQ(FloatAt(bytes, kMuscle + 32), 1.0f);
    // The write made the clip's default muscle clip, with an empty clip and binding.
    ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    ASSERT_TRUE(muscle->m_Clip);
    EXPECT_TRUE(muscle->m_Clip->m_Binding);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(muscle) % 16, 0u);
    DestroyClip(clip);
}

TEST(MuscleClip, ReadKeepsArraysInTheClipAllocator)
{
    AnimationClip* clip = NewClip();
    std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
    // A value array of two elements.
    std::vector<uint8_t> withValues(bytes.begin(), bytes.begin() + kClipStart + 32);
    const uint32_t values[] = {2, 11, 12, 13, 14, 21, 22, 23, 24};
    withValues.resize(withValues.size() + sizeof values);
    std::memcpy(withValues.data() + kClipStart + 32, values, sizeof values);
    withValues.insert(withValues.end(), bytes.begin() + kClipStart + 36, bytes.end());
    PutWord(withValues, kMuscleClipSize, 4096);

    AnimationClip* read = NewClip();
    animation_test::ReadClip(*read, withValues);
    ClipMuscleConstant* muscle = read->MuscleClipIfLoaded();
    ASSERT_NE(muscle, nullptr);
    const ValueArrayConstant& binding = *muscle->m_Clip->m_Binding;
    ASSERT_EQ(binding.m_ValueArray.count, 2u);
    EXPECT_EQ(binding.m_ValueArray[1].m_ID, 21u);
    EXPECT_EQ(binding.m_ValueArray[1].m_Index, 24u);
    EXPECT_EQ(read->GetAllocator().GetBlockCount(), 1u); // the stored size pre-sized one block
    // Reading again links new arrays; the first set stays in the allocator.
    ValueConstant* first = binding.m_ValueArray.data.Get();
    animation_test::ReadClip(*read, withValues);
    EXPECT_NE(read->GetMuscleClip()->m_Clip->m_Binding->m_ValueArray.data.Get(), first);
    DestroyClip(read);
    DestroyClip(clip);
}

TEST(MuscleClip, StoredSizeIsOnlyAHint)
{
    // A stored size too small for the records in memory: the first block takes exactly
    // that many bytes and the records continue in further blocks.
    AnimationClip* clip = NewClip();
    std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
    PutWord(bytes, kMuscleClipSize, 64);
    AnimationClip* read = NewClip();
    animation_test::ReadClip(*read, bytes);
    ASSERT_NE(read->MuscleClipIfLoaded(), nullptr);
    EXPECT_EQ(read->GetAllocator().GetHead()->capacity, 64u);
    EXPECT_GE(read->GetAllocator().GetBlockCount(), 2u);
    EXPECT_EQ(read->MuscleClipIfLoaded()->m_StopTime, 1.0f);
    EXPECT_EQ(animation_test::WriteClip(*read), bytes);
    // A size far beyond the data pre-sizes no more than the data can describe.
    PutWord(bytes, kMuscleClipSize, 0xFFFFFFF0u);
    AnimationClip* huge = NewClip();
    animation_test::ReadClip(*huge, bytes);
    ASSERT_NE(huge->MuscleClipIfLoaded(), nullptr);
    EXPECT_LT(huge->GetAllocator().GetHead()->capacity, 8192u);
    for (AnimationClip* c : {clip, read, huge})
        DestroyClip(c);
}

TEST(MuscleClip, CountAboveCapacityIsRefused)
{
    AnimationClip* clip = NewClip();
    const std::vector<uint8_t> good = animation_test::WriteClip(*clip);
    struct Case
    {
        size_t at;
        uint32_t count;
    };
    const Case cases[] = {{kGoalCount, 5}, {kLeftHandCount, 21}, {kBodyCount, 53}, {kIndexCount, 135}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        PutWord(bytes, c.at, c.count);
        AnimationClip* read = NewClip();
        read->SetAnimationType(AnimationClip::kGeneric);
        LogCapture log;
        animation_test::ReadClip(*read, bytes);
        EXPECT_EQ(read->GetMuscleClip(), nullptr) << c.at;
        EXPECT_EQ(read->GetMuscleClipSize(), 0u);
        // The elements after the larger count are out of step, so the reader may also
        // report running past the data; the muscle clip is refused once.
        int refusals = 0;
        for (const auto& message : log.All())
            if (message.text.find("the muscle clip was refused (a fixed array of capacity") != std::string::npos)
            {
                ++refusals;
                EXPECT_EQ(message.mode & kLogError, kLogError);
            }
        EXPECT_EQ(refusals, 1) << c.at << ": " << log.ConsoleText();
        DestroyClip(read);
    }
    DestroyClip(clip);
}

TEST(MuscleClip, ChannelBeyondTheCurvesIsRefused)
{
    AnimationClip* clip = NewClip();
    const std::vector<uint8_t> good = animation_test::WriteClip(*clip);
    // The clip has no curves: channel 7 ("RootT.x") may only be -1.
    for (uint32_t index : {0u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFEu})
    {
        std::vector<uint8_t> bytes = good;
        PutWord(bytes, kIndexCount + 4 + 4 * 7, index);
        AnimationClip* read = NewClip();
        read->SetAnimationType(AnimationClip::kGeneric);
        LogCapture log;
        animation_test::ReadClip(*read, bytes);
        EXPECT_EQ(read->GetMuscleClip(), nullptr) << index;
        EXPECT_NE(log.ConsoleText().find("a humanoid channel names a curve the clip does not have"), std::string::npos)
            << index;
        DestroyClip(read);
    }
    DestroyClip(clip);
}

// One frame at 0 with keys for curves 0 and 1, then the closing frame.
struct KeyStream
{
    std::vector<uint32_t> words;
    void Frame(float time, std::vector<std::pair<uint32_t, std::array<float, 4>>> keys)
    {
        uint32_t bits;
        std::memcpy(&bits, &time, 4);
        words.push_back(bits);
        words.push_back(static_cast<uint32_t>(keys.size()));
        for (auto& [curve, c] : keys)
        {
            words.push_back(curve);
            for (float f : c)
            {
                std::memcpy(&bits, &f, 4);
                words.push_back(bits);
            }
        }
    }
};

TEST(MuscleClip, KeyStreamSampling)
{
    KeyStream stream;
    stream.Frame(0.0f, {{0, {0, 0, 2, 1}}, {1, {1, 0, 0, 3}}});
    stream.Frame(std::numeric_limits<float>::infinity(), {{0, {0, 0, 0, 0}}});
    StreamedClip clip;
    clip.curveCount = 2;
    clip.data.count = static_cast<uint32_t>(stream.words.size());
    clip.data.data.Set(stream.words.data());
    Clip whole;
    whole.m_StreamedClip = clip;
    whole.m_StreamedClip.data.data.Set(stream.words.data());
    EXPECT_EQ(CheckClipStorage(whole), nullptr);

    memory::KinetraAllocator allocator(kMemAnimation);
    StreamedClipMemory* memory = CreateStreamedClipMemory(clip, allocator);
    ASSERT_NE(memory, nullptr);
    float out[2] = {-7, -7};
    EvaluateStreamedClip(clip, *memory, -1.0f, out);
    EXPECT_EQ(memory->offset, 0u);
    EXPECT_EQ(out[0], 0.0f); // nothing set yet
    EvaluateStreamedClip(clip, *memory, 0.5f, out);
    EXPECT_EQ(memory->offset, 12u);
    EXPECT_EQ(out[0], 2.0f);          // 2t + 1
    EXPECT_EQ(out[1], 0.125f + 3.0f); // t^3 + 3
    EvaluateStreamedClip(clip, *memory, 0.25f, out);
    EXPECT_EQ(memory->offset, 12u);
    EXPECT_EQ(memory->caches[0].time, 0.0f);
    EXPECT_EQ(out[0], 1.5f);
    DestroyStreamedClipMemory(memory, allocator);
}

TEST(MuscleClip, KeyStreamChecks)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, uint32_t>> frames; // time, curve of its one key
        bool truncate;
        bool accepted;
    };
    const Case cases[] = {
        {"in order", {{0.0f, 0}, {0.5f, 1}, {1.0f, 0}}, false, true},
        {"equal times", {{0.5f, 0}, {0.5f, 1}}, false, true},
        {"falling time", {{0.5f, 0}, {0.25f, 1}}, false, false},
        {"curve index", {{0.0f, 0}, {0.5f, 2}}, false, false},
        {"cut frame", {{0.0f, 0}, {1.0f, 1}}, true, false},
    };
    for (const Case& c : cases)
    {
        KeyStream stream;
        for (auto [time, curve] : c.frames)
            stream.Frame(time, {{curve, {0, 0, 0, 0}}});
        if (c.truncate)
            stream.words.pop_back();
        Clip clip;
        clip.m_StreamedClip.curveCount = 2;
        clip.m_StreamedClip.data.count = static_cast<uint32_t>(stream.words.size());
        clip.m_StreamedClip.data.data.Set(stream.words.data());
        EXPECT_EQ(CheckClipStorage(clip) == nullptr, c.accepted) << c.name;
    }
    // More curves than the stream has room to key: refused before a sampler sizes its memory.
    KeyStream one;
    one.Frame(0.0f, {{0, {0, 0, 0, 0}}});
    Clip wide;
    wide.m_StreamedClip.curveCount = 2;
    wide.m_StreamedClip.data.count = static_cast<uint32_t>(one.words.size());
    wide.m_StreamedClip.data.data.Set(one.words.data());
    EXPECT_NE(CheckClipStorage(wide), nullptr);
    wide.m_StreamedClip.curveCount = 1;
    EXPECT_EQ(CheckClipStorage(wide), nullptr);
    std::vector<uint32_t> noKeys = {0, 0};
    Clip empty;
    empty.m_StreamedClip.data.count = 2;
    empty.m_StreamedClip.data.data.Set(noKeys.data());
    EXPECT_NE(CheckClipStorage(empty), nullptr);
}

TEST(MuscleClip, DenseTableSampling)
{
    float rows[] = {10, 100, 20, 200, 30, 300};
    DenseClip dense;
    dense.m_FrameCount = 3;
    dense.m_CurveCount = 2;
    dense.m_SampleRate = 10;
    dense.m_BeginTime = 1.0f;
    dense.m_SampleArray.count = 6;
    dense.m_SampleArray.data.Set(rows);
    float out[2];
    EvaluateDenseClip(dense, 1.15f, out);
    EXPECT_NEAR(out[0], 25.0f, 1e-3f);
    EvaluateDenseClip(dense, 5.0f, out); // beyond the last frame: the last row
    EXPECT_EQ(out[0], 30.0f);
    EXPECT_EQ(out[1], 300.0f);
    EvaluateDenseClip(dense, 0.95f, out); // f = -0.5: rows 0 and 1 extrapolated
    EXPECT_FLOAT_EQ(out[0], 5.0f);
    EXPECT_FLOAT_EQ(out[1], 50.0f);
    EvaluateDenseClip(dense, 0.85f, out); // f = -1.5: both rows clamp to 0
    EXPECT_EQ(out[0], 10.0f);
    EXPECT_EQ(out[1], 100.0f);
    EvaluateDenseClip(dense, std::numeric_limits<float>::quiet_NaN(), out);
    EXPECT_EQ(out[0], 10.0f);

    Clip clip;
    clip.m_DenseClip = dense;
    clip.m_DenseClip.m_SampleArray.data.Set(rows);
    EXPECT_EQ(CheckClipStorage(clip), nullptr);
    clip.m_DenseClip.m_FrameCount = 4;
    EXPECT_NE(CheckClipStorage(clip), nullptr);
}
}
