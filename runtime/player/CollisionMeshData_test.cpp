/*
 * Checks CollisionMeshData against a fake physics module that logs its operations as text, so the
 * tests can compare the exact order of calls and the handles passed between them. The fixture
 * installs the fake before each test and removes it afterwards. Where releases matter, the object
 * lives in an inner scope, so its destructor has already logged them when the log is compared.
 */
#include "runtime/player/CollisionMeshData.h"

#include "runtime/core/math/Matrix.h"
#include "runtime/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A physics module that hands out numbered handles and records every call.
struct FakePhysics
{
    std::vector<std::string> calls;
    // Starts above zero so that no handle is mistaken for null; 0x100 appears in the log as 256.
    uintptr_t next = 0x100;
    bool failCreate = false;
};
// The operations are plain function pointers, so their lambdas cannot capture the fixture and
// reach its log through this pointer.
FakePhysics* s_Fake = nullptr;

void* Handle(const std::string& what)
{
    // The number is logged before the counter moves on, so the text and the returned handle agree.
    s_Fake->calls.push_back(what + " -> " + std::to_string(s_Fake->next));
    return reinterpret_cast<void*>(s_Fake->next++);
}
std::string Name(void* handle)
{
    return std::to_string(reinterpret_cast<uintptr_t>(handle));
}

class CollisionMeshDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Fake = &m_Fake;
        CollisionMeshPhysics physics;
        physics.createMesh = [](Object&, int kind, const Matrix4x4f& transform, int options) -> void* {
            bool identity = transform.Get(0, 0) == 1 && transform.Get(1, 1) == 1 && transform.Get(0, 1) == 0 &&
                            transform.Get(3, 3) == 1 && transform.Get(0, 3) == 0;
            if (s_Fake->failCreate)
            {
                // A failure takes no number, so the next successful call still gets the one it
                // would have had.
                s_Fake->calls.push_back("create " + std::to_string(kind) + " failed");
                return nullptr;
            }
            return Handle("create " + std::to_string(kind) + (identity ? " identity" : " other") + " options " +
                          std::to_string(options));
        };
        physics.cookMeshToStream = [](Object&, int kind) { return Handle("cook " + std::to_string(kind)); };
        physics.createMeshFromStream = [](int kind, void* stream) {
            return Handle("from stream " + std::to_string(kind) + " " + Name(stream));
        };
        physics.releaseConvexMesh = [](void* h) { s_Fake->calls.push_back("release convex " + Name(h)); };
        physics.releaseTriangleMesh = [](void* h) { s_Fake->calls.push_back("release triangles " + Name(h)); };
        physics.releaseObject = [](void* h) { s_Fake->calls.push_back("release stream " + Name(h)); };
        SetCollisionMeshPhysics(&physics);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        m_Mesh = objects_test::NewGameObject("mesh stand-in");
    }
    void TearDown() override
    {
        // The mesh goes while the operations are still installed, and s_Fake is cleared last
        // because those operations dereference it.
        DestroyObjectNow(m_Mesh);
        SetCollisionMeshPhysics(nullptr);
        s_Fake = nullptr;
    }

    FakePhysics m_Fake;
    Object* m_Mesh = nullptr;
};

TEST_F(CollisionMeshDataTest, FormsAreBuiltOnFirstUseAndReleasedOnce)
{
    {
        CollisionMeshData data;
        data.MarkChangedIfBuilt();
        EXPECT_FALSE(data.HasChanged()); // nothing built yet
        m_Fake.failCreate = true;
        EXPECT_EQ(data.GetConvexMesh(*m_Mesh), nullptr);
        m_Fake.failCreate = false;
        void* convex = data.GetConvexMesh(*m_Mesh); // tried again
        EXPECT_EQ(data.GetConvexMesh(*m_Mesh), convex);
        void* triangles = data.GetTriangleMesh(*m_Mesh);
        EXPECT_NE(triangles, convex);
        data.MarkChangedIfBuilt();
        EXPECT_TRUE(data.HasChanged());
    }
    // The failed attempt and the one that succeeds are both logged, while the repeated
    // GetConvexMesh adds nothing. The triangle form is released first although the convex form was
    // built first.
    EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{"create 1 failed", "create 1 identity options 0 -> 256",
                                                       "create 0 identity options 0 -> 257",
                                                       "release triangles 257", "release convex 256"}));
}

TEST_F(CollisionMeshDataTest, CookedWhileLoadingAndBuiltAfterLoad)
{
    struct Case
    {
        uint32_t usage;
        int mode;
        bool changed;
        std::vector<std::string> calls;
    };
    // Usage 6 is 2 + 4, so both forms are cooked, triangles first as 256 and convex as 257. Mode 3
    // has both bits: bit 1 keeps the data unchanged and bit 2 turns the streams into 258 and 259.
    // Mode 2 lacks bit 1, so the second case reports a change.
    const Case cases[] = {
        {6, 3, false,
         {"cook 0 -> 256", "cook 1 -> 257", "from stream 0 256 -> 258", "release stream 256",
          "from stream 1 257 -> 259", "release stream 257", "release triangles 258", "release convex 259"}},
        {2, 2, true, {"cook 1 -> 256", "from stream 1 256 -> 257", "release stream 256", "release convex 257"}},
        // Without mode bit 2 the streams stay as they are until release.
        {4, 1, false, {"cook 0 -> 256", "release triangles 256"}},
        {0, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        // All cases share one fixture, so the log and the numbering restart for each.
        m_Fake.calls.clear();
        m_Fake.next = 0x100;
        {
            CollisionMeshData data;
            data.PrepareWhileLoading(*m_Mesh, c.usage);
            data.FinishAfterLoad(c.mode);
            EXPECT_EQ(data.HasChanged(), c.changed) << c.usage << " " << c.mode;
        }
        EXPECT_EQ(m_Fake.calls, c.calls) << c.usage << " " << c.mode;
    }
}

TEST_F(CollisionMeshDataTest, WithoutPhysicsNothingIsBuilt)
{
    // Takes away the operations that SetUp installed, leaving every pointer null.
    SetCollisionMeshPhysics(nullptr);
    CollisionMeshData data;
    EXPECT_EQ(data.GetTriangleMesh(*m_Mesh), nullptr);
    // Usage 6 asks for both forms, but with no cooking operation the call returns before it writes
    // a slot, and mode 2 then finds nothing to convert.
    data.PrepareWhileLoading(*m_Mesh, 6);
    data.FinishAfterLoad(2);
    EXPECT_EQ(data.GetConvexSlot(), nullptr);
}
}
