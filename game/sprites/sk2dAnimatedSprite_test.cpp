// The animated sprite over its animator: the animator it adds (or the one it
// finds), handlers it takes over when enabled, forwarded playback, the name
// IsPlaying ignores, and completions reported by clip id.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dAnimatedSprite.h"

namespace sprites_test
{
using game::sk2dAnimatedSprite;
using game::sk2dSpriteAnimation;
using game::sk2dSpriteAnimationClip;
using game::sk2dSpriteAnimationFrame;
using game::sk2dSpriteAnimator;

// Every test starts from a three-sprite sheet and a library whose clip ids are array indexes: 0 is
// "idle" with two frames, 1 is "spin" with three.
class AnimatedSpriteTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_Sheet = Collection({"a", "b", "c"});
        m_Library = Make("Library")->AddComponent<sk2dSpriteAnimation>();
        m_Library->clips = objrt::Array<Ref<sk2dSpriteAnimationClip>>::New(2);
        (*m_Library->clips)[0] = NewClip("idle", 2);
        (*m_Library->clips)[1] = NewClip("spin", 3);
    }
    // Builds a clip without adding it to the library, so a test can also play one that has no clip
    // id. At 10 frames a second, "spin" lasts 0.3 seconds.
    Ref<sk2dSpriteAnimationClip> NewClip(const char* name, int32_t frames)
    {
        Ref<sk2dSpriteAnimationClip> clip = objrt::New<sk2dSpriteAnimationClip>();
        clip->name = S(name);
        clip->fps = 10;
        clip->wrapMode = sk2dSpriteAnimationClip::WrapMode::Once;
        clip->frames = sk2dSpriteAnimationClip::Frames::New(frames);
        for (int32_t i = 0; i < frames; ++i)
        {
            Ref<sk2dSpriteAnimationFrame> f = objrt::New<sk2dSpriteAnimationFrame>();
            f->spriteCollection = m_Sheet;
            // Ids are shifted by one, so three frames show sprites 1, 2 and 0. Frame 0 then
            // differs from sprite 0, and reading id 1 shows that the clip's first frame was
            // applied.
            f->spriteId = (i + 1) % 3;
            (*clip->frames)[i] = f;
        }
        return clip;
    }
    Ref<game::sk2dSpriteCollectionData> m_Sheet = nullptr;
    Ref<sk2dSpriteAnimation> m_Library = nullptr;
};

TEST_F(AnimatedSpriteTest, FirstUseAddsOneAnimatorWithTheSpritesSettingsAndKeepsAnExistingOnesOwn)
{
    Ref<VE::GameObject> go = Make("Spinner");
    // The object stays inactive until the sprite's fields are set, and the animator is then
    // expected to carry those values.
    go->SetActive(false);
    Ref<sk2dAnimatedSprite> s = sk2dAnimatedSprite::AddComponent(go, m_Library, 1);
    EXPECT_EQ(s->get_spriteId(), 1); // frame 0 of "spin"
    s->clipId = 1;
    s->playAutomatically = true;
    go->SetActive(true);
    ASSERT_EQ(go->GetComponents<sk2dSpriteAnimator>()->Length(), 1);
    Ref<sk2dSpriteAnimator> a = s->get_Animator();
    EXPECT_EQ(a->library.Get(), m_Library.Get());
    EXPECT_EQ(a->defaultClipId, 1);
    EXPECT_TRUE(static_cast<bool>(a->playAutomatically));
    // Asking for the animator must not add a second one.
    EXPECT_EQ(go->GetComponents<sk2dSpriteAnimator>()->Length(), 1);

    Ref<VE::GameObject> other = Make("Owned");
    Ref<sk2dSpriteAnimator> own = other->AddComponent<sk2dSpriteAnimator>();
    own->defaultClipId = 0;
    other->SetActive(false);
    Ref<sk2dAnimatedSprite> t = other->AddComponent<sk2dAnimatedSprite>();
    t->anim = m_Library;
    t->clipId = 1;
    t->playAutomatically = true;
    other->SetActive(true);
    // The sprite adopts the animator already there, whose empty library, clip 0 and disabled
    // autoplay must survive the sprite's different settings.
    EXPECT_EQ(t->get_Animator().Get(), own.Get());
    EXPECT_FALSE(own->library);
    EXPECT_EQ(own->defaultClipId, 0);
    EXPECT_FALSE(static_cast<bool>(own->playAutomatically));
}

TEST_F(AnimatedSpriteTest, EnablingTakesOverTheHandlersAndCompletionsReportTheClipId)
{
    Ref<VE::GameObject> go = Make("Spinner");
    Ref<sk2dAnimatedSprite> s = sk2dAnimatedSprite::AddComponent(go, m_Library, 0);
    // The animator was added while the sprite was enabled, before the library was stored.
    EXPECT_FALSE(s->get_Library());
    s->set_Library(m_Library);
    // Counts calls to the handler that re-enabling has to displace, so it must still be zero at
    // the end.
    int foreign = 0;
    std::vector<int32_t> ids;
    s->animationCompleteDelegate = objrt::NewDelegate<sk2dAnimatedSprite::AnimationCompleteDelegate>(
        [&ids](Ref<sk2dAnimatedSprite>, int32_t id) { ids.push_back(id); });
    s->get_Animator()->AnimationCompleted = objrt::NewDelegate<game::sk2dAnimationCompleted>(
        [&foreign](Ref<sk2dSpriteAnimator>, Ref<sk2dSpriteAnimationClip>) { ++foreign; });
    // Disabling clears even a handler the sprite did not install, and enabling then puts the
    // sprite's own in place.
    s->set_enabled(false);
    EXPECT_FALSE(s->get_Animator()->AnimationCompleted);
    s->set_enabled(true);

    s->set_DefaultClipId(1);
    s->Play();
    EXPECT_TRUE(s->IsPlaying(S("no clip has this name")));
    // One second outlasts the 0.3 seconds of "spin", so this single step finishes the Once clip
    // and reports id 1.
    s->UpdateAnimation(1.0f);
    EXPECT_FALSE(s->get_Playing());
    // A clip from outside the library completes as −1.
    s->Play(NewClip("stranger", 1), 0.0f);
    s->UpdateAnimation(1.0f);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(foreign, 0);

    // No default clip: Play does nothing and says nothing.
    vanta::test::LogCapture log;
    // The library holds ids 0 and 1, so 7 selects no clip.
    s->set_DefaultClipId(7);
    s->Play();
    EXPECT_FALSE(s->get_Playing());
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace sprites_test
