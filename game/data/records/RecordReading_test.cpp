// Record classes read against their tables: the order of their registered fields
// and what their reading and writing keep.
#include "game/data/records/UnitClassRecords.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordReadingTest : public game_test::GameFixture
{
};

std::vector<std::string> InstanceFieldNames(const objrt::ClassInfo* klass)
{
    std::vector<std::string> names;
    for (const objrt::FieldInfo* field : klass->fields)
        if (!field->IsStatic())
            names.push_back(field->name);
    return names;
}

// The fusion bonuses are declared hp, attack, recovery, defence, while their keys go
// hp, attack, defence, recovery.
TEST_F(RecordReadingTest, FusionStatsDeclareRecoveryBeforeDefence)
{
    EXPECT_EQ(InstanceFieldNames(objrt::ClassOf<game::MFusionStats>()),
              (std::vector<std::string>{"hpf", "atkf", "recf", "deff"}));
}
}
