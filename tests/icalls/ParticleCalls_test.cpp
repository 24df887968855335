// The particle system's calls and the renderer's bounds as a script reaches them by
// name: each waits for the frame's particle jobs, then reads or changes the system.
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

namespace
{
using objrt::icalls::ICall;

// The calls go in through the script wrapper, while many results are read from the native system
// itself, so a getter and setter that agreed with each other but missed the real field would still
// fail.
TEST(ParticleInternalCallTest, PlaybackCallsWaitForTheJobsAndActOnTheSystem)
{
    player_test::PlayerFixture player;
    auto* scripts = static_cast<RiziManager*>(
        ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The assembly name is given before PostLoad, and both come before the first wrapper is
    // requested. The other tests keep the same order.
    scripts->SetAssemblyNames({"VantaEngine.dll"});
    scripts->PostLoad(0);
    ::GameObject* gameObject = objects_test::NewGameObjectWithTransform("effect");
    auto* system =
        static_cast<::ParticleSystem*>(::Object::Produce(::ParticleSystem::kClassID, 0, kMemBaseObject, 0));
    system->GetEmissionModule().rate.scalar = 100.0f;
    gameObject->AddComponentInternal(system);
    gameObject->Activate();
    // ASSERT_NE leaves the test at once on null, so none of the calls below runs with a null
    // wrapper.
    System::Object* wrapper = GetScriptingWrapper(system);
    ASSERT_NE(wrapper, nullptr);

    // Each name carries the script signature without the instance, which the native type takes as
    // its first argument. The template type and the parameter list in the string have to be
    // changed together.
    ICall<void(System::Object*)> play("VantaEngine.ParticleSystem::Internal_Play()");
    ICall<void(System::Object*)> stop("VantaEngine.ParticleSystem::Internal_Stop()");
    ICall<void(System::Object*)> pause("VantaEngine.ParticleSystem::Internal_Pause()");
    ICall<void(System::Object*)> clear("VantaEngine.ParticleSystem::Internal_Clear()");
    ICall<bool(System::Object*)> isAlive("VantaEngine.ParticleSystem::Internal_IsAlive()");
    ICall<bool(System::Object*)> isPlaying("VantaEngine.ParticleSystem::get_isPlaying()");
    ICall<bool(System::Object*)> isPaused("VantaEngine.ParticleSystem::get_isPaused()");
    ICall<bool(System::Object*)> getLoop("VantaEngine.ParticleSystem::get_loop()");
    ICall<void(System::Object*, bool)> setLoop("VantaEngine.ParticleSystem::set_loop(System.Boolean)");
    ICall<float(System::Object*)> duration("VantaEngine.ParticleSystem::get_duration()");
    ICall<void(System::Object*, bool)> enableEmission(
        "VantaEngine.ParticleSystem::set_enableEmission(System.Boolean)");
    ICall<float(System::Object*)> getStartSize("VantaEngine.ParticleSystem::get_startSize()");
    ICall<void(System::Object*, float)> setStartSize("VantaEngine.ParticleSystem::set_startSize(System.Single)");

    play(wrapper);
    EXPECT_TRUE(isPlaying(wrapper));
    // A frame's jobs are pending between the two halves; a call finishes them first.
    float delta = 0.1f;
    // The setting takes the address of a local, so it has to be reset to nullptr before the test
    // returns. Only EXPECT checks stand between here and that reset, so a failed check can't skip
    // it.
    SetParticleFixedFrameDelta(&delta);
    ::ParticleSystem::BeginUpdateAll();
    // Without this check the later one could pass for the wrong reason, with no update ever having
    // been pending.
    EXPECT_TRUE(GetActiveParticleSystemList().updatePending);
    EXPECT_TRUE(isAlive(wrapper));
    // The flag is already down before EndUpdateAll runs, so it was isAlive that finished the jobs.
    // EndUpdateAll must then cope with an update that has been completed early.
    EXPECT_FALSE(GetActiveParticleSystemList().updatePending);
    ::ParticleSystem::EndUpdateAll();
    EXPECT_GT(system->GetParticleCount(), 0u);

    // Pausing clears isPlaying but leaves the system alive, since its particles are still there.
    pause(wrapper);
    EXPECT_TRUE(isPaused(wrapper));
    EXPECT_FALSE(isPlaying(wrapper));
    EXPECT_TRUE(isAlive(wrapper));
    // Play is called again so that stop acts on a playing system and not on a paused one.
    play(wrapper);
    stop(wrapper);
    EXPECT_TRUE(isPlaying(wrapper)); // stopping keeps the playing flag until the particles are gone
    clear(wrapper);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    // Stop comes before clear, so the system is neither emitting nor holding particles when
    // isAlive answers false.
    EXPECT_FALSE(isAlive(wrapper));

    setLoop(wrapper, false);
    EXPECT_FALSE(getLoop(wrapper));
    // Nothing in the test sets a duration, so 5 is the value a newly produced system starts with.
    EXPECT_EQ(duration(wrapper), 5.0f);
    enableEmission(wrapper, false);
    EXPECT_FALSE(system->GetEmissionModule().enabled);
    // Turning emission off through the script call also marks the state as culling blocked, which
    // writing the module's flag alone would not show.
    EXPECT_TRUE(system->GetState().cullingBlocked);
    setStartSize(wrapper, 3.0f);
    EXPECT_EQ(getStartSize(wrapper), 3.0f);
    // The constant size is kept in the curve's polyMax.d0, so setting 3 must appear there as well
    // as in the getter.
    EXPECT_EQ(system->GetInitialModule().startSize.polyMax.d0, 3.0f);
    SetParticleFixedFrameDelta(nullptr);

    DestroyObjectImmediate(gameObject);
    DestroyObjectNow(scripts);
}

// With no mesh filter on the object there is no geometry to measure, so an active renderer answers
// with a box of zero extent at the transform's position, here (1, 2, 3).
TEST(ParticleInternalCallTest, RendererBoundsComeFromTheGameObject)
{
    player_test::PlayerFixture player;
    auto* scripts = static_cast<RiziManager*>(
        ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    scripts->SetAssemblyNames({"VantaEngine.dll"});
    scripts->PostLoad(0);
    ::GameObject* gameObject = objects_test::NewGameObjectWithTransform("drawn");
    gameObject->GetTransformComponent()->SetLocalPosition(Vector3f(1, 2, 3));
    auto* renderer = static_cast<::MeshRenderer*>(::Object::Produce(::MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    gameObject->Activate();
    System::Object* wrapper = GetScriptingWrapper(renderer);
    ASSERT_NE(wrapper, nullptr);
    ICall<AABB(System::Object*)> bounds("VantaEngine.Renderer::get_bounds()");
    const AABB box = bounds(wrapper);
    EXPECT_EQ(box.m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(box.m_Extent, Vector3f(0, 0, 0));
    DestroyObjectImmediate(gameObject);
    DestroyObjectNow(scripts);
}

// A renderer out of the scene (its game object inactive) answers with its mesh filter's
// box as stored, not moved by the transform (the sprite's box likewise, see
// GameObjectBoundsTest). The world box of the game object that other engine code asks
// for is still moved.
TEST(RendererScriptBoundsCallTest, OutOfTheSceneTheMeshBoxIsAnsweredAsStored)
{
    player_test::PlayerFixture player;
    auto* scripts = static_cast<RiziManager*>(
        ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    scripts->SetAssemblyNames({"VantaEngine.dll"});
    scripts->PostLoad(0);
    ICall<AABB(System::Object*)> bounds("VantaEngine.Renderer::get_bounds()");
    ::GameObject* meshed = objects_test::NewGameObjectWithTransform("meshed");
    meshed->GetTransformComponent()->SetLocalPosition(Vector3f(10, 0, 0));
    meshed->GetTransformComponent()->SetLocalScale(Vector3f(2, 2, 2));
    auto* mesh = static_cast<::Mesh*>(::Object::Produce(::Mesh::kClassID, 0, kMemBaseObject, 0));
    mesh->Reset();
    // The box is given as centre and extent, where extent is half the size: x runs from 0 to 2, y
    // from -2 to 2 and z from -3 to 3. The off-centre x lets the checks tell scaling from plain
    // translation.
    mesh->SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
    auto* filter = static_cast<::MeshFilter*>(::Object::Produce(::MeshFilter::kClassID, 0, kMemBaseObject, 0));
    filter->Reset();
    meshed->AddComponentInternal(filter);
    filter->SetSharedMesh(PPtr<::Mesh>(mesh));
    auto* renderer = static_cast<::MeshRenderer*>(::Object::Produce(::MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    // Activate is left out on purpose of the case: with the object active, the renderer would be
    // in the scene and this would no longer test the stored box.
    meshed->AddComponentInternal(renderer);
    System::Object* wrapper = GetScriptingWrapper(renderer);
    ASSERT_NE(wrapper, nullptr);
    AABB box = bounds(wrapper);
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 2, 3));
    // The same variable is reused for output, so a failed call must end the test here, or the
    // checks below would read the script call's box.
    ASSERT_TRUE(GetGameObjectWorldAABB(*meshed, box));
    // The centre is scaled and then moved: 1 * 2 + 10 = 12. The extents are only scaled, from (1,
    // 2, 3) to (2, 4, 6).
    EXPECT_EQ(box.m_Center, Vector3f(12, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 4, 6));

    DestroyObjectImmediate(meshed);
    // The mesh is not a component of the object, so it needs its own destruction, after the filter
    // that refers to it has gone.
    DestroyObjectNow(mesh);
    DestroyObjectNow(scripts);
}
} // namespace
