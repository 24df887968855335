// Effect sequences described by builder, step and factory components, built into
// unstarted tasks and run on the virtual clock (frames of 0.25 s).
#include "game/battle/presentation/BattleEffectsTestSupport.h"

#include "api/Transform.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/EffectBuilder.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/sprites/sk2dSprite.h"
#include "game/tween/HashTweenPath.h"

#include <gtest/gtest.h>

namespace game_test
{
// An effect that lasts a set time, counting how often it was asked for.
class TimedEffectFactory : public game::EffectFactory
{
    OBJRT_CLASS(TimedEffectFactory, game::EffectFactory)

public:
    float m_length;
    // Holds the task built last, so a test can still ask whether it runs after a sequence has
    // taken it over. It stays null until the factory is first asked.
    objrt::Ref<UlviBase::Task> m_last;

    void ctor() { game::EffectFactory::ctor(); }
    // The task is returned unstarted, and m_delay plays no part in it: waiting out the delay is
    // left to the step that holds the factory.
    objrt::Ref<UlviBase::Task> generateEffectTask() override
    {
        m_last = objrt::New<game::DelayTask>(UlviBase::Task::Host(this), m_length);
        return m_last;
    }
};

namespace
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::Vector3;

class BattleEffectsPipelineTest : public EffectsFixture
{
protected:
    using Steps = game::EffectBuilder::Steps;
    using Factories = game::ParallelEffectFactories::Factories;

    // Null entries are added as they are, which lets a test check that a step passes over them.
    Ref<game::ParallelEffectFactories> Step(std::initializer_list<Ref<game::EffectFactory>> factories)
    {
        Ref<game::ParallelEffectFactories> step = objrt::New<game::ParallelEffectFactories>();
        step->m_factoryList = objrt::New<Factories>();
        for (const Ref<game::EffectFactory>& factory : factories)
            step->m_factoryList->Add(factory);
        return step;
    }
    // Adds a new builder component on every call and builds nothing yet. The type parameter lets
    // the boss test attach an EpicDeathBuilder, which the animation player then finds for itself.
    template <class B = game::EffectBuilder> Ref<B> Builder(GO owner, std::initializer_list<Ref<game::ParallelEffectFactories>> steps)
    {
        Ref<B> builder = owner->AddComponent<B>();
        builder->m_parallelEffectFactories = objrt::New<Steps>();
        for (const Ref<game::ParallelEffectFactories>& step : steps)
            builder->m_parallelEffectFactories->Add(step);
        return builder;
    }
    // Passing false for wait makes the effect a detached one: the step starts it but does not wait
    // for its end.
    static Ref<TimedEffectFactory> Timed(GO owner, float length, float delay, bool wait = true)
    {
        Ref<TimedEffectFactory> factory = owner->AddComponent<TimedEffectFactory>();
        factory->m_length = length;
        factory->m_delay = delay;
        factory->m_waitUntilFinish = wait;
        return factory;
    }
    // A unit with an animation player over a sprite object.
    GO AnimatedUnit(const char* name)
    {
        GO unit = Unit(name, Vector3::get_zero());
        unit->AddComponent<game::BattleUnitView>();
        Ref<game::AnimationPlayer> player = unit->AddComponent<game::AnimationPlayer>();
        // The height given here matters to the camera test, which expects the zoom to aim at half
        // of the unit's size on y.
        battle_unit_size_test::GiveSize(unit, Vector3(1.0f, 2.0f, 0.0f));
        player->m_2dParts = unit;
        return unit;
    }
};

// A builder without steps still returns a series, with no tasks in it, so a caller needs no null
// check before starting it.
TEST_F(BattleEffectsPipelineTest, AnEmptyBuilderGivesAnEmptySeriesThatEndsAtOnce)
{
    GO owner = Unit("owner", Vector3::get_zero());
    Ref<Task> task = Builder(owner, {})->buildTask(owner);
    ASSERT_TRUE(task.Is<UlviBase::SeriesTasks>());
    EXPECT_EQ(task.Cast<UlviBase::SeriesTasks>()->get_taskCnt(), 0);
    EXPECT_FALSE(task->get_Running());
    task->Start();
    EXPECT_LE(FramesUntilDone(task), 1);
}

TEST_F(BattleEffectsPipelineTest, AStepEndsWithItsLongestDelayedEffectAndTheNextStepFollows)
{
    GO owner = Unit("owner", Vector3::get_zero());
    // The three effects end after 0.25, 0.75 and 1.45 s, so c alone sets the length of the step.
    // At 0.25 s a frame, 1.45 s comes to 5.8 frames, rounded up to six.
    Ref<TimedEffectFactory> a = Timed(owner, 0.25f, 0.0f), b = Timed(owner, 0.25f, 0.5f), c = Timed(owner, 0.25f, 1.2f);
    Ref<TimedEffectFactory> next = Timed(owner, 0.25f, 0.0f);
    Ref<Task> task = Builder(owner, {Step({a, nullptr, b, c}), Step({next})})->buildTask(owner);
    ASSERT_EQ(task.Cast<UlviBase::SeriesTasks>()->get_taskCnt(), 2);
    // The whole sequence is built up front: the second step's task already exists here but must
    // not run before the first step is over.
    EXPECT_EQ(next->m_last->get_Running(), false);
    task->Start();
    // 1.2 s of delay and 0.25 s of effect: the first step lasts six frames.
    int frames = 0;
    // The limit of 20 frames ends the loop if the second step never starts, and the upper bound
    // below then fails.
    while (!next->m_last->get_Running() && frames < 20)
    {
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 6);
    // The seventh frame allows for the hand-over from one step to the next.
    EXPECT_LE(frames, 7);
    FramesUntilDone(task);
    EXPECT_FALSE(task->get_Running());
}

TEST_F(BattleEffectsPipelineTest, ADetachedEffectCostsOneFrameAndOutlivesTheSequence)
{
    GO owner = Unit("owner", Vector3::get_zero());
    // The pool has to sit on the owner before the build, because a detached effect is handed to
    // it.
    Ref<game::TaskPool> pool = owner->AddComponent<game::TaskPool>();
    Ref<TimedEffectFactory> detached = Timed(owner, 2.0f, 0.0f, false);
    Ref<Task> task = Builder(owner, {Step({detached})})->buildTask(owner);
    task->Start();
    // The effect lasts 2 s, or eight frames, so a sequence that is done within two cannot have
    // waited for it.
    EXPECT_LE(FramesUntilDone(task), 2);
    ASSERT_TRUE(detached->m_last);
    EXPECT_TRUE(detached->m_last->get_Running());
    ASSERT_TRUE(pool->m_taskList);
    // The pool now holds the running task, which is no longer tied to the finished sequence.
    EXPECT_TRUE(pool->m_taskList->Contains(detached->m_last));

    // Without a task pool on the owner the step cannot detach: it is left out, and so
    // is a missing step, neither with a message.
    GO bare = Unit("bare", Vector3::get_zero());
    Ref<Task> skipped = Builder(bare, {Step({Timed(bare, 1.0f, 0.0f, false)}), nullptr})->buildTask(bare);
    // The first step loses its one effect and the second is null. Neither takes a place in the
    // series, so the count is 0 and not 2.
    EXPECT_EQ(skipped.Cast<UlviBase::SeriesTasks>()->get_taskCnt(), 0);
    EXPECT_EQ(Logged("[ERROR]ParallelEffectFactories"), 0);
    EXPECT_EQ(Logged("[ERROR]EffectBuilder"), 0);
}

TEST_F(BattleEffectsPipelineTest, ADelayedMoveStartsAfterTheStepDelayAndItsOwnDelay)
{
    GO unit = Unit("unit", Vector3(1.0f, 0.0f, 0.0f));
    Ref<game::ITweenMoveFactory> move = unit->AddComponent<game::ITweenMoveFactory>();
    Ref<game::HashTweenPath> path = unit->AddComponent<game::HashTweenPath>();
    // The nodes are offsets from where the unit stands, not places in the world: starting at x =
    // 1, a last node of 4 brings it to x = 5.
    path->nodes = objrt::New<game::HashTweenPath::Nodes>();
    path->nodes->Add(Vector3::get_zero());
    path->nodes->Add(Vector3(4.0f, 0.0f, 0.0f));
    path->nodeCount = 2;
    move->m_path = path;
    move->m_duration = 0.5f;
    // This one field is used twice, by the step and by the tween, so 0.5 holds the move back by a
    // full second.
    move->m_delay = 0.5f;
    move->m_easeType = game::HashTween::EaseType::linear;
    // Switches to shorter frames, 60 to the second by the bounds below, so that the two delays can
    // be told apart from one. A frame then passes before the start, so the task does not begin on
    // the time of a long 0.25 s frame.
    UseFrames(1);
    Frame();
    Ref<Task> task = Builder(unit, {Step({move})})->buildTask(unit);
    task->Start();
    int movedAt = -1;
    for (int frame = 1; frame <= 120 && movedAt < 0; ++frame)
    {
        Frame();
        // The small margin keeps rounding at the starting place from counting as movement. If the
        // unit never moves, movedAt stays at -1 and fails the first bound.
        if (unit->get_transform()->get_position().x > 1.0001f)
            movedAt = frame;
    }
    // Half a second of the step's delay, half a second of the tween's own, and
    // a frame or two of hand-over between the tasks.
    EXPECT_GT(movedAt, 60);
    EXPECT_LE(movedAt, 63);
    FramesUntilDone(task);
    EXPECT_TRUE(Near(unit->get_transform()->get_position(), Vector3(5.0f, 0.0f, 0.0f)));

    // A path without nodes ends at once and moves nothing.
    GO still = Unit("still", Vector3(1.0f, 0.0f, 0.0f));
    Ref<game::ITweenMoveFactory> none = still->AddComponent<game::ITweenMoveFactory>();
    // The factory has no path set at all, and the sequence must still come to an end and leave the
    // unit in place.
    Ref<Task> empty = Builder(still, {Step({none})})->buildTask(still);
    empty->Start();
    EXPECT_LE(FramesUntilDone(empty), 2);
    EXPECT_TRUE(Near(still->get_transform()->get_position(), Vector3(1.0f, 0.0f, 0.0f)));
}

// Gathers factories that have nothing to play: a run animation, two sound effects with no sound
// set, and a zoom back with no zoom-in to undo. The step must leave them out and still return a
// usable, empty group.
TEST_F(BattleEffectsPipelineTest, FactoriesWithoutAnEffectAddNothing)
{
    GO unit = AnimatedUnit("unit");
    // With a pool present, the detached sound effect cannot be dropped for want of one, so it is
    // the missing sound that leaves it out.
    unit->AddComponent<game::TaskPool>();
    Ref<game::UnitAnimationFactory> run = unit->AddComponent<game::UnitAnimationFactory>();
    run->m_animationType = game::UnitAnimName::RUN;
    EXPECT_FALSE(run->generateEffectTask());
    Ref<game::SoundEffectFactory> waiting = unit->AddComponent<game::SoundEffectFactory>();
    Ref<game::SoundEffectFactory> detached = unit->AddComponent<game::SoundEffectFactory>();
    detached->m_waitUntilFinish = false;
    Ref<game::CameraZoomBackFactory> back = unit->AddComponent<game::CameraZoomBackFactory>();
    Ref<game::ParallelEffectFactories> step = Step({run, waiting, detached, back});
    // No builder is involved here, so the step has to be given its owner by hand before
    // createTask.
    step->init(unit);
    Ref<Task> group = step->createTask();
    EXPECT_EQ(group.Cast<UlviBase::ParallelTasks>()->get_taskCnt(), 0);
}

TEST_F(BattleEffectsPipelineTest, AFadeOfNoLengthHidesTheUnitAtOnce)
{
    GO unit = AnimatedUnit("unit");
    // The sprite that fades belongs to the player's animator object, not to the unit itself.
    Ref<game::sk2dSprite> sprite = unit->GetComponent<game::AnimationPlayer>()->m_animatorObject->GetComponent<game::sk2dSprite>();
    Ref<game::UnitFadeFactory> fade = unit->AddComponent<game::UnitFadeFactory>();
    fade->m_duration = 0.0f;
    Ref<Task> task = fade->generateEffectTask();
    task->Start();
    // The alpha drops to 0 inside Start, before a frame has passed, yet the task counts as running
    // until the next frame ends it.
    EXPECT_EQ(sprite->get_color().a, 0.0f);
    EXPECT_TRUE(task->get_Running());
    Frame();
    EXPECT_FALSE(task->get_Running());

    // Over a second the alpha falls with the frame time and ends exactly at 0.
    GO slow = AnimatedUnit("slow");
    Ref<game::sk2dSprite> slowSprite =
        slow->GetComponent<game::AnimationPlayer>()->m_animatorObject->GetComponent<game::sk2dSprite>();
    Ref<game::UnitFadeFactory> second = slow->AddComponent<game::UnitFadeFactory>();
    second->m_duration = 1.0f;
    Ref<Task> fading = second->generateEffectTask();
    // Its first step runs on the start, with the last frame's time.
    fading->Start();
    // A frame of 0.25 s takes a quarter off a fade of one second: 1 becomes 0.75 on the start,
    // then 0.5 after one frame.
    EXPECT_NEAR(slowSprite->get_color().a, 0.75f, 1e-4f);
    Frame();
    EXPECT_NEAR(slowSprite->get_color().a, 0.5f, 1e-4f);
    FramesUntilDone(fading);
    // Compared exactly, since a remainder from the subtraction would leave the unit faintly
    // visible.
    EXPECT_EQ(slowSprite->get_color().a, 0.0f);
}

TEST_F(BattleEffectsPipelineTest, ABossWithAnEpicDeathBuilderDiesByItAndOneWithoutByTheBossDeath)
{
    GO boss = AnimatedUnit("boss");
    Ref<TimedEffectFactory> burst = Timed(boss, 0.5f, 0.0f);
    Builder<game::EpicDeathBuilder>(boss, {Step({burst})});
    // The player looks for an EpicDeathBuilder on its own object. The series of one task and the
    // filled m_last show that the builder's step was used, while a unit without one gets a
    // parallel group instead.
    Ref<Task> epic = boss->GetComponent<game::AnimationPlayer>()->generateEpicDeathTask();
    ASSERT_TRUE(epic.Is<UlviBase::SeriesTasks>());
    EXPECT_EQ(epic.Cast<UlviBase::SeriesTasks>()->get_taskCnt(), 1);
    EXPECT_TRUE(burst->m_last);

    GO plain = AnimatedUnit("plain");
    Ref<Task> death = plain->GetComponent<game::AnimationPlayer>()->generateEpicDeathTask();
    EXPECT_TRUE(death.Is<UlviBase::ParallelTasks>());
}

TEST_F(BattleEffectsPipelineTest, CameraStepsZoomInOnTheUnitShakeAndZoomBack)
{
    GO boss = AnimatedUnit("boss");
    boss->get_transform()->set_position(Vector3(2.0f, 0.0f, 0.0f));
    Ref<game::CameraZoomInFactory> in = boss->AddComponent<game::CameraZoomInFactory>();
    in->m_zoomDistance = 5.0f;
    in->m_zoomDuration = 0.5f;
    Ref<game::CameraShakeFactory> shake = boss->AddComponent<game::CameraShakeFactory>();
    Ref<game::StopCameraShakeFactory> stop = boss->AddComponent<game::StopCameraShakeFactory>();
    Ref<game::CameraZoomBackFactory> back = boss->AddComponent<game::CameraZoomBackFactory>();
    // The zoom back refers to the zoom-in it undoes. Without that link it adds no task, as the
    // test of empty factories shows.
    back->m_zoomInFactory = in;
    back->m_duration = 0.5f;
    Ref<Task> zoom = Builder(boss, {Step({in})})->buildTask(boss);
    // Building the zoom hands the drawing to the battle camera.
    Ref<VantaEngine::Camera> dynamic = m_dynamic->GetComponent<VantaEngine::Camera>();
    Ref<VantaEngine::Camera> still = m_static->GetComponent<VantaEngine::Camera>();
    // 0x3ff has the ten lowest bits set, so the battle camera draws layers 0 to 9 while the still
    // camera is off. This happens during the build, before the task is started.
    EXPECT_EQ(dynamic->get_cullingMask(), 0x3ff);
    EXPECT_FALSE(still->get_enabled());
    zoom->Start();
    // The zoom takes 0.5 s, which is two frames. The other two are slack for the hand-over between
    // tasks.
    EXPECT_LE(FramesUntilDone(zoom), 4);
    // The unit's middle straight ahead at the zoom distance.
    const float middle = boss->GetComponent<game::BattleUnitView>()->getSize().y * 0.5f;
    // Seen from the camera, the point has no sideways or vertical offset and lies 5 units ahead,
    // so both the aim and the distance are checked at once.
    EXPECT_TRUE(Near(m_dynamic->get_transform()->InverseTransformPoint(Vector3(2.0f, middle, 0.0f)),
                     Vector3(0.0f, 0.0f, 5.0f), 1e-3f));
    boss->GetComponent<game::EffectBuilder>()->m_parallelEffectFactories->Clear();
    // The old builder is removed at once, because Builder adds another component and the boss
    // should carry one sequence at a time.
    VantaEngine::Object::DestroyImmediate(boss->GetComponent<game::EffectBuilder>());
    Ref<Task> task = Builder(boss, {Step({shake}), Step({stop}), Step({back})})->buildTask(boss);
    ASSERT_EQ(task.Cast<UlviBase::SeriesTasks>()->get_taskCnt(), 3);
    task->Start();
    Frame();
    // One frame is enough for the first step to set the shake going. It must be over by the end,
    // since the second step stops it.
    EXPECT_TRUE(m_vibration->get_isRunning());
    EXPECT_LE(FramesUntilDone(task), 20);
    EXPECT_FALSE(m_vibration->get_isRunning());
    // The zoom back puts the camera at the origin of its parent again, leaves it layer 25 alone
    // and turns the still camera back on.
    EXPECT_TRUE(Near(m_dynamic->get_transform()->get_localPosition(), Vector3::get_zero()));
    EXPECT_EQ(dynamic->get_cullingMask(), 1 << 25);
    EXPECT_TRUE(still->get_enabled());

    // Without the shake control on the container a shaking step is left out, silently.
    VantaEngine::Object::DestroyImmediate(m_vibration);
    GO other = AnimatedUnit("other");
    Ref<game::CameraShakeFactory> lone = other->AddComponent<game::CameraShakeFactory>();
    Ref<Task> none = Builder(other, {Step({lone})})->buildTask(other);
    EXPECT_EQ(none.Cast<UlviBase::SeriesTasks>()->get_taskCnt(), 0);
    EXPECT_EQ(Logged("[ERROR]ParallelEffectFactories"), 0);
}
}
}

// Stands outside the namespaces and gives the class by its full name. The constructor is handed to
// the runtime here, where AddComponent can reach it.
OBJRT_REGISTER(game_test::TimedEffectFactory, "", "TimedEffectFactory")
{
    c.Ctor(&game_test::TimedEffectFactory::ctor);
}
