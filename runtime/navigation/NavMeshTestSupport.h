#pragma once
// Loaded meshes of the tile writer's demo layout for the navigation tests.
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/navigation/NavMeshQuery.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tools/navtiles/NavTileWriter.h"

#include <gtest/gtest.h>

#include <vector>

// The object model with the navigation classes, started once per process.
inline void StartNavigationObjectModel()
{
    AddClassRegistration(&RegisterNavigationClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
}

struct LoadedNavMesh
{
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
        destroyNavMeshQuery(query);
        destroyNavMesh(mesh);
    }
    LoadedNavMesh(const LoadedNavMesh&) = delete;
    LoadedNavMesh& operator=(const LoadedNavMesh&) = delete;

    dtPolyRef PolyAt(float x, float z, float* nearest = nullptr, const dtQueryFilter& filter = dtQueryFilter()) const
    {
        const float center[3] = {x, 0.0f, z};
        const float extents[3] = {0.05f, 1.0f, 0.05f};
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
