// The material grid's comparers: ids compared unsigned, tiers signed, 0 for equal keys.
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/screens/village/MaterialHouseLayerHandler.h"
#include "game/tests/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using objrt::Ref;

// Runs both comparers over one table of pairs, each row holding two materials built in memory and
// the answers expected by id and by tier. Since both keys vary within a row, a row can ask the two
// comparers for opposite answers, which shows that neither one looks at the other's key.
class MaterialOrdersTest : public game_test::GameFixture
{
protected:
    static Ref<game::MEvolutionMaterial> Material(uint32_t id, int32_t tier)
    {
        Ref<game::MEvolutionMaterial> material = objrt::New<game::MEvolutionMaterial>();
        material->_id = id;
        material->emt = tier;
        return material;
    }
};

TEST_F(MaterialOrdersTest, TheIdAndTierComparersAnswerOneMinusOneOrZero)
{
    Ref<game::SortEvolveMatByID> byId = objrt::New<game::SortEvolveMatByID>();
    Ref<game::SortEvolveMatByTierLevel> byTier = objrt::New<game::SortEvolveMatByTierLevel>();
    struct Case
    {
        uint32_t leftId;
        int32_t leftTier;
        uint32_t rightId;
        int32_t rightTier;
        // Expected results of Compare(left, right): -1 puts left first, 1 puts right first. Ids 3
        // against 7 give -1.
        int32_t byId, byTier;
    } cases[] = {
        {3, 1, 7, 2, -1, -1},
        {7, 2, 3, 1, 1, 1},
        {5, 4, 5, 4, 0, 0},
        // An id above the signed range is the larger one; a negative tier the smaller.
        {0x80000000u, -1, 1, 2, 1, -1},
        {1, 2, 0x80000000u, -1, -1, 1},
    };
    for (const Case& c : cases)
    {
        Ref<game::MEvolutionMaterial> left = Material(c.leftId, c.leftTier);
        Ref<game::MEvolutionMaterial> right = Material(c.rightId, c.rightTier);
        // All rows share these two checks, so the streamed keys tell which row failed.
        EXPECT_EQ(byId->Compare(left, right), c.byId) << c.leftId << " against " << c.rightId;
        EXPECT_EQ(byTier->Compare(left, right), c.byTier) << c.leftTier << " against " << c.rightTier;
    }
}
}
