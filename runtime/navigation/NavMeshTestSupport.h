/*
 * Provides two levels of test setup over the same demo tiles. LoadedNavMesh makes just a mesh and
 * a query, for tests that call the query directly. NavSceneTest runs the player loop with a fresh
 * manager; LoadLevel then adds settings and asset, and Agent and Frames populate and advance the
 * scene. Teardown order matters there, because the settings, the asset and the manager refer to
 * one another.
 */
#pragma once
// Loaded meshes of the tile writer's demo layout for the navigation tests.
#include "runtime/navigation/Crowd.h"
#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/navigation/NavMeshManager.h"
#include "runtime/navigation/NavMeshQuery.h"
#include "runtime/navigation/NavMeshSettings.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "tools/navtiles/NavTileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The object model with the navigation classes, started once per process.
inline void StartNavigationObjectModel()
{
    // Added before the model starts, so that the navigation classes are part of that start.
    AddClassRegistration(&RegisterNavigationClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
}

struct LoadedNavMesh
{
    // Stays alive as long as the mesh loaded from it: members go after the destructor's body, so
    // the bytes outlast destroyNavMesh.
    std::vector<uint8_t> blob;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;

    explicit LoadedNavMesh(const navtiles::DemoMeshOptions& options = {}, int nodes = 2048)
        : blob(navtiles::BuildDemoTileSet(options))
    {
        mesh = createNavMesh();
        const dtStatus status = mesh->loadTileSet(blob.data(), blob.size());
        EXPECT_EQ(status, QUERY_SUCCESS);
        query = createNavMeshQuery(mesh, nodes);
    }
    ~LoadedNavMesh()
    {
        // The query goes first because it holds a pointer to the mesh.
        destroyNavMeshQuery(query);
        destroyNavMesh(mesh);
    }
    LoadedNavMesh(const LoadedNavMesh&) = delete;
    LoadedNavMesh& operator=(const LoadedNavMesh&) = delete;

    dtPolyRef PolyAt(float x, float z, float* nearest = nullptr, const dtQueryFilter& filter = dtQueryFilter()) const
    {
        const float center[3] = {x, 0.0f, z};
        // Half sizes of the search box: x -2.75 searches from -2.80 to -2.70, and one unit up and
        // down from height 0.
        const float extents[3] = {0.05f, 1.0f, 0.05f};
        // Stays 0 if the query finds no polygon, so callers can take 0 as a miss.
        dtPolyRef ref = 0;
        float pt[3];
        query->findNearestPoly(center, extents, &filter, &ref, pt);
        if (nearest)
        {
            nearest[0] = pt[0];
            nearest[1] = pt[1];
            nearest[2] = pt[2];
        }
        return ref;
    }
};

// A level of the demo layout in the player loop (frames of two display refreshes,
// 1/30 s), with the objects a test makes destroyed after it.
class NavSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartNavigationObjectModel();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // A new manager for each test keeps crowd state of an earlier one from leaking in.
        DestroyNavMeshManager();
        CreateNavMeshManager();
        GetNavMeshManager()->SetJobScheduler(nullptr);
    }
    void TearDown() override
    {
        // Newest first, looked up by ID because a test may have destroyed some of these objects
        // itself; those are skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (m_Settings)
        {
            // The slot is emptied before the object dies, so GetNavMeshSettings can't return a
            // dead one. The settings' destructor then releases the mesh from the manager, which is
            // why the asset and the manager are destroyed later.
            SetManagerInSlot(kNavMeshSettingsSlot, nullptr);
            DestroyObjectNow(m_Settings);
        }
        if (m_Asset)
            DestroyObjectNow(m_Asset);
        DestroyNavMeshManager();
        CreateNavMeshManager();
        m_Player.reset();
    }

    // The level's settings naming a mesh of the demo layout, post-loaded as a level
    // load does: the managers first, then the assets.
    void LoadLevel(const navtiles::DemoMeshOptions& options = {})
    {
        m_Asset = static_cast<NavMesh*>(Object::Produce(NavMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Asset->SetMeshData(navtiles::BuildDemoTileSet(options));
        m_Settings = static_cast<NavMeshSettings*>(
            Object::Produce(NavMeshSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kNavMeshSettingsSlot, m_Settings);
        m_Settings->SetNavMeshAsset(m_Asset);
        // The settings come first, so their PostLoad finds the asset's mesh not yet built, builds
        // it and binds it. The slot and the asset must be set by then.
        m_Settings->PostLoad(0);
        m_Asset->PostLoad(0);
    }
    GameObject* NewObject(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPosition(position);
        return gameObject;
    }
    template <class T>
    T* Add(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    NavMeshAgent* Agent(const Vector3f& position, float radius = 0.3f)
    {
        GameObject* gameObject = NewObject("agent", position);
        NavMeshAgent* agent = Add<NavMeshAgent>(*gameObject);
        // Set before Activate, so the agent already has its radius when the object becomes active.
        agent->m_Radius = radius;
        gameObject->Activate();
        return agent;
    }
    Transform* TransformOf(Component* component) { return component->GetGameObjectPtr()->GetTransformComponent(); }
    void Frames(int count)
    {
        // Two refreshes a frame make 1/30 s, so Frames(30) advances one second.
        for (int i = 0; i < count; ++i)
            m_Player->Frame(2);
    }
    dtCrowd* Crowd() { return GetNavMeshManager()->GetCrowd(); }
    // Looked up by handle at each call; fetch it again after running frames rather than keeping
    // the pointer.
    const dtCrowdAgent* CrowdAgent(NavMeshAgent* agent) { return Crowd()->getAgent(agent->GetCrowdHandle()); }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    NavMesh* m_Asset = nullptr;
    NavMeshSettings* m_Settings = nullptr;
    // IDs rather than pointers, so an object destroyed during the test leaves no dangling entry.
    std::vector<InstanceID> m_Objects;
};
