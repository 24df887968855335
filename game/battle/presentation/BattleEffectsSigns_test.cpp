// Floating numbers and words, the heroic-rush aura and speed lines, and the
// silhouette trail, on the virtual clock.
#include "game/battle/presentation/BattleEffectsTestSupport.h"

#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CharactorSilhouette.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/battle/presentation/SceneComponents.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/sprites/sk2dSprite.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "runtime/particles/ParticleSystem.h"

#include <gtest/gtest.h>

namespace game_test
{
namespace
{
using game::JumpingNumType;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::Vector3;

// Shared ground for the floating-sign tests. Sign builds the number or word, Target gives it a
// sized unit to rise from, generateTask is called by the test itself, and FramesOf starts the task
// and counts frames to its end. Tests that check a landing point pin the ranges with Fix first.
class BattleEffectsSignsTest : public EffectsFixture
{
protected:
    // The script random is reseeded before each test, so a range left unpinned draws the same
    // values on each run and does not depend on which tests ran earlier.
    void SetUp() override
    {
        EffectsFixture::SetUp();
        ::ReseedScriptRandomForTests(20261231);
    }
    // A sign object with its label.
    template <class A> Ref<A> Sign(const char* name)
    {
        GO sign = Unit(name, Vector3::get_zero());
        // The label sits on the sign's own object. A word has no label assigned here; its test
        // looks the label up again with GetComponent.
        Ref<game::UILabel> label = sign->AddComponent<game::UILabel>();
        Ref<A> anime = sign->AddComponent<A>();
        // The branch is settled when the template is instantiated: for a type not derived from
        // JumpNumAnime the assignment is discarded, so that type needs no m_uiLabel member and
        // Sign still compiles for it.
        if constexpr (std::is_base_of_v<game::JumpNumAnime, A>)
            anime->m_uiLabel = label;
        return anime;
    }
    // A unit with a view and a given size, which the signs take as their target. The height
    // defaults to 2, the same as the upward offset that most tests pass to generateTask.
    GO Target(Vector3 at, float height = 2.0f)
    {
        GO target = Unit("target", at);
        target->AddComponent<game::BattleUnitView>();
        battle_unit_size_test::GiveSize(target, Vector3(1.0f, height, 0.0f));
        return target;
    }
    // With both ends equal, a draw from the range can only give this one value, which lets a test
    // state an exact position.
    static void Fix(const Ref<game::FloatRange>& range, float value) { range->m_min = range->m_max = value; }
    // Takes a task that has been made but not started. Starting it here makes the count cover the
    // whole run, and the 200 is passed on to FramesUntilDone.
    int FramesOf(const Ref<Task>& task)
    {
        task->Start();
        return FramesUntilDone(task, 200);
    }
};

TEST_F(BattleEffectsSignsTest, ADamageNumberShowsItsDigitsAndLivesPunchStayAndFade)
{
    UseFrames(3); // 0.05 s
    Frame();
    Ref<game::DamageNumAnime> number = Sign<game::DamageNumAnime>("damage");
    GO target = Target(Vector3(1.0f, 0.0f, 0.0f));
    Ref<Task> task = number->generateTask(JumpingNumType::DAMAGE, 3.0f, 1234, target, Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(objrt::ToUtf8(number->m_uiLabel->get_text()), "1234");
    // The number is placed when the task is made, before Start: target (1, 0, 0) plus offset (0,
    // 2, 0) gives (1, 2, 0).
    EXPECT_TRUE(Near(number->get_transform()->get_position(), Vector3(1.0f, 2.0f, 0.0f)));
    EXPECT_FALSE(task->get_Running());
    // Made, not started: its punch is a step of the task, not begun before it.
    const Vector3 before = number->get_transform()->get_localScale();
    Frame();
    // The tween list belongs to the shared HashTween instance, so this counts the tweens of the
    // whole scene. The check holds only while nothing else in the test tweens.
    EXPECT_EQ(game::HashTween::S().tweens->get_Count(), 0);
    EXPECT_TRUE(Near(number->get_transform()->get_localScale(), before));
    // 0.9 s: 18 frames of 0.05 s, and the hand-over between the steps of its
    // series and the group noticing the end.
    const int frames = FramesOf(task);
    // The bounds let the run be one frame shorter than the 18 or two frames longer, so a change of
    // one step in the hand-over does not fail the test.
    EXPECT_GE(frames, 17);
    EXPECT_LE(frames, 20);
    // It starts mirrored at 1.5 and ends faded out.
    EXPECT_NEAR(number->m_uiLabel->get_alpha(), 0.0f, 1e-3f);
    // Its tweens are gone with it.
    EXPECT_EQ(game::HashTween::S().tweens->get_Count(), 0);
}

TEST_F(BattleEffectsSignsTest, TheFloorRatioPlacesTheLandingBetweenTheTargetAndTheStart)
{
    // The number starts at 0.5 + 2.0 = 2.5 and the target stands at 0.5. Ratio 0 lands at the
    // target's own 0.5; ratio 0.5 lands halfway, at 0.5 + 0.5 * (2.5 - 0.5) = 1.5.
    struct Case
    {
        float ratio;
        float landingY;
    } cases[] = {{0.0f, 0.5f}, {0.5f, 1.5f}};
    for (const Case& c : cases)
    {
        Ref<game::DamageNumAnime> number = Sign<game::DamageNumAnime>("damage");
        // The sideways and floor ranges decide where the number comes down, so they are pinned.
        // The jump height is left to its draw, since only the end position is checked.
        Fix(number->m_floorHeightRatioRange, c.ratio);
        Fix(number->m_xRange, 1.0f);
        Fix(number->m_zRange, 0.0f);
        GO target = Target(Vector3(0.0f, 0.5f, 0.0f));
        Ref<Task> task = number->generateTask(JumpingNumType::REFLECT, 1.0f, 7, target, Vector3(0.0f, 2.0f, 0.0f));
        FramesOf(task);
        // The pinned x of 1 is an offset from the target's x of 0, and the pinned z of 0 keeps the
        // number in the target's plane.
        EXPECT_TRUE(Near(number->get_transform()->get_position(), Vector3(1.0f, c.landingY, 0.0f), 1e-3f))
            << "ratio " << c.ratio;
    }
}

TEST_F(BattleEffectsSignsTest, ACriticalNumberRisesAndFallsInTwoEqualLegs)
{
    UseFrames(3);
    Frame();
    Ref<game::CriticalNumAnime> number = Sign<game::CriticalNumAnime>("critical");
    Fix(number->m_xRange, 1.0f);
    Fix(number->m_zRange, 0.0f);
    Fix(number->m_floorHeightRatioRange, 0.0f);
    // All four ranges are pinned here, the jump height too, because this test also looks at the
    // middle of the arc.
    Fix(number->m_jumpHeightRange, 1.0f);
    GO target = Target(Vector3::get_zero());
    Ref<Task> task = number->generateTask(JumpingNumType::DAMAGE, 1.0f, 99, target, Vector3(0.0f, 2.0f, 0.0f));
    // Its shrink, like the damage number's punch, waits for the task.
    Frame();
    EXPECT_EQ(game::HashTween::S().tweens->get_Count(), 0);
    task->Start();
    // Each leg covers half the sideways way in half the 0.9 s.
    for (int i = 0; i < 9; ++i)
        Frame();
    // Nine frames of 0.05 s are 0.45 s, half of 0.9 s, so x should be half of 1. At an even pace
    // one frame covers about 0.056, so the tolerance of 0.06 allows the number to be one frame
    // early or late.
    EXPECT_NEAR(number->get_transform()->get_position().x, 0.5f, 0.06f);
    // The number started at y 2 with a jump height of 1, so a y above 2.5 shows it has climbed
    // more than half of that height by mid-run.
    EXPECT_GT(number->get_transform()->get_position().y, 2.5f);
    FramesUntilDone(task);
    // Floor ratio 0 brings it down to the target's own height, 0, at the full sideways offset of
    // 1.
    EXPECT_TRUE(Near(number->get_transform()->get_position(), Vector3(1.0f, 0.0f, 0.0f), 1e-3f));
}

TEST_F(BattleEffectsSignsTest, ARecoveryNumberRefusesOtherKindsWithItsWarning)
{
    Ref<game::RecoverNumAnime> number = Sign<game::RecoverNumAnime>("recover");
    GO target = Target(Vector3::get_zero());
    // For a kind it does not take, generateTask gives back a null reference and logs one warning
    // naming the kind. A caller has to test the result before starting it.
    EXPECT_FALSE(number->generateTask(JumpingNumType::MP_BURN, 1.0f, 10, target, Vector3::get_zero()));
    EXPECT_EQ(Logged("[WARNING]RecoverNumAnime->generateTask: MP_BURN is not a valid number type."), 1);

    // The component was added in code, so no prefab has filled these values in. They are set
    // before generateTask, which builds the steps of the task.
    number->m_startScale = 1.0f;
    number->m_scaleTime = 0.25f;
    number->m_moveUpDistance = 1.0f;
    number->m_fadeDuration = 0.5f;
    Ref<Task> task = number->generateTask(JumpingNumType::RECOVER_HP, 1.0f, 42, target, Vector3(0.0f, 2.0f, 0.0f));
    ASSERT_TRUE(task);
    EXPECT_EQ(objrt::ToUtf8(number->m_uiLabel->get_text()), "42");
    FramesOf(task);
    // Target y 0, plus offset 2, plus a move up of 1, ends at 3. There is no sideways offset in
    // this kind of number.
    EXPECT_TRUE(Near(number->get_transform()->get_position(), Vector3(0.0f, 3.0f, 0.0f), 1e-3f));
    EXPECT_NEAR(number->m_uiLabel->get_alpha(), 0.0f, 1e-3f);
}

TEST_F(BattleEffectsSignsTest, AWordShowsHalfASecondThenHidesUnderItsTarget)
{
    UseFrames(3);
    Frame();
    Ref<game::DamageTextAnime> word = Sign<game::DamageTextAnime>("word");
    GO target = Target(Vector3(2.0f, 0.0f, 0.0f));
    // The word's task runs on the unit control of the target's battle manager.
    GO manager = Unit("manager", Vector3::get_zero());
    // The manager's control has to exist and be linked to the target before generateTask runs,
    // because the task takes it as its host.
    Ref<game::BattleUnitControl> managerControl = manager->AddComponent<game::BattleUnitControl>();
    target->AddComponent<game::BattleUnitControl>()->set_battleManager(manager);
    // Hidden beforehand, so that the active check after Start proves the task itself shows the
    // word.
    word->get_gameObject()->SetActive(false);
    Ref<Task> task = word->generateTask(target, Vector3(0.0f, 2.0f, 0.0f));
    // The control is cast to the base type the task holds, so both sides compare as the same kind
    // of pointer.
    EXPECT_EQ(task->get_riziClass().Get(), static_cast<VantaEngine::RiziBehaviour*>(managerControl.Get()));
    task->Start();
    EXPECT_TRUE(word->get_gameObject()->get_activeSelf());
    // Starting the task hangs the word under the target, while its world position is still the
    // target's place plus the offset.
    EXPECT_EQ(word->get_transform()->get_parent().Get(), target->get_transform().Get());
    EXPECT_TRUE(Near(word->get_transform()->get_position(), Vector3(2.0f, 2.0f, 0.0f)));
    const int frames = FramesUntilDone(task);
    // Half a second at 0.05 s a frame is 10 frames, with one frame allowed either way.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
    EXPECT_FALSE(word->get_gameObject()->get_activeSelf());
    // Used again, the hidden word takes its new text (here the empty text of a key
    // the text service does not know).
    Ref<game::UILabel> label = word->GetComponent<game::UILabel>();
    // The label gets a known text first, so a setText that left the label untouched would be
    // caught.
    label->set_text(System::String::NewUtf8("before"));
    word->setText(System::String::NewUtf8("ABSORB_TEXT"));
    EXPECT_NE(objrt::ToUtf8(label->get_text()), "before");
}

// ---- the heroic rush

class BattleEffectsRushTest : public EffectsFixture
{
protected:
    // Gives the handler six auras and six speed-line objects, each named with its list index. The
    // handler picks by element, so the clone's name tells which entry it used: EARTH is 0, WATER
    // is 3 and LIGHT is 5. The base set-up has to run first, because the handler is added to its
    // m_manager.
    void SetUp() override
    {
        EffectsFixture::SetUp();
        m_rush = m_manager->AddComponent<game::HeroicRushCameraHandler>();
        m_rush->m_sayanEffectPrefabList = objrt::New<game::HeroicRushCameraHandler::Prefabs>();
        m_rush->m_speedLineEffectPrefabList = objrt::New<game::HeroicRushCameraHandler::Prefabs>();
        for (int i = 0; i < 6; ++i)
        {
            GO aura = Unit(("Aura" + std::to_string(i)).c_str(), Vector3::get_zero());
            // The particle system sits on a child, not on the aura's root, so the handler has to
            // search below the root to find it.
            GO particles = Unit("particles", Vector3::get_zero());
            particles->get_transform()->SetParent(aura->get_transform(), false);
            Ref<VantaEngine::ParticleSystem> system = particles->AddComponent<VantaEngine::ParticleSystem>();
            // The duration is written on the engine object behind the script wrapper, found
            // through the shared instance ID. Half a second keeps the wait for the burst short.
            static_cast<::ParticleSystem*>(::Object::FindByInstanceID(system->GetInstanceID()))
                ->GetSettings()
                .lengthInSec = 0.5f;
            m_rush->m_sayanEffectPrefabList->Add(aura);
            GO lines = Unit(("SpeedLine" + std::to_string(i)).c_str(), Vector3::get_zero());
            lines->AddComponent<game::TextureAnimation>();
            m_rush->m_speedLineEffectPrefabList->Add(lines);
        }
    }
    // A unit whose data carries nothing special but its element, which is what the handler chooses
    // the aura and the lines by.
    GO Rusher(game::ELEMENT_TYPE element)
    {
        battle_units_test::Stats stats;
        stats.element = element;
        GO unit = Unit("rusher", Vector3::get_zero());
        unit->AddComponent<game::BattleUnitData>()->m_unitData = battle_units_test::Definition(stats);
        return unit;
    }
    Ref<game::HeroicRushCameraHandler> m_rush;
};

TEST_F(BattleEffectsRushTest, TheAuraIsTheElementsAndBareWithoutAVoice)
{
    struct Case
    {
        game::ELEMENT_TYPE element;
        const char* aura;
    } cases[] = {{game::ELEMENT_TYPE::EARTH, "Aura0(Clone)"}, {game::ELEMENT_TYPE::LIGHT, "Aura5(Clone)"}};
    for (const Case& c : cases)
    {
        GO unit = Rusher(c.element);
        Ref<Task> task = m_rush->generateSayaEffectTask(unit, true);
        // No sound collection: the particle task alone.
        EXPECT_TRUE(task.Is<game::ParticleTask>());
        // The aura is cloned under the unit when the task is generated, so it is already a child
        // before Start.
        ASSERT_EQ(unit->get_transform()->get_childCount(), 1);
        EXPECT_EQ(objrt::ToUtf8(unit->get_transform()->GetChild(0)->get_gameObject()->get_name()), c.aura);
        task->Start();
        // This test sets no frame length of its own, so the limit of 4 frames depends on the one
        // the fixture begins with as well as on the 0.5 s burst.
        EXPECT_LE(FramesUntilDone(task), 4);
    }
    // A collection without a voice line: bare as well.
    GO quiet = Rusher(game::ELEMENT_TYPE::FIRE);
    quiet->AddComponent<game::UnitSoundCollection>();
    EXPECT_TRUE(m_rush->generateSayaEffectTask(quiet, true).Is<game::ParticleTask>());
    // An element outside the six: no aura, the unit's own heroic effect.
    GO odd = Rusher(game::ELEMENT_TYPE::NONE);
    // NONE has no entry in the lists. The handler falls back to another kind of task and adds no
    // child to the unit.
    EXPECT_TRUE(m_rush->generateSayaEffectTask(odd, true).Is<game::BackgroundEffectTask>());
    EXPECT_EQ(odd->get_transform()->get_childCount(), 0);
}

TEST_F(BattleEffectsRushTest, SpeedLinesSitBeforeTheCameraAndAStopLeavesNone)
{
    GO unit = Rusher(game::ELEMENT_TYPE::WATER);
    // The last argument starts the task at once. The flow runs to its first wait inside this line,
    // which is why the effect can be checked below before a frame has passed.
    [[maybe_unused]] Ref<Task> start = objrt::New<Task>(Task::Host(m_rush), Task::Enumerator(m_rush->startSpeedLineFlow(unit)), true);
    ASSERT_TRUE(m_rush->m_speedLineEffect);
    // The object is kept in a local, as the scroll task is further down, so both can still be
    // examined after the stop flow has run.
    GO lines = m_rush->m_speedLineEffect;
    EXPECT_EQ(objrt::ToUtf8(lines->get_name()), "SpeedLine3(Clone)");
    EXPECT_EQ(lines->get_transform()->get_parent().Get(), m_dynamic->get_transform().Get());
    EXPECT_TRUE(Near(lines->get_transform()->get_localPosition(), Vector3(0.0f, 0.0f, 30.0f)));
    EXPECT_TRUE(Near(lines->get_transform()->get_localScale(), Vector3(10.0f, 13.0f, 1.0f)));
    ASSERT_TRUE(m_rush->m_speedLineTask);
    EXPECT_TRUE(m_pool->m_taskList->Contains(m_rush->m_speedLineTask));
    Frame();
    Frame();
    EXPECT_GT(lines->GetComponent<game::TextureAnimation>()->m_offset, 0.0f);
    Ref<Task> scroll = m_rush->m_speedLineTask;
    Ref<Task> stop = objrt::New<Task>(Task::Host(m_rush), Task::Enumerator(m_rush->stopSpeedLineFlow()), true);
    FramesUntilDone(stop);
    EXPECT_FALSE(scroll->get_Running());
    // op_Implicit asks whether the engine object is still alive. The local still holds a reference
    // after the destroy, so a plain null test would not show that the lines are gone.
    EXPECT_FALSE(VantaEngine::Object::op_Implicit(lines));
    EXPECT_EQ(m_dynamic->get_transform()->get_childCount(), 0);
}

TEST_F(BattleEffectsRushTest, AnOverlayFlashGrowsAndFadesOnceAndADisableResetsIt)
{
    GO bar = Unit("MaxMP", Vector3::get_zero());
    // The bar is inactive while it is put together. The flash begins when the component is
    // enabled, so on an active bar it would begin before its overlays and target scales were set.
    bar->SetActive(false);
    Ref<game::FlashingAnimator> flash = bar->AddComponent<game::FlashingAnimator>();
    Ref<game::UISprite> one = Unit("overlay1", Vector3::get_zero())->AddComponent<game::UISprite>();
    Ref<game::UISprite> two = Unit("overlay2", Vector3::get_zero())->AddComponent<game::UISprite>();
    flash->m_whiteOverlay1 = one;
    flash->m_whiteOverlay2 = two;
    flash->m_whiteOverlay1TargetScale = Vector3(2.0f, 2.0f, 1.0f);
    flash->m_whiteOverlay2TargetScale = Vector3(3.0f, 1.0f, 1.0f);
    flash->m_interval = 1.0f;
    bar->SetActive(true);
    // One frame of a flash with an interval of 1 leaves the overlays partway, so the disable below
    // has something to reset.
    Frame();
    EXPECT_GT(one->get_transform()->get_localScale().x, 1.0f);
    EXPECT_LT(one->get_alpha(), 1.0f);
    // Disabled in the middle of the flash: both overlays back at scale 1 and alpha 1.
    bar->SetActive(false);
    for (const Ref<game::UISprite>& overlay : {one, two})
    {
        EXPECT_TRUE(Near(overlay->get_transform()->get_localScale(), Vector3::get_one()));
        EXPECT_EQ(overlay->get_alpha(), 1.0f);
    }
    // The task is still referenced after the disable but no longer runs, so nothing goes on to
    // move the overlays away from rest.
    EXPECT_FALSE(flash->m_mainTask->get_Running());
    // Enabled again, it flashes once to its target scales.
    bar->SetActive(true);
    // m_mainTask is read again after the bar is enabled, so the wait is on the flash that this
    // enable started.
    FramesUntilDone(flash->m_mainTask);
    EXPECT_NEAR(one->get_transform()->get_localScale().x, 2.0f, 0.3f);
    // The second overlay's target is 3 in x but 1 in y, so only x can show that it grew.
    EXPECT_NEAR(two->get_transform()->get_localScale().x, 3.0f, 0.6f);
    EXPECT_NEAR(two->get_alpha(), 0.0f, 1e-3f);
}

// ---- the trail

class BattleEffectsTrailTest : public EffectsFixture
{
protected:
    // Counts the phantoms whose own active flag is set; each flag adds 0 or 1. Parents are not
    // looked at.
    int Shown(const Ref<game::CharactorSilhouette>& trail)
    {
        int shown = 0;
        for (int i = 0; i < trail->m_phantomList->get_Count(); ++i)
            shown += trail->m_phantomList->get_Item(i)->get_activeSelf();
        return shown;
    }
};

TEST_F(BattleEffectsTrailTest, PhantomsFollowTheRecordedFramesAndHideWhenStopped)
{
    GO unit = Unit("dasher", Vector3::get_zero());
    GO sprite = Unit("sprite", Vector3::get_zero());
    sprite->get_transform()->SetParent(unit->get_transform(), false);
    sprite->AddComponent<game::sk2dSprite>();
    // The trail copies the sprite that the animation player names as its animator object, so this
    // link is made before initSilhouettes.
    unit->AddComponent<game::AnimationPlayer>()->m_animatorObject = sprite;
    Ref<game::CharactorSilhouette> trail = unit->AddComponent<game::CharactorSilhouette>();
    trail->initSilhouettes(0.5f);
    ASSERT_EQ(trail->m_phantomList->get_Count(), 10);
    // The opacity falls along the list: 0.5 * (10 - i) / 10 gives 0.5 for the first phantom and
    // 0.05 for the last.
    EXPECT_NEAR(trail->m_phantomList->get_Item(0)->GetComponent<game::sk2dSprite>()->get_color().a, 0.5f, 1e-5f);
    EXPECT_NEAR(trail->m_phantomList->get_Item(9)->GetComponent<game::sk2dSprite>()->get_color().a, 0.05f, 1e-5f);
    EXPECT_EQ(Shown(trail), 0);

    // The first recorded frame (at the start) shows nothing; the k-th shows k - 1.
    trail->start();
    EXPECT_EQ(Shown(trail), 0);
    for (int k = 2; k <= 5; ++k)
    {
        // The unit is moved before the frame runs, so the recorded places are 0, 2, 3, 4 and 5 by
        // the end of the loop.
        unit->get_transform()->set_position(Vector3(static_cast<float>(k), 0.0f, 0.0f));
        Frame();
        EXPECT_EQ(Shown(trail), k - 1) << "frame " << k;
    }
    // Phantom 0 stands where the unit was a frame ago, whatever the unit does now.
    Frame();
    // Reads the recorded place a phantom is given, not its transform, which is checked separately
    // below.
    auto pinned = [&](int i) { return trail->m_phantomList->get_Item(i)->GetComponent<game::Silhouette>()->m_worldPos; };
    // The extra frame recorded x 5 a second time as the newest entry. Phantom 0 therefore holds
    // the 5 before it, phantom 1 the 4 and phantom 2 the 3.
    EXPECT_TRUE(Near(pinned(0), Vector3(5.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(pinned(1), Vector3(4.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(pinned(2), Vector3(3.0f, 0.0f, 0.0f)));
    // Each phantom's own update pins it there, wherever the unit has gone.
    unit->get_transform()->set_position(Vector3(9.0f, 0.0f, 0.0f));
    Frame();
    // The 4 is the place phantom 1 held before this frame. A phantom that merely followed its
    // parent would have gone along with the unit to 9.
    EXPECT_TRUE(Near(trail->m_phantomList->get_Item(1)->get_transform()->get_position(), Vector3(4.0f, 0.0f, 0.0f)));

    // Frozen with the unit.
    trail->pause();
    // Seven frames have been recorded by now, so six phantoms show. That is below the ten
    // available, which leaves room for the count to grow by one after unPause.
    const int frozen = Shown(trail);
    Frame();
    Frame();
    EXPECT_EQ(Shown(trail), frozen);
    trail->unPause();
    Frame();
    // Only one more phantom shows, so the two paused frames were not recorded and are not caught
    // up on.
    EXPECT_EQ(Shown(trail), frozen + 1);

    // A frame with the sprite hidden travels down as a hidden phantom.
    sprite->SetActive(false);
    Frame();
    // The sprite is shown again before the next frame, so exactly one recorded frame is a hidden
    // one. It reaches phantom 0 a frame later and phantom 1 the frame after that.
    sprite->SetActive(true);
    Frame();
    EXPECT_FALSE(trail->m_phantomList->get_Item(0)->get_activeSelf());
    Frame();
    EXPECT_FALSE(trail->m_phantomList->get_Item(1)->get_activeSelf());
    EXPECT_TRUE(trail->m_phantomList->get_Item(0)->get_activeSelf());

    // The stop flow starts at once, and the two frames give it time to hide the phantoms and end
    // the main task.
    [[maybe_unused]] Ref<Task> stop = objrt::New<Task>(Task::Host(trail), Task::Enumerator(trail->stopFlow()), true);
    Frame();
    Frame();
    EXPECT_EQ(Shown(trail), 0);
    EXPECT_FALSE(trail->m_mainTask->get_Running());
}

// A paused unit freezes its trail with the rest of it.
class UnitPauseTrailTest : public BattleEffectsTrailTest
{
};

TEST_F(UnitPauseTrailTest, PausingTheUnitControlFreezesTheTrail)
{
    GO unit = Unit("dasher", Vector3::get_zero());
    GO sprite = Unit("sprite", Vector3::get_zero());
    sprite->get_transform()->SetParent(unit->get_transform(), false);
    sprite->AddComponent<game::sk2dSprite>();
    unit->AddComponent<game::AnimationPlayer>()->m_animatorObject = sprite;
    Ref<game::BattleUnitControl> control = unit->AddComponent<game::BattleUnitControl>();
    Ref<game::CharactorSilhouette> trail = unit->AddComponent<game::CharactorSilhouette>();
    trail->initSilhouettes(0.5f);
    trail->start();
    for (int k = 2; k <= 3; ++k)
    {
        unit->get_transform()->set_position(Vector3(static_cast<float>(k), 0.0f, 0.0f));
        Frame();
    }
    // The pause goes to the unit control, not to the trail, so this checks that the control passes
    // it on.
    control->pause();
    const int frozen = Shown(trail);
    for (int k = 4; k <= 6; ++k)
    {
        // The unit keeps moving while paused. Two phantoms show at the pause, from three recorded
        // frames; had these three been recorded too, five would show.
        unit->get_transform()->set_position(Vector3(static_cast<float>(k), 0.0f, 0.0f));
        Frame();
    }
    EXPECT_EQ(Shown(trail), frozen);
    control->unPause();
    Frame();
    // The count goes from 2 to 3, so recording resumes with the first frame after the pause and
    // keeps the older phantoms.
    EXPECT_EQ(Shown(trail), frozen + 1);
}

TEST_F(BattleEffectsTrailTest, UserTestNamesTheRendererMaterialOrNull)
{
    GO plain = Unit("plain", Vector3::get_zero());
    // Start is called by hand and the test runs no frame, so the single logged line comes from
    // this call. The object has no renderer, which leads to the null wording.
    plain->AddComponent<game::UserTest>()->Start();
    EXPECT_EQ(Logged("~~~~~~renderer.material is null"), 1);
}
}
}
