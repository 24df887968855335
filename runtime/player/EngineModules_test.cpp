/*
 * Checks the callback lists, the module registration order and the segment bounds. The callbacks
 * and module functions append a text to one shared log, and comparing that log with an expected
 * sequence proves both what ran and in which order. The tests that touch process-wide tables reset
 * them before and after use, so they do not depend on what ran earlier in the process.
 */
#include "runtime/player/EngineModules.h"

#include "runtime/objects/ObjectModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// The engine takes plain function pointers, which carry no state, so the callbacks need a place
// they can reach on their own. Entries survive from test to test, hence the clear before each use.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Each N yields a separate function with its own address, which is what Remove compares, and a
// text that tells them apart in the log.
template <int N>
void Callback()
{
    Calls().push_back("f" + std::to_string(N));
}

TEST(EngineCallbackList, SlotsFillInOrderAndRemoveEmptiesEveryCopy)
{
    Calls().clear();
    EngineCallbackList list;
    EXPECT_TRUE(list.Add(&Callback<1>));
    EXPECT_TRUE(list.Add(&Callback<2>));
    EXPECT_TRUE(list.Add(&Callback<1>)); // twice: two slots
    list.InvokeAll();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"f1", "f2", "f1"}));

    list.Remove(&Callback<1>);
    // Only the address counts: Callback<3> is well formed but was never added, so f2 must still be
    // there afterwards.
    list.Remove(&Callback<3>); // not in the list: nothing changes
    Calls().clear();
    list.InvokeAll();
    EXPECT_EQ(Calls(), std::vector<std::string>{"f2"});

    // The freed slots are reused first.
    EXPECT_TRUE(list.Add(&Callback<3>));
    // Removing f1 emptied slots 0 and 2, and the search for a free slot starts at 0.
    EXPECT_EQ(list.slots[0], &Callback<3>);
}

TEST(EngineCallbackList, AFullListDropsTheExtraFunctionWithAnError)
{
    objects_test::LogCapture log;
    EngineCallbackList& list = GetEngineCallbackTable()[kLevelLoadedCallbacks];
    // The reference taken above stays valid, because Initialize assigns new contents to the lists
    // in place.
    GetEngineCallbackTable().Initialize();
    EXPECT_TRUE(list.Add(&Callback<1>));
    EXPECT_TRUE(list.Add(&Callback<2>));
    EXPECT_TRUE(list.Add(&Callback<3>));
    EXPECT_TRUE(list.Add(&Callback<4>));
    EXPECT_TRUE(list.Add(&Callback<5>));
    EXPECT_TRUE(list.Add(&Callback<6>));
    // Six functions fit without a message, so the single error found below can only come from the
    // seventh.
    EXPECT_TRUE(log.All().empty());
    EXPECT_FALSE(list.Add(&Callback<7>));
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "Engine callback list is full; the function was not added");
    EXPECT_EQ(log.All()[0].mode, kLogError);

    Calls().clear();
    list.InvokeAll();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5", "f6"}));
    // The other lists are untouched.
    Calls().clear();
    GetEngineCallbackTable()[kGraphicsInitializedCallbacks].InvokeAll();
    EXPECT_TRUE(Calls().empty());
    GetEngineCallbackTable().Initialize();
}

// Module registration functions of a test run: each enters one module.
void RegisterPhysicsModule()
{
    Calls().push_back("register physics");
    // A lambda without captures converts to the plain function pointer the entry wants. The null
    // second function must be skipped, which is why no "physics calls" appears in the expected
    // log.
    RegisterOptionalModule({[] { Calls().push_back("physics classes"); }, nullptr});
}

void RegisterNavigationModule()
{
    Calls().push_back("register navigation");
    RegisterOptionalModule({[] { Calls().push_back("navigation classes"); },
                            [] { Calls().push_back("navigation calls"); }});
}

TEST(OptionalModules, RegistrationsRunInModuleOrderAndTheListHasTenEntries)
{
    ResetOptionalModules(); // the engine's start earlier in this process built the list
    Calls().clear();
    // Physics is installed first although navigation has the lower module number, so the expected
    // log can only come about if the build follows the enum and not the order of installation.
    SetOptionalModuleRegistration(kPhysicsModule, &RegisterPhysicsModule);
    SetOptionalModuleRegistration(kNavigationModule, &RegisterNavigationModule);
    RegisterModuleClasses(); // builds the list first
    RunModuleRegistrations();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"register navigation", "register physics", "navigation classes",
                                                 "physics classes", "navigation calls"}));
    BuildOptionalModuleList(); // once only
    EXPECT_EQ(GetOptionalModuleCount(), 2);

    objects_test::LogCapture log;
    // Two modules are already in the list, so indices 2 to 9 take eight more and fill it. The next
    // one is the eleventh and is refused.
    for (int i = 2; i < kMaxOptionalModules; ++i)
        EXPECT_TRUE(RegisterOptionalModule({nullptr, nullptr}));
    EXPECT_FALSE(RegisterOptionalModule({nullptr, nullptr}));
    EXPECT_EQ(GetOptionalModuleCount(), kMaxOptionalModules);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "Too many optional modules; the module was not registered");
    ResetOptionalModules();
}

TEST(SegmentBounds, BoxesOfSegmentsAndTheirOverlaps)
{
    const BoundsSegment segments[] = {
        {0, Vector3f(1, 5, -2), Vector3f(-1, 2, 3)},
        {0, Vector3f(4, 0, 0), Vector3f(4, 0, 0)},
    };
    // On x the points are 1, -1, 4 and 4, giving -1 to 4. The second segment is a single point and
    // still widens the box.
    MinMaxBox box = SegmentListBounds(segments, 2);
    EXPECT_EQ(box.min, Vector3f(-1, 0, -2));
    EXPECT_EQ(box.max, Vector3f(4, 5, 3));
    MinMaxBox none = SegmentListBounds(segments, 0);
    EXPECT_EQ(none.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.max.x, -std::numeric_limits<float>::infinity());

    // The segment from (0,0,0) to (2,0,0): centre (1,0,0), extent (1,0,0).
    const BoundsSegment segment{0, Vector3f(2, 0, 0), Vector3f(0, 0, 0)};
    struct Case
    {
        AABB box;
        bool overlaps;
    };
    // The segment is stored with its start at x = 2 and its end at x = 0, so these cases also
    // cover a negative half-length. At x = 3.5 the centres are 2.5 apart while the extents add up
    // to 2, hence no overlap.
    const Case cases[] = {
        {AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)), true},    // touches at x = 2
        {AABB(Vector3f(3.5f, 0, 0), Vector3f(1, 1, 1)), false},
        {AABB(Vector3f(1, 1, 0), Vector3f(0.5f, 1, 0.5f)), true}, // touches at y = 0
        {AABB(Vector3f(1, 0, -1.5f), Vector3f(1, 1, 1)), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box.m_Center.x);
        EXPECT_EQ(SegmentBoundsOverlapAny(segment, &c.box, 1), c.overlaps);
    }
    // This box does overlap the segment, so the false answer shows that the count decides how many
    // boxes are looked at.
    EXPECT_FALSE(SegmentBoundsOverlapAny(segment, &cases[0].box, 0));
    // Two misses come before the hit, so three boxes give true only if the search goes on past a
    // miss, and the first two alone give false.
    const AABB several[] = {cases[1].box, cases[3].box, cases[2].box};
    EXPECT_TRUE(SegmentBoundsOverlapAny(segment, several, 3));
    EXPECT_FALSE(SegmentBoundsOverlapAny(segment, several, 2));
}
}
