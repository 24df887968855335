// Equipment records keep every bonus as the text they were given, whatever it
// holds, and answer their kind.
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecordTestSupport.h"

namespace
{
using namespace record_test;
using objrt::Ref;

class EquipmentRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"equipment_data"});
    }
    Ref<game::MItemEquipment> Equipment(int64_t id)
    {
        return Row<game::MItemEquipment>(Manager(), "equipment_data", id);
    }
};

TEST_F(EquipmentRecordsTest, BonusesAreKeptAsGiven)
{
    Ref<game::MItemEquipment> sword = Equipment(201);
    EXPECT_EQ(sword->get_Type(), 1);
    EXPECT_EQ(sword->get_RerollChance(), 10);
    EXPECT_EQ(objrt::ToUtf8(sword->get_Dex()), "2.5");
    EXPECT_EQ(objrt::ToUtf8(sword->get_Rec()), "");
    EXPECT_EQ(objrt::ToUtf8(sword->get_ResistSlow()), "3");
    EXPECT_EQ(objrt::ToUtf8(sword->get_Poison()), "15;1.5;2");
    EXPECT_EQ(objrt::ToUtf8(sword->get_Burn()), "20;2;3");

    // A status text of two parts, or no number at all, is kept too.
    Ref<game::MItemEquipment> vest = Equipment(202);
    EXPECT_EQ(vest->get_Type(), 2);
    EXPECT_EQ(objrt::ToUtf8(vest->get_Poison()), "15;1.5");
    EXPECT_EQ(objrt::ToUtf8(vest->get_Stun()), "strong");
    EXPECT_FALSE(vest->get_Atk());
    EXPECT_EQ(Equipment(203)->get_Type(), 3);

    // A refill resets what it lacks.
    sword->FromDict(Info(R"({"_id": 201, "t": 2})"));
    EXPECT_EQ(sword->get_Type(), 2);
    EXPECT_FALSE(sword->get_Poison());
    EXPECT_EQ(sword->get_RerollChance(), 0);
}
} // namespace
