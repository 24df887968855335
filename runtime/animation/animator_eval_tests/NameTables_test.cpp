// The plug and generic binding name tables and the constants' renamed fields.
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/animation/kinetra/NameTables.h"
#include "runtime/serialize/RenamedFieldTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kinetra;

TEST(NameTables, PlugIdsAreTheCrcOfTheirNames)
{
    // The stored id is compared with a hash computed now, so changing a name without its id, or
    // the reverse, fails here.
    EXPECT_EQ(GetPlugId(43), HashName("GravityWeight"));
    EXPECT_EQ(GetPlugId(102), HashName("DynamicCurve"));
    EXPECT_STREQ(GetPlugNameTable()[0].name, "T");
    // Two calls must give the same pointer, so callers may compare or keep it.
    EXPECT_EQ(GetPlugNameTable(), GetPlugNameTable());
}

TEST(NameTables, GenericBindingSlots)
{
    // Runs before the lookups below, which depend on the names being set up.
    InitGenericBindingNames();
    // Most rows sit where one group of names ends and the next begins, such as 13 and 14, 41 and
    // 42, or 93 and 94. A group with one name too many or too few shifts the later slots and
    // fails.
    const struct
    {
        uint32_t slot;
        const char* name;
    } cases[] = {
        {0, "MotionT.x"},       {13, "RootQ.w"},
        {14, "LeftFootT.x"},    {41, "RightHandQ.w"},
        {42, "Spine Front-Back"}, {93, "Right Hand In-Out"},
        {94, "LeftHand.Thumb.1 Stretched"}, {95, "LeftHand.Thumb.Spread"},
        {133, "RightHand.Little.3 Stretched"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GenericBindingName(c.slot), c.name) << c.slot;
    const GenericBindingId* ids = GenericBindingIds();
    // The ids are ordered by hash and not by slot, which is why each entry also carries its slot.
    EXPECT_TRUE(std::is_sorted(ids, ids + kGenericBindingCount,
                               [](const GenericBindingId& a, const GenericBindingId& b) { return a.id < b.id; }));
    for (uint32_t i = 0; i < kGenericBindingCount; ++i)
        EXPECT_EQ(ids[i].id, HashName(GenericBindingName(ids[i].slot)));
}

TEST(NameTables, RenamedFieldsAreRegistered)
{
    RegisterControllerConstantRenames();
    RegisterAvatarConstantRenames();
    RegisterStateConstantRenames();
    const struct
    {
        const char* className;
        const char* oldName;
        const char* newName;
    } cases[] = {
        {"StateConstant", "m_ID", "m_PathID"},
        {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
        {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
        {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
        {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    };
    for (const auto& c : cases)
    {
        // The lookup goes from the new name to the set of old ones, so one field can answer to
        // several former names.
        const RenamedFieldNames* names = FindRenamedFieldOldNames(c.className, c.newName);
        ASSERT_NE(names, nullptr) << c.newName;
        EXPECT_EQ(names->count(c.oldName), 1u);
    }
}
