/*
 * Exercises the audio filters against live DSPs and a fake script host. The first fixture checks
 * the built-in filters as plain objects (range clamping, reset defaults, stored field order) and
 * then on activated game objects, where values are read back from the DSP itself. The second
 * derives from it, wraps an AudioCustomFilter around an owner behaviour and feeds blocks straight
 * to ReadCallback. Both need MakeManager to run before a DSP is asked for.
 */
#include "runtime/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace audio_test;
using vanta::test::LogCapture;

class AudioFilterTest : public AudioFixture
{
protected:
    // The value the DSP holds for a parameter.
    static float Parameter(FMOD::DSP* dsp, int index)
    {
        // The odd start value makes a parameter that getParameter failed to write stand out in the
        // comparison.
        float value = -12345.0f;
        dsp->getParameter(index, &value, nullptr, 0);
        return value;
    }
};

TEST_F(AudioFilterTest, LoadedValuesAreKeptInRange)
{
    AudioEchoFilter* echo = MakeObject<AudioEchoFilter>();
    struct EchoCase
    {
        uint32_t delay;
        // Both ends of the range are covered: 7 rises to 10 and 6000 falls to 5000. The largest
        // unsigned value ends at the lower bound, not the upper one, which is what reading it as a
        // signed -1 gives.
        uint32_t expected;
    } echoCases[] = {{7, 10}, {6000, 5000}, {500, 500}, {0xFFFFFFFFu, 10}};
    for (const EchoCase& c : echoCases)
    {
        echo->m_Delay = c.delay;
        echo->CheckConsistency();
        EXPECT_EQ(echo->m_Delay, c.expected) << c.delay;
    }

    AudioChorusFilter* chorus = MakeObject<AudioChorusFilter>();
    chorus->m_Delay = 0.0f;
    chorus->m_Rate = 25.0f;
    chorus->m_DryMix = -1.0f;
    chorus->CheckConsistency();
    EXPECT_EQ(chorus->m_Delay, 0.1f);
    EXPECT_EQ(chorus->m_Rate, 20.0f);
    EXPECT_EQ(chorus->m_DryMix, 0.0f);
}

TEST_F(AudioFilterTest, ALowPassResetGetsItsDefaultsAndOneCurveKey)
{
    AudioLowPassFilter* lowPass = MakeObject<AudioLowPassFilter>();
    // Both fields are moved off their defaults first, so the checks below can pass only if Reset
    // writes them.
    lowPass->m_CutoffFrequency = 100.0f;
    lowPass->m_LowpassResonanceQ = 4.0f;
    lowPass->Reset();
    EXPECT_EQ(lowPass->m_CutoffFrequency, 5000.0f);
    EXPECT_EQ(lowPass->m_LowpassResonanceQ, 1.0f);
    ASSERT_EQ(lowPass->lowpassLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(lowPass->lowpassLevelCustomCurve.GetKey(0).time, 0.0f);
    EXPECT_NEAR(lowPass->lowpassLevelCustomCurve.GetKey(0).value, 0.7727f, 1e-4f);
    // The single key follows from the default cutoff: 1 - 5000 / 22000 = 0.7727. The exact
    // comparison also requires the same float arithmetic, not merely a close value.
    EXPECT_EQ(lowPass->lowpassLevelCustomCurve.GetKey(0).value, 1.0f - 5000.0f / 22000.0f);
}

TEST_F(AudioFilterTest, AReverbPresetOverwritesTheFieldsAUserSettingKeepsThem)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("reverb");
    AudioReverbFilter* reverb = AddComponent<AudioReverbFilter>(*gameObject);
    gameObject->Activate();
    FMOD::DSP* dsp = reverb->PeekDSP();
    ASSERT_NE(dsp, nullptr);

    // With the user preset, Update passes the fields to the DSP and leaves them as they were set.
    // Parameter 1 carries the room level, so -50 must appear in both places.
    reverb->m_Room = -50.0f;
    reverb->m_DryLevel = -7.0f;
    reverb->m_ReverbPreset = AudioReverbFilter::kUserPreset;
    reverb->Update();
    EXPECT_EQ(Parameter(dsp, 1), -50.0f);
    EXPECT_EQ(reverb->m_Room, -50.0f);

    reverb->m_ReverbPreset = 1; // generic
    reverb->Update();
    EXPECT_EQ(reverb->m_Room, -1000.0f);
    EXPECT_EQ(reverb->m_RoomHF, -100.0f);
    EXPECT_EQ(reverb->m_DecayTime, 1.49f);
    EXPECT_EQ(reverb->m_ReflectionsLevel, -2602.0f);
    EXPECT_EQ(reverb->m_ReverbLevel, 200.0f);
    EXPECT_EQ(reverb->m_DryLevel, -7.0f); // not a preset field
    EXPECT_EQ(Parameter(dsp, 1), -1000.0f);
    EXPECT_EQ(Parameter(dsp, 3), 1.49f);
}

TEST_F(AudioFilterTest, ADisabledFilterStaysInPlaceBypassed)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("echo");
    AudioEchoFilter* echo = AddComponent<AudioEchoFilter>(*gameObject);
    echo->m_Delay = 250;
    gameObject->Activate();
    FMOD::DSP* dsp = echo->PeekDSP();
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(Parameter(dsp, 0), 250.0f);
    // Starts as the opposite of the expected answer, so a getBypass that wrote nothing would fail
    // the check.
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    echo->SetEnabled(false);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // The same pointer before and after shows that disabling only switches the bypass and does not
    // recreate the DSP, so its place in the chain is kept.
    EXPECT_EQ(echo->PeekDSP(), dsp);
    echo->SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_EQ(echo->PeekDSP(), dsp);
}

TEST_F(AudioFilterTest, FiltersRoundTripTheirFieldsInStoredOrder)
{
    AudioEchoFilter* echo = MakeObject<AudioEchoFilter>();
    // Each field gets a different value, so two fields swapped in the stored order could not go
    // unnoticed.
    echo->m_Delay = 123;
    echo->m_DecayRatio = 0.25f;
    echo->m_DryMix = 0.5f;
    echo->m_WetMix = 0.75f;
    std::vector<uint8_t> bytes = assets_test::WriteObjectBytes(*echo);
    // After the behaviour part (enabled byte, aligned): delay, decay, wet, dry.
    ASSERT_GE(bytes.size(), 16u);
    float wet, dry;
    // Wet and dry are the last two floats, so they are read from the end and the size of the
    // behaviour part does not matter.
    std::memcpy(&wet, bytes.data() + bytes.size() - 8, 4);
    std::memcpy(&dry, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(wet, 0.75f);
    EXPECT_EQ(dry, 0.5f);
    AudioEchoFilter* copy = MakeObject<AudioEchoFilter>();
    assets_test::ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->m_Delay, 123u);
    EXPECT_EQ(copy->m_DryMix, 0.5f);
    EXPECT_EQ(copy->m_WetMix, 0.75f);
}

// The script filter called as the mixer calls it.
class ScriptFilterTest : public AudioFilterTest
{
protected:
    void SetUp() override
    {
        AudioFilterTest::SetUp();
        // The fake host is one shared object, so its script and call count are cleared here, or a
        // previous test would leak into this one.
        FakeScriptFilters::Install();
        FakeScriptFilters::Get().script = nullptr;
        FakeScriptFilters::Get().calls = 0;
        MakeManager();
        GameObject* gameObject = MakeGameObject("script", true);
        owner = AddComponent<AudioEchoFilter>(*gameObject); // any behaviour can own the filter
        filter = std::make_unique<AudioCustomFilter>(owner);
    }
    void TearDown() override
    {
        // The filter was built on owner, so it goes before the base fixture is torn down.
        filter.reset();
        FakeScriptFilters::Get().script = nullptr;
        AudioFilterTest::TearDown();
    }
    // One block through the read callback.
    std::vector<float> Run(const std::vector<float>& input, int channels)
    {
        // Output is filled with -9, a value no test feeds in, so samples the callback leaves
        // unwritten can be recognised.
        std::vector<float> output(input.size(), -9.0f);
        // The callback is a static function, and the DSP in this state ties the call to the filter
        // under test.
        FMOD_DSP_STATE state{reinterpret_cast<FMOD_DSP*>(filter->GetDSP()), nullptr};
        // The length is per channel: four floats in two channels are passed as 2.
        EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, const_cast<float*>(input.data()), output.data(),
                                                  static_cast<unsigned int>(input.size()) / channels, channels,
                                                  channels),
                  FMOD_OK);
        return output;
    }

    Behaviour* owner = nullptr;
    std::unique_ptr<AudioCustomFilter> filter;
};

TEST_F(ScriptFilterTest, ANewScriptDSPStartsBypassed)
{
    FMOD::DSP* dsp = filter->GetDSP();
    ASSERT_NE(dsp, nullptr);
    bool bypass = false;
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    void* userData = nullptr;
    dsp->getUserData(&userData);
    // The DSP's user data points back to the filter object, which lets a callback that receives
    // just a DSP find it.
    EXPECT_EQ(userData, filter.get());
}

TEST_F(ScriptFilterTest, TheScriptSeesTheBlockAndItsResultIsHeard)
{
    FakeScriptFilters::Get().script = [](float* data, int count, int channels) {
        EXPECT_EQ(channels, 2);
        // All four floats must come out doubled, so count is the total over both channels, here 4,
        // and not the 2 samples per channel.
        for (int i = 0; i < count; ++i)
            data[i] *= 2.0f;
        return true;
    };
    std::vector<float> input = {0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<float> output = Run(input, 2);
    EXPECT_EQ(output, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(FakeScriptFilters::Get().calls, 1);
}

TEST_F(ScriptFilterTest, ADisabledOwnerOrAThrowingScriptLeavesTheBufferAlone)
{
    FakeScriptFilters::Get().script = [](float* data, int count, int) {
        for (int i = 0; i < count; ++i)
            data[i] = 1.0f;
        return true;
    };
    owner->SetEnabled(false);
    // For a disabled owner the script is not called at all, and output keeps its -9 fill.
    EXPECT_EQ(Run({0.5f, 0.5f}, 1), (std::vector<float>{-9.0f, -9.0f}));
    EXPECT_EQ(FakeScriptFilters::Get().calls, 0);

    owner->SetEnabled(true);
    FakeScriptFilters::Get().script = [](float* data, int, int) {
        // The script changes its data before failing, yet the output must stay at -9, so a partial
        // result is never copied out.
        data[0] = 1.0f;
        return false; // threw
    };
    EXPECT_EQ(Run({0.5f, 0.5f}, 1), (std::vector<float>{-9.0f, -9.0f}));
    // The next block goes through again.
    FakeScriptFilters::Get().script = nullptr;
    // With no script set the fake leaves the data alone, so the input comes through unchanged and
    // the earlier failure has not shut the filter off.
    EXPECT_EQ(Run({0.5f, 0.25f}, 1), (std::vector<float>{0.5f, 0.25f}));
}
} // namespace
