#pragma once
// The object model started with the 2D physics classes, the settings made from code in
// their slot, and a world emptied for every test.
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/player/PlayerStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace physics2d_test
{
// A closed outline of `count` points (even) that crosses itself once every `perHalfWave`
// points: out along y = sin, back along y = -sin, 0.05 apart in x, so that the strands
// meet on a shared x at every zero. Odd winding fills the area between them.
inline std::vector<Vector2f> CrossingRibbon(int count, int perHalfWave = 10)
{
    const int half = count / 2;
    std::vector<Vector2f> points;
    points.reserve(static_cast<size_t>(half) * 2);
    for (int i = 0; i < half; ++i)
        points.emplace_back(0.05f * i, std::sin(3.14159265f * i / perHalfWave));
    for (int i = half - 1; i >= 0; --i)
        points.emplace_back(0.05f * i, -std::sin(3.14159265f * i / perHalfWave));
    return points;
}

// The area the ribbon encloses: each step between samples is a trapezoid of height 2|y|
// (the strands change sides only at samples).
inline double CrossingRibbonArea(const std::vector<Vector2f>& points)
{
    const size_t half = points.size() / 2;
    double area = 0.0;
    for (size_t i = 0; i + 1 < half; ++i)
        area += 0.05 * (std::fabs(points[i].y) + std::fabs(points[i + 1].y));
    return area;
}

class Physics2DFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        if (!s_Added)
        {
            AddClassRegistration(&RegisterPhysics2DClasses);
            s_Added = true;
        }
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // A fresh world for every test: the module restarted.
        StopPhysics2DModule();
        StartPhysics2DModule();
        settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    }
    void TearDown() override
    {
        DestroyObjectNow(settings);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        StopPhysics2DModule();
        StartPhysics2DModule();
    }

    Physics2DSettings* settings = nullptr;
};
}
