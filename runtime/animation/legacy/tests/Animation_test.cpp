// The Animation component on real transforms: playing, fading and queueing, layered
// blending, bound curves, the manager's two lists and culling, events, the network
// state and the stored form.
#include "runtime/animation/legacy/AnimationNetwork.h"
#include "runtime/animation/legacy/tests/LegacyAnimationTestSupport.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using legacy_animation_test::FloatKeys;
using legacy_animation_test::LegacyFixture;
using legacy_animation_test::RotationKeys;
using legacy_animation_test::VectorKeys;
using vanta::test::LogCapture;

// The clips are chosen so that a position read from the transform tells which states took part and
// with what share. Sample poses the states at the times they have, UpdateAnimation moves them to
// an explicit time, and player frames go through the manager and the virtual clock. A test uses
// the narrowest of the three that reaches the behaviour it checks.
class AnimationTest : public ::testing::Test
{
protected:
    LegacyFixture fixture;

    // A clip holding the local position at x for its whole second.
    AnimationClip* HoldClip(const char* name, float x, int wrapMode = kWrapLoop)
    {
        // Both ends of the slide have the same x, so the time within the clip has no effect on the
        // pose and only the weights show.
        return fixture.SlideClip(name, x, x, 1.0f, wrapMode);
    }
    // Player frames (1/60 s each on the virtual clock) until the game time reaches t.
    void RunUntil(double t)
    {
        // The limit of 1000 frames, about 16 seconds of game time, ends the loop even if the clock
        // stands still. The time reached can lie up to a frame past t, so callers leave a margin
        // around the moments they check.
        for (int i = 0; i < 1000 && fixture.Time().GetCurTime() < t; ++i)
            fixture.Player().Frame();
    }
    static AnimationState& StateOf(Animation& animation, const char* name)
    {
        AnimationState* state = animation.GetState(name);
        EXPECT_NE(state, nullptr) << name;
        return *state;
    }
    // Plays the states with the weights (enabled, no fade) and samples.
    static void SampleWith(Animation& animation, std::initializer_list<std::pair<const char*, float>> weights)
    {
        // States that are not named keep the enabled flag and weight of earlier calls, so repeated
        // calls add states to the blend. Some tests depend on this.
        for (const auto& [name, weight] : weights)
        {
            AnimationState& state = StateOf(animation, name);
            state.SetEnabled(true);
            state.SetWeightImmediate(weight, false);
        }
        animation.Sample();
    }
};

// ---- control ----

TEST_F(AnimationTest, PlayKeepsAPlayingStatesTimeAndRestartsAStoppedOne)
{
    Animation* animation = fixture.MakeAnimation({fixture.SlideClip("Walk", 0, 1, 1, kWrapLoop)});
    EXPECT_TRUE(animation->Play("Walk", kStopSameLayer));
    animation->UpdateAnimation(0.4);
    EXPECT_NEAR(StateOf(*animation, "Walk").GetTime(), 0.4, 1e-6);
    animation->Play("Walk", kStopSameLayer);
    EXPECT_NEAR(StateOf(*animation, "Walk").GetTime(), 0.4, 1e-6);
    // The stop makes the difference: the Play before it left the time at 0.4, while the one after
    // it begins at 0 with the full weight.
    animation->Stop();
    animation->Play("Walk", kStopSameLayer);
    EXPECT_DOUBLE_EQ(StateOf(*animation, "Walk").GetTime(), 0.0);
    EXPECT_EQ(StateOf(*animation, "Walk").GetWeight(), 1.0f);
}

TEST_F(AnimationTest, AFadeOfAThousandthSwitchesAndALongerOneFades)
{
    const struct
    {
        float length;
        // At exactly 0.001 s the call acts as a plain switch: A is disabled with weight 0 and B
        // has weight 1 at once. Just above it both states are enabled, and since no update has
        // run, they still have the weights from which the fade starts.
        bool fades;
    } cases[] = {{0.001f, false}, {0.0011f, true}};
    for (const auto& c : cases)
    {
        Animation* animation = fixture.MakeAnimation({HoldClip("A", 1), HoldClip("B", 2)});
        animation->Play("A", kStopSameLayer);
        animation->CrossFade("B", c.length, kStopSameLayer);
        AnimationState& a = StateOf(*animation, "A");
        AnimationState& b = StateOf(*animation, "B");
        EXPECT_EQ(b.HasFlag(AnimationState::kFading), c.fades) << c.length;
        EXPECT_EQ(a.IsEnabled(), c.fades) << c.length;
        EXPECT_EQ(b.GetWeight(), c.fades ? 0.0f : 1.0f) << c.length;
        EXPECT_EQ(a.GetWeight(), c.fades ? 1.0f : 0.0f) << c.length;
    }
}

TEST_F(AnimationTest, StopSameLayerLeavesOtherLayersAndStopAllStopsThem)
{
    for (int mode : {kStopSameLayer, kStopAll})
    {
        Animation* animation = fixture.MakeAnimation({HoldClip("Base", 1), HoldClip("Top", 2)});
        // The layer is set before either Play, so Base, left on its own layer, finds Top playing
        // on another one. Only kStopAll reaches across layers.
        StateOf(*animation, "Top").SetLayer(1);
        animation->Play("Top", kStopSameLayer);
        animation->Play("Base", mode);
        EXPECT_EQ(StateOf(*animation, "Top").IsEnabled(), mode == kStopSameLayer) << mode;
        EXPECT_TRUE(StateOf(*animation, "Base").IsEnabled()) << mode;
    }
}

TEST_F(AnimationTest, AQueuedCloneCountsAsItsSourcePlaysAfterItAndIsDeletedWhenDone)
{
    Animation* animation =
        fixture.MakeAnimation({fixture.SlideClip("Walk", 0, 1, 1, kWrapOnce), fixture.SlideClip("Run", 5, 6, 1, kWrapOnce)});
    animation->Play("Run", kStopSameLayer);
    // The clone is made at once as a third state beside Walk and Run, but it stays disabled until
    // the playing state has ended.
    AnimationState* clone = animation->QueueCrossFade("Walk", 0.0f, kStopSameLayer);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Walk - Queued Clone");
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(animation->GetStates().size(), 3u);

    RunUntil(0.5); // Run still plays
    EXPECT_FALSE(clone->IsEnabled());
    RunUntil(1.1); // Run ended: the clone started
    EXPECT_TRUE(clone->IsEnabled());
    // The clone answers to the name of its source, so Walk counts as playing although the Walk
    // state itself was never enabled.
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    EXPECT_FALSE(StateOf(*animation, "Walk").IsEnabled());
    // The clone starts on some frame after Run's end, not at exactly 1.0. Its start is worked out
    // from its own time, so that the waits below are relative to it.
    const double started = fixture.Time().GetCurTime() - clone->GetTime();
    RunUntil(started + 0.5);
    // Walk slides x from 0 to 1 in one second, so x equals the wrapped time of the state that
    // drives it.
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, clone->GetWrappedTime(), 1e-4f);
    EXPECT_GT(clone->GetWrappedTime(), 0.3f);
    RunUntil(started + 1.1); // the clone ended and was deleted
    EXPECT_EQ(animation->GetStates().size(), 2u);
    EXPECT_FALSE(animation->IsPlaying("Walk"));

    // Stop empties the queue and leaves no clone behind after the next update.
    animation->Play("Run", kStopSameLayer);
    animation->QueueCrossFade("Walk", 0.0f, kStopSameLayer);
    animation->Stop();
    // The queue is empty straight after Stop, but the count of states is checked only after a
    // frame, as the clone may remain until the next update.
    EXPECT_TRUE(animation->GetQueue().empty());
    animation->Play("Run", kStopSameLayer);
    fixture.Player().Frame();
    EXPECT_EQ(animation->GetStates().size(), 2u);
}

TEST_F(AnimationTest, PlayDefaultWithoutAClipIsSilentAndWithAnUnlistedOneLogs)
{
    LogCapture log;
    AnimationClip* listed = HoldClip("Listed", 1);
    Animation* animation = fixture.MakeAnimation({listed});
    EXPECT_FALSE(animation->PlayDefault(kStopAll));
    EXPECT_TRUE(log.Messages().empty());
    // A default clip that is set but not in the component's list counts as an error and is logged,
    // while no default clip at all is a normal case that returns false in silence.
    animation->SetClip(HoldClip("Unlisted", 2));
    EXPECT_FALSE(animation->PlayDefault(kStopAll));
    EXPECT_EQ(log.CountMessages("Default clip could not be found in attached animations list."), 1);
    animation->SetClip(listed);
    EXPECT_TRUE(animation->PlayDefault(kStopAll));
    EXPECT_TRUE(StateOf(*animation, "Listed").IsEnabled());
}

TEST_F(AnimationTest, ANonLegacyClipIsWarnedAboutAndGetsNoStateAndUnknownNamesAreReported)
{
    LogCapture log;
    AnimationClip* clip = HoldClip("Walk", 1);
    // The type is changed before the component is made, so the component meets the clip as
    // non-legacy from the start and builds no state for it.
    clip->SetAnimationType(AnimationClip::kGeneric);
    Animation* animation = fixture.MakeAnimation({clip});
    EXPECT_EQ(animation->GetStateCount(), 0);
    EXPECT_EQ(log.CountMessages("The AnimationClip 'Walk' used by the Animation component 'Animated' must be marked as Legacy."), 1);
    // Play returns true even though no state has that name. A caller can't detect the failure from
    // the result; only the log tells of it.
    EXPECT_TRUE(animation->Play("Walk", kStopSameLayer));
    EXPECT_EQ(log.CountMessages("The animation state Walk could not be played because it couldn't be found!\nPlease attach "
                                "an animation clip with the name 'Walk' or call this function only for existing animations."),
              1);
}

TEST_F(AnimationTest, DeactivationStopsTheStatesAndDropsTheBoundCurvesUntilTheNextSample)
{
    Animation* animation = fixture.MakeAnimation({HoldClip("A", 3)});
    animation->Play("A", kStopSameLayer);
    animation->Sample();
    // The clip's single position curve gives a single bound curve, and it exists from the first
    // sample on.
    EXPECT_EQ(animation->GetBoundCurves().size(), 1u);
    animation->GetGameObjectPtr()->Deactivate(0);
    EXPECT_TRUE(animation->GetBoundCurves().empty());
    EXPECT_FALSE(StateOf(*animation, "A").IsEnabled());
    // The value -1 means that the component is in neither of the manager's lists; 0 is the list
    // updated per frame and 1 the one updated in the fixed step.
    EXPECT_EQ(GetAnimationListOf(*animation), -1);
    animation->GetGameObjectPtr()->Activate();
    // The state was disabled by the deactivation, so it is played again before the sample that
    // binds its curve anew.
    animation->Play("A", kStopSameLayer);
    animation->Sample();
    EXPECT_EQ(animation->GetBoundCurves().size(), 1u);
}

// ---- blending ----

TEST_F(AnimationTest, WeightsSplitWithinALayerAndPassDownWhatATopLayerLeaves)
{
    const struct
    {
        int topLayer;
        float topWeight;
        float expected;
    } cases[] = {
        {0, 0.5f, 3.0f},  // one layer, 0.5 and 0.5 (normalised): halfway
        {1, 1.0f, 2.0f},  // a full top layer hides the lower one
        {1, 0.6f, 2.8f},  // 0.6 of the top, 0.4 passed down
        {1, 0.2f, 3.6f},  // 0.2 of the top, 0.8 passed down to a lower state of weight 1
    };
    for (const auto& c : cases)
    {
        Animation* animation = fixture.MakeAnimation({HoldClip("Top", 2), HoldClip("Low", 4)});
        StateOf(*animation, "Top").SetLayer(c.topLayer);
        // Low gets 0.5 when it shares the layer and 1 when it lies below, where it takes all that
        // Top leaves. For a top weight of 0.6, x is 0.6 * 2 + 0.4 * 4 = 2.8; for 0.2 it is 0.4 +
        // 3.2 = 3.6.
        SampleWith(*animation, {{"Top", c.topWeight}, {"Low", c.topLayer == 0 ? 0.5f : 1.0f}});
        EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, c.expected, 1e-5f) << c.topWeight;
    }
    // A lone state of weight 0.2 poses its curves fully.
    Animation* animation = fixture.MakeAnimation({HoldClip("Lone", 5)});
    // With nothing else to share with, the weight is normalised to 1, so x is 5 and not a mix of 5
    // with the object's own position.
    SampleWith(*animation, {{"Lone", 0.2f}});
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 5.0f, 1e-5f);
}

TEST_F(AnimationTest, ACurveOnlyALowerLayerAnimatesIsDrivenFullyByIt)
{
    AnimationClip* low = HoldClip("Low", 4);
    // Top has no scale curve. Its full weight hides Low's position but takes nothing from Low's
    // scale, so the weight passed down is reckoned per curve and not per state.
    LegacyFixture::AddFloat(*low, "", 4, "m_LocalScale.y", FloatKeys({{0, 3}, {1, 3}}));
    Animation* animation = fixture.MakeAnimation({HoldClip("Top", 2), low});
    StateOf(*animation, "Top").SetLayer(1);
    SampleWith(*animation, {{"Top", 1.0f}, {"Low", 1.0f}});
    Transform* transform = animation->GetGameObjectPtr()->GetTransformComponent();
    EXPECT_NEAR(transform->GetLocalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(transform->GetLocalScale().y, 3.0f, 1e-5f);
}

TEST_F(AnimationTest, OppositeQuaternionsBlendToTheSameRotation)
{
    const Quaternionf q(0.0f, 0.0f, std::sin(0.3f), std::cos(0.3f));
    // A quaternion and its negative stand for the same rotation, but their plain mean is 0.5 * q -
    // 0.5 * q, the zero quaternion. The blend has to bring both to the same sign before it adds
    // them.
    const Quaternionf minusQ(-q.x, -q.y, -q.z, -q.w);
    AnimationClip* a = fixture.MakeClip("A", kWrapLoop);
    LegacyFixture::AddRotation(*a, "", RotationKeys({{0, q}, {1, q}}));
    AnimationClip* b = fixture.MakeClip("B", kWrapLoop);
    LegacyFixture::AddRotation(*b, "", RotationKeys({{0, minusQ}, {1, minusQ}}));
    Animation* animation = fixture.MakeAnimation({a, b});
    SampleWith(*animation, {{"A", 0.5f}, {"B", 0.5f}});
    const Quaternionf r = animation->GetGameObjectPtr()->GetTransformComponent()->GetLocalRotation();
    // The result may come out as q or as its negative, and both are right, so the sign of the dot
    // product is dropped.
    const float dot = std::fabs(r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w);
    EXPECT_NEAR(dot, 1.0f, 1e-5f);
}

TEST_F(AnimationTest, ThirtyThreeActiveStatesBlendAsTheCachedPathWould)
{
    // 32 states through the cache, then a 33rd that sends every curve through the
    // general path: both must give the mean of the states' values.
    std::vector<AnimationClip*> clips;
    std::vector<std::string> names;
    // The numbers run from 100 to 132, all of three digits, so the order of the names as strings
    // equals their order as numbers.
    for (int i = 0; i < 33; ++i)
        names.push_back("S" + std::to_string(100 + i));
    // State i holds x at i. The first 32 values add up to 496, a mean of 15.5; with the 33rd the
    // sum is 528 and the mean 16.
    for (int i = 0; i < 33; ++i)
        clips.push_back(HoldClip(names[static_cast<size_t>(i)].c_str(), static_cast<float>(i)));
    Animation* animation = fixture.MakeAnimation(clips);
    // Each pass enables one more state and leaves the earlier ones at weight 1, so after the loop
    // all 32 are blended evenly.
    for (int i = 0; i < 32; ++i)
        SampleWith(*animation, {{names[static_cast<size_t>(i)].c_str(), 1.0f}});
    EXPECT_EQ(animation->GetActiveStateCount(), 32);
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 15.5f, 1e-4f);
    SampleWith(*animation, {{names[32].c_str(), 1.0f}});
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 16.0f, 1e-4f);
    // Back to 32: the cache again, with the same pose for the same states.
    StateOf(*animation, names[32].c_str()).SetWeightImmediate(0.0f, false);
    animation->Sample();
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 15.5f, 1e-4f);
}

TEST_F(AnimationTest, ASingleKeyCurveNeverChangesItsProperty)
{
    AnimationClip* clip = fixture.MakeClip("One", kWrapLoop);
    // The only key has x at 7. The position must stay at 0 even though the state is enabled with
    // full weight.
    LegacyFixture::AddPosition(*clip, "", VectorKeys({{0, Vector3f(7, 0, 0)}}));
    Animation* animation = fixture.MakeAnimation({clip});
    SampleWith(*animation, {{"One", 1.0f}});
    EXPECT_EQ(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 0.0f);
}

// ---- bound curves ----

TEST_F(AnimationTest, TheSameCurveOfTwoClipsSharesOneBoundCurveAtItsFirstIndex)
{
    AnimationClip* a = fixture.MakeClip("B1", kWrapLoop);
    LegacyFixture::AddRotation(*a, "", RotationKeys({{0, Quaternionf(0, 0, 0, 1)}, {1, Quaternionf(0, 0, 0, 1)}}));
    LegacyFixture::AddPosition(*a, "", VectorKeys({{0, Vector3f(1, 0, 0)}, {1, Vector3f(1, 0, 0)}}));
    AnimationClip* b = fixture.MakeClip("A1", kWrapLoop);
    LegacyFixture::AddPosition(*b, "", VectorKeys({{0, Vector3f(3, 0, 0)}, {1, Vector3f(3, 0, 0)}}));
    Animation* animation = fixture.MakeAnimation({a, b});
    SampleWith(*animation, {{"B1", 0.5f}, {"A1", 0.5f}});
    // The two clips have three curves, but the position curves name the same property and share
    // one entry. B1 is listed first and has its rotation before its position, so the shared entry
    // has index 1, whatever the order of the clip names.
    ASSERT_EQ(animation->GetBoundCurves().size(), 2u);
    EXPECT_EQ(animation->GetBoundCurves()[0].Kind(), kBoundLocalRotation);
    EXPECT_EQ(animation->GetBoundCurves()[1].Kind(), kBoundLocalPosition);
    // Both clips write through the shared entry, so their positions 1 and 3 blend evenly to 2.
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 2.0f, 1e-5f);
    EXPECT_EQ(animation->GetTransformChangeMask(), kTransformChangedPosition | kTransformChangedRotation);
}

TEST_F(AnimationTest, AComponentCurveOfAPositionBindsThroughTheLayoutAsAFloat)
{
    AnimationClip* clip = fixture.MakeClip("X", kWrapLoop);
    LegacyFixture::AddFloat(*clip, "", 4, "m_LocalPosition.x", FloatKeys({{0, 0}, {1, 2}}));
    Animation* animation = fixture.MakeAnimation({clip});
    Transform* transform = animation->GetGameObjectPtr()->GetTransformComponent();
    // Half way along a curve from 0 to 2 the value is 1, which the last check reads back. The call
    // that follows sets only the enabled flag and the weight, so this time is kept.
    StateOf(*animation, "X").SetTime(0.5f);
    SampleWith(*animation, {{"X", 1.0f}});
    ASSERT_EQ(animation->GetBoundCurves().size(), 1u);
    const LegacyBoundCurve& bound = animation->GetBoundCurves()[0];
    EXPECT_EQ(bound.Kind(), kBoundFloat);
    // The bound target is the address of the x member inside the transform itself. The change mask
    // and the list of affected transforms must therefore still record that a position changed, as
    // they do for a whole vector curve.
    EXPECT_EQ(bound.target, &transform->GetLocalPosition().x);
    EXPECT_EQ(animation->GetTransformChangeMask(), kTransformChangedPosition);
    EXPECT_EQ(animation->GetAffectedTransforms(), std::vector<Transform*>{transform});
    EXPECT_NEAR(transform->GetLocalPosition().x, 1.0f, 1e-5f);
}

TEST_F(AnimationTest, AFloatCurveNamingAWholeTransformChannelNeverDrivesIt)
{
    // Its identity equals the position curve's: only the curve of the channel's own type
    // (a vector curve) may be sampled for it, in this clip or another.
    AnimationClip* clip = fixture.MakeClip("Mixed", kWrapLoop);
    LegacyFixture::AddFloat(*clip, "", 4, "m_LocalPosition", FloatKeys({{0, 9}, {1, 9}}));
    AnimationClip* vectors = HoldClip("Vectors", 2);
    Animation* animation = fixture.MakeAnimation({clip, vectors});
    SampleWith(*animation, {{"Mixed", 1.0f}});
    // The entry has the kind of the whole channel although a float curve named it. The value 9 is
    // never written, so x stays at 0.
    EXPECT_EQ(animation->GetBoundCurves()[0].Kind(), kBoundLocalPosition);
    EXPECT_EQ(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 0.0f);
    // Mixed is still enabled at weight 1 here. It must add neither a value nor a share of the
    // weight, or x would not be exactly the 2 of Vectors.
    SampleWith(*animation, {{"Vectors", 1.0f}});
    EXPECT_NEAR(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 2.0f, 1e-5f);
}

TEST_F(AnimationTest, PathsNameTheOwnObjectOrTheFirstMatchingChildPath)
{
    GameObject* root = fixture.MakeObject("Root");
    GameObject* firstA = fixture.MakeObject("A", root);
    // Two children have the name A and only the second has a child B. The search for A/B must not
    // give up at the first A, whose child b differs in case.
    GameObject* secondA = fixture.MakeObject("A", root);
    GameObject* b = fixture.MakeObject("B", secondA);
    fixture.MakeObject("b", firstA); // names compare case-sensitively
    AnimationClip* clip = fixture.MakeClip("Paths", kWrapLoop);
    LegacyFixture::AddPosition(*clip, "", VectorKeys({{0, Vector3f(1, 0, 0)}, {1, Vector3f(1, 0, 0)}}));
    LegacyFixture::AddPosition(*clip, "A/B", VectorKeys({{0, Vector3f(2, 0, 0)}, {1, Vector3f(2, 0, 0)}}));
    // No object matches this path. The curve still keeps its place in the bound curves, with the
    // kind kBoundNone, so the index of a curve doesn't depend on which paths were found.
    LegacyFixture::AddPosition(*clip, "A/C", VectorKeys({{0, Vector3f(9, 0, 0)}, {1, Vector3f(9, 0, 0)}}));
    Animation* animation = fixture.MakeAnimation({clip}, root);
    SampleWith(*animation, {{"Paths", 1.0f}});
    EXPECT_EQ(LegacyFixture::PositionOf(root).x, 1.0f);
    EXPECT_EQ(LegacyFixture::PositionOf(b).x, 2.0f);
    EXPECT_EQ(animation->GetBoundCurves()[2].Kind(), kBoundNone);
    // The root is animated: it alone is notified (its descendants with it).
    EXPECT_EQ(animation->GetAffectedTransforms(), std::vector<Transform*>{root->GetTransformComponent()});
}

TEST_F(AnimationTest, MaterialAttributesFollowTheirGrammarAndRefuseOutOfRangeIndices)
{
    GameObject* gameObject = fixture.MakeObject("Quad");
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    // Three materials make 0 to 2 the valid indices for the cases below.
    renderer->SetMaterialCount(3);
    // An index in brackets followed by a dot picks the material, and without it material 0 is
    // used. The letters r to a give components 0 to 3; for a texture the scale comes first, so
    // scale.x is 0 and offset.y is 3. A suffix of more than one letter, an unknown letter or a
    // missing dot after the bracket refuses the binding.
    const struct
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        int component;
        int material;
        // Binding doesn't check the material index against the renderer. Indices -1 and 3 bind and
        // are refused only when a value is applied; a number too large for an int is held at
        // INT32_MAX and refused in the same way.
        bool applies;
    } cases[] = {
        {"_Color.r", true, kBoundMaterialVectorComponent, 0, 0, true},
        {"[2]._Color.a", true, kBoundMaterialVectorComponent, 3, 2, true},
        {"_Glossiness", true, kBoundMaterialFloat, 0, 0, true},
        {"_MainTex.offset.y", true, kBoundMaterialTextureScaleOffset, 3, 0, true},
        {"_MainTex.scale.x", true, kBoundMaterialTextureScaleOffset, 0, 0, true},
        {"_Color.red", false, 0, 0, 0, false},
        {"_Color.q", false, 0, 0, 0, false},
        {"[1]_Color", false, 0, 0, 0, false},
        {"[-1].", true, kBoundMaterialFloat, 0, -1, false},
        {"[3]._Color.r", true, kBoundMaterialVectorComponent, 0, 3, false},
        {"[99999999999999]._Color.r", true, kBoundMaterialVectorComponent, 0, INT32_MAX, false},
    };
    for (const auto& c : cases)
    {
        LegacyBoundCurve bound;
        EXPECT_EQ(BindProperty(21, *renderer, c.attribute, bound), c.binds) << c.attribute;
        if (!c.binds)
            continue;
        // The property binding is called directly here, so the test itself supplies the object
        // through which the value is applied.
        bound.targetObject = renderer;
        EXPECT_EQ(bound.Kind(), c.kind) << c.attribute;
        EXPECT_EQ(bound.component, c.component) << c.attribute;
        EXPECT_EQ(bound.materialIndex, c.material) << c.attribute;
        EXPECT_EQ(ApplyFloatToBoundCurve(bound, 0.5f), c.applies) << c.attribute;
    }
}

TEST_F(AnimationTest, ABoolFieldTakesOneOnlyBeyondAThousandth)
{
    GameObject* gameObject = fixture.MakeObject("Eye");
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    gameObject->AddComponentInternal(camera);
    LegacyBoundCurve bound;
    ASSERT_TRUE(BindProperty(Camera::kClassID, *camera, "orthographic", bound));
    EXPECT_EQ(bound.Kind(), kBoundBool);
    bound.targetObject = camera;
    const struct
    {
        // The size of the value decides and not its sign: -0.002 sets the field and 0.0005 clears
        // it. The last case follows a true one, so it also shows that a small value writes false
        // and does not just leave the field alone.
        float value;
        bool expected;
    } cases[] = {{0.0005f, false}, {-0.002f, true}, {0.002f, true}, {-0.0005f, false}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(ApplyFloatToBoundCurve(bound, c.value));
        EXPECT_EQ(camera->GetOrthographic(), c.expected) << c.value;
    }
    LegacyBoundCurve none;
    // Nothing can follow the name of a bool field, and m_GameObject is not a field that a float
    // curve can drive, so both are refused at binding.
    EXPECT_FALSE(BindProperty(Camera::kClassID, *camera, "orthographic.x", none));
    EXPECT_FALSE(BindProperty(Camera::kClassID, *camera, "m_GameObject", none));
}

TEST_F(AnimationTest, ADestroyedBoundChildMakesTheNextSampleRebind)
{
    GameObject* root = fixture.MakeObject("Root");
    GameObject* child = fixture.MakeObject("Arm", root);
    AnimationClip* clip = fixture.MakeClip("Wave", kWrapLoop);
    LegacyFixture::AddPosition(*clip, "Arm", VectorKeys({{0, Vector3f(4, 0, 0)}, {1, Vector3f(4, 0, 0)}}));
    Animation* animation = fixture.MakeAnimation({clip}, root);
    SampleWith(*animation, {{"Wave", 1.0f}});
    EXPECT_EQ(LegacyFixture::PositionOf(child).x, 4.0f);
    // The bound curve refers to the transform of the child that is destroyed here. The state stays
    // enabled, so the plain Sample below has to notice this, look the path up again and find the
    // new object of the same name.
    objects_test::DestroyHierarchy(child);
    GameObject* replacement = fixture.MakeObject("Arm", root);
    animation->Sample();
    EXPECT_EQ(animation->GetBoundCurves()[0].targetObject, replacement->GetTransformComponent());
    EXPECT_EQ(LegacyFixture::PositionOf(replacement).x, 4.0f);
}

// ---- the manager ----

TEST_F(AnimationTest, PhysicsRateComponentsAdvanceInTheFixedStepOnly)
{
    Animation* frame = fixture.MakeAnimation({HoldClip("F", 1)});
    Animation* physics = fixture.MakeAnimation({HoldClip("P", 1)});
    physics->SetAnimatePhysics(true);
    frame->Play("F", kStopSameLayer);
    physics->Play("P", kStopSameLayer);
    EXPECT_EQ(GetAnimationListOf(*frame), 0);
    EXPECT_EQ(GetAnimationListOf(*physics), 1);
    for (int i = 0; i < 12; ++i)
        fixture.Player().Frame();
    const double frameTime = fixture.Time().GetFrameClock().time;
    const double fixedTime = fixture.Time().GetFixedClock().time;
    // These two checks give the later ones their meaning. If both clocks were at 0 or at the same
    // time, a component updated from the wrong list would pass unnoticed.
    ASSERT_GT(frameTime, 0.0);
    ASSERT_NE(frameTime, fixedTime);
    EXPECT_DOUBLE_EQ(StateOf(*frame, "F").GetLastUpdateTime(), frameTime);
    EXPECT_DOUBLE_EQ(StateOf(*physics, "P").GetLastUpdateTime(), fixedTime);
}

TEST_F(AnimationTest, CullingByRenderersWithoutARendererNeverUpdates)
{
    Animation* animation = fixture.MakeAnimation({HoldClip("C", 1)});
    // Without a renderer nothing can ever be visible, so the component joins no list. The frames
    // below leave its time at 0 and its object where it was, although the state was played.
    animation->SetCullingType(Animation::kCullBasedOnRenderers);
    animation->Play("C", kStopSameLayer);
    EXPECT_EQ(GetAnimationListOf(*animation), -1);
    for (int i = 0; i < 6; ++i)
        fixture.Player().Frame();
    EXPECT_EQ(StateOf(*animation, "C").GetTime(), 0.0);
    EXPECT_EQ(LegacyFixture::PositionOf(animation->GetGameObjectPtr()).x, 0.0f);
}

TEST_F(AnimationTest, ARendererBecomingVisibleListsTheComponentAndUpdatesItAtOnce)
{
    GameObject* gameObject = fixture.MakeObject("Seen");
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    // The renderer is added before the component is made and set to cull by renderers, and the
    // component finds it on its own object.
    gameObject->AddComponentInternal(renderer);
    Animation* animation = fixture.MakeAnimation({fixture.SlideClip("S", 0, 1, 1, kWrapLoop)}, gameObject);
    animation->SetCullingType(Animation::kCullBasedOnRenderers);
    animation->Play("S", kStopSameLayer);
    ASSERT_EQ(animation->GetCullingRenderers().size(), 1u);
    EXPECT_EQ(GetAnimationListOf(*animation), -1);
    // Event 0 reports the renderer as visible, and the component is listed within this call,
    // without waiting for a frame.
    renderer->NotifyEventCallbacks(0);
    EXPECT_EQ(GetAnimationListOf(*animation), 0);
    EXPECT_TRUE(animation->GetRenderersVisible());
    renderer->NotifyEventCallbacks(1); // not visible in the scene: culled again
    EXPECT_EQ(GetAnimationListOf(*animation), -1);
    // A destroyed renderer must also leave the component's list, which would otherwise still refer
    // to it.
    DestroyObjectImmediate(renderer);
    EXPECT_TRUE(animation->GetCullingRenderers().empty());
}

// ---- events ----

class AnimationEventTest : public AnimationTest
{
protected:
    // The delivery function captures nothing, so it reaches the record and the handler through
    // these statics. They outlive a test, which is why SetUp resets both.
    static std::vector<std::string>& Fired()
    {
        static std::vector<std::string> s_Fired;
        return s_Fired;
    }
    static std::function<void(AnimationEvent&)>& Handler()
    {
        static std::function<void(AnimationEvent&)> s_Handler;
        return s_Handler;
    }
    void SetUp() override
    {
        Fired().clear();
        Handler() = nullptr;
        // The name is recorded before the handler runs, so an event whose handler changes the
        // state is itself always in the record.
        SetAnimationEventDelivery([](AnimationEvent& event, GameObject&) {
            Fired().push_back(event.functionName);
            if (Handler())
                Handler()(event);
        });
    }
    // A handler may refer to local variables of its test, so it must not be left for a later one.
    // The delivery function stays installed, but captures nothing.
    void TearDown() override { Handler() = nullptr; }
};

TEST_F(AnimationEventTest, ALoopCrossingSeveralLapsFiresAnEventOnce)
{
    AnimationClip* clip = fixture.SlideClip("Loop", 0, 1, 1, kWrapLoop);
    LegacyFixture::AddEvent(*clip, 0.5f, "Middle");
    Animation* animation = fixture.MakeAnimation({clip});
    animation->Play("Loop", kStopSameLayer);
    animation->UpdateAnimation(0.9);
    EXPECT_EQ(Fired().size(), 1u);
    // The step from 0.9 to 2.6 passes the event at 1.5 and again at 2.5, yet adds a single firing
    // to the one from the first step.
    animation->UpdateAnimation(2.6);
    EXPECT_EQ(Fired().size(), 2u);
}

TEST_F(AnimationEventTest, APingPongEventAtTheEndFiresOnceAtEachTurn)
{
    AnimationClip* clip = fixture.SlideClip("Bounce", 0, 1, 1, kWrapPingPong);
    LegacyFixture::AddEvent(*clip, 1.0f, "End");
    Animation* animation = fixture.MakeAnimation({clip});
    animation->Play("Bounce", kStopSameLayer);
    // In ping-pong the clip's end is reached at times 1 and 3 and its start at 2 and 4. The count
    // therefore rises in the steps to 1.5 and 3.5 and stays the same in those to 2.5 and 4.5.
    const std::pair<double, size_t> steps[] = {{0.5, 0}, {1.5, 1}, {2.5, 1}, {3.5, 2}, {4.5, 2}};
    for (const auto& [time, count] : steps)
    {
        animation->UpdateAnimation(time);
        EXPECT_EQ(Fired().size(), count) << time;
    }
}

TEST_F(AnimationEventTest, SetTimeInAHandlerStopsTheRestOfTheUpdate)
{
    AnimationClip* clip = fixture.SlideClip("Jump", 0, 1, 1, kWrapOnce);
    LegacyFixture::AddEvent(*clip, 0.2f, "A");
    LegacyFixture::AddEvent(*clip, 0.4f, "B");
    Animation* animation = fixture.MakeAnimation({clip});
    animation->Play("Jump", kStopSameLayer);
    // The flag limits the jump to the first firing of A, so the second update runs without
    // interference from the handler.
    bool once = true;
    Handler() = [&](AnimationEvent& event) {
        if (event.functionName == "A" && once)
        {
            once = false;
            event.stateSender->SetTime(0.3f);
        }
    };
    // The step to 0.5 would pass A at 0.2 and B at 0.4. The handler moves the time to 0.3 during
    // A, and the rest of the step is dropped: B does not fire and the time stays at 0.3.
    animation->UpdateAnimation(0.5);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"A"}));
    EXPECT_FLOAT_EQ(StateOf(*animation, "Jump").GetWrappedTime(), 0.3f);
    // The 0.15 s since the last update lead from 0.3 to 0.45, so B is now passed in the normal
    // way.
    animation->UpdateAnimation(0.65);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(AnimationEventTest, ANegativeSpeedSetByAHandlerFiresTheEarlierEventsBackwards)
{
    AnimationClip* clip = fixture.SlideClip("Swing", 0, 1, 1, kWrapOnce);
    LegacyFixture::AddEvent(*clip, 0.2f, "E1");
    LegacyFixture::AddEvent(*clip, 0.5f, "E2");
    LegacyFixture::AddEvent(*clip, 0.8f, "E3");
    Animation* animation = fixture.MakeAnimation({clip});
    animation->Play("Swing", kStopSameLayer);
    Handler() = [](AnimationEvent& event) {
        // The speed is turned only while it is positive, so the handler could not act again if E2
        // were met on the way back.
        if (event.functionName == "E2" && event.stateSender->GetSpeed() > 0)
            event.stateSender->SetSpeed(-1.0f);
    };
    animation->UpdateAnimation(0.6);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"E1", "E2"}));
    // The state stands exactly at the event that reversed it. The 0.1 s left of the update is
    // spent in neither direction.
    EXPECT_DOUBLE_EQ(StateOf(*animation, "Swing").GetTime(), 0.5);
    // Running backwards for 0.4 s leads from 0.5 to 0.1 and passes E1 at 0.2. E2, where the way
    // back begins, does not fire a second time, and E3 is never reached.
    animation->UpdateAnimation(1.0);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"E1", "E2", "E1"}));
}

TEST_F(AnimationEventTest, AnInactiveGameObjectLosesItsEvents)
{
    AnimationClip* clip = fixture.SlideClip("Quiet", 0, 1, 1, kWrapLoop);
    LegacyFixture::AddEvent(*clip, 0.1f, "Hidden");
    Animation* animation = fixture.MakeAnimation({clip});
    animation->Play("Quiet", kStopSameLayer);
    AnimationEvent& event = clip->m_Events[0];
    animation->GetGameObjectPtr()->Deactivate(0);
    // The event is fired directly, without a state, so the inactive object alone decides the
    // result: 0, with nothing delivered.
    EXPECT_EQ(FireAnimationEvent(event, nullptr, *animation), 0);
    EXPECT_TRUE(Fired().empty());
}

// ---- network state and the stored form ----

TEST_F(AnimationTest, TheNetworkProviderReadsAndWritesEnabledWeightAndTime)
{
    auto* provider = reinterpret_cast<IAnimationStateNetworkProvider*>(GetIAnimationStateNetworkProvider());
    ASSERT_NE(provider, nullptr);
    Animation* animation = fixture.MakeAnimation({HoldClip("N1", 1), HoldClip("N2", 2)});
    ASSERT_EQ(provider->GetStateCount(*animation), 2);
    AnimationState& first = *animation->GetStates()[0];
    first.SetEnabled(true);
    // A fade is started before the records are written, to show that writing a weight replaces the
    // current value without ending the fade.
    first.SetWeightTarget(1.0f, 2.0f, false);
    // The records are matched to the states by position and not by name. The two numbers at the
    // end of each are the weight and the time.
    const AnimationStateRecord written[2] = {{1, {}, 0.5f, 0.25f}, {0, {}, 0.75f, 0.5f}};
    provider->SetStates(*animation, written, 2);
    EXPECT_TRUE(first.IsEnabled());
    EXPECT_EQ(first.GetWeight(), 0.5f);
    EXPECT_TRUE(first.HasFlag(AnimationState::kFading)); // the fade is left alone
    EXPECT_FALSE(animation->GetStates()[1]->IsEnabled());
    // The array has room for just the two states, so the count of 5 passed below must be cut to
    // the number of states, or the call would write past its end.
    AnimationStateRecord read[2] = {};
    provider->GetStates(*animation, read, 5); // more than there are: only the states are written
    EXPECT_EQ(read[0].enabled, 1);
    EXPECT_EQ(read[1].weight, 0.75f);
    EXPECT_EQ(read[1].time, 0.5f);
}

TEST_F(AnimationTest, StoredCullingTypesTwoAndThreeReadAsOne)
{
    for (int stored : {0, 1, 2, 3})
    {
        Animation* source = fixture.MakeAnimation({});
        source->SetWrapMode(2);
        source->SetCullingType(stored);
        DynamicArray<uint8_t> bytes;
        WriteObjectToMemory(*source, bytes, 0);
        Animation* copy = fixture.MakeAnimation({});
        ReadObjectFromMemory(*copy, bytes, 0);
        // The conversion happens on reading. The last check of the loop shows that the written
        // bytes still hold the 2 or 3 of the source.
        EXPECT_EQ(copy->GetCullingType(), stored >= 2 ? 1 : stored) << stored;
        EXPECT_EQ(copy->GetWrapMode(), 2);
        // The tail: count 0, wrap mode, the two booleans, two zero bytes, the culling type.
        ASSERT_GE(bytes.Size(), 16u);
        const uint8_t* tail = bytes.begin() + bytes.Size() - 16;
        EXPECT_EQ(tail[0] | tail[1] | tail[2] | tail[3], 0);
        EXPECT_EQ(tail[8], 0); // m_PlayAutomatically as the fixture set it
        EXPECT_EQ(tail[10] | tail[11], 0);
        // Offset 12 is the lowest byte of the culling type, which is enough for values up to 3.
        EXPECT_EQ(tail[12], stored);
    }
}
}

namespace
{
// A class bound through the generic path leaves its layout tree in the process-wide
// cache, once per class id; the cache can be emptied, and outlives the binding.
using BindingTypeTreeCacheTest = AnimationTest;
TEST_F(BindingTypeTreeCacheTest, TheGenericPathCachesOneTreePerClass)
{
    ASSERT_NE(GetBindingTypeTreeCache(), nullptr) << "made at start-up";
    // The cache is shared by the whole process, so trees left by earlier tests are removed first;
    // the count of 1 below relies on it.
    ClearBindingTypeTreeCache();
    EXPECT_TRUE(GetBindingTypeTreeCache()->empty());
    GameObject* gameObject = fixture.MakeObject("Quad");
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    LegacyBoundCurve first, second;
    EXPECT_TRUE(BindProperty(MeshRenderer::kClassID, *renderer, "m_Enabled", first));
    ASSERT_EQ(GetBindingTypeTreeCache()->size(), 1u);
    const TypeTree* tree = GetBindingTypeTreeCache()->at(MeshRenderer::kClassID).get();
    ASSERT_NE(tree, nullptr);
    // The result is not checked, because only the effect on the cache matters here: a second
    // property of the same class must find the tree that the first one made.
    BindProperty(MeshRenderer::kClassID, *renderer, "m_CastShadows", second);
    EXPECT_EQ(GetBindingTypeTreeCache()->size(), 1u);
    // The count alone would also be 1 if the tree had been replaced. The same address shows that
    // it was reused.
    EXPECT_EQ(GetBindingTypeTreeCache()->at(MeshRenderer::kClassID).get(), tree) << "made once per class";
    ClearBindingTypeTreeCache();
    EXPECT_TRUE(GetBindingTypeTreeCache()->empty());
}
} // namespace
