// A script component whose script defines "OnAudioFilterRead", on the game object of
// the audio listener: the audio layer makes its filter through the module, the kit's
// mixer thread hands each block to the script through the bridge's hooks, and what
// the script leaves in the block is what the mix goes on with.
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptAudioFilters.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/tests/AudioFilterTestScripts.h"
#include "tests/support/LogCapture.h"

#include <mutex>
#include <thread>
#include <vector>

namespace
{
using namespace audio_test;
using scripting_audio_test::DoublingFilterScript;
using vanta::test::LogCapture;

constexpr float kLeft = 0.25f;
constexpr float kRight = -0.125f;

// Kit DSPs around the script's: the feeder fills the group's block with a known
// signal, the probe keeps a copy of the block as it leaves the chain.
struct BlockProbe
{
    std::mutex lock;
    std::vector<float> last;
    int blocks = 0;
};
BlockProbe g_Probe;

FMOD_RESULT F_CALLBACK Feed(FMOD_DSP_STATE*, float*, float* out, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length; ++i)
        for (int c = 0; c < outChannels; ++c)
            out[i * outChannels + c] = c == 0 ? kLeft : kRight;
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK Probe(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    std::lock_guard<std::mutex> guard(g_Probe.lock);
    g_Probe.last.assign(in, in + static_cast<size_t>(length) * inChannels);
    std::copy(g_Probe.last.begin(), g_Probe.last.end(), out);
    ++g_Probe.blocks;
    return FMOD_OK;
}

class ScriptAudioFilterTest : public AudioFixture
{
protected:
    // The program's start already registered the audio classes with the optional modules.
    static void SetUpTestSuite() { objects_test::StartObjectModel(&RegisterBuiltinClasses); }

    void SetUp() override
    {
        AudioFixture::SetUp();
        InstallAudioScriptHooks(); // the fixture starts without them
        SetIAudio(&m_Module);
        DoublingFilterScript::s_Calls = 0;
        DoublingFilterScript::s_Throw = false;
        g_Probe.last.clear();
        g_Probe.blocks = 0;

        LogCapture quiet; // this image lacks most engine classes the registry looks for
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"scripting-audio-tests.dll"});
        m_Registry->PostLoad(0);
        MakeManager();
    }

    void TearDown() override
    {
        for (FMOD::DSP* dsp : m_KitDSPs)
            dsp->release();
        m_KitDSPs.clear();
        AudioFixture::TearDown();
        if (m_Registry)
            DestroyObjectNow(m_Registry);
        InstallAudioScriptHooks(); // as the program's start left them
    }

    FMOD::DSP* AddKitDSP(FMOD::ChannelGroup* group, FMOD_DSP_READCALLBACK read)
    {
        FMOD_DSP_DESCRIPTION description{};
        description.read = read;
        FMOD::DSP* dsp = nullptr;
        EXPECT_EQ(manager->GetSystem()->createDSP(&description, &dsp), FMOD_OK);
        if (!dsp)
            return nullptr;
        m_KitDSPs.push_back(dsp);
        EXPECT_EQ(group->addDSP(dsp, nullptr), FMOD_OK);
        return dsp;
    }

    // An active listener with the doubling script beside it, the feeder before the
    // script's DSP in the group the listener's filters join and the probe after it.
    RiziBehaviour* ListenerWithFilterScript()
    {
        FMOD::ChannelGroup* group = manager->GetFXIgnoreVolGroup();
        EXPECT_NE(group, nullptr);
        AddKitDSP(group, &Feed);
        GameObject* gameObject = MakeGameObject("ears");
        AddComponent<AudioListener>(*gameObject);
        std::string error;
        Component* added = AddComponentWithRequirements(
            *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(DoublingFilterScript::StaticClass()),
            &error);
        EXPECT_EQ(error, "");
        auto* behaviour = dynamic_cast<RiziBehaviour*>(added);
        gameObject->Activate();
        AddKitDSP(group, &Probe);
        return behaviour;
    }

    // Moves the virtual clock on by one refresh: the mixer thread mixes that much
    // before the call returns. Answers the probe's last block.
    std::vector<float> MixOneRefresh()
    {
        int before;
        {
            std::lock_guard<std::mutex> guard(g_Probe.lock);
            before = g_Probe.blocks;
        }
        plat::Clock::AdvanceRefreshes(1);
        std::lock_guard<std::mutex> guard(g_Probe.lock);
        EXPECT_GT(g_Probe.blocks, before) << "nothing was mixed";
        return g_Probe.last;
    }

    static bool AllFrames(const std::vector<float>& block, float left, float right)
    {
        if (block.empty() || block.size() % 2 != 0)
            return false;
        for (size_t i = 0; i < block.size(); i += 2)
            if (block[i] != left || block[i + 1] != right)
                return false;
        return true;
    }

    AudioModule m_Module;
    RiziManager* m_Registry = nullptr;
    std::vector<FMOD::DSP*> m_KitDSPs;
};

TEST_F(ScriptAudioFilterTest, TheScriptDoublesTheMixOnTheMixerThread)
{
    RiziBehaviour* behaviour = ListenerWithFilterScript();
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    FMOD::DSP* dsp = behaviour->GetAudioFilterDSP();
    ASSERT_NE(dsp, nullptr);
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);

    std::vector<float> block = MixOneRefresh();
    EXPECT_TRUE(AllFrames(block, 2 * kLeft, 2 * kRight));
    EXPECT_GE(DoublingFilterScript::s_Calls.load(), 1);
    EXPECT_EQ(DoublingFilterScript::s_Channels.load(), 2);
    EXPECT_EQ(static_cast<size_t>(DoublingFilterScript::s_Length.load()), block.size());
    EXPECT_NE(DoublingFilterScript::s_Thread.load(), std::this_thread::get_id());
}

TEST_F(ScriptAudioFilterTest, ADisabledScriptLeavesTheMixAlone)
{
    RiziBehaviour* behaviour = ListenerWithFilterScript();
    ASSERT_NE(behaviour, nullptr);
    behaviour->SetEnabled(false);
    const int calls = DoublingFilterScript::s_Calls.load();
    EXPECT_TRUE(AllFrames(MixOneRefresh(), kLeft, kRight));
    EXPECT_EQ(DoublingFilterScript::s_Calls.load(), calls);

    // Also a block the mixer started before the bypass took hold: the read sees the
    // disabled owner and does not touch the output.
    FMOD_DSP_STATE state{reinterpret_cast<FMOD_DSP*>(behaviour->GetAudioFilterDSP()), nullptr};
    std::vector<float> in = {0.5f, 0.5f}, out = {-1.0f, -1.0f};
    EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), 1, 2, 2), FMOD_OK);
    EXPECT_EQ(out, (std::vector<float>{-1.0f, -1.0f}));
    EXPECT_EQ(DoublingFilterScript::s_Calls.load(), calls);

    behaviour->SetEnabled(true);
    EXPECT_TRUE(AllFrames(MixOneRefresh(), 2 * kLeft, 2 * kRight));
}

TEST_F(ScriptAudioFilterTest, AThrowingScriptIsLoggedAndTheSoundGoesOn)
{
    RiziBehaviour* behaviour = ListenerWithFilterScript();
    ASSERT_NE(behaviour, nullptr);
    LogCapture log;
    DoublingFilterScript::s_Throw = true;
    // The block the script wrote into before it threw is not heard.
    EXPECT_TRUE(AllFrames(MixOneRefresh(), kLeft, kRight));
    DoublingFilterScript::s_Throw = false;
    // One scripting exception, with the component as its context. (The message text
    // comes from the engine's script library, which this program does not have.)
    int exceptions = 0;
    for (const auto& message : log.Messages())
        if (message.mode & kLogScriptingException)
        {
            ++exceptions;
            EXPECT_EQ(message.context, behaviour);
        }
    EXPECT_EQ(exceptions, 1);

    // The next block goes through the script again.
    EXPECT_TRUE(AllFrames(MixOneRefresh(), 2 * kLeft, 2 * kRight));
}

// A source without a clip plays the script filter of its game object as its main
// channel, in 3D; stopping it takes the filter's DSP back off the channel.
TEST_F(ScriptAudioFilterTest, ASourceWithoutAClipPlaysItsScriptFilterIn3D)
{
    GameObject* gameObject = MakeGameObject("generator");
    auto* source = AddComponent<AudioSource>(*gameObject);
    source->m_PlayOnAwake = false;
    std::string error;
    auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
        *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(DoublingFilterScript::StaticClass()),
        &error));
    ASSERT_NE(behaviour, nullptr) << error;
    gameObject->Activate();
    audiokit::SetCallLog(true);
    source->Play();
    std::vector<std::string> log = audiokit::TakeCallLog();
    ASSERT_NE(source->GetChannel(), nullptr);
    EXPECT_EQ(CallsOf(log, "System::playDSP").size(), 1u);
    const std::string channel = "#" + std::to_string(reinterpret_cast<uintptr_t>(source->GetChannel()) >> 3);
    EXPECT_EQ(CallsOf(log, "Channel::setMode " + channel + " 16").size(), 1u);
    EXPECT_TRUE(source->IsPlaying());
    void* userData = nullptr;
    ASSERT_EQ(behaviour->GetAudioFilterDSP()->getUserData(&userData), FMOD_OK);
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    EXPECT_EQ(filter->playingSource, source);

    source->Stop(true);
    EXPECT_EQ(filter->playingSource, nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

class ScriptFilterShutdownTest : public ScriptAudioFilterTest
{
};

// Closing the sound system gives a source's script filter DSP back to the kit; after the
// restart the script gets a new one.
TEST_F(ScriptFilterShutdownTest, ClosingTheSoundSystemReleasesTheSourcesScriptFilterDSP)
{
    GameObject* gameObject = MakeGameObject("generator");
    auto* source = AddComponent<AudioSource>(*gameObject);
    source->m_PlayOnAwake = false;
    std::string error;
    auto* behaviour = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
        *gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(DoublingFilterScript::StaticClass()),
        &error));
    ASSERT_NE(behaviour, nullptr) << error;
    gameObject->Activate();
    FMOD::DSP* dsp = behaviour->GetAudioFilterDSP();
    ASSERT_NE(dsp, nullptr);
    const std::string handle = "#" + std::to_string(reinterpret_cast<uintptr_t>(dsp) >> 3);
    audiokit::SetCallLog(true);
    manager->CloseSoundSystem();
    std::vector<std::string> log = audiokit::TakeCallLog();
    EXPECT_EQ(CallsOf(log, "DSP::release " + handle).size(), 1u);
    EXPECT_EQ(behaviour->GetAudioFilterDSP(), nullptr);
    ASSERT_TRUE(manager->StartSoundSystem());
    EXPECT_NE(behaviour->GetOrCreateAudioFilterDSP(), nullptr);
}
} // namespace
