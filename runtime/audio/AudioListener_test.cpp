/*
 * Checks the calls a listener makes into the audio kit by recording the kit's call log. One test
 * drives fixed steps by hand and compares the listener attributes argument by argument; the other
 * counts the DSPs added to channel groups on activation and after a late filter.
 */
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/Transform.h"

namespace
{
using namespace audio_test;

class AudioListenerTest : public AudioFixture
{
};

TEST_F(AudioListenerTest, VelocityIsTheStepOverTheFixedDeltaTime)
{
    MakeManager();
    TimeManager* time = MakeTimeManager();
    GameObject* parent = MakeGameObject("body");
    GameObject* gameObject = MakeGameObject("ears", false, parent);
    // The component sits on the parent, not on the listener's own object, so phase 1 is reached
    // only if the search walks up the hierarchy.
    parent->AddComponentInternal(static_cast<Component*>(Object::Produce(54, 0, kMemBaseObject, 0)));
    AudioListener* listener = AddComponent<AudioListener>(*gameObject);
    parent->Activate();

    // A fixed step of 0.02 s is current.
    plat::Clock::AdvanceRefreshes(3);
    time->Update();
    ASSERT_TRUE(time->StepFixedTime());
    ASSERT_EQ(time->GetInvDeltaTime(), 50.0f);

    audiokit::SetCallLog(true);
    // The first call settles the phase and reports zero velocity, because activation stored the
    // current position.
    listener->FixedUpdate();
    EXPECT_EQ(listener->GetUpdatePhase(), 1);
    gameObject->GetTransformComponent()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    listener->Update(); // not in a frame: the listener moves in the fixed step only
    listener->FixedUpdate();
    std::vector<std::string> calls = CallsOf(audiokit::TakeCallLog(), "System::set3DListenerAttributes");
    ASSERT_EQ(calls.size(), 2u);
    // Listener 0, position, velocity, forward, up.
    EXPECT_EQ(ArgumentsOf(calls[0]), "0 (0,0,0) (0,0,0) (0,0,1) (0,1,0)");
    // One unit along x times an inverse delta of 50 gives a velocity of 50. Update contributed no
    // call, hence two in total.
    EXPECT_EQ(ArgumentsOf(calls[1]), "0 (1,0,0) (50,0,0) (0,0,1) (0,1,0)");
    while (time->StepFixedTime())
    {
    }
}

TEST_F(AudioListenerTest, FiltersOfTheListenerJoinTheFXGroupAlsoWhenAddedLater)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("ears");
    AddComponent<AudioListener>(*gameObject);
    AudioLowPassFilter* lowPass = AddComponent<AudioLowPassFilter>(*gameObject);
    audiokit::SetCallLog(true);
    gameObject->Activate();
    ASSERT_NE(lowPass->PeekDSP(), nullptr);
    std::vector<std::string> adds = CallsOf(audiokit::TakeCallLog(), "ChannelGroup::addDSP");
    ASSERT_FALSE(adds.empty());

    AudioEchoFilter* echo = AddComponent<AudioEchoFilter>(*gameObject);
    ASSERT_NE(echo->PeekDSP(), nullptr);
    // Taking the log above emptied it, so this one holds just the adds caused by the echo. The
    // rebuild starts from the first component, which is why the low-pass appears again.
    adds = CallsOf(audiokit::TakeCallLog(), "ChannelGroup::addDSP");
    ASSERT_EQ(adds.size(), 2u); // the low-pass again, then the echo after it
}
} // namespace
