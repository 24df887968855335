// Members script code finds by reflection on the engine's classes: properties with their
// accessors, private methods the classes call themselves, value-type constructors and
// indexers.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Material.h"
#include "api/ParticleSystem.h"
#include "api/Canvas.h"
#include "api/CommonClasses.h"
#include "api/GUI.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "api/social/Social.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using objrt::ClassInfo;
namespace reflection = objrt::reflection;

// Two tables drive this test: one row per property, then one row per method or constructor. Each
// row asks the reflection lookup for a member by its script name, so renaming or unregistering a
// listed member fails here even though the C++ still compiles.
TEST(RegisteredMembersTest, PropertiesMethodsAndConstructorsAreFoundByName)
{
    // The two flags say which accessors must exist. A false is checked as strictly as a true, so
    // giving a setter to a property listed as read-only fails the row.
    struct Property
    {
        const ClassInfo* klass;
        const char* name;
        bool getter, setter;
    };
    // An indexer is looked up under the name "Item", as AnimationCurve's row shows. A row may also
    // be write-only: Camera's backgroundColor expects a setter and no getter.
    const Property properties[] = {
        {objrt::ClassOf<VantaEngine::Behaviour>(), "enabled", true, true},
        {objrt::ClassOf<VantaEngine::Behaviour>(), "isActiveAndEnabled", true, false},
        {objrt::ClassOf<VantaEngine::Keyframe>(), "time", true, false},
        {objrt::ClassOf<VantaEngine::AnimationCurve>(), "Item", true, false},
        {objrt::ClassOf<VantaEngine::Camera>(), "fieldOfView", true, true},
        {objrt::ClassOf<VantaEngine::Camera>(), "isOrthoGraphic", true, false},
        {objrt::ClassOf<VantaEngine::Camera>(), "transparencySortMode", false, true},
        {objrt::ClassOf<VantaEngine::Camera>(), "backgroundColor", false, true},
        {objrt::ClassOf<VantaEngine::Camera>(), "rect", true, true},
        {objrt::ClassOf<VantaEngine::Camera>(), "projectionMatrix", true, true},
        {objrt::ClassOf<VantaEngine::Camera>(), "main", true, false},
        {objrt::ClassOf<VantaEngine::Camera>(), "allCamerasCount", true, false},
    };
    for (const Property& p : properties)
    {
        SCOPED_TRACE(p.klass->name + "." + p.name);
        const objrt::PropertyInfo* found = reflection::FindPropertyInHierarchy(p.klass, p.name);
        // ASSERT rather than EXPECT, because the next lines dereference the result. A missing
        // property therefore ends the whole test, and the method table below is not reached.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getter != nullptr, p.getter);
        EXPECT_EQ(found->setter != nullptr, p.setter);
    }
    // The parameter count is part of the key, since one name can have several overloads: Keyframe
    // has a ".ctor" row for 2 parameters and another for 4.
    struct Method
    {
        const ClassInfo* klass;
        const char* name;
        int params;
    };
    const Method methods[] = {
        {objrt::ClassOf<VantaEngine::CanvasRenderer>(), "SetVerticesInternal", 1},
        {objrt::ClassOf<VantaEngine::CanvasRenderer>(), "SetVerticesInternalArray", 2},
        {objrt::ClassOf<VantaEngine::Event>(), "Internal_SetNativeEvent", 1},
        {objrt::ClassOf<VantaEngine::Event>(), "Internal_GetMousePosition", 1},
        {objrt::ClassOf<VantaEngine::Event>(), "Internal_GetMouseDelta", 1},
        {objrt::ClassOf<VantaEngine::Keyframe>(), ".ctor", 2},
        {objrt::ClassOf<VantaEngine::Keyframe>(), ".ctor", 4},
        {objrt::ClassOf<VantaEngine::SocialPlatforms::Range>(), ".ctor", 2},
        {objrt::ClassOf<VantaEngine::Camera>(), "ScreenPointToRay", 1},
        {objrt::ClassOf<VantaEngine::Camera>(), "GetAllCameras", 1},
        {objrt::ClassOf<VantaEngine::Camera>(), "CopyFrom", 1},
        {objrt::ClassOf<VantaEngine::Camera>(), "RenderWithShader", 2},
        {objrt::ClassOf<VantaEngine::ComputeBuffer>(), "Dispose", 1},
        {objrt::ClassOf<VantaEngine::PlayerPrefs>(), "TrySetInt", 2},
        {objrt::ClassOf<VantaEngine::PlayerPrefs>(), "TrySetFloat", 2},
        {objrt::ClassOf<VantaEngine::PlayerPrefs>(), "TrySetSetString", 2},
        {objrt::ClassOf<VantaEngine::Random>(), "RandomRangeInt", 2},
        {objrt::ClassOf<VantaEngine::ParticleSystem>(), "GetDirectParticleSystemChildrenRecursive", 2},
        {objrt::ClassOf<VantaEngine::ComputeBuffer>(), "InternalSetData", 2},
        {objrt::ClassOf<VantaEngine::ComputeBuffer>(), "InitBuffer", 4},
        {objrt::ClassOf<VantaEngine::ComputeBuffer>(), "DestroyBuffer", 1},
        {objrt::ClassOf<VantaEngine::GradientColorKey>(), ".ctor", 2},
        {objrt::ClassOf<VantaEngine::GradientAlphaKey>(), ".ctor", 2},
    };
    for (const Method& m : methods)
    {
        // The trace ends in the name and count, such as "..ctor/4", which tells the overloads
        // apart in a failure message.
        SCOPED_TRACE(m.klass->name + "." + m.name + "/" + std::to_string(m.params));
        // EXPECT is enough here because the result is not used further, so one run reports every
        // missing method.
        EXPECT_NE(reflection::FindMethod(m.klass, m.name, m.params), nullptr);
    }
}

TEST(RegisteredMembersTest, TheValueConstructorsSetTheirFields)
{
    // The starting values are nonzero on purpose: the two-argument constructor has to clear both
    // tangents, and leftovers of 3 and 4 would show that it had not.
    VantaEngine::Keyframe key{1, 2, 3, 4};
    key.ctor(0.5f, 7.0f);
    EXPECT_EQ(key.m_Time, 0.5f);
    EXPECT_EQ(key.m_Value, 7.0f);
    EXPECT_EQ(key.m_InTangent, 0.0f);
    EXPECT_EQ(key.m_OutTangent, 0.0f);
    // The same object is constructed again, so the zero tangents from the first call must be
    // overwritten too.
    key.ctor(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(key.get_time(), 1.0f);
    EXPECT_EQ(key.m_OutTangent, 4.0f);
    VantaEngine::SocialPlatforms::Range range{};
    // The second argument is a count, not an end: 11 and 25 mean 25 items starting at 11.
    range.ctor(11, 25);
    EXPECT_EQ(range.from, 11);
    EXPECT_EQ(range.count, 25);
    VantaEngine::GradientColorKey colorKey{};
    colorKey.ctor(VantaEngine::Color{0.25f, 0.5f, 0.75f, 1.0f}, 0.3f);
    // Green differs from its neighbours 0.25 and 0.75, so a shifted channel would be caught.
    EXPECT_EQ(colorKey.color.g, 0.5f);
    EXPECT_EQ(colorKey.time, 0.3f);
    VantaEngine::GradientAlphaKey alphaKey{};
    alphaKey.ctor(0.4f, 0.9f);
    EXPECT_EQ(alphaKey.alpha, 0.4f);
    EXPECT_EQ(alphaKey.time, 0.9f);
}
} // namespace
