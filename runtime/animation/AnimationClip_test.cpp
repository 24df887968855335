// The clip as an engine object: time range, length, events, consistency, users.
#include "runtime/animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using animation_test::DestroyClip;
using animation_test::NewClip;

// Gives each test a new clip. A test that destroys the clip itself has to set `clip` to null, so
// that TearDown does not destroy it a second time.
class ClipTest : public ::testing::Test
{
protected:
    void SetUp() override { clip = NewClip(); }
    void TearDown() override
    {
        // The clip goes first, while a handler set by the test is still installed. Both handlers
        // are process-wide and are reset afterwards, or they would be called in later tests.
        DestroyClip(clip);
        AnimationClip::SetClipChangedHandler(nullptr);
        AnimationClip::SetEventFirer(nullptr);
    }
    AnimationClip* clip = nullptr;
};

// Two keys in order of time. The range tests depend on the times alone; the values 0 and 1 are
// filler.
FloatCurve FloatCurveFrom(float first, float last)
{
    FloatCurve curve;
    curve.curve.InsertKey(Keyframe(first, 0.0f));
    curve.curve.InsertKey(Keyframe(last, 1.0f));
    return curve;
}

TEST_F(ClipTest, TimeRangeAndLength)
{
    clip->PostLoad(0);
    // With no keys and no events the range is {0, 1}, not the {0, 0} the member starts with.
    EXPECT_EQ(clip->TimeRange(), (std::pair<float, float>(0.0f, 1.0f)));
    EXPECT_EQ(clip->Length(), 1.0f);

    PPtrCurve switches;
    switches.curve.PushBack(PPtrKeyframe{0.0f, {}});
    switches.curve.PushBack(PPtrKeyframe{0.5f, {}});
    clip->m_PPtrCurves.push_back(switches);
    clip->m_SampleRate = 30;
    // The cached range is dropped by a post-load, so every change of keys below is followed by
    // one. The last switch, at 0.5, holds for one frame at 30 frames a second, which puts the stop
    // at about 0.533.
    clip->PostLoad(0);
    EXPECT_EQ(clip->TimeRange(), (std::pair<float, float>(0.0f, 0.5f + 1.0f / 30.0f)));

    clip->m_PPtrCurves.clear();
    clip->m_FloatCurves.push_back(FloatCurveFrom(0.25f, 2.0f));
    clip->PostLoad(0);
    // The range is now {0.25, 2}. The length is its stop, 2, and not the difference of 1.75.
    EXPECT_EQ(clip->Length(), 2.0f);
    // Computed once: keys added in place change nothing until the next post-load.
    clip->m_FloatCurves[0].curve.InsertKey(Keyframe(3.0f, 0.0f));
    EXPECT_EQ(clip->TimeRange().second, 2.0f);
    clip->PostLoad(0);
    EXPECT_EQ(clip->TimeRange().second, 3.0f);
}

TEST_F(ClipTest, MuscleClipGivesTheLengthOfAnAnimatorClip)
{
    // A last key at 9 keeps the two sources of the length apart: the muscle clip gives 2.5 - 0.5 =
    // 2, the curves give 9.
    clip->m_FloatCurves.push_back(FloatCurveFrom(0.0f, 9.0f));
    clip->SetAnimationType(AnimationClip::kHumanoid);
    animation_test::ReadClip(*clip, animation_test::WriteClip(*clip)); // makes the default muscle clip
    ASSERT_NE(clip->GetMuscleClip(), nullptr);
    clip->GetMuscleClip()->m_StartTime = 0.5f;
    clip->GetMuscleClip()->m_StopTime = 2.5f;
    clip->PostLoad(0);
    EXPECT_EQ(clip->Length(), 2.0f);
    // Changing the type leaves the muscle clip in place, so the result of 9 shows that the type
    // decides which source is used.
    clip->SetAnimationType(AnimationClip::kLegacy);
    EXPECT_EQ(clip->Length(), 9.0f);
}

TEST_F(ClipTest, EventsOfAnInterval)
{
    for (float time : {0.0f, 0.5f, 1.0f})
    {
        AnimationEvent event;
        event.time = time;
        clip->m_Events.push_back(event);
    }
    auto fired = [&](float from, float to) {
        std::vector<float> times;
        clip->ForEachEventInInterval(from, to, [&](AnimationEvent& event) { times.push_back(event.time); });
        return times;
    };
    // An interval leaves out its start and includes its end. The first event is the exception: at
    // time 0 it fires when the interval starts at 0.
    EXPECT_EQ(fired(0.0f, 0.5f), (std::vector<float>{0.0f, 0.5f}));
    // The event at 0.5 was already fired by the interval that ended there, so adjoining intervals
    // fire it once between them.
    EXPECT_EQ(fired(0.5f, 1.0f), (std::vector<float>{1.0f}));
    // A wrapped interval takes the events after 0.9 first and then those before 0.1, hence 1 ahead
    // of 0.
    EXPECT_EQ(fired(0.9f, 0.1f), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(fired(0.9f, 0.5f), (std::vector<float>{1.0f, 0.0f})); // the end key of a wrapped interval stays
    EXPECT_EQ(fired(0.5f, 0.5f), (std::vector<float>{}));

    // The event firer is a plain function pointer, so the lambda cannot capture a local. A static
    // can be reached without capture, but keeps its contents between runs and is cleared first.
    static std::vector<Object*> s_Targets;
    s_Targets.clear();
    AnimationClip::SetEventFirer([](AnimationEvent&, Object* target) { s_Targets.push_back(target); });
    clip->FireEventsInInterval(0.0f, 0.5f, clip);
    EXPECT_EQ(s_Targets, (std::vector<Object*>{clip, clip}));
    EXPECT_TRUE(clip->HasEvents());
}

TEST_F(ClipTest, UnknownAnimationTypeIsRepaired)
{
    clip->SetAnimationType(AnimationClip::kGeneric);
    // Writing the clip and reading it back as an Animator clip is what gives it a muscle clip.
    animation_test::ReadClip(*clip, animation_test::WriteClip(*clip));
    clip->m_ClipBindingConstant.genericBindings.PushBack(GenericBinding{});
    clip->m_ClipBindingConstant.pptrCurveMapping.PushBack(PPtr<Object>());
    ASSERT_NE(clip->GetMuscleClip(), nullptr);
    clip->CheckConsistency();
    EXPECT_NE(clip->GetMuscleClip(), nullptr);

    // 7 is none of the three types. The check falls back to legacy and drops what only an Animator
    // clip needs; the zero capacities show that the binding arrays gave up their storage and were
    // not just emptied.
    clip->SetAnimationType(7);
    clip->CheckConsistency();
    EXPECT_EQ(clip->GetAnimationType(), AnimationClip::kLegacy);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(clip->GetMuscleClipSize(), 0u);
    EXPECT_EQ(clip->GetAllocator().GetHead(), nullptr);
    EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings.Capacity(), 0u);
    EXPECT_EQ(clip->m_ClipBindingConstant.pptrCurveMapping.Capacity(), 0u);
}

std::map<ClipUserNode*, AnimationClip*>& PlayedClips()
{
    static std::map<ClipUserNode*, AnimationClip*> s_Clips;
    return s_Clips;
}

// Records, for each user, the clip it was last told of. The walk has to come before Clear, which
// unlinks the nodes it follows.
void TrackClipChanges(AnimationClip* changed, ClipUserList& users)
{
    for (ClipUserNode* node = users.First(); node; node = users.Next(node))
        PlayedClips()[node] = changed;
    if (!changed)
        users.Clear();
}

TEST_F(ClipTest, DestroyedClipLeavesItsUsersWithoutIt)
{
    PlayedClips().clear();
    AnimationClip::SetClipChangedHandler(&TrackClipChanges);
    ClipUserNode first, second;
    clip->GetUsers().PushBack(first);
    clip->GetUsers().PushBack(second);
    clip->PostLoad(0);
    EXPECT_EQ(PlayedClips()[&first], clip);
    EXPECT_EQ(PlayedClips()[&second], clip);
    EXPECT_EQ(clip->GetUsers().Count(), 2);

    DestroyClip(clip);
    // Keeps TearDown from destroying the clip again.
    clip = nullptr;
    // A missing entry would read as null too, but both entries held the clip above, so null here
    // means the handler ran again with no clip.
    EXPECT_EQ(PlayedClips()[&first], nullptr);
    EXPECT_EQ(PlayedClips()[&second], nullptr);
    EXPECT_FALSE(first.IsLinked());
    EXPECT_FALSE(second.IsLinked());
}

// This test sets no handler. The destructor of the user list clears the ring, and an unlinked node
// points to itself, which is what IsLinked tests.
TEST_F(ClipTest, DestroyWithoutHandlerUnlinksItsUsers)
{
    ClipUserNode node;
    clip->GetUsers().PushBack(node);
    DestroyClip(clip);
    clip = nullptr;
    EXPECT_FALSE(node.IsLinked());
}

// The lookup goes from a class and a current field name to the set of old names registered for it.
TEST_F(ClipTest, RegistersItsFormerFieldNames)
{
    const RenamedFieldNames* compressed = FindRenamedFieldOldNames("AnimationClip", "m_Compressed");
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressed->count("m_UseCompression"), 1u);
    const RenamedFieldNames* settings = FindRenamedFieldOldNames("AnimationClip", "m_AnimationClipSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->count("m_MuscleClipInfo"), 1u);
    EXPECT_TRUE(Object::IsDerivedFrom(AnimationClip::kClassID, Motion::kClassID));
}
}

namespace
{
constexpr int kReceiverClass = 33; // any registered component class

std::vector<std::string>& Modified()
{
    static std::vector<std::string> s_Modified;
    return s_Modified;
}

// The cast holds because the receivers this test creates under kReceiverClass are all
// RecordingComponents.
void OnDidModifyMotion(Object* receiver, int, MessageData&)
{
    Modified().push_back(static_cast<objects_test::RecordingComponent*>(receiver)->Tag());
}

// Covers both ways to depend on a clip: a list of the user's own joined through LinkUser, and a
// single link aimed at the clip's dependents. Both get the same message.
TEST(MotionDependents, ClipTellsItsUsersWhenLoadedAndDestroyed)
{
    AnimationClip* clip = NewClip();
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kReceiverClass, kOnDidModifyMotion, &OnDidModifyMotion, 0); });
    Modified().clear();
    auto* controller = objects_test::RecordingComponent::Create(kReceiverClass, "controller");
    auto* animator = objects_test::RecordingComponent::Create(kReceiverClass, "animator");
    DependentList controllerClips(controller);
    clip->LinkUser(controllerClips);
    DependentLink animatorLink(animator);
    animatorLink.SetTarget(clip->GetDependents());

    clip->PostLoad(0);
    EXPECT_EQ(Modified(), (std::vector<std::string>{"animator", "controller"})); // last user first
    DestroyClip(clip);
    // Destruction adds a second pair to the two entries from the post-load, in the same order.
    EXPECT_EQ(Modified(), (std::vector<std::string>{"animator", "controller", "animator", "controller"}));
    // Both kinds of link are undone from the clip's side, so the users hold no reference to it
    // when they are destroyed below.
    EXPECT_EQ(controllerClips.GetCount(), 0);
    EXPECT_EQ(animatorLink.GetTarget(), nullptr);
    objects_test::RebuildMessageRegistry([] {});
    DestroyObjectNow(controller);
    DestroyObjectNow(animator);
}
}
