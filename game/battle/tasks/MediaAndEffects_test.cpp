// Media tasks, effect tasks, floating numbers and texts, and the wrapper and
// animation tasks of the pool's family, on the virtual clock (frames of 0.25 s)
// with a battle manager carrying the pools, the cameras and the controller.
#include "api/Animation.h"
#include "api/Audio.h"
#include "api/Camera.h"
#include "api/ParticleSystem.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/hud/EffectPosition.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "game/battle/tasks/JumpingTextTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/TaskWrapper.h"
#include "api/services/Time.h"
#include "game/battle/tasks/TasksTestSupport.h"
#include "runtime/scripting/RiziScript.h"
#include "game/content/SqlText.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <string>
#include <vector>

namespace game_test
{
// Hands out a delay of a quarter second as its animation and keeps what it was given.
class RecordingNumberAnime : public game::JumpNumAnime
{
    OBJRT_CLASS(RecordingNumberAnime, game::JumpNumAnime)

public:
    // The three fields keep the last offset, the last value and the number of calls. They live on
    // the instance, so they survive its trip through the pool and can be read after the task has
    // ended.
    VantaEngine::Vector3 m_relativePos;
    int32_t m_num;
    int32_t m_calls;

    // ctor is an ordinary method, so the base part is not set up by itself; it has to be called
    // here.
    void ctor() { game::JumpNumAnime::ctor(); }
    objrt::Ref<UlviBase::Task> generateTask(game::JumpingNumType, float, int32_t num,
                                            objrt::Ref<VantaEngine::GameObject>,
                                            VantaEngine::Vector3 relativePos) override
    {
        ++m_calls;
        m_num = num;
        m_relativePos = relativePos;
        return objrt::New<game::DelayTask>(0.25f);
    }
};

namespace
{
using game::JumpingNumType;
using game::JumpingTextType;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// The limit applies to the squared distance: 1e-8 means the points lie less than 1e-4 apart.
bool Near(Vector3 a, Vector3 b) { return (a - b).get_sqrMagnitude() < 1e-8f; }

// Builds the smallest battle the tasks can run in: one manager object carries the pools, the
// camera handler and the controller, and BattleService is pointed at it. Tests create units and
// prefabs with the helpers, start a task, advance frames with Step, and then look at the scene,
// the idle queues and the captured log.
class MediaAndEffectsTest : public TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        // The capture starts before the manager is built, so a test that expects an empty log also
        // covers the messages of its own setup.
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        Ref<GameObject> cameraObject = Unit("camera", Vector3(0.0f, 0.0f, -10.0f));
        Ref<VantaEngine::Camera> camera = cameraObject->AddComponent<VantaEngine::Camera>();
        m_manager = Unit("manager", Vector3::get_zero());
        m_pool = m_manager->AddComponent<game::NonLoopResourcePool>();
        m_prefabs = m_manager->AddComponent<game::BattlePrefabPool>();
        // The handler must sit on the same object as the pool: the number and text tasks get their
        // camera by asking the pool's game object for its CameraHandler.
        m_manager->AddComponent<game::CameraHandler>()->set_camera3D(camera);
        // The service host runs already, as in a battle entered from the game.
        UlviBase::Service::Init();
        m_manager->AddComponent<game::BattleControl>();
        // The tasks are given no pool; they ask BattleService for it. This call ties the service
        // to the object that carries the pools, so it must come before the first task starts.
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(m_manager);
    }
    void TearDown() override
    {
        // The capture ends before the base fixture is torn down, so messages logged during that
        // teardown are not recorded.
        m_log.reset();
        TasksFixture::TearDown();
    }
    // Makes a unit with a side, a view and a size. The height matters most: numbers and texts
    // start at the full height, and effects use it for the waist and the head, so a height of 2
    // puts them at 1 and 2 above the unit's position.
    static Ref<GameObject> BattleUnit(const char* name, Vector3 position, float height, game::UNIT_SIDE side)
    {
        Ref<GameObject> unit = Unit(name, position);
        unit->AddComponent<game::BattleUnitData>()->set_unitSide(side);
        unit->AddComponent<game::BattleUnitView>();
        battle_unit_size_test::GiveSize(unit, Vector3(1.0f, height, 0.0f));
        return unit;
    }
    // An effect prefab whose particle system lasts `duration` seconds.
    static Ref<GameObject> EffectPrefab(const char* name, float duration)
    {
        Ref<GameObject> prefab = Unit(name, Vector3::get_zero());
        Ref<VantaEngine::ParticleSystem> system = prefab->AddComponent<VantaEngine::ParticleSystem>();
        Native(system)->GetSettings().lengthInSec = duration;
        return prefab;
    }
    // Goes from the script-side wrapper to the engine object through the shared instance ID, to
    // reach settings such as length and looping directly. The cast is unchecked, so it relies on
    // the ID belonging to a particle system, and the reference must not be null.
    static ::ParticleSystem* Native(const Ref<VantaEngine::ParticleSystem>& system)
    {
        return static_cast<::ParticleSystem*>(::Object::FindByInstanceID(system->GetInstanceID()));
    }
    // Counts the instances waiting in the pool under a prefab's name. Before the first return
    // there may be no dictionary or no queue for the name yet; both count as 0, so tests can ask
    // at any time.
    int Idle(const char* name)
    {
        Ref<game::NonLoopResourcePool::IdleQueue> queue;
        if (!m_pool->m_idleResourcePool ||
            !m_pool->m_idleResourcePool->TryGetValue(System::String::NewUtf8(name), queue))
            return 0;
        return queue->get_Count();
    }
    // Counts the messages that contain the text, not the occurrences: a message holding it twice
    // adds 1. An empty text would match every message.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    // Returns how many frames the task needed from now on, 0 if it has already ended. A task that
    // never ends returns the limit instead of hanging the test, so an exact comparison with a
    // smaller number then fails.
    int FramesUntilDone(Ref<Task> task, int limit = 50)
    {
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    Ref<GameObject> m_manager = nullptr;
    Ref<game::NonLoopResourcePool> m_pool = nullptr;
    Ref<game::BattlePrefabPool> m_prefabs = nullptr;
};

TEST_F(MediaAndEffectsTest, TheParticleFlowWaitsOnlyForTheSystemsDurationAndStartsWhatIsUnderItsParent)
{
    Ref<GameObject> parent = Unit("parent", Vector3::get_zero());
    Ref<GameObject> fx = EffectPrefab("fx", 1.0f);
    // The effect and the widget are siblings under one parent. That is what lets the task reach
    // the widget's tweens, since it works on whatever lies under the parent of its particle
    // system.
    fx->get_transform()->set_parent(parent->get_transform());
    Ref<GameObject> widget = Unit("widget", Vector3::get_zero());
    widget->get_transform()->set_parent(parent->get_transform());
    Ref<game::TweenScale> tweener = widget->AddComponent<game::TweenScale>();
    // Switched off here, so that finding it enabled after Start shows that the task did it. The
    // path mover's m_startOnAwake is cleared below for the same reason.
    tweener->set_enabled(false);
    // The path mover's tween is added to its object by class name.
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    Ref<game::ITweenMoveAlongPath> path = widget->AddComponent<game::ITweenMoveAlongPath>();
    path->m_startOnAwake = false;
    path->m_duration = 1.0f;
    path->m_path = widget->AddComponent<game::HashTweenPath>();
    path->m_path->nodes = objrt::New<game::HashTweenPath::Nodes>();
    path->m_path->nodes->Add(Vector3::get_zero());
    path->m_path->nodes->Add(Vector3(1.0f, 0.0f, 0.0f));
    path->m_path->nodeCount = 2;
    Ref<VantaEngine::ParticleSystem> system = fx->GetComponent<VantaEngine::ParticleSystem>();
    // Set to looping on purpose: the check after Start then shows that the task clears the flag.
    Native(system)->GetSettings().looping = true;

    Ref<game::ParticleTask> task =
        objrt::New<game::ParticleTask>(Task::Host(nullptr), system, Task::Enumerator(nullptr));
    task->Start();
    EXPECT_FALSE(system->get_loop());
    EXPECT_TRUE(system->get_isPlaying());
    EXPECT_TRUE(tweener->get_enabled());
    EXPECT_TRUE(path->get_isRunning());
    // 0.25 s is added at each of the first four steps; the fifth ends the flow.
    Frames(3, 15);
    // Start ran the first step and these three frames ran steps two to four, so the sum stands at
    // 4 x 0.25 = 1 s. The flow still counts as running, because only its next step sees that the
    // duration is reached.
    EXPECT_TRUE(task->get_Running());
    Step();
    EXPECT_FALSE(task->get_Running());

    // Paused, the system and the tweens under its parent pause with the task.
    Ref<game::ParticleTask> again =
        objrt::New<game::ParticleTask>(Task::Host(nullptr), system, Task::Enumerator(nullptr));
    again->Start();
    again->Pause();
    EXPECT_TRUE(system->get_isPaused());
    EXPECT_TRUE(tweener->m_isPaused);
    Frames(8, 15);
    // Eight frames are twice the effect's 1 s, so a task still running here shows that paused
    // frames add nothing to its sum.
    EXPECT_TRUE(again->get_Running());
    again->UnPause();
    EXPECT_TRUE(system->get_isPlaying());
    EXPECT_FALSE(tweener->m_isPaused);
    // The same count as in the unpaused run: Start took the first step, and four more frames end
    // the flow.
    EXPECT_EQ(FramesUntilDone(again), 4);

    // A system without a parent pauses only itself; a task without one only itself.
    Ref<GameObject> lone = EffectPrefab("lone", 1.0f);
    Ref<game::ParticleTask> alone = objrt::New<game::ParticleTask>(
        Task::Host(nullptr), lone->GetComponent<VantaEngine::ParticleSystem>(), Task::Enumerator(nullptr));
    alone->Start();
    alone->Pause();
    EXPECT_TRUE(lone->GetComponent<VantaEngine::ParticleSystem>()->get_isPaused());
    // Built with a host only, without a system or a flow; pausing must then cope with having
    // nothing else to pause.
    Ref<game::ParticleTask> empty = objrt::New<game::ParticleTask>(Task::Host(nullptr));
    empty->Pause();
    EXPECT_TRUE(empty->get_Paused());
    // An effect without particles: the default flow ends at once, without an error.
    Ref<game::ParticleTask> none = objrt::New<game::ParticleTask>(
        Task::Host(nullptr), Ref<VantaEngine::ParticleSystem>(), Task::Enumerator(nullptr));
    none->Start();
    EXPECT_FALSE(none->get_Running());
    // The capture covers the whole test, so this also shows that the tasks without a parent or
    // without a system logged nothing.
    EXPECT_TRUE(m_log->Messages().empty());
}

TEST_F(MediaAndEffectsTest, ASilentSourceEndsAtOnceAndAResumedSourcePlaysAgain)
{
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    // Sources need an audio manager to play, and the engine looks for it in this slot. It is
    // filled before PostLoad and emptied again at the end of the audio part.
    SetManagerInSlot(kAudioManagerSlot, manager);
    manager->PostLoad(0);
    auto* clip =
        static_cast<::AudioClip*>(Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->m_Type = kAudioTypeWAV;
    clip->m_3D = false;
    const std::vector<uint8_t> bytes = audio_test::SineWav(2.0, 8000);
    clip->SetAudioData(bytes.data(), bytes.size());
    ASSERT_TRUE(clip->Reload());
    {
        Ref<GameObject> speaker = Unit("speaker", Vector3::get_zero());
        Ref<VantaEngine::AudioSource> source = speaker->AddComponent<VantaEngine::AudioSource>();
        // No clip: not playing right after Play, the default flow ends in its first step.
        Ref<game::AudioTask> silent =
            objrt::New<game::AudioTask>(Task::Host(nullptr), source, Task::Enumerator(nullptr));
        silent->Start();
        EXPECT_FALSE(silent->get_Running());

        // The clip was made as an engine object, so the source gets it through its scripting
        // wrapper. The source is the same as before; only the clip makes the difference between
        // ending at once and playing.
        source->set_clip(Ref<VantaEngine::AudioClip>(static_cast<VantaEngine::AudioClip*>(GetScriptingWrapper(clip))));
        Ref<game::AudioTask> sound =
            objrt::New<game::AudioTask>(Task::Host(nullptr), source, Task::Enumerator(nullptr));
        sound->Start();
        Step();
        EXPECT_TRUE(source->get_isPlaying());
        sound->Pause();
        EXPECT_FALSE(source->get_isPlaying());
        Frames(2, 15);
        // A paused source reports that it is not playing, which is also how the flow recognises
        // the end of a sound. The task must therefore not advance its flow while paused, or it
        // would have ended in these two frames.
        EXPECT_TRUE(sound->get_Running());
        // Stopped meanwhile, the source plays again on the resume and the flow waits for it.
        source->Stop();
        // The stopped source would look finished to the flow in its next step. Resuming starts it
        // again first, which is why the task still runs after the following frame.
        sound->UnPause();
        EXPECT_TRUE(source->get_isPlaying());
        Step();
        EXPECT_TRUE(sound->get_Running());
        // Killed, the task leaves its source playing.
        sound->Kill();
        Step();
        EXPECT_TRUE(source->get_isPlaying());
        // The object with the source goes before the clip that the source refers to. The inner
        // block also drops the local references to the speaker, the source and the tasks before
        // the engine objects are destroyed below.
        VantaEngine::Object::DestroyImmediate(speaker);
    }
    DestroyObjectNow(clip);
    DestroyObjectNow(manager);
    // The slot is emptied after the manager is gone, so that later tests do not find a pointer to
    // a destroyed object.
    SetManagerInSlot(kAudioManagerSlot, nullptr);

    // The unit animation flow ends in its first step when the animation has no length.
    Ref<GameObject> unit = BattleUnit("unit", Vector3::get_zero(), 2.0f, game::UNIT_SIDE::PLAYER);
    Ref<game::AnimationPlayer> player = unit->AddComponent<game::AnimationPlayer>();
    // The unit has no sprite animator here, so the player can report no length for ATTACK and the
    // default flow has nothing to wait for.
    Ref<game::UnitAnimationTask> attack = objrt::New<game::UnitAnimationTask>(
        Task::Host(nullptr), player, game::UnitAnimName::ATTACK, Task::Enumerator(nullptr));
    attack->Start();
    EXPECT_FALSE(attack->get_Running());
}

TEST_F(MediaAndEffectsTest, AStunnedUnitStaysPausedWhenItsAnimationTaskResumes)
{
    Ref<GameObject> unit = BattleUnit("unit", Vector3::get_zero(), 2.0f, game::UNIT_SIDE::PLAYER);
    Ref<game::sk2dSpriteAnimator> animator = unit->AddComponent<game::sk2dSpriteAnimator>();
    Ref<game::AnimationPlayer> player = unit->AddComponent<game::AnimationPlayer>();
    // Both tasks get a 2 s delay as their flow and no frame is run in this test, so they stay
    // running throughout and only the effects of pausing and resuming show.
    Ref<game::UnitAnimationTask> task = objrt::New<game::UnitAnimationTask>(
        Task::Host(nullptr), player, Task::Enumerator(game::DelayTask::delayFlow(2.0f)));
    Ref<game::TaskWithAnime> withAnime = objrt::New<game::TaskWithAnime>(
        Task::Host(nullptr), Task::Enumerator(game::DelayTask::delayFlow(2.0f)), player);
    task->Start();
    withAnime->Start();

    // First the case without a stun, as a reference: pausing and resuming the task pauses and
    // resumes the animator with it.
    task->Pause();
    EXPECT_TRUE(animator->get_Paused());
    task->UnPause();
    EXPECT_FALSE(animator->get_Paused());

    // The stun goes straight into the unit's group, without a skill that causes it. From here on
    // the animator must stay paused when a task resumes, because the stun still holds the unit.
    unit->GetComponent<game::BattleUnitData>()->getStatusOverTimeGroup<game::StunGroup>()->m_dataList->Add(
        objrt::New<game::OverTimeEffectData>(nullptr, 0.0f, 2, false, false));
    // The two tasks have different types, so both are converted to their common base to form one
    // list.
    for (Ref<Task> t : {Ref<Task>(task), Ref<Task>(withAnime)})
    {
        t->Pause();
        EXPECT_TRUE(animator->get_Paused());
        t->UnPause();
        EXPECT_TRUE(animator->get_Paused());
        // The task and the animator part ways here: the task's own flow goes on, while the stunned
        // unit stays frozen.
        EXPECT_FALSE(t->get_Paused());
    }

    // Without its player the animation task pauses only itself.
    VantaEngine::Object::DestroyImmediate(player);
    withAnime->Pause();
    EXPECT_TRUE(withAnime->get_Paused());
    // Only the constructor's message matters, so this task is never started; the variable just
    // holds it.
    [[maybe_unused]] Ref<game::TaskWithAnime> bare =
        objrt::New<game::TaskWithAnime>(Task::Host(nullptr), Task::Enumerator(nullptr), nullptr);
    EXPECT_EQ(Logged("[TaskWithAnime] input coroutine can't be null"), 1);
    Ref<game::ITweenTask> tween = objrt::New<game::ITweenTask>(Task::Host(nullptr), unit, Task::Enumerator(nullptr),
                                                               Ref<game::AnimationPlayer>());
    EXPECT_EQ(Logged("[ITweenTask] input coroutine can't be null"), 1);
    // Although the missing coroutine was reported as an error, the task can still be started and
    // ends in its first step.
    tween->Start();
    EXPECT_FALSE(tween->get_Running());
}

TEST_F(MediaAndEffectsTest, TwoEffectsFromOnePrefabGetTwoInstancesAndEachGoesBackAfterItsOwnDuration)
{
    Ref<GameObject> owner = BattleUnit("owner", Vector3(1.0f, 0.0f, 0.0f), 2.0f, game::UNIT_SIDE::PLAYER);
    Ref<GameObject> prefab = EffectPrefab("glow", 1.0f);
    Ref<game::EffectTask> first = objrt::New<game::EffectTask>(owner, prefab, Vector3(1.0f, 0.0f, 0.0f), false);
    first->Start();
    Step();
    // Started one frame after the first, while that effect still plays. Its instance is not idle
    // yet, so the pool has to make a second one.
    Ref<game::EffectTask> second = objrt::New<game::EffectTask>(owner, prefab, Vector3(1.0f, 0.0f, 0.0f), false);
    second->Start();
    std::vector<int> back;
    for (int frame = 1; frame <= 12 && back.size() < 2; ++frame)
    {
        const int before = Idle("glow");
        Step();
        // Adds one entry for each instance that came back in this frame. Had both returned
        // together, the frame would be listed twice and the difference checked below would be 0.
        for (int i = before; i < Idle("glow"); ++i)
            back.push_back(frame);
    }
    // The first effect comes back in frame 4 of the loop and the second in frame 5, which is one
    // frame apart, just as they were started.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1] - back[0], 1);
    // The placing step, the particle duration (1 s) and the return: back in the
    // fifth frame after its start (the first started a frame before the loop).
    EXPECT_EQ(back[0] + 1, 5);
    Ref<game::NonLoopResourcePool::IdleQueue> idle =
        m_pool->m_idleResourcePool->get_Item(System::String::NewUtf8("glow"));
    ASSERT_EQ(idle->get_Count(), 2);
    // Idle instances are kept as they came back: not deactivated, and handed out so.
    for (Ref<GameObject> kept : *idle->ToArray())
        EXPECT_TRUE(kept->get_activeSelf());
    // One its user switched off stays off when handed out again.
    idle->Peek()->SetActive(false);
    // The queue hands out its front first, so a is the instance just switched off and b is the one
    // left active. The prefab itself is never handed out, only its clones.
    Ref<GameObject> a = m_pool->getResource(prefab);
    Ref<GameObject> b = m_pool->getResource(prefab);
    EXPECT_NE(a.Raw(), b.Raw());
    EXPECT_NE(a.Raw(), prefab.Raw());
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_TRUE(b->get_activeSelf());
}

TEST_F(MediaAndEffectsTest, EffectsArePlacedByTheirPositionTypeAndMirroredForOpponents)
{
    // Each row holds the expected rise above the given position and the expected x scale. With a
    // unit 2 high, feet, waist and head give 0, 1 and 2; an opponent's effect is mirrored by an x
    // scale of -1. Without an EffectPosition component the effect is placed at the feet.
    struct Case
    {
        const char* name;
        bool hasPosition;
        game::Unit_Relate_Pos_Type type;
        game::UNIT_SIDE side;
        bool random;
        float up;
        float scaleX;
    };
    const Case cases[] = {
        {"feet", false, game::Unit_Relate_Pos_Type::FEET, game::UNIT_SIDE::PLAYER, false, 0.0f, 1.0f},
        {"random", false, game::Unit_Relate_Pos_Type::FEET, game::UNIT_SIDE::PLAYER, true, 0.0f, 1.0f},
        {"waist", true, game::Unit_Relate_Pos_Type::WAIST, game::UNIT_SIDE::OPPONENT, false, 1.0f, -1.0f},
        {"head", true, game::Unit_Relate_Pos_Type::HEAD, game::UNIT_SIDE::PLAYER, false, 2.0f, 1.0f},
    };
    const Vector3 position(2.0f, -1.0f, 0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> owner = BattleUnit("owner", position, 2.0f, c.side);
        // A layer set on the owner only, so that finding it on the effect shows that the effect
        // takes over its owner's layer.
        owner->set_layer(9);
        Ref<GameObject> prefab = EffectPrefab(c.name, 1.0f);
        if (c.hasPosition)
            prefab->AddComponent<game::EffectPosition>()->set_effectRelativePosType(c.type);
        Ref<game::EffectTask> task = objrt::New<game::EffectTask>(owner, prefab, position, c.random);
        // The first instance the pool hands out is the one placed: take it back
        // after placing by looking for the clone.
        task->Start();
        // Clones carry the prefab's name plus (Clone). Each case has its own prefab name, so this
        // finds the instance of the current case.
        Ref<GameObject> effect =
            VantaEngine::GameObject::Find(System::String::NewUtf8((std::string(c.name) + "(Clone)").c_str()));
        ASSERT_TRUE(effect);
        const Vector3 placed = effect->get_transform()->get_position();
        EXPECT_NEAR(placed.y, position.y + c.up, 1e-5f);
        EXPECT_NEAR(placed.z, position.z, 1e-5f);
        // The random offset applies to x only and stays within 1 either way; y and z are checked
        // exactly in every case.
        if (c.random)
            EXPECT_LE(std::fabs(placed.x - position.x), 1.0f);
        else
            EXPECT_NEAR(placed.x, position.x, 1e-5f);
        EXPECT_EQ(effect->get_transform()->get_localScale().x, c.scaleX);
        EXPECT_EQ(effect->get_layer(), 9);
        // The task runs to its end before the effect is destroyed, so that its return to the pool
        // still finds a live object.
        FramesUntilDone(task);
        VantaEngine::Object::DestroyImmediate(effect);
    }
    // The right-side version of an opponent's effect is not mirrored.
    Ref<GameObject> opponent = BattleUnit("opponent", position, 2.0f, game::UNIT_SIDE::OPPONENT);
    Ref<game::EffectTask> right = objrt::New<game::EffectTask>();
    // The flow is queued by hand, because its last argument, the right-side flag, is not among
    // those of the constructor used above. With the flag set, the x scale stays 1 although the
    // owner is an opponent.
    right->addTask(right->onEnterFlow(opponent, EffectPrefab("right", 1.0f), position, false, true));
    right->Start();
    Ref<GameObject> effect = VantaEngine::GameObject::Find(System::String::NewUtf8("right(Clone)"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->get_transform()->get_localScale().x, 1.0f);
}

TEST_F(MediaAndEffectsTest, BackgroundEffectsChooseTheOwnersPrefabAndEndAtOnceWithoutTargets)
{
    Ref<GameObject> opponent = BattleUnit("opponent", Vector3(3.0f, 0.0f, 0.0f), 2.0f, game::UNIT_SIDE::OPPONENT);
    Ref<GameObject> normal = EffectPrefab("normalBg", 1.0f);
    Ref<GameObject> mirrored = EffectPrefab("rightBg", 1.0f);
    // The opponent gets a prefab in both collections, so the name of the clone tells which one the
    // task chose.
    opponent->AddComponent<game::UnitEffectCollection>()->m_heroicBgFX = normal;
    Ref<game::UnitEffectRightSideCollection> rightSide = opponent->AddComponent<game::UnitEffectRightSideCollection>();
    rightSide->m_heroicBgFX = mirrored;

    Ref<game::BackgroundEffectTask::Targets> targets = objrt::New<game::BackgroundEffectTask::Targets>();
    targets->Add(Unit("t1", Vector3(-2.0f, 0.0f, 0.0f)));
    targets->Add(Unit("t2", Vector3(-4.0f, 2.0f, 0.0f)));
    Ref<game::BackgroundEffectTask> withRightSide = objrt::New<game::BackgroundEffectTask>(opponent, targets, nullptr);
    withRightSide->Start();
    Ref<GameObject> effect = VantaEngine::GameObject::Find(System::String::NewUtf8("rightBg(Clone)"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->get_transform()->get_localScale().x, 1.0f);
    // The effect stands at the middle of its targets: (-2, 0, 0) and (-4, 2, 0) average to (-3, 1,
    // 0).
    EXPECT_TRUE(Near(effect->get_transform()->get_position(), Vector3(-3.0f, 1.0f, 0.0f)));

    // Without the right-side prefab the normal one is used, mirrored.
    rightSide->m_heroicBgFX = nullptr;
    // This constructor form takes an object instead of a list of targets, and the effect is placed
    // at that object's position.
    Ref<GameObject> follow = Unit("follow", Vector3(0.0f, 5.0f, 0.0f));
    Ref<game::BackgroundEffectTask> following =
        objrt::New<game::BackgroundEffectTask>(opponent, follow, Ref<GameObject>());
    following->Start();
    effect = VantaEngine::GameObject::Find(System::String::NewUtf8("normalBg(Clone)"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->get_transform()->get_localScale().x, -1.0f);
    EXPECT_TRUE(Near(effect->get_transform()->get_position(), Vector3(0.0f, 5.0f, 0.0f)));

    // No targets: a warning and an empty list that ends at once.
    Ref<game::BackgroundEffectTask> none =
        objrt::New<game::BackgroundEffectTask>(opponent, objrt::New<game::BackgroundEffectTask::Targets>(), nullptr);
    // Checked before Start, so the warning must come from the constructor.
    EXPECT_EQ(Logged("[WARINING]BackgroundEffectTask->BackgroundEffectTask: no target"), 1);
    none->Start();
    EXPECT_FALSE(none->get_Running());
    // Here the missing owner is noticed only when the flow runs, so the warning is expected after
    // Start, unlike the one for missing targets.
    Ref<game::EffectTask> noOwner = objrt::New<game::EffectTask>(nullptr, normal, Vector3::get_zero(), false);
    noOwner->Start();
    EXPECT_FALSE(noOwner->get_Running());
    EXPECT_EQ(Logged("[WARNING]EffectTask->onEnterFlow: owner of the task is null."), 1);
}

TEST_F(MediaAndEffectsTest, NumbersPickTheirPrefabByTypeAndStartAtTheTopOfTheUnit)
{
    auto NumberPrefab = [](const char* name)
    {
        Ref<GameObject> prefab = Unit(name, Vector3::get_zero());
        // JumpingNumberTask uses both components without checking for them, so a number prefab
        // must have both. The recording class is found when the task asks for JumpNumAnime,
        // because it derives from it.
        prefab->AddComponent<game::alwaysFacingCamera>();
        prefab->AddComponent<RecordingNumberAnime>();
        return prefab;
    };
    m_prefabs->m_damageNumberPrefab = NumberPrefab("damage");
    m_prefabs->m_recoverNumberPrefab = NumberPrefab("recover");
    m_prefabs->m_criticalNumberPrefab = NumberPrefab("critical");
    auto PrefabNamed = [&](const std::string& name)
    {
        return name == "damage"    ? m_prefabs->m_damageNumberPrefab
               : name == "recover" ? m_prefabs->m_recoverNumberPrefab
                                   : m_prefabs->m_criticalNumberPrefab;
    };
    Ref<GameObject> target = BattleUnit("target", Vector3::get_zero(), 3.0f, game::UNIT_SIDE::OPPONENT);
    struct Case
    {
        JumpingNumType type;
        const char* prefab;
    };
    // One row for each prefab, plus MP_BURN as a second user of the damage prefab. That row gets
    // the instance left by REFLECT, so it also covers a number that is used again.
    const Case cases[] = {
        {JumpingNumType::REFLECT, "damage"},
        {JumpingNumType::MP_BURN, "damage"},
        {JumpingNumType::RECOVER_MP, "recover"},
        {JumpingNumType::CRITICAL_DAMAGE, "critical"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefab);
        Ref<game::JumpingNumberTask> task = objrt::New<game::JumpingNumberTask>(target, c.type, 42);
        task->Start();
        // Placed in the first step, the animation (a quarter second) and the return follow.
        EXPECT_EQ(Idle(c.prefab), 0);
        EXPECT_EQ(FramesUntilDone(task), 3);
        EXPECT_EQ(Idle(c.prefab), 1);
        // Takes the instance just returned out of the queue to read what the animation was given,
        // and puts it back at the end of the round.
        Ref<GameObject> number = m_pool->getResource(PrefabNamed(c.prefab));
        Ref<RecordingNumberAnime> anime = number->GetComponent<RecordingNumberAnime>();
        EXPECT_EQ(anime->m_calls, 1);
        // Reset because the MP_BURN round reuses this instance; without it the second count would
        // be 2.
        anime->m_calls = 0;
        EXPECT_EQ(anime->m_num, 42);
        EXPECT_TRUE(Near(anime->m_relativePos, Vector3(0.0f, 3.0f, 0.0f)));
        EXPECT_TRUE(number->GetComponent<game::alwaysFacingCamera>()->m_Camera);
        // The return is a coroutine that does nothing until it is advanced. One MoveNext does the
        // work right away, without a task or a frame.
        Ref<System::Collections::IEnumerator>(
            m_pool->enqueueIdleResourceFlow(number, System::String::NewUtf8(c.prefab)))
            ->MoveNext();
    }

    // An empty pool result logs the error and ends.
    Ref<game::JumpingNumberTask> outside = objrt::New<game::JumpingNumberTask>(target, JumpingNumType(9), 1);
    // The value 9 matches no case of the switch, so no prefab is chosen and the pool has nothing
    // to hand out.
    outside->Start();
    EXPECT_FALSE(outside->get_Running());
    EXPECT_EQ(Logged("[ERROR]JumpingNumberTask->onEnterFlow: damage number prefab is null."), 1);
}

TEST_F(MediaAndEffectsTest, TextsShowTheDodgeAndAbsorbKeysAndNothingForOtherTypes)
{
    Ref<GameObject> prefab = Unit("text", Vector3::get_zero());
    prefab->AddComponent<game::alwaysFacingCamera>();
    prefab->AddComponent<game::DamageTextAnime>();
    Ref<GameObject> labelObject = Unit("label", Vector3::get_zero());
    labelObject->get_transform()->set_parent(prefab->get_transform());
    labelObject->AddComponent<game::UILabel>()->set_text(System::String::NewUtf8("before"));
    Ref<GameObject> target = BattleUnit("target", Vector3::get_zero(), 2.0f, game::UNIT_SIDE::PLAYER);

    // The prefab exists but has not been assigned to the prefab pool yet, so this task meets a
    // null prefab and must log and end instead of placing anything.
    Ref<game::JumpingTextTask> missing = objrt::New<game::JumpingTextTask>(target, JumpingTextType::DODGE);
    missing->Start();
    EXPECT_FALSE(missing->get_Running());
    EXPECT_EQ(Logged("[ERROR]JumpingTextTask->onEnterFlow: prefab for jumping text can't be null."), 1);

    m_prefabs->m_jumpingTextPrefab = prefab;
    // The texts of the two keys, as the text service keeps them once read.
    Ref<game::SqlText> texts = UlviBase::Service::Get<game::SqlText>();
    // The two texts are put into the service's table by hand, so setText finds them under their
    // keys and the test does not depend on stored content.
    game::SqlText::S().s_currentText->set_Item(
        System::String::NewUtf8("DODGE_TEXT"),
        objrt::New<game::SqlString>(System::String::NewUtf8("Dodged"), texts->get_gameObject()));
    game::SqlText::S().s_currentText->set_Item(
        System::String::NewUtf8("ABSORB_TEXT"),
        objrt::New<game::SqlString>(System::String::NewUtf8("Absorbed"), texts->get_gameObject()));
    struct Case
    {
        JumpingTextType type;
        const char* shown;
    };
    // The value 36 is DODGE plus STUN (32 + 4). Types are compared whole, so it matches neither
    // word and the label keeps its old text.
    const Case cases[] = {
        {JumpingTextType::DODGE, "Dodged"},
        {JumpingTextType::ABSORB, "Absorbed"},
        {JumpingTextType(36), "before"},
        {JumpingTextType::CRITICAL, "before"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Takes out the instance the task will use, sets its label to a known text and puts it
        // back. As the only idle one it is then drawn by the task, so a label still reading
        // "before" shows that no text was set.
        Ref<GameObject> shown = m_pool->getResource(prefab);
        // The word ends hidden under its target: its label is found while inactive.
        Ref<game::UILabel> label = (*shown->GetComponentsInChildren<game::UILabel>(true))[0];
        label->set_text(System::String::NewUtf8("before"));
        Ref<System::Collections::IEnumerator>(m_pool->enqueueIdleResourceFlow(shown, prefab->get_name()))->MoveNext();
        Ref<game::JumpingTextTask> task = objrt::New<game::JumpingTextTask>(target, c.type);
        task->Start();
        // The word is set in the first step, which Start runs, so it can be read before any frame
        // has passed.
        EXPECT_EQ(label->get_text()->ToUtf8(), c.shown);
        // The placing step, the word's half second (two frames) and the return.
        EXPECT_EQ(FramesUntilDone(task), 4);
    }
}

TEST_F(MediaAndEffectsTest, AWrapperCallsItsActionsWithTheirWaits)
{
    std::vector<int> calls;
    int frame = 0;
    // Each call records its value, the frame and the count of its arguments.
    auto Action = [&](int value)
    {
        // The delegate copies pointers, not values, so it writes to the test's own list and reads
        // the frame at the moment of the call. It must not outlive this test's locals. For
        // example, value 1 in frame 0 with one argument records 100 + 0 + 10 = 110.
        std::vector<int>* log = &calls;
        int* at = &frame;
        return objrt::NewDelegate<UlviAction>(
            [log, at, value](Ref<objrt::Array<Ref<System::Object>>> args)
            { log->push_back(value * 100 + *at + (args ? args->Length() : 0) * 10); });
    };
    Ref<game::TaskWrapper> instant = objrt::New<game::TaskWrapper>(Task::Host(nullptr));
    // The type of the first argument chooses the kind of wait: an integer counts frames, a float
    // counts seconds.
    instant->addCoroutine(int32_t(0), Action(1), nullptr);
    instant->addCoroutine(int32_t(0), Action(2), nullptr);
    instant->addCoroutine(0.0f, Action(3), nullptr);
    instant->Start();
    // Without waits, all three actions run inside Start, in the order they were added and with the
    // frame still at 0.
    EXPECT_EQ(calls, (std::vector<int>{100, 200, 300}));
    calls.clear();

    Ref<game::TaskWrapper> waiting = objrt::New<game::TaskWrapper>(Task::Host(nullptr));
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(7);
    // The wait follows the action it is given with, not the other way round, so the first action
    // runs at once and its two frames delay the second.
    waiting->addCoroutine(int32_t(2), Action(1), args);
    waiting->addCoroutine(0.5f, Action(2), nullptr);
    waiting->addCoroutine(int32_t(1), Action(3), nullptr);
    waiting->Start();
    // The loop variable is the counter the actions read. The second action runs in frame 2 (202)
    // and the third in frame 4 (304); the wrapper ends in frame 5, and the last increment leaves
    // the counter at 6.
    for (frame = 1; frame <= 8 && waiting->get_Running(); ++frame)
        Step();
    // Two frames after the first action, two frames of 0.25 s after the second,
    // one after the third, then the end.
    EXPECT_EQ(calls, (std::vector<int>{110, 202, 304}));
    EXPECT_EQ(frame, 6);
}

// A wrapper's wait in seconds counts the delta of the frame each of its frames starts in:
// a quarter-second wait begun after a quarter-second frame is over after one frame, also
// when the game is paused (time scale 0) as it waits.
using WrapperSecondsWaitTest = MediaAndEffectsTest;

TEST_F(WrapperSecondsWaitTest, TheFirstFramesDeltaCounts)
{
    // Runs a frame first, so that the delta in force when the wrapper starts is a quarter second.
    Step();
    Ref<game::TaskWrapper> waiting = objrt::New<game::TaskWrapper>(Task::Host(nullptr));
    waiting->addCoroutine(0.25f, objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) {}),
                          nullptr);
    waiting->Start();
    // Stops game time only after Start. The later frames have a delta of 0, so the wait can end
    // only if the delta from before the stop was counted; otherwise the loop would run to its
    // limit of 10.
    VantaEngine::Time::set_timeScale(0.0f);
    int frames = 0;
    while (frames < 10 && waiting->get_Running())
    {
        Step();
        ++frames;
    }
    // The time scale is shared by the whole process, so it is restored before the check, whatever
    // its result.
    VantaEngine::Time::set_timeScale(1.0f);
    EXPECT_EQ(frames, 1);
}
}
}

using namespace objrt::attrs;

// The test class is registered with its constructor like the game's own classes, because the
// number prefabs add it as a component. Its recording fields are read directly in C++ and are not
// registered.
OBJRT_REGISTER(game_test::RecordingNumberAnime, "", "RecordingNumberAnime")
{
    c.Ctor(&game_test::RecordingNumberAnime::ctor);
}
