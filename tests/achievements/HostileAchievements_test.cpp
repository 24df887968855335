// The achievements screen over 10^5 daily achievements (as an answer's pushed table and
// the server's states of any length leave them): the screen opens with rows only for
// what its clipped list shows: its rows cost a few megabytes. (How fast the entries are
// read is a benchmark's row, not this test's.)
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/achievements/AchievementListHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/lists/AchievementListItem.h"
#include "objrt/box.h"
#include "tests/player/SanitizerBuild.h"
#include "tests/support/GcStress.h"
#include "tests/achievements/AchievementsTestSupport.h"
#include "tests/support/PeakMemory.h"

#include <cstdlib>

namespace
{
using namespace achievements_test;
using game::AchievementLayerHandler;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

using vanta::test::GcStressed;

class HostileAchievementsTest : public AchievementsFixture
{
};

TEST_F(HostileAchievementsTest, AHundredThousandAchievementsOpenTheScreenWithRowsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 1000 : 100000;
    // The daily table of that many entries (a count of 5 wanted, ten gold each), and the
    // player's record of each half done.
    std::string table = R"({"data": {)";
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string id = std::to_string(400000 + i);
        table += (i ? "," : "") + std::string("\"") + id + R"(": {"_id": )" + id +
                 R"(, "ct": 3, "ub": 0, "tp": 1, "tvx": 0, "tvy": 5, "cn": 10})";
    }
    table += "}}";
    m_Meta->PopulateTable(S("achievement"), UlviBase::Json::Deserialize(std::string_view(table)).As<UlviBase::Dict>());
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<game::AchievementData> record = objrt::New<game::AchievementData>(static_cast<uint32_t>(400000 + i));
        record->currentCount = 2;
        Player()->achievementMGR->m_achievements->set_Item(objrt::Box(static_cast<uint32_t>(400000 + i))->ToString(),
                                                           record);
    }
    Step(2);
    ASSERT_TRUE(vanta::test::ResetPeakResident());
    const long before = vanta::test::ResidentKilobytes();
    bool drawn = false;
    AchievementLayerHandler::S().OnAchievementListInitComplete =
        objrt::NewDelegate<UlviAction>([&drawn](Args) { drawn = true; });
    Popups()->ShowAchievementLayer(game::ACHIEVEMENT_LIST_TYPE::DAILY);
    ASSERT_TRUE(StepUntil([&] { return drawn; }, 600));
    const long grown = vanta::test::PeakResidentKilobytes() - before;
    AchievementLayerHandler::S().OnAchievementListInitComplete = nullptr;
    PopupService::GameObjectRef placed = OnlyLayer(Popups(), "AchievementLayer");
    ASSERT_TRUE(Alive(placed));
    Ref<AchievementLayerHandler> layer = placed->GetComponentInChildren<AchievementLayerHandler>();
    ASSERT_TRUE(Alive(layer));
    Ref<game::AchievementListHandler> list = layer->m_achievementListHandler;
    EXPECT_EQ(layer->m_achievementList->get_Count(), count);
    EXPECT_EQ(list->m_dataCount, count);
    EXPECT_GT(list->m_createdItems->get_Count(), 0);
    EXPECT_LE(list->m_createdItems->get_Count(), list->m_displayItemCnt);
    EXPECT_LE(list->m_displayItemCnt, 16);
    std::printf("achievements: %d entries, the screen opened with %d rows, peak resident +%ld kB\n", count,
                list->m_createdItems->get_Count(), grown);
    // The list built again over the same entries: the rows' own cost.
    Step(2);
    ASSERT_TRUE(vanta::test::ResetPeakResident());
    const long again = vanta::test::ResidentKilobytes();
    layer->PopulateData(layer->m_achievementList, game::ACHIEVEMENT_LIST_TYPE::DAILY);
    Step(1);
    const long rebuilt = vanta::test::PeakResidentKilobytes() - again;
    EXPECT_LE(list->m_createdItems->get_Count(), list->m_displayItemCnt);
    std::printf("achievements: the list rebuilt over them, peak resident +%ld kB\n", rebuilt);
    if (!GcStressed())
    {
        // Sorting and sifting the entries (short-lived lookups), not rows. (Under a
        // sanitizer the resident set is mostly the sanitizer's.)
#ifndef VANTA_SANITIZER_BUILD
        EXPECT_LT(grown, 64 * 1024) << "kB";
        EXPECT_LT(rebuilt, 4 * 1024) << "kB";
#endif
    }
}
}
