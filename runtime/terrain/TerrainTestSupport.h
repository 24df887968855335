/*
 * Runs terrain tests on real terrain objects. SetUp installs a fresh time manager in its slot; a
 * test then makes terrain data, builds terrains from it, and drives them with Cull and NextFrame.
 * The factory methods record what they make, and TearDown destroys it from those lists, terrains
 * before the data they refer to by id.
 */
#pragma once
// Terrains built in code for the terrain tests: the terrain classes registered, a hill
// heightmap from a formula, terrain data written to and read from bytes, cameras that
// cull, and a time manager whose frames the tests advance.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/SceneTestFixture.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainInstance.h"
#include "runtime/terrain/TerrainModule.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace terrain_test
{
using vanta::test::LogCapture;

// The hill of the demo content: 2 high at the edges rising to 18 at the centre, on a
// grid of `side` samples one unit apart with a height scale of 20.
inline float HillHeight(float x, float z, float side)
{
    // The squared distance is scaled to reach 1 at the middle of an edge; the corners, at 2, are
    // clamped to 1. With side 17, half is 8: sample (8, 8) gives 18, (4, 8) gives 2 + 16 * 0.75 =
    // 14, and (0, 8) and (0, 0) both give 2. A side of 1 would divide by zero.
    const float half = (side - 1.0f) / 2.0f;
    const float dx = (x - half) / half;
    const float dz = (z - half) / half;
    const float r2 = std::min(1.0f, dx * dx + dz * dz);
    return 2.0f + 16.0f * (1.0f - r2);
}

inline void FillHill(Heightmap& heightmap, int levels, float heightScale = 20.0f)
{
    heightmap.Resize(levels);
    heightmap.SetScale(Vector3f(1.0f, heightScale, 1.0f));
    const int side = heightmap.GetWidth();
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
        {
            // Samples are stored as a fraction of kMaxHeight: the peak of 18 at a scale of 20
            // becomes 0.9 * kMaxHeight. A heightScale below 18 would push samples past kMaxHeight.
            const float h = HillHeight(static_cast<float>(x), static_cast<float>(z), static_cast<float>(side));
            heightmap.SetSample(x, z, static_cast<int16_t>(std::lround(h / heightScale * Heightmap::kMaxHeight)));
        }
    // Comes after the last SetSample, so that it works from the finished hill.
    heightmap.PrecomputeAllPatches();
}

inline std::vector<uint8_t> WriteTerrainData(TerrainData& data)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer;
    transfer.GetCache().InitWrite(writer);
    data.TransferWrite(transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

inline void ReadTerrainData(TerrainData& data, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    // The reader works on this local copy, which stays alive until EndRead.
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    data.TransferRead(transfer);
    transfer.GetCache().EndRead();
}

class TerrainFixture : public render_test::SceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The flag lasts for the whole process, so several suites built on this fixture add the
        // registration once, ahead of the base set-up.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterTerrainClasses);
        s_Added = true;
        SceneFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        SceneFixture::SetUp();
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->PostLoad(0);
        SetManagerInSlot(kTimeManagerSlot, time);
        ASSERT_NE(GetITerrainManager(), nullptr);
    }
    void TearDown() override
    {
        // The terrains leave the manager before they are deleted, and go before the base class
        // tears down the scene.
        for (TerrainInstance* terrain : m_Terrains)
        {
            GetITerrainManager()->RemoveTerrain(terrain);
            delete terrain;
        }
        m_Terrains.clear();
        SceneFixture::TearDown();
        // Looked up by id, so data that a test has already destroyed is skipped.
        for (InstanceID id : m_Assets)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        m_Assets.clear();
        // The slot is emptied first, so it does not point at a destroyed manager.
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        DestroyObjectImmediate(time);
    }

    TerrainData* NewTerrainData(int levels = 2)
    {
        auto* data = static_cast<TerrainData*>(
            Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        data->Reset();
        FillHill(data->GetHeightmap(), levels);
        m_Assets.push_back(data->GetInstanceID());
        return data;
    }
    // An enabled terrain instance of the data on a new game object.
    TerrainInstance* NewTerrain(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0), int layer = 0)
    {
        GameObject* gameObject = NewObject("terrain", position, layer);
        gameObject->Activate();
        auto* terrain = new TerrainInstance(gameObject);
        // Null data is allowed and sets the id 0.
        terrain->SetTerrainData(data ? data->GetInstanceID() : 0);
        terrain->AddUser();
        GetITerrainManager()->AddTerrainAndSetActive(terrain);
        m_Terrains.push_back(terrain);
        return terrain;
    }
    void DropTerrain(TerrainInstance* terrain)
    {
        GetITerrainManager()->RemoveTerrain(terrain);
        terrain->RemoveUser();
        // The terrain must still be in the list, as erasing the end iterator is undefined. Taking
        // it out keeps TearDown from deleting it again.
        m_Terrains.erase(std::find(m_Terrains.begin(), m_Terrains.end(), terrain));
        delete terrain;
    }
    // The camera's culling step as the render loop runs it.
    static void Cull(Camera& camera)
    {
        // CullAllTerrains is given just the mask, so the camera is made current first; it stays
        // current afterwards.
        GetCameraRegistry().SetCurrentCamera(&camera);
        GetITerrainManager()->CullAllTerrains(static_cast<int>(camera.GetCullingMask()));
    }
    void NextFrame() { time->Update(); }

    TimeManager* time = nullptr;
    std::vector<TerrainInstance*> m_Terrains;
    std::vector<InstanceID> m_Assets;
};
} // namespace terrain_test
