// The sprite animator: the frames each wrap mode shows as time passes, the
// event frames reported on the way (none lost, none twice), completion, pauses,
// rates, random frames, clip copies, clips the data gets wrong, and playing in
// the player's late update.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"

namespace sprites_test
{
using game::sk2dSprite;
using game::sk2dSpriteAnimation;
using game::sk2dSpriteAnimationClip;
using game::sk2dSpriteAnimationFrame;
using game::sk2dSpriteAnimator;
using game::sk2dSpriteCollectionData;
using Wrap = sk2dSpriteAnimationClip::WrapMode;

// Puts a sprite, a library and an animator on one object and records what the animator's delegates
// report. Tests normally step the animator by hand, which keeps the elapsed time exact and
// independent of the player's frames.
class SpriteAnimatorTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_Sheet = Collection(10);
        for (int32_t i = 0; i < 10; ++i)
            (*m_Sheet->spriteDefinitions)[i] = Quad("f" + std::to_string(i));
        m_Object = Make("Walker");
        // The sprite goes on before the animator, which would otherwise find none and turn itself
        // off.
        sk2dSprite::AddComponent(m_Object, m_Sheet, 0);
        m_Library = m_Object->AddComponent<sk2dSpriteAnimation>();
        m_Animator = m_Object->AddComponent<sk2dSpriteAnimator>();
        m_Animator->set_Library(m_Library);
        // Only the frame index is kept, so the order and the number of reports can be compared
        // with a plain list.
        m_Animator->AnimationEventTriggered = objrt::NewDelegate<game::sk2dAnimationEventTriggered>(
            [this](Ref<sk2dSpriteAnimator>, Ref<sk2dSpriteAnimationClip>, int32_t frame)
            { m_Events.push_back(frame); });
        m_Animator->AnimationCompleted = objrt::NewDelegate<game::sk2dAnimationCompleted>(
            [this](Ref<sk2dSpriteAnimator>, Ref<sk2dSpriteAnimationClip>) { ++m_Completions; });
    }
    // A clip of `frames` frames showing sprites 0, 1, ..., every frame an event.
    Ref<sk2dSpriteAnimationClip> NewClip(int32_t frames, Wrap wrap, float fps = 10.0f, const char* name = "clip")
    {
        // A new object on every call, and not added to the library. Playing a second clip
        // therefore starts afresh even when both carry the default name, because the animator
        // compares clips and not names.
        Ref<sk2dSpriteAnimationClip> clip = objrt::New<sk2dSpriteAnimationClip>();
        clip->name = S(name);
        clip->fps = fps;
        clip->wrapMode = wrap;
        clip->frames = sk2dSpriteAnimationClip::Frames::New(frames);
        for (int32_t i = 0; i < frames; ++i)
        {
            Ref<sk2dSpriteAnimationFrame> f = objrt::New<sk2dSpriteAnimationFrame>();
            f->spriteCollection = m_Sheet;
            // Keeps the id inside the ten sprites of the sheet; up to ten frames, frame number and
            // sprite id are equal, so Shown() can be read as the frame.
            f->spriteId = i % 10;
            // With an event on every frame, a skipped or repeated one shows up as a gap or a
            // duplicate in m_Events.
            f->triggerEvent = true;
            (*clip->frames)[i] = f;
        }
        return clip;
    }
    // Reads the sprite component and not the animator, so a frame that was computed but never
    // applied would be noticed.
    int32_t Shown() { return m_Object->GetComponent<sk2dSprite>()->get_spriteId(); }
    // The frames shown by `count` updates of `dt` each.
    std::vector<int32_t> Run(int count, float dt)
    {
        std::vector<int32_t> shown;
        for (int i = 0; i < count; ++i)
        {
            // Calls the update directly, bypassing LateUpdate; the pause tests therefore show that
            // UpdateAnimation itself honours both pauses.
            m_Animator->UpdateAnimation(dt);
            shown.push_back(Shown());
        }
        return shown;
    }
    std::vector<int32_t> TakeEvents()
    {
        std::vector<int32_t> e;
        // The swap empties the record, so each check sees only the events since the previous call.
        // Tests also call it just to discard events they do not examine.
        e.swap(m_Events);
        return e;
    }

    Ref<sk2dSpriteCollectionData> m_Sheet;
    Ref<VE::GameObject> m_Object;
    Ref<sk2dSpriteAnimation> m_Library;
    Ref<sk2dSpriteAnimator> m_Animator;
    std::vector<int32_t> m_Events;
    int m_Completions = 0;
};

// An animator added for a clip of the library shows that clip's first frame, a clip without a
// name too; its play states are a registered enum.
using AnimatorAddedForAClipTest = SpriteAnimatorTest;

TEST_F(AnimatorAddedForAClipTest, TheClipsFirstFrameShowsEvenWithoutAName)
{
    Ref<sk2dSpriteAnimationClip> unnamed = NewClip(3, Wrap::Loop, 10.0f, "");
    (*unnamed->frames)[0]->spriteId = 4;
    m_Library->clips = objrt::Array<Ref<sk2dSpriteAnimationClip>>::New(1);
    (*m_Library->clips)[0] = unnamed;
    // A second object is needed because the fixture's own already carries an animator. Its sprite
    // starts at 0, so the 4 expected below can only come from the clip's first frame.
    Ref<VE::GameObject> other = Make("Other");
    sk2dSprite::AddComponent(other, m_Sheet, 0);
    Ref<sk2dSpriteAnimator> added = sk2dSpriteAnimator::AddComponent(other, m_Library, 0);
    // Must be an ASSERT, since a null result would be dereferenced by the checks that follow.
    ASSERT_TRUE(added);
    EXPECT_EQ(other->GetComponent<sk2dSprite>()->get_spriteId(), 4);
    EXPECT_TRUE(added->get_Library() == m_Library);

    std::vector<std::pair<std::string, int64_t>> values;
    for (const objrt::EnumValue& v : objrt::ClassOf<sk2dSpriteAnimator::State>()->enumValues)
        values.emplace_back(v.name, v.value);
    EXPECT_EQ(values, (std::vector<std::pair<std::string, int64_t>>{{"Init", 0}, {"Playing", 1}, {"Paused", 2}}));
}

// At 10 fps a step of 0.25 s is 2.5 frames, a value floats hold exactly, so the positions 2.5, 5,
// 7.5, 10 and 12.5 give frames 2, 5, 7, 0 and 2 without rounding doubt.
TEST_F(SpriteAnimatorTest, ALoopReportsEveryEventFramePassedAndNoneTwice)
{
    Ref<sk2dSpriteAnimationClip> clip = NewClip(10, Wrap::Loop);
    m_Animator->Play(clip);
    EXPECT_EQ(TakeEvents(), (std::vector<int32_t>{0})); // the start frame's own event
    m_Animator->UpdateAnimation(0.25f);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(TakeEvents(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Run(2, 0.25f), (std::vector<int32_t>{5, 7}));
    TakeEvents();
    EXPECT_EQ(Run(1, 0.25f), (std::vector<int32_t>{0}));
    // Going from 7.5 to 10 crosses the end, so the report has to cover the tail 8, 9 and then the
    // new start 0, in that order.
    EXPECT_EQ(TakeEvents(), (std::vector<int32_t>{8, 9, 0}));
    EXPECT_EQ(Run(1, 0.25f), (std::vector<int32_t>{2}));
    TakeEvents();
    // Exactly one cycle: the same frame, nothing reported.
    EXPECT_EQ(Run(1, 1.0f), (std::vector<int32_t>{2}));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(m_Animator->get_Playing());
    EXPECT_EQ(m_Completions, 0);
}

TEST_F(SpriteAnimatorTest, EachWrapModeWalksItsFrames)
{
    // A section loop: 0, 1, 2 once, then 3 … 7 over and over.
    Ref<sk2dSpriteAnimationClip> section = NewClip(8, Wrap::LoopSection);
    section->loopStart = 3;
    m_Animator->Play(section);
    // The start frame 0 was shown by Play, so the list begins with 1; after 7 the section returns
    // to 3 and not to 0.
    EXPECT_EQ(Run(12, 0.1f), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 3, 4, 5, 6, 7}));

    // Ping-pong over four frames as t goes 1 … 8.
    m_Animator->Play(NewClip(4, Wrap::PingPong));
    EXPECT_EQ(Run(8, 0.1f), (std::vector<int32_t>{1, 2, 3, 2, 1, 0, 1, 2}));
    // The eight steps left the position at 8, which is 8 - 6 = 2 in the second cycle and still
    // walking forward, so the next two steps turn at frame 3.
    TakeEvents();
    m_Animator->UpdateAnimation(0.1f); // 2 → 3
    m_Animator->UpdateAnimation(0.1f); // 3 → 2: walking back reports frame 2
    EXPECT_EQ(TakeEvents(), (std::vector<int32_t>{3, 2}));
    // One frame makes the cycle length 2 * (1 - 1) = 0, which must not be used as a divisor; the
    // clip simply stays on frame 0.
    m_Animator->Play(NewClip(1, Wrap::PingPong, 10, "one"));
    EXPECT_EQ(Run(3, 0.1f), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(m_Animator->get_CurrentFrame(), 0);

    // Once: the last frame, the rest of the events, one completion, then nothing.
    m_Animator->Play(NewClip(5, Wrap::Once));
    TakeEvents();
    // Each step is 1.5 frames, giving positions 1.5, 3 and 4.5. The last is still below the length
    // of 5, so the clip is on its final frame but not yet finished.
    EXPECT_EQ(Run(3, 0.15f), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_TRUE(m_Animator->get_Playing());
    // Position 6 passes the end: playing stops and completion is reported. Frame 4 was already
    // reported at 4.5, so it must not appear a second time.
    m_Animator->UpdateAnimation(0.15f);
    EXPECT_FALSE(m_Animator->get_Playing());
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(TakeEvents(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(m_Completions, 1);
    // Updates after the end must change nothing; the completion count is checked again because a
    // handler that ran twice could start follow-up work twice.
    EXPECT_EQ(Run(3, 0.15f), (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(m_Completions, 1);
}

TEST_F(SpriteAnimatorTest, PlayingTheRunningClipOnlyChangesItsRate)
{
    Ref<sk2dSpriteAnimationClip> clip = NewClip(10, Wrap::Loop);
    m_Animator->Play(clip);
    Run(3, 0.1f);
    // The start time of 0 is ignored because this clip is already running: frame 3 stays and only
    // the rate changes. The next 0.1 s at 20 fps then moves two frames, to 5.
    m_Animator->Play(clip, 0.0f, 20.0f);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(m_Animator->get_ClipFps(), 20.0f);
    EXPECT_EQ(Run(1, 0.1f), (std::vector<int32_t>{5}));
    // Unlike Play, this restarts even the running clip, and with no override the rate returns to
    // the clip's 10.
    m_Animator->PlayFromFrame(clip, 0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(m_Animator->get_ClipFps(), 10.0f);
    m_Animator->PlayFromFrame(clip, 7);
    EXPECT_EQ(m_Animator->get_CurrentFrame(), 7);

    Ref<sk2dSpriteAnimationClip> twelve = NewClip(10, Wrap::Loop, 12.0f, "twelve");
    m_Animator->Play(twelve, 0.0f, 30.0f);
    // Falls back to the clip's own 12, not to the 30 given when it was started.
    m_Animator->set_ClipFps(0.0f);
    EXPECT_EQ(m_Animator->get_ClipFps(), 12.0f);
    m_Animator->set_ClipFps(6.0f);
    EXPECT_EQ(m_Animator->get_ClipFps(), 6.0f);
}

TEST_F(SpriteAnimatorTest, PausesStopOneAnimatorOrAllAndResumeWhereTheyWere)
{
    Ref<sk2dSpriteAnimationClip> clip = NewClip(10, Wrap::Loop);
    m_Animator->Play(clip);
    m_Animator->Pause();
    EXPECT_EQ(Run(2, 0.1f), (std::vector<int32_t>{0, 0}));
    m_Animator->Resume();
    // Only one frame on from 0: the 0.2 s that passed during the pause are dropped, not caught up.
    EXPECT_EQ(Run(1, 0.1f), (std::vector<int32_t>{1}));
    sk2dSpriteAnimator::set_g_Paused(true);
    EXPECT_TRUE(sk2dSpriteAnimator::get_g_Paused());
    EXPECT_EQ(Run(2, 0.1f), (std::vector<int32_t>{1, 1}));
    // The flag belongs to the class and not to the fixture, so leaving it set would freeze the
    // animators of later tests too.
    sk2dSpriteAnimator::set_g_Paused(false);
    EXPECT_EQ(Run(1, 0.1f), (std::vector<int32_t>{2}));
    m_Animator->Stop();
    EXPECT_EQ(Run(1, 0.1f), (std::vector<int32_t>{2}));
    // Works on an animator that is already stopped; Stop above left frame 2 on the sprite.
    m_Animator->StopAndResetFrame();
    EXPECT_EQ(Shown(), 0);
}

TEST_F(SpriteAnimatorTest, RandomSingleAndSetFrame)
{
    Ref<sk2dSpriteAnimationClip> random = NewClip(6, Wrap::RandomFrame);
    // The chosen frame differs from run to run, so the test repeats the play and checks only the
    // range and the state left behind. A random frame ends at once without reporting completion.
    for (int i = 0; i < 20; ++i)
    {
        m_Animator->Play(random);
        EXPECT_FALSE(m_Animator->get_Playing());
        EXPECT_EQ(m_Animator->previousFrame, -1);
        EXPECT_GE(Shown(), 0);
        EXPECT_LT(Shown(), 6);
    }
    EXPECT_EQ(m_Completions, 0);

    m_Animator->Play(NewClip(10, Wrap::Loop));
    TakeEvents();
    // Frame numbers wrap by the clip's length: 13 % 10 = 3. The event carries the wrapped number,
    // and frames 1 and 2 are not reported because this is a jump.
    m_Animator->SetFrame(13);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(TakeEvents(), (std::vector<int32_t>{3}));
    m_Animator->SetFrame(4, false);
    EXPECT_TRUE(TakeEvents().empty());

    // Capturing starts before the copy is made, because the copy constructor is what logs the
    // fix-up.
    vanta::test::LogCapture log;
    Ref<sk2dSpriteAnimationClip> single = NewClip(3, Wrap::Single, 10, "still");
    Ref<sk2dSpriteAnimationClip> copy = objrt::New<sk2dSpriteAnimationClip>(single);
    EXPECT_EQ(copy->frames->Length(), 1);
    EXPECT_EQ((*copy->frames)[0]->spriteId, (*single->frames)[0]->spriteId); // the first frame, copied
    // The frame is a new object, so editing the copy's frame leaves the source clip as it was.
    EXPECT_NE((*copy->frames)[0].Get(), (*single->frames)[0].Get());
    EXPECT_EQ(CountContaining(log, "Clip: 'still' Fixed up frames for WrapMode.Single"), 1);
    m_Animator->Play(copy);
    EXPECT_FALSE(m_Animator->get_Playing());
    // SetFrame(4, false) left sprite 4 showing, so 0 proves that playing a single-frame clip does
    // set the sprite although the animator is not left playing.
    EXPECT_EQ(Shown(), 0);
    // Called for its log line only. The count of 1 also shows that Play did not go through the
    // same path.
    m_Animator->get_CurrentFrame();
    EXPECT_EQ(CountContaining(log, "Unhandled clip wrap mode"), 1);
}

TEST_F(SpriteAnimatorTest, ClipsTheDataGetsWrongNeverStopTheAnimator)
{
    vanta::test::LogCapture log;
    // No frames: played as no clip.
    Ref<sk2dSpriteAnimationClip> empty = NewClip(0, Wrap::Loop);
    m_Animator->Play(empty);
    m_Animator->Play(Ref<sk2dSpriteAnimationClip>(nullptr));
    EXPECT_EQ(CountContaining(log, "Calling clip.Play() with a null clip"), 2);
    // Completion is reported for a clip that cannot be played as well, so code waiting for the end
    // is not left hanging.
    EXPECT_EQ(m_Completions, 2);
    EXPECT_FALSE(m_Animator->get_Playing());
    // No rate: the clip stays on its frame.
    m_Animator->Play(NewClip(4, Wrap::Loop, 0.0f));
    EXPECT_EQ(Run(3, 0.5f), (std::vector<int32_t>{0, 0, 0}));
    // A start frame is reached through the rate, so at rate 0 the request for frame 2 ends on
    // frame 0.
    m_Animator->PlayFromFrame(NewClip(4, Wrap::Loop, 0.0f), 2);
    EXPECT_EQ(Shown(), 0);
    // A section start past the frames counts as the last frame.
    Ref<sk2dSpriteAnimationClip> section = NewClip(4, Wrap::LoopSection);
    // 40 is cut to the last index, 3, which leaves a section of one frame repeating after the
    // first pass.
    section->loopStart = 40;
    m_Animator->Play(section);
    EXPECT_EQ(Run(6, 0.1f), (std::vector<int32_t>{1, 2, 3, 3, 3, 3}));
    // A clip that plays once, started past its end, is finished on its last frame.
    m_Completions = 0;
    // 0.5 s at 10 fps is position 5 in a clip of 5 frames. Starting there is not the same as
    // running to the end, so no completion is reported.
    m_Animator->PlayFrom(NewClip(5, Wrap::Once), 0.5f);
    EXPECT_FALSE(m_Animator->get_Playing());
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(m_Completions, 0);
    // Unknown names.
    m_Animator->Play(S("nope"));
    m_Animator->PlayFrom(S("nope"), 1.0f);
    // The two calls log different wording, so each count of 1 matches its own call only.
    EXPECT_EQ(CountContaining(log, "Unable to find clip 'nope' in library"), 1);
    EXPECT_EQ(CountContaining(log, "Unable to find clip named 'nope' in library"), 1);
    m_Animator->set_Library(nullptr);
    m_Animator->Play(S("nope"));
    EXPECT_EQ(CountContaining(log, "Library not set"), 1);
    // Hours of play: the position stays a frame of the clip.
    m_Animator->Play(NewClip(7, Wrap::Loop));
    // At 10 fps this is about 3e21 frames, far above the int32_t limit of 2147483647, so the
    // position has to be reduced before it becomes an integer.
    m_Animator->UpdateAnimation(3.0e20f);
    EXPECT_LT(m_Animator->get_CurrentFrame(), 7);
}

TEST_F(SpriteAnimatorTest, TheLibraryFindsClipsAndAnAutomaticAnimatorPlaysInTheLateUpdate)
{
    Ref<sk2dSpriteAnimationClip> idle = NewClip(2, Wrap::Loop, 10, "idle");
    Ref<sk2dSpriteAnimationClip> walk = NewClip(4, Wrap::Loop, 8, "walk");
    Ref<sk2dSpriteAnimationClip> blank = objrt::New<sk2dSpriteAnimationClip>();
    // The cleared clip sits at index 0 so that lookups have to step over it and get_FirstValidClip
    // must return index 1.
    blank->Clear();
    m_Library->clips = objrt::Array<Ref<sk2dSpriteAnimationClip>>::New(3);
    (*m_Library->clips)[0] = blank;
    (*m_Library->clips)[1] = idle;
    (*m_Library->clips)[2] = walk;
    EXPECT_EQ(m_Library->GetClipByName(S("walk")).Get(), walk.Get());
    EXPECT_EQ(m_Library->GetClipIdByName(S("idle")), 1);
    EXPECT_EQ(m_Library->GetClipIdByName(walk), 2);
    EXPECT_EQ(m_Library->GetClipIdByName(S("run")), -1);
    EXPECT_FALSE(m_Library->GetClipById(0)); // empty
    EXPECT_FALSE(m_Library->GetClipById(3));
    EXPECT_EQ(m_Library->get_FirstValidClip().Get(), idle.Get());

    // A new animator that plays its default clip by itself, advanced by the
    // player's frames at 60 Hz: 8 fps shows frame 1 after 8 frames of 1/60 s.
    Ref<VE::GameObject> go = Make("Auto");
    // Inactive while it is set up, so that the animator does not start before its default clip and
    // playAutomatically are in place.
    go->SetActive(false);
    // Starts on sprite 9, so the 0 seen after AddComponent must come from the clip.
    sk2dSprite::AddComponent(go, m_Sheet, 9);
    Ref<sk2dSpriteAnimator> a = sk2dSpriteAnimator::AddComponent(go, m_Library, 2);
    EXPECT_EQ(go->GetComponent<sk2dSprite>()->get_spriteId(), 0); // walk's first frame
    a->set_DefaultClipId(2);
    a->playAutomatically = true;
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(a->IsPlaying(S("walk")));
    // With the frame before, at most 10 updates: 10 * 8 / 60 is about 1.33, past frame 1 but well
    // short of frame 2, so one update more or less at the start does not matter.
    Frames(9);
    EXPECT_EQ(go->GetComponent<sk2dSprite>()->get_spriteId(), 1);

    // Without a sprite an animator turns itself off.
    vanta::test::LogCapture log;
    // The object is active, so the missing sprite is noticed during AddComponent and the log
    // capture has to exist before it.
    Ref<sk2dSpriteAnimator> lonely = Make("Lonely")->AddComponent<sk2dSpriteAnimator>();
    EXPECT_FALSE(lonely->get_enabled());
    EXPECT_GE(CountContaining(log, "Sprite not found attached to sk2dSpriteAnimator."), 1);
}
} // namespace sprites_test
