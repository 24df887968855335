// Occlusion areas and portals: their records against hand-made bytes, the area's
// defaults, and when a portal counts as open.
#include "runtime/render/culling/OcclusionPortal.h"

#include "runtime/render/lighting/LightTestSupport.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The same class set-up as the other tests of this program (the asset classes too).
class OcclusionTest : public light_test::LightFixture
{
protected:
    // Produces the object by its class id and notes the instance id in the inherited m_Objects.
    // The static_cast holds because T::kClassID is the id of T itself.
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
};

// Little-endian words and floats as the memory copy writes them.
struct Bytes
{
    std::vector<uint8_t> data;
    // Copies the number's own four bytes, so the result is little-endian only on a little-endian
    // machine. Returning *this lets a record be spelled out in one chain, field after field.
    Bytes& Int(int32_t v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    Bytes& Float(float v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    // A flag takes four bytes: true becomes 1, 0, 0, 0. The padding is right only where the flag
    // starts on a multiple of four, as in the records here.
    Bytes& Bool(bool v)
    {
        data.push_back(v ? 1 : 0);
        data.insert(data.end(), 3, 0); // aligned to 4
        return *this;
    }
};

// Copies the temporary buffer into a std::vector so that EXPECT_EQ can compare it with the
// hand-made bytes.
std::vector<uint8_t> Written(Object& object)
{
    DynamicArray<uint8_t> buffer{kMemTempAlloc};
    WriteObjectToMemory(object, buffer, 0);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Runs the opposite way to Written: the bytes overwrite the fields of an object that already
// exists.
void Read(Object& object, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer{kMemTempAlloc};
    for (uint8_t b : bytes)
        buffer.PushBack(b);
    ReadObjectFromMemory(object, buffer, 0);
}
} // namespace

TEST_F(OcclusionTest, AnAreaIsZeroUntilResetAndItsRecordMatchesTheBytes)
{
    auto* area = Make<OcclusionArea>();
    // Make does not call Reset, so the constructor's zeros are still there.
    EXPECT_EQ(area->m_Size, Vector3f(0, 0, 0));
    area->Reset();
    EXPECT_EQ(area->m_Size, Vector3f(1, 1, 1));
    EXPECT_EQ(area->m_Center, Vector3f(0, 0, 0));
    EXPECT_TRUE(area->m_IsViewVolume);
    area->m_Size = Vector3f(2, 3, 4);
    area->m_Center = Vector3f(-1, 0.5f, 8);
    area->m_IsViewVolume = false;
    // The component's game-object reference (none), then size, centre and the flag.
    const std::vector<uint8_t> expected =
        Bytes().Int(0).Int(0).Float(2).Float(3).Float(4).Float(-1).Float(0.5f).Float(8).Bool(false).data;
    EXPECT_EQ(Written(*area), expected);
    // The copy is filled with values that differ from its zeros and from the first area, so a
    // field that was skipped or read in the wrong order shows up.
    auto* copy = Make<OcclusionArea>();
    Read(*copy, Bytes().Int(0).Int(0).Float(5).Float(6).Float(7).Float(1).Float(2).Float(3).Bool(true).data);
    EXPECT_EQ(copy->m_Size, Vector3f(5, 6, 7));
    EXPECT_EQ(copy->m_Center, Vector3f(1, 2, 3));
    EXPECT_TRUE(copy->m_IsViewVolume);

    TypeTree tree;
    GenerateTypeTree(*area, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_NE(FindTypeTreeNodeByPath(tree, "m_IsViewVolume"), nullptr);
}

TEST_F(OcclusionTest, APortalRecordMatchesTheBytes)
{
    auto* portal = Make<OcclusionPortal>();
    EXPECT_TRUE(portal->m_Open);
    EXPECT_EQ(portal->m_Size, Vector3f(1, 1, 1));
    EXPECT_EQ(portal->GetGateIndex(), -1);
    portal->m_Open = false;
    portal->m_Center = Vector3f(1, 2, 3);
    portal->m_Size = Vector3f(4, 5, 6);
    const std::vector<uint8_t> expected =
        Bytes().Int(0).Int(0).Bool(false).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).data;
    // The flag comes before the vectors here, unlike in the area's record. Both records are 36
    // bytes: 8 for the reference, 4 for the flag and 24 for the two vectors.
    EXPECT_EQ(Written(*portal), expected);
    auto* copy = Make<OcclusionPortal>();
    Read(*copy, Bytes().Int(0).Int(0).Bool(true).Float(7).Float(8).Float(9).Float(1).Float(1).Float(2).data);
    EXPECT_TRUE(copy->m_Open);
    EXPECT_EQ(copy->m_Center, Vector3f(7, 8, 9));
    EXPECT_EQ(copy->m_Size, Vector3f(1, 1, 2));
}

TEST_F(OcclusionTest, APortalIsOpenWithoutAnActiveGameObjectOrWhenSetOpen)
{
    // The first three rows leave m_Open false, so only the missing or inactive game object can
    // make the expected answer true there.
    struct Case
    {
        bool hasGameObject, active, open, expected;
    } const cases[] = {
        {false, false, false, true}, {true, false, false, true}, {true, true, false, false}, {true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hasGameObject << c.active << c.open);
        auto* portal = Make<OcclusionPortal>();
        portal->m_Open = c.open;
        if (c.hasGameObject)
        {
            GameObject* gameObject = objects_test::NewGameObjectWithTransform("portal");
            m_Objects.push_back(gameObject->GetInstanceID());
            gameObject->AddComponentInternal(portal);
            if (c.active)
                gameObject->Activate();
        }
        EXPECT_EQ(portal->IsEffectivelyOpen(), c.expected);
    }
}

TEST_F(OcclusionTest, WithoutOcclusionDataPortalsLeaveTheSceneAlone)
{
    CullingScene* scene = GetCullingScenePtr();
    ASSERT_NE(scene, nullptr);
    vanta::test::LogCapture log;
    // A gate number the (absent) occlusion data never gave: nothing happens, no message.
    scene->SetPortalOpen(3, false);
    auto* portal = Make<OcclusionPortal>();
    // A gate number other than -1 gives PostLoad and Deactivate a gate to report. Deactivate
    // counts the portal as open, so the false read back from gate 5 shows that the scene took
    // nothing in.
    portal->SetGateIndex(5);
    portal->m_Open = false;
    portal->PostLoad(0);
    portal->Deactivate(0);
    EXPECT_FALSE(scene->IsPortalOpen(5));
    EXPECT_TRUE(log.Messages().empty());
}
