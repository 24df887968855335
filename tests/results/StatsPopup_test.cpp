// The battle summary popup on the virtual clock over a code-built layer: the squad's
// damage from the battle's statistics, bars and numbers arriving together, a tap
// finishing them, and the counting label on its own.
#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/battle/hud/UIPVPUnitStats.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleStatsPopupHandler.h"
#include "game/screens/battle/MorvaAnimatedText.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/tween/HashTween.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/popups/PopupsTestSupport.h"

#include <string>
#include <vector>

namespace results_stats_popup_test
{
namespace
{
using game::BattleStatsPopupHandler;
using game::MorvaAnimatedSlider;
using game::MorvaAnimatedText;
using game::UIPVPUnitStatsItemHandler;
using namespace popups_test;

// Each test builds its layer with Popup, calls InitPopupData and then runs frames. Popup alone
// sets up data and objects and starts no counting, and Rows can be read only after InitPopupData
// has made the items.
class StatsPopupTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // The tween script is created only when none is registered yet, so a second SetUp in the
        // same process does not register it twice.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
    }
    void TearDown() override
    {
        m_Tables.Reset();
        PopupsFixture::TearDown();
    }
    // A counting label.
    Ref<MorvaAnimatedText> Counter(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> object = Make("Damage", parent);
        object->AddComponent<game::UILabel>();
        return object->AddComponent<MorvaAnimatedText>();
    }
    // The popup with a friendly list whose rows have a counting label and a bar, and
    // a battle whose squad dealt these damages.
    Ref<BattleStatsPopupHandler> Popup(const std::vector<int32_t>& damages)
    {
        Ref<VE::GameObject> manager = Make("BattleManager");
        Ref<game::PlayerStatisticData> statistics = manager->AddComponent<game::PlayerStatisticData>();
        statistics->m_playerDamageMade = objrt::New<game::PlayerStatisticData::DamageMap>();
        // The ids run on from 205, so the damages 1200, 600 and 0 belong to units 205, 206 and
        // 207, and each has its own record as its key in the map.
        uint32_t id = 205;
        for (int32_t damage : damages)
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>();
            unit->unit_id = id++;
            Ref<game::UnitData> record = objrt::New<game::UnitData>();
            record->set_unit(unit);
            statistics->m_playerDamageMade->Add(record, damage);
        }
        // The tests pass null to InitPopupData, so the damages have to reach the popup through the
        // battle manager registered here.
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);

        Ref<VE::GameObject> layer = Make("BattleRewardStatsPopup");
        // The layer stays inactive until the list, template, bars and title are assigned.
        // Activated earlier, its components could wake with those fields still empty.
        layer->SetActive(false);
        Ref<VE::GameObject> listObject = Make("Squad", layer);
        Ref<VE::GameObject> row = Make("Row", listObject);
        Ref<UIPVPUnitStatsItemHandler> item = row->AddComponent<UIPVPUnitStatsItemHandler>();
        item->m_damageDealtLabel = Counter(row)->GetComponent<game::UILabel>();
        Ref<VE::GameObject> bar = Make("Bar", row);
        item->m_sliderBar = bar->AddComponent<game::UISlider>();
        // The bar's width sets its filling time: 200 wide at 150 a second gives 1.33 s for a full
        // bar.
        item->m_sliderBar->fullSize = VE::Vector2(200, 20);
        bar->AddComponent<MorvaAnimatedSlider>()->m_slider = item->m_sliderBar;
        Ref<game::UIPVPUnitStatsListHandler> list = listObject->AddComponent<game::UIPVPUnitStatsListHandler>();
        list->m_listItemTemplate = row;
        listObject->AddComponent<game::MXDraggablePanel>();
        Ref<BattleStatsPopupHandler> popup = layer->AddComponent<BattleStatsPopupHandler>();
        popup->m_friendlyUnitList = list;
        popup->m_titleLabel = Make("Title", layer)->AddComponent<game::UILabel>();
        layer->SetActive(true);
        return popup;
    }
    static std::string Text(const Ref<UIPVPUnitStatsItemHandler>& item)
    {
        // A label without text yields an empty string, so a comparison fails readably and does not
        // convert null.
        Ref<System::String> text = item->get_GetDamageLabel()->get_text();
        return text ? objrt::ToUtf8(text) : std::string();
    }
    objrt::RootedVector<Ref<UIPVPUnitStatsItemHandler>> Rows(const Ref<BattleStatsPopupHandler>& popup)
    {
        objrt::RootedVector<Ref<UIPVPUnitStatsItemHandler>> rows;
        for (int32_t i = 0; i < popup->m_unitStatsMenuItems->get_Count(); ++i)
            rows.push_back(popup->m_unitStatsMenuItems->get_Item(i)->GetComponent<UIPVPUnitStatsItemHandler>());
        return rows;
    }
    static Ref<MorvaAnimatedSlider> Bar(const Ref<UIPVPUnitStatsItemHandler>& row)
    {
        // The animating component sits on the same object as the slider, as Popup arranged it, so
        // it is reached through the slider.
        return row->get_GetSlider()->GetComponent<MorvaAnimatedSlider>();
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
};

TEST_F(StatsPopupTest, BarsFillRelativeToTheTopUnitWhileTheNumbersCountInTheSameTime)
{
    Ref<BattleStatsPopupHandler> popup = Popup({1200, 600, 0});
    popup->InitPopupData(nullptr);
    Frames(2);
    EXPECT_EQ(popup->m_highestDamageDealt, 1200);
    objrt::RootedVector<Ref<UIPVPUnitStatsItemHandler>> rows = Rows(popup);
    ASSERT_EQ(rows.size(), 3u);
    // A duration is the share of the top damage times the bar width, divided by 150: 1200 gives
    // 1.33 s, 600 gives 0.67 s and 0 gives no time at all.
    const float durations[] = {1200.0f / 1200.0f * 200.0f / 150.0f, 0.5f * 200.0f / 150.0f, 0.0f};
    const std::string finals[] = {"1,200", "600", "0"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Bar(rows[i])->GetDuration(), durations[i], 1e-4f);
        EXPECT_NE(Text(rows[i]), finals[0]) << "not yet at the end after two frames" ;
    }
    EXPECT_FALSE(popup->IsDamageAnimationComplete());
    // Past 1.33 s the numbers show their ends; the bars of 1 and 0 have arrived.
    Frames(90);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Text(rows[i]), finals[i]);
    EXPECT_TRUE(Bar(rows[0])->IsAnimationCompleted());
    EXPECT_TRUE(Bar(rows[2])->IsAnimationCompleted());
    // The value snaps to steps of 1/199. Half is 99.5 steps and lands on step 100, about 0.5025,
    // so this bar does not count as completed even though its time is over. Full and empty lie
    // exactly on steps 199 and 0.
    EXPECT_FLOAT_EQ(rows[1]->get_GetSlider()->get_sliderValue(), 100.0f / 199.0f) << "0.5 between two steps";
    EXPECT_FALSE(Bar(rows[1])->IsAnimationCompleted());
    // The tap completes the half bar; a second tap changes nothing.
    popup->OnTapAnywhereClicked();
    EXPECT_TRUE(popup->IsDamageAnimationComplete());
    popup->OnTapAnywhereClicked();
    // Both taps are counted, although the second finds nothing left to finish.
    EXPECT_EQ(popup->m_tapCount, 2);
    EXPECT_EQ(Text(rows[0]), "1,200");
}

TEST_F(StatsPopupTest, ATapDuringTheCountShowsEveryEndAtOnce)
{
    Ref<BattleStatsPopupHandler> popup = Popup({1200, 600, 0});
    popup->InitPopupData(nullptr);
    // Ten frames are about 0.17 s, so the 1.33 s and the 0.67 s animations are both still running
    // when the tap comes.
    Frames(10);
    ASSERT_FALSE(popup->IsDamageAnimationComplete());
    popup->OnTapAnywhereClicked();
    EXPECT_TRUE(popup->IsDamageAnimationComplete());
    objrt::RootedVector<Ref<UIPVPUnitStatsItemHandler>> rows = Rows(popup);
    EXPECT_EQ(Text(rows[0]), "1,200");
    EXPECT_FLOAT_EQ(rows[0]->get_GetSlider()->get_sliderValue(), 1.0f);
    EXPECT_FLOAT_EQ(rows[1]->get_GetSlider()->get_sliderValue(), 100.0f / 199.0f) << "0.5 on the nearest step";
    // Together with the first ten frames this makes 0.67 s, half of the top unit's 1.33 s. A tween
    // still alive would overwrite the end with a number near 600.
    Frames(30);
    EXPECT_EQ(Text(rows[0]), "1,200") << "the stopped tweens write nothing more";
}

TEST_F(StatsPopupTest, AnEmptyDamageMapShowsNoRows)
{
    Ref<BattleStatsPopupHandler> popup = Popup({});
    popup->InitPopupData(nullptr);
    Frames(2);
    // With no entries the highest damage stays 0 and there is no row to wait for, so the animation
    // counts as complete without a tap.
    EXPECT_EQ(popup->m_highestDamageDealt, 0);
    EXPECT_EQ(popup->m_unitStatsMenuItems->get_Count(), 0);
    EXPECT_TRUE(popup->IsDamageAnimationComplete());
}

TEST_F(StatsPopupTest, TheLabelCountsAt150ASecondOrInTheGivenTime)
{
    Ref<MorvaAnimatedText> counter = Counter(Make("Root"));
    Frames(1);
    // Without a given time 300 takes 300 / 150 = 2 s. At 60 frames a second, frame 60 is half way
    // and frame 122 lies just past the end.
    counter->StartAnimateNumber(0, 300, false);
    EXPECT_TRUE(counter->IsAnimationStarted());
    Frames(60);
    EXPECT_FALSE(counter->IsAnimationFinished()) << "half way after 1 s";
    Frames(62);
    EXPECT_TRUE(counter->IsAnimationFinished());
    EXPECT_EQ(objrt::ToUtf8(counter->m_currentTweenLabel->get_text()), "300");

    // The given time replaces the speed: at 150 a second 4500 would need 30 s, but 0.5 s is over
    // within the 32 frames.
    counter->StartAnimateNumber(0, 4500, 0.5f, true);
    Frames(32);
    EXPECT_EQ(objrt::ToUtf8(counter->m_currentTweenLabel->get_text()), "4,500");
    // Five frames of a ten second count leave it near the start, so the 9,000 below can come only
    // from the stop call.
    counter->StartAnimateNumber(0, 9000, 10.0f, true);
    Frames(5);
    counter->StopAndFinishAnimateNumber();
    EXPECT_EQ(objrt::ToUtf8(counter->m_currentTweenLabel->get_text()), "9,000");
    // The started mark survives the stop, so it cannot tell a running count from a finished one.
    EXPECT_TRUE(counter->IsAnimationStarted()) << "stays marked";
}
}
}
