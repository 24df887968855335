// The effect pack's lifetime and light components and its spawn pool in a running
// player on the virtual clock: effects deactivated or destroyed after their particles,
// a looping effect stopped after its time, a fading and a flickering light, emission
// held back a frame, and the pool's copies handed out in turn.
#include "api/Transform.h"
#include "api/services/Time.h"
#include "api/standard-assets/effect-pack/EffectLifetime.h"
#include "tests/effect_pack/EffectPackTestSupport.h"
#include "tests/support/LogCapture.h"
#include "api/YieldInstructions.h"
#include "objrt/reflection.h"

#include <cmath>

namespace effect_pack_test
{
namespace
{
// Drives the effect components through whole frames on the virtual clock and judges them by object
// activity, light intensity, emission and captured log text. Most tests build a native object, add
// a component, set its fields and then switch the object off and on, so that enabling picks the
// fields up. PoolTest builds on the same helpers with prefabs for the spawn pool. The pool is
// reached through one static instance, which the base fixture clears before and after each test.
// Timing checks allow slack, since a state change is seen only at a frame boundary.
class LifetimeTest : public EffectPackTest
{
protected:
    // Frames until the game clock has moved on by the seconds.
    void Run(float seconds)
    {
        // The clock moves in whole frames, so a run can overshoot by up to one frame. The loop
        // ends only if frames advance game time; at a time scale of zero it would not return.
        const float until = VE::Time::get_time() + seconds;
        while (VE::Time::get_time() < until)
            Frame();
    }
    static std::string All(const vanta::test::LogCapture& log)
    {
        // The captured lines are joined into one string, so a single find covers the whole log and
        // a failing check can print all of it.
        std::string text;
        for (const std::string& line : log.Texts())
            text += line + "\n";
        return text;
    }
};

TEST_F(LifetimeTest, ABurstIsDeactivatedWithinHalfASecondOfItsLastParticleAndChecksAgainWhenReactivated)
{
    ::GameObject* burst = NewObject("Burst");
    ::ParticleSystem* system = Particles(burst, 0.2f, 50.0f, 1.0f, false);
    Ref<EP::EFX_AutoDestructParticles> destruct = Add<EP::EFX_AutoDestructParticles>(burst);
    destruct->OnlyDeactivate = true;
    Script(burst)->SetActive(false);
    Script(burst)->SetActive(true); // the check restarts on enabling
    system->Play();
    const float start = VE::Time::get_time();
    // The time is sampled before each frame, so it can trail the real end of the last particle by
    // about a frame. Emission lasts 0.2 s and particles live 1 s, so the last one should go near
    // 1.2 s and the check at 1.5 s should switch the object off. The 5 s limit ends the loop if
    // that never happens.
    float lastAlive = start;
    while (Script(burst)->get_activeSelf() && VE::Time::get_time() < start + 5.0f)
    {
        if (system->IsAlive())
            lastAlive = VE::Time::get_time();
        Frame();
    }
    ASSERT_FALSE(Script(burst)->get_activeSelf()) << "deactivated, not destroyed";
    // Without this bound, a system that never emitted would leave lastAlive equal to start and
    // still satisfy the half-second check below.
    EXPECT_GT(lastAlive - start, 1.0f) << "the particles lived their second";
    EXPECT_LE(VE::Time::get_time() - lastAlive, 0.5f + 0.05f);
    EXPECT_NE(Object::FindByInstanceID(burst->GetInstanceID()), nullptr);

    // Re-activated and playing again: a fresh series of checks.
    Script(burst)->SetActive(true);
    system->Play();
    // 0.6 s covers the check at 0.5 s, while particles are still living. The further 2 s reach 2.6
    // s, well past the last particle at about 1.2 s and the check after it.
    Run(0.6f);
    EXPECT_TRUE(Script(burst)->get_activeSelf()) << "still alive at the first check";
    Run(2.0f);
    EXPECT_FALSE(Script(burst)->get_activeSelf());

    // Without OnlyDeactivate the object goes.
    ::GameObject* gone = NewObject("Gone");
    // The id is taken while the object exists, because the pointer must not be read after the
    // object has gone. Looking the id up then gives null.
    const InstanceID goneId = gone->GetInstanceID();
    Particles(gone, 0.1f, 50.0f, 0.2f, false);
    Add<EP::EFX_AutoDestructParticles>(gone);
    // Particles are over after about 0.1 + 0.2 = 0.3 s, so the first check at 0.5 s can already
    // destroy the object; 1.5 s leaves room to spare.
    Run(1.5f);
    EXPECT_EQ(Object::FindByInstanceID(goneId), nullptr);
}

TEST_F(LifetimeTest, ALoopingEffectStopsAfterItsDurationAndItsMoverIsSwitchedOff)
{
    ::GameObject* flame = NewObject("Flame");
    ::ParticleSystem* system = Particles(flame, 1.0f, 20.0f, 0.5f, true);
    Ref<EP::EFX_Demo_Translate> mover = Add<EP::EFX_Demo_Translate>(flame);
    Ref<EP::EFX_AutoStopLoopedEffect> stop = Add<EP::EFX_AutoStopLoopedEffect>(flame);
    EXPECT_EQ(stop->d, 2.5f);
    // The frames' steps since enabling, as the component counts them.
    float counted = 0.0f, lastStep = 0.0f;
    // The test adds up the same frame steps itself instead of comparing clock times. The 4 s limit
    // keeps a system that never stops from looping forever.
    while (!system->IsStopped() && counted < 4.0f)
    {
        EXPECT_TRUE(mover->get_enabled());
        Frame();
        lastStep = VE::Time::get_deltaTime();
        counted += lastStep;
    }
    // Together the two bounds pin the stop to one frame: the sum with the last step has reached
    // 2.5 s, and the sum without it has not. The 1e-4 absorbs rounding from adding many small
    // floats.
    EXPECT_GE(counted, 2.5f - 1e-4f);
    EXPECT_LT(counted - lastStep, 2.5f) << "the first frame that reaches 2.5 s";
    EXPECT_FALSE(mover->get_enabled());
    // Stopping ends emission only. Particles born just before it still have up to 0.5 s to live,
    // so the system must report itself alive here.
    EXPECT_TRUE(system->IsAlive()) << "its particles finish";
    // Nothing more until enabled again, which re-arms the timer.
    Run(0.5f);
    Script(flame)->SetActive(false);
    Script(flame)->SetActive(true);
    EXPECT_EQ(stop->d, 2.5f);

    // An effect holder goes once its last child has gone.
    ::GameObject* holder = NewObject("Holder");
    ::GameObject* child = NewObject("Child", holder);
    const InstanceID holderId = holder->GetInstanceID();
    Add<EP::EFX_AutodestructWhenNoChildren>(holder);
    // With its child still present, the holder has to survive ordinary frames; otherwise the later
    // disappearance would prove nothing.
    Frame(2);
    EXPECT_NE(Object::FindByInstanceID(holderId), nullptr);
    VE::Object::Destroy(Script(child));
    // Three frames leave time for the child's destruction to complete, for the holder to find
    // itself without children, and for the holder's own destruction to complete.
    Frame(3);
    EXPECT_EQ(Object::FindByInstanceID(holderId), nullptr);

    // Without a particle system the stop step is skipped.
    ::GameObject* bare = NewObject("Bare");
    // The duration is set after the component was added to an active object, so the object is
    // switched off and on to start again with 0.1 s. There is no expectation afterwards: the test
    // passes if the frames up to 0.3 s run without failing.
    Add<EP::EFX_AutoStopLoopedEffect>(bare)->effectDuration = 0.1f;
    Script(bare)->SetActive(false);
    Script(bare)->SetActive(true);
    Run(0.3f);
}

TEST_F(LifetimeTest, AFadingLightIsOffForItsDelayThenFadesAndGoes)
{
    ::GameObject* lamp = NewObject("Lamp");
    ::Light* light = LightOn(lamp, 2.0f);
    Ref<EP::EFX_LightIntensityFade> fade = Add<EP::EFX_LightIntensityFade>(lamp);
    fade->delay = 0.5f;
    fade->duration = 1.0f;
    fade->finalIntensity = 0.0f;
    fade->autodestruct = true;
    Script(lamp)->SetActive(false);
    Script(lamp)->SetActive(true);
    const InstanceID lampId = lamp->GetInstanceID();
    Frame(); // Start measures the base
    EXPECT_EQ(fade->baseIntensity, 2.0f);
    EXPECT_FALSE(light->GetEnabled());
    // Measured one frame after enabling, so the wait seen here is slightly shorter than the full
    // delay; the 0.05 s tolerance covers that.
    const float start = VE::Time::get_time();
    while (!light->GetEnabled())
        Frame();
    EXPECT_NEAR(VE::Time::get_time() - start, 0.5f, 0.05f);
    // Linear from 2 toward 0 over a second.
    Run(0.5f);
    // The fade loses 2 units a second, so half a second after the light comes on it should stand
    // at 1. The tolerance of 0.1 equals 0.05 s of fading.
    EXPECT_NEAR(Script(lamp)->get_light()->get_intensity(), 1.0f, 0.1f);
    float last = 2.0f;
    // The id is tested before the lamp is touched, because the lamp's pointer is no longer valid
    // once the object is destroyed. Delay and fade end about 1.5 s after enabling, so the 3 s
    // limit matters only if the object stays.
    while (Object::FindByInstanceID(lampId) && VE::Time::get_time() < start + 3.0f)
    {
        const float now = Script(lamp)->get_light()->get_intensity();
        EXPECT_LE(now, last + 1e-5f);
        last = now;
        Frame();
    }
    EXPECT_EQ(Object::FindByInstanceID(lampId), nullptr) << "destroyed after the fade";
    // The last value read must be close to zero, which shows that the light faded out fully and
    // was not destroyed part-way. At 2 units a second, 0.1 is the final 0.05 s.
    EXPECT_LT(last, 0.1f);
}

TEST_F(LifetimeTest, AFlickeringLightStaysInItsRangeAndEmissionWaitsAFrame)
{
    ::GameObject* torch = NewObject("Torch");
    LightOn(torch, 1.2f);
    Script(torch)->SetActive(false);
    Ref<EP::EFX_LightFlicker> flicker = Add<EP::EFX_LightFlicker>(torch);
    // The component is added while the object is inactive, so this is when it is enabled. The
    // range then starts at the light's own 1.2 and ends one unit higher, at 2.2.
    Script(torch)->SetActive(true);
    EXPECT_FLOAT_EQ(flicker->minIntensity, 1.2f);
    EXPECT_FLOAT_EQ(flicker->maxIntensity, 2.2f);
    // Both start on the wrong side of any expected intensity, so the first sample replaces them.
    float low = 10, high = -10;
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        const float now = Script(torch)->get_light()->get_intensity();
        low = std::fmin(low, now);
        high = std::fmax(high, now);
    }
    EXPECT_GE(low, 1.2f - 1e-5f);
    EXPECT_LE(high, 2.2f + 1e-5f);
    // A light stuck at one value would pass both range checks; a minimum spread rules that out.
    EXPECT_GT(high - low, 0.05f) << "it moves";

    // Emission off when enabled, on (and playing) one frame later.
    ::GameObject* fountain = NewObject("Fountain");
    ::ParticleSystem* system = Particles(fountain, 1.0f, 20.0f, 1.0f, true);
    // Switched off before the component is added, so that enabling happens in one known place and
    // the held-back emission can be seen before any frame runs.
    Script(fountain)->SetActive(false);
    Add<EP::EFX_ParticleThreadFix>(fountain);
    Script(fountain)->SetActive(true);
    EXPECT_FALSE(system->GetEmissionModule().enabled);
    // Two frames are run, so the test does not depend on exactly which of them turns emission back
    // on.
    Frame();
    Frame();
    EXPECT_TRUE(system->GetEmissionModule().enabled);
    EXPECT_TRUE(system->IsPlaying());

    // The spinners: degrees a second about their own axes.
    ::GameObject* spinner = NewObject("Spinner");
    Ref<EP::EFX2_AutoRotate> spin = Add<EP::EFX2_AutoRotate>(spinner);
    // Each spinner has its own object, so the two rotations cannot add up.
    Ref<EP::EFX_AutoRotate> world = Add<EP::EFX_AutoRotate>(NewObject("World spinner"));
    world->rotation = VE::Vector3(0, 90, 0);
    world->space = VE::Space::World;
    Run(0.5f);
    const float yaw = TransformOf(spinner)->get_eulerAngles().y;
    // The rotation is left at the component's own setting, which turns 40 degrees a second about
    // y: 20 degrees after half a second. Two degrees of tolerance are 0.05 s of turning.
    EXPECT_NEAR(yaw, 40.0f * 0.5f, 2.0f);
    EXPECT_NEAR(world->get_transform()->get_eulerAngles().y, 45.0f, 3.0f);
    (void)spin;
}

class PoolTest : public LifetimeTest
{
protected:
    // A prefab (inactive scene object) with a lifetime component and a fading light.
    ::GameObject* Prefab(const char* name)
    {
        ::GameObject* prefab = NewObject(name);
        Add<EP::EFX_AutoDestructParticles>(prefab);
        LightOn(prefab, 1.0f);
        // Set to true so that the pool's change to false on its copies can be seen.
        Add<EP::EFX_LightIntensityFade>(prefab)->autodestruct = true;
        // The prefab is kept inactive because its own fade would otherwise run during the test's
        // frames and destroy it at the end.
        Script(prefab)->SetActive(false);
        return prefab;
    }
};

TEST_F(PoolTest, CopiesAreHandedOutInTurnAndSwitchedToDeactivate)
{
    ::GameObject* a = Prefab("A");
    ::GameObject* b = Prefab("B");
    ::GameObject* holder = NewObject("Pool");
    // The holder is inactive while the arrays are filled, so the pool is enabled only once its
    // lists are complete.
    Script(holder)->SetActive(false);
    Ref<EP::EFX_SpawnSystem> pool = Add<EP::EFX_SpawnSystem>(holder);
    pool->objectsToPreload = objrt::Array<Ref<VE::GameObject>>::New(2);
    (*pool->objectsToPreload)[0] = Script(a);
    (*pool->objectsToPreload)[1] = Script(b);
    pool->objectsToPreloadTimes = objrt::Array<int32_t>::New(2);
    (*pool->objectsToPreloadTimes)[0] = 3;
    (*pool->objectsToPreloadTimes)[1] = 1;
    Script(holder)->SetActive(true);
    // Enabling alone does not preload; the copies are made in Start, which runs with the first
    // frame.
    EXPECT_FALSE(EP::EFX_SpawnSystem::get_AllObjectsLoaded());
    Frame(); // Start
    EXPECT_TRUE(EP::EFX_SpawnSystem::get_AllObjectsLoaded());

    objrt::RootedVector<Ref<VE::GameObject>> handed;
    for (int i = 0; i < 4; ++i)
        handed.push_back(EP::EFX_SpawnSystem::GetNextObject(Script(a), true));
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_NE(handed[1], handed[2]);
    EXPECT_EQ(handed[3], handed[0]) << "0, 1, 2, then 0 again";
    EXPECT_TRUE(handed[0]->get_activeSelf());
    // Both flags matter to reuse: a copy that destroyed itself after playing would be lost to the
    // pool, whereas a deactivated one can be handed out again.
    EXPECT_TRUE(handed[0]->GetComponent<EP::EFX_AutoDestructParticles>()->OnlyDeactivate);
    EXPECT_FALSE(handed[0]->GetComponent<EP::EFX_LightIntensityFade>()->autodestruct);
    // B has a single copy, so each request returns the same object, and passing false leaves it
    // inactive.
    Ref<VE::GameObject> b1 = EP::EFX_SpawnSystem::GetNextObject(Script(b), false);
    EXPECT_EQ(EP::EFX_SpawnSystem::GetNextObject(Script(b), false), b1);
    EXPECT_FALSE(b1->get_activeSelf());

    // Preloading the same prefab again adds to its pool: 3 then 2 make 5.
    EP::EFX_SpawnSystem::PreloadObject(Script(a), 2);
    objrt::RootedVector<Ref<VE::GameObject>> cycle;
    for (int i = 0; i < 6; ++i)
        cycle.push_back(EP::EFX_SpawnSystem::GetNextObject(Script(a), false));
    // Where the turn stands does not matter here, only the pool's size. Request 5 matches request
    // 0 only for 1 or 5 copies, and request 4 differing from request 0 rules out 1.
    EXPECT_EQ(cycle[5], cycle[0]);
    EXPECT_NE(cycle[4], cycle[0]);

    // A copy of a prefab is not the prefab: the error, and none.
    {
        vanta::test::LogCapture log;
        // Pools are found by the prefab's instance id. A copy has an id of its own, so the lookup
        // misses and the result converts to false.
        Ref<VE::GameObject> other = EP::EFX_SpawnSystem::GetNextObject(handed[0], true);
        EXPECT_FALSE(VE::Object::op_Implicit(other));
        EXPECT_NE(All(log).find("[EFX_SpawnSystem.GetNextPoolObject()] Object hasn't been preloaded: A(Clone) (ID:" +
                                std::to_string(handed[0]->GetInstanceID()) + ")"),
                  std::string::npos)
            << All(log);
    }
    // A copy destroyed elsewhere is dropped and the next one handed out.
    VE::Object::DestroyImmediate(cycle[1]);
    // Four copies remain, so eight requests go round twice and are sure to pass the place of the
    // destroyed one.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(VE::Object::op_Implicit(EP::EFX_SpawnSystem::GetNextObject(Script(a), false)));
    // Unloading destroys the copies; a second unload warns.
    EP::EFX_SpawnSystem::UnloadObjects(Script(b));
    // A frame is run before b1 is tested, to let the destruction complete.
    Frame();
    EXPECT_FALSE(VE::Object::op_Implicit(b1));
    {
        vanta::test::LogCapture log;
        EP::EFX_SpawnSystem::UnloadObjects(Script(b));
        EXPECT_NE(All(log).find("[EFX_SpawnSystem.removeObjectsFromPool()] There aren't any preloaded object for: B (ID:"),
                  std::string::npos);
    }
    // An empty pool hands out nothing, with the error.
    ::GameObject* c = Prefab("C");
    // A count of zero leaves no copy to hand out, and the request ends in the same error as for an
    // unknown prefab.
    EP::EFX_SpawnSystem::PreloadObject(Script(c), 0);
    {
        vanta::test::LogCapture log;
        EXPECT_FALSE(VE::Object::op_Implicit(EP::EFX_SpawnSystem::GetNextObject(Script(c), true)));
        EXPECT_NE(All(log).find("Object hasn't been preloaded: C"), std::string::npos);
    }
}

TEST_F(PoolTest, ASecondPoolWarnsAndTakesOverAndAShortCountListGivesOneCopy)
{
    ::GameObject* a = Prefab("A");
    ::GameObject* first = NewObject("First");
    // The object is active, so adding the component registers it as the instance at once, without
    // a frame.
    Ref<EP::EFX_SpawnSystem> one = Add<EP::EFX_SpawnSystem>(first);
    EXPECT_EQ(EP::EFX_SpawnSystem::S().instance, one);
    ::GameObject* second = NewObject("Second");
    Script(second)->SetActive(false);
    Ref<EP::EFX_SpawnSystem> two = Add<EP::EFX_SpawnSystem>(second);
    // No count list is assigned at all, which is the shortest case: the prefab still gets one
    // copy.
    two->objectsToPreload = objrt::Array<Ref<VE::GameObject>>::New(1);
    (*two->objectsToPreload)[0] = Script(a);
    {
        vanta::test::LogCapture log;
        Script(second)->SetActive(true);
        EXPECT_NE(All(log).find("EFX_SpawnSystem: There should only be one instance of EFX_SpawnSystem per Scene!"),
                  std::string::npos);
    }
    EXPECT_EQ(EP::EFX_SpawnSystem::S().instance, two);
    Frame();
    Ref<VE::GameObject> only = EP::EFX_SpawnSystem::GetNextObject(Script(a), true);
    ASSERT_TRUE(VE::Object::op_Implicit(only));
    EXPECT_EQ(EP::EFX_SpawnSystem::GetNextObject(Script(a), true), only) << "one copy";

    // A scene's count is held to the most copies a scene may ask for.
    ::GameObject* b = Prefab("B");
    ::GameObject* third = NewObject("Third");
    Script(third)->SetActive(false);
    Ref<EP::EFX_SpawnSystem> many = Add<EP::EFX_SpawnSystem>(third);
    many->objectsToPreload = objrt::Array<Ref<VE::GameObject>>::New(1);
    (*many->objectsToPreload)[0] = Script(b);
    many->objectsToPreloadTimes = objrt::Array<int32_t>::New(1);
    (*many->objectsToPreloadTimes)[0] = 2000000000;
    {
        // Enabling a third pool while another is registered would log the same warning again; the
        // capture takes it in.
        vanta::test::LogCapture quiet;
        Script(third)->SetActive(true);
    }
    Frame();
    Ref<EP::EFX_SpawnSystem::Copies> copies;
    // Asserted rather than expected, since copies is read next and is only filled when the
    // prefab's id is found.
    ASSERT_TRUE(many->instantiatedObjects->TryGetValue(Script(b)->GetInstanceID(), copies));
    EXPECT_EQ(copies->get_Count(), EP::EFX_SpawnSystem::kMaxSceneCopies);
}
using InspectorHelpTest = LifetimeTest;

// The help note's unlock is offered to the tools as its context-menu entry "Unlock
// editing".
TEST_F(InspectorHelpTest, UnlockIsTheUnlockEditingMenuEntry)
{
    // The method is looked up by name with zero parameters and is never called; only its metadata
    // is examined.
    const objrt::MethodInfo* unlock =
        objrt::reflection::FindMethod(EP::EFX_InspectorHelp::StaticClass(), "Unlock", 0);
    ASSERT_NE(unlock, nullptr);
    Ref<objrt::Array<Ref<System::Object>>> menus =
        objrt::reflection::GetCustomAttributes(unlock->attributes, objrt::ClassOf<VE::ContextMenu>());
    ASSERT_TRUE(menus);
    // Exactly one entry is required, which also makes the index 0 below valid.
    ASSERT_EQ(menus->Length(), 1);
    Ref<VE::ContextMenu> menu = (*menus)[0].As<VE::ContextMenu>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(objrt::ToUtf8(menu->m_ItemName), "Unlock editing");
}
} // namespace
} // namespace effect_pack_test
