#include "runtime/player/ComponentRequirements.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kTransform = 4;
constexpr int kMeshFilter = 33;
constexpr int kMeshRenderer = 23;
constexpr int kRigidbody2D = 50;
constexpr int kCollider2D = 53;
constexpr int kRigidbody = 54;
constexpr int kHingeJoint = 59;
constexpr int kBoxCollider = 65;
constexpr int kCollider = 56;
constexpr int kTextMesh = 102;
constexpr int kRiziBehaviour = 114;
constexpr int kSkinnedMeshRenderer = 137;
constexpr int kAudioLowPassFilter = 169;
constexpr int kAudioBehaviour = 180;
constexpr int kSpriteRenderer = 212;
constexpr int kCanvas = 223;
constexpr int kRectTransform = 224;
constexpr int kJoint2D = 230;

class ComponentRequirementsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { objects_test::StartObjectModel(&RegisterBuiltinClasses); }
};

TEST_F(ComponentRequirementsTest, RequirementsReachDerivedClassesInAscendingOrder)
{
    struct Case
    {
        int classID;
        std::vector<int> required;
    };
    const Case cases[] = {
        {kRiziBehaviour, {}},                     // no rule names it
        {-1, {}},                                 // no class has the id
        {kTextMesh, {kTransform, kMeshRenderer}}, // two rules, kept ascending
        {kJoint2D, {kTransform, kRigidbody2D}},
        {kMeshRenderer, {kTransform}},            // through Renderer
        {kSkinnedMeshRenderer, {kTransform}},
        {kHingeJoint, {kRigidbody}},              // through Joint
        {kCanvas, {kRectTransform}},
        {kAudioLowPassFilter, {kAudioBehaviour}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupRequiredComponentClasses(c.classID), c.required) << c.classID;
}

TEST_F(ComponentRequirementsTest, ConflictsGoBothWaysAndMultiplesAreExact)
{
    EXPECT_EQ(LookupConflictingComponentClasses(kSpriteRenderer), (std::vector<int>{kMeshRenderer, kMeshFilter}));
    EXPECT_EQ(LookupConflictingComponentClasses(kMeshFilter), std::vector<int>{kSpriteRenderer});
    const std::vector<int>& box = LookupConflictingComponentClasses(kBoxCollider); // through Collider
    EXPECT_EQ(box, (std::vector<int>{kRigidbody2D, kCollider2D, kJoint2D}));
    EXPECT_TRUE(LookupConflictingComponentClasses(kTransform).empty());

    EXPECT_TRUE(ComponentClassAllowsMultiple(kBoxCollider));
    EXPECT_TRUE(ComponentClassAllowsMultiple(kRiziBehaviour));
    EXPECT_FALSE(ComponentClassAllowsMultiple(kCollider)); // only the listed class, not its base
    EXPECT_FALSE(ComponentClassAllowsMultiple(kRigidbody));
    EXPECT_FALSE(ComponentClassAllowsMultiple(-1));
}

TEST_F(ComponentRequirementsTest, ListsStayTheSameUntilTheTablesAreFreed)
{
    const std::vector<int>* first = &LookupRequiredComponentClasses(kRiziBehaviour);
    EXPECT_EQ(&LookupRequiredComponentClasses(kRiziBehaviour), first);
    LookupRequiredComponentClasses(12345); // inserting other entries moves nothing
    LookupConflictingComponentClasses(-7);
    EXPECT_EQ(&LookupRequiredComponentClasses(kRiziBehaviour), first);

    // Tables freed and created again, as an engine started a second time, are filled again.
    DestroyComponentRequirementTables();
    CreateComponentRequirementTables();
    EXPECT_EQ(LookupRequiredComponentClasses(kTextMesh), (std::vector<int>{kTransform, kMeshRenderer}));
    EXPECT_TRUE(ComponentClassAllowsMultiple(kBoxCollider));
}

TEST_F(ComponentRequirementsTest, AnswersKeptPerClassFollowTheTablesTheyComeFrom)
{
    // Ids inside and outside the range answered from a per-class index give the tables' answers.
    const int outside = 40000;
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(LookupRequiredComponentClasses(kTextMesh), (std::vector<int>{kTransform, kMeshRenderer}));
        EXPECT_EQ(LookupConflictingComponentClasses(kMeshFilter), std::vector<int>{kSpriteRenderer});
        EXPECT_TRUE(ComponentClassAllowsMultiple(kBoxCollider));
        EXPECT_FALSE(ComponentClassAllowsMultiple(kRigidbody));
        EXPECT_TRUE(LookupRequiredComponentClasses(outside).empty());
        EXPECT_FALSE(ComponentClassAllowsMultiple(outside));
    }
    const std::vector<int>* kept = &LookupRequiredComponentClasses(kTextMesh);
    EXPECT_EQ(&LookupRequiredComponentClasses(kTextMesh), kept);

    // Each way the tables go away and come back: an answer asked before is the new
    // tables' own list, never the freed one's (the freed list would fail under the
    // address sanitizer and hold garbage elsewhere).
    for (int way = 0; way < 2; ++way)
    {
        const std::vector<int>& before = LookupRequiredComponentClasses(kCanvas);
        EXPECT_EQ(before, std::vector<int>{kRectTransform});
        DestroyComponentRequirementTables();
        if (way == 0)
            CreateComponentRequirementTables(); // an engine started again
        // way 1: a lookup with no tables makes tables of its own
        const std::vector<int>& after = LookupRequiredComponentClasses(kCanvas);
        EXPECT_EQ(after, std::vector<int>{kRectTransform});
        EXPECT_EQ(&LookupRequiredComponentClasses(kCanvas), &after);
        EXPECT_EQ(LookupConflictingComponentClasses(kSpriteRenderer), (std::vector<int>{kMeshRenderer, kMeshFilter}));
        EXPECT_TRUE(ComponentClassAllowsMultiple(kBoxCollider));
    }
}
}
