// Evolution material records: a rarity tier's material levels per element joined
// with the element's mapping record into material item ids and quantities.
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/RecordTestSupport.h"

#include <map>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

class EvolutionMaterialRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"evo_material_list", "evo_material_element_mapping", "evo_material_requirements"});
    }
    Ref<game::MEvolutionMaterialRequirement> Tier(int64_t id)
    {
        return Row<game::MEvolutionMaterialRequirement>(Manager(), "evo_material_requirements", id);
    }
};

// The answer as item → quantity; {{0, -1}} for no answer.
std::map<uint32_t, int32_t> Needed(const Ref<game::MEvolutionMaterialRequirement>& tier, int32_t element)
{
    Ref<game::MEvolutionMaterialRequirement::Requirement> answer = tier->GetEvolutionMaterialRequirement(element);
    if (!answer)
        return {{0, -1}};
    std::map<uint32_t, int32_t> needed;
    for (auto entry : *answer)
        needed[entry.key] = entry.value;
    return needed;
}

TEST_F(EvolutionMaterialRecordsTest, RequirementsJoinMaterialLevelsWithTheElementsMapping)
{
    using Needs = std::map<uint32_t, int32_t>;
    Ref<game::MEvolutionMaterialRequirement> first = Tier(1);
    // Level 2 has no item in element 4's mapping.
    EXPECT_EQ(Needed(first, 4), (Needs{{1001, 3}}));
    EXPECT_EQ(Needed(first, 5), (Needs{{1001, 2}, {1003, 4}}));
    // A mapping without levels, or none at all, joins nothing.
    EXPECT_EQ(Needed(first, 6), Needs{});
    EXPECT_EQ(Needed(first, 7), Needs{});
    // The number under "8" was skipped when the record was read.
    EXPECT_TRUE(Raises<System::Collections::Generic::KeyNotFoundException>([&] { Needed(first, 8); }));
    EXPECT_TRUE(Raises<System::Collections::Generic::KeyNotFoundException>([&] { Needed(first, 9); }));
    EXPECT_EQ(Needed(Tier(2), 4), (Needs{{0, -1}}));
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(Tier(2)->ToDict())), R"({"_id":2,"element_levels":null})");
    // Levels 2 and 3 of element 5 are the same item.
    EXPECT_TRUE(Raises<System::ArgumentException>([&] { Needed(Tier(3), 5); }));

    auto mapping = Row<game::MEvolutionMaterialElementMapping>(Manager(), "evo_material_element_mapping", 5);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(mapping->ToDict())),
              R"({"_id":5,"levels":{"1":1001,"2":1003,"3":1003}})");
    auto material = Row<game::MEvolutionMaterial>(Manager(), "evo_material_list", 1003);
    EXPECT_EQ(material->get_StackLimit(), 50);
    EXPECT_EQ(material->get_Tier(), 2);

    // A refill without the maps keeps them; a quantity that does not convert fails the read.
    first->FromDict(Info(R"({"_id": 1})"));
    EXPECT_EQ(Needed(first, 4), (Needs{{1001, 3}}));
    mapping->FromDict(Info(R"({"_id": 5})"));
    EXPECT_EQ(mapping->levels->get_Count(), 3);
    EXPECT_TRUE(Raises<System::FormatException>(
        [&] { first->FromDict(Info(R"({"element_levels": {"4": {"1": "three"}}})")); }));
    EXPECT_TRUE(Raises<System::OverflowException>([&] { mapping->FromDict(Info(R"({"levels": {"1": -1}})")); }));
}
}
