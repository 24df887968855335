// The sprite frame player over a real frame animation: a four-frame atlas played at
// 30 frames a second, driven by the virtual clock.
#include "api/services/Time.h"
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"
#include "game/base/Task.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"
#include "tests/dungeons/DungeonsTestSupport.h"

#include <algorithm>

namespace
{
using namespace dungeons_test;

class SpriteAnimationTest : public DungeonsFixture
{
protected:
    struct Player
    {
        Ref<VE::GameObject> root;
        Ref<VE::GameObject> fx;
        Ref<game::UISpriteAnimation> animation;
        Ref<game::MorvaSpriteAnimationHandler> handler;
    };
    // The handler on a root object, the animation on a child, as the prefabs have them;
    // settings are given before the root wakes.
    Player Make(int frames, float from, float to, bool atStart, float delay = 0.0f)
    {
        Player p;
        p.root = DungeonsFixture::Make("Player");
        p.root->SetActive(false);
        p.fx = DungeonsFixture::Make("Fx", p.root);
        Ref<game::UIAtlas> atlas = DungeonsFixture::Make("Atlas")->AddComponent<game::UIAtlas>();
        for (int i = 1; i <= frames; ++i)
        {
            Ref<game::UIAtlas::Sprite> s = objrt::New<game::UIAtlas::Sprite>();
            s->name = S("fx_" + std::to_string(i));
            s->outer = s->inner = VE::Rect(0, 0, 8, 8);
            atlas->sprites->Add(s);
        }
        Ref<game::UISprite> sprite = p.fx->AddComponent<game::UISprite>();
        sprite->set_atlas(atlas);
        p.animation = p.fx->AddComponent<game::UISpriteAnimation>();
        p.animation->set_loop(false);
        p.animation->set_namePrefix(S("fx_"));
        p.handler = p.root->AddComponent<game::MorvaSpriteAnimationHandler>();
        p.handler->m_spriteAnimationFx = p.animation;
        p.handler->m_timeIntervalFrom = from;
        p.handler->m_timeIntervalTo = to;
        p.handler->m_playAnimationAtStart = atStart;
        p.handler->m_delay = delay;
        p.root->SetActive(true);
        return p;
    }
    // Frame by frame for the given seconds: the times at which the animation's object
    // was shown again after being hidden (replays) and the lengths of the hidden spells.
    struct Watch
    {
        std::vector<float> shown;
        std::vector<float> pauses;
    };
    Watch Run(const Player& p, float seconds)
    {
        Watch w;
        bool was = p.fx->get_activeSelf();
        float hiddenAt = VE::Time::get_time();
        const float end = VE::Time::get_time() + seconds;
        while (VE::Time::get_time() < end)
        {
            Step();
            const bool on = p.fx->get_activeSelf();
            const float now = VE::Time::get_time();
            if (on && !was)
            {
                w.shown.push_back(now);
                w.pauses.push_back(now - hiddenAt);
            }
            if (!on && was)
                hiddenAt = now;
            was = on;
        }
        return w;
    }
};

TEST_F(SpriteAnimationTest, ReplaysAfterRandomPausesWithinTheBoundsAndRightAwayWhenBothAreZero)
{
    Player p = Make(4, 2.0f, 5.0f, true);
    Watch w = Run(p, 40.0f);
    ASSERT_GE(w.pauses.size(), 6u) << "a replay every 2 to 5 s over 40 s";
    for (float pause : w.pauses)
    {
        EXPECT_GE(pause, 2.0f - 0.05f);
        EXPECT_LE(pause, 5.0f + 0.15f);
    }
    auto [low, high] = std::minmax_element(w.pauses.begin(), w.pauses.end());
    EXPECT_GT(*high - *low, 0.3f) << "the pauses vary";

    // Both bounds 0 and nothing hidden: frames restart right after the last one.
    Player q = Make(4, 0.0f, 0.0f, false);
    int restarts = 0;
    q.handler->PlayAnimation(false);
    std::string last;
    for (int i = 0; i < 60; ++i)
    {
        Step();
        const std::string name = objrt::ToUtf8(q.fx->GetComponent<game::UISprite>()->get_spriteName());
        restarts += name == "fx_1" && last != "fx_1";
        last = name;
    }
    EXPECT_GE(restarts, 7) << "a 4-frame play at 30 fps is about 0.15 s: some eight plays a second";
    EXPECT_TRUE(q.fx->get_activeSelf());
}

TEST_F(SpriteAnimationTest, StoppingTheIntervalLetsTheCurrentPlayAndPauseRunThenEnds)
{
    Player p = Make(4, 1.0f, 1.0f, true);
    Step();
    ASSERT_TRUE(p.animation->get_isPlaying());
    p.handler->StopAnimationInterval();
    // The current play finishes (the object hides) and no replay follows.
    Watch w = Run(p, 5.0f);
    EXPECT_FALSE(p.fx->get_activeSelf()) << "hidden after its last play";
    EXPECT_TRUE(w.shown.empty()) << "no replay after the stop";
    EXPECT_EQ(objrt::ToUtf8(p.fx->GetComponent<game::UISprite>()->get_spriteName()), "fx_4") << "the play ran to its end";
}

// A handler plays only the animation it is linked to: one beside it on its own object is
// left alone when the link is empty.
using UnlinkedSpriteAnimationTest = SpriteAnimationTest;

TEST_F(UnlinkedSpriteAnimationTest, AHandlerWithoutItsLinkPlaysNothing)
{
    Player p = Make(4, 0.0f, 0.0f, false);
    Ref<VE::GameObject> own = DungeonsFixture::Make("Own");
    own->SetActive(false);
    Ref<game::UISprite> sprite = own->AddComponent<game::UISprite>();
    sprite->set_atlas(p.fx->GetComponent<game::UISprite>()->get_atlas());
    Ref<game::UISpriteAnimation> beside = own->AddComponent<game::UISpriteAnimation>();
    beside->set_loop(false);
    beside->set_namePrefix(S("fx_"));
    beside->set_enabled(false);
    Ref<game::MorvaSpriteAnimationHandler> handler = own->AddComponent<game::MorvaSpriteAnimationHandler>();
    handler->m_playAnimationAtStart = false;
    own->SetActive(true);
    Ref<UlviBase::Task> once = VantaExtensions::CoroutineExtensions::StartTask(handler, handler->PlayAnimationOnce());
    Step(3);
    EXPECT_FALSE(once->get_Running());
    EXPECT_FALSE(beside->get_enabled());
    EXPECT_FALSE(handler->m_spriteAnimationFx);
}

TEST_F(SpriteAnimationTest, NotPlayingAtStartHidesUntilThePlayOnceRunsAfterItsDelay)
{
    Player p = Make(4, 0.0f, 0.0f, false, 0.5f);
    EXPECT_FALSE(p.fx->get_activeSelf());
    EXPECT_FALSE(p.animation->get_enabled());
    Ref<UlviBase::Task> once = VantaExtensions::CoroutineExtensions::StartTask(p.handler, p.handler->PlayAnimationOnce());
    Watch w = Run(p, 0.4f);
    EXPECT_TRUE(w.shown.empty()) << "the delay first";
    w = Run(p, 0.3f);
    ASSERT_EQ(w.shown.size(), 1u);
    EXPECT_TRUE(p.animation->get_enabled());
    Run(p, 0.3f);
    EXPECT_FALSE(once->get_Running()) << "the play-once ends with the last frame";
    EXPECT_TRUE(p.fx->get_activeSelf()) << "the play-once leaves the sprite shown";

    // Prefix and rate switched at run time; a prefix of one frame still ends.
    p.handler->set_FramesPerSecond(18);
    EXPECT_EQ(p.animation->get_framesPerSecond(), 18);
    p.handler->SetAnimationPrefix(S("fx_3"));
    p.handler->set_Delay(0.0f);
    once = VantaExtensions::CoroutineExtensions::StartTask(p.handler, p.handler->PlayAnimationOnce());
    Step(3);
    EXPECT_FALSE(once->get_Running()) << "a single frame never advances: nothing to wait for";
    EXPECT_EQ(objrt::ToUtf8(p.fx->GetComponent<game::UISprite>()->get_spriteName()), "fx_3");
}

TEST_F(SpriteAnimationTest, TheSpriteNameFormStartsEachReplayOnTheDefaultSpriteAndHidesNothing)
{
    Player p = Make(4, 0.5f, 0.5f, false);
    p.handler->PlayAnimation(S("fx_2"));
    Step();
    EXPECT_TRUE(p.fx->get_activeSelf());
    EXPECT_TRUE(p.animation->get_enabled());
    Run(p, 0.3f);
    EXPECT_TRUE(p.fx->get_activeSelf()) << "shown between replays";
    EXPECT_TRUE(p.animation->get_enabled()) << "left enabled between replays";
}
}
