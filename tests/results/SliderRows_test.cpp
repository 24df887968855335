// The animated bar the result screens fill and the per-unit damage rows on the
// virtual clock: sweep times, arriving on the slider's 200 steps, completing on
// request, a bar without its slider, the rows' damage figures and when their list
// can be dragged.
#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/battle/hud/UIPVPUnitStats.h"
#include "game/data/player/WaveData.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/tween/HashTween.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
#include "api/Textures.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/UnitAssetService.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "runtime/scripting/RiziScript.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/PopupsTestSupport.h"

#include <cmath>
#include <vector>

namespace results_slider_rows_test
{
namespace
{
using game::MorvaAnimatedSlider;
using game::UIPVPUnitStatsItemHandler;
using game::UIPVPUnitStatsListHandler;
using namespace popups_test;
namespace ListRecycling = game::ListRecycling;

class SliderRowsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        D::S().s_enabled = true;
        // The tweens are added to their objects by class name.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
    // A bar of 200 x 20 with its animator.
    Ref<MorvaAnimatedSlider> Bar(bool withSlider = true)
    {
        Ref<VE::GameObject> object = Make("Bar");
        Ref<MorvaAnimatedSlider> bar = object->AddComponent<MorvaAnimatedSlider>();
        if (withSlider)
        {
            bar->m_slider = object->AddComponent<game::UISlider>();
            bar->m_slider->fullSize = VE::Vector2(200, 20);
        }
        return bar;
    }
    // Frames of 1/60 s until the bar is complete or its tween is over; the seconds.
    float Run(const Ref<MorvaAnimatedSlider>& bar, float limit = 3.0f)
    {
        int frames = 0;
        while (!bar->IsAnimationCompleted() && frames < static_cast<int>(limit * 60.0f))
        {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    }
    // A row of the unit at the level's experience and the rarity.
    static Ref<game::UnitData> Record(uint32_t id, int32_t rarity)
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>();
        unit->unit_id = id;
        unit->rarity = rarity;
        Ref<game::UnitData> record = objrt::New<game::UnitData>();
        record->set_unit(unit);
        return record;
    }

    vanta::test::LogCapture m_Log;
};

TEST_F(SliderRowsTest, ASweepTakesItsShareOfFourThirdsOfASecondEitherWay)
{
    struct Case
    {
        float from, to, duration;
    } cases[] = {{0.25f, 0.75f, 0.5f * 200.0f / 150.0f},
                 {0.75f, 0.25f, 0.5f * 200.0f / 150.0f},
                 {0.0f, 1.0f, 200.0f / 150.0f},
                 {0.4f, 0.4f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        Ref<MorvaAnimatedSlider> bar = Bar();
        bar->StartAnimateSlider(c.from, c.to);
        EXPECT_TRUE(bar->IsAnimationStarted());
        EXPECT_FALSE(bar->IsAnimationCompleted());
        EXPECT_NEAR(bar->GetDuration(), c.duration, 1e-5f);
        EXPECT_EQ(bar->m_slider->numberOfSteps, 200);
        // The start is set before the 200 steps are: it is not snapped to them.
        EXPECT_FLOAT_EQ(bar->m_slider->get_sliderValue(), c.from);
    }
    EXPECT_FLOAT_EQ(Bar()->get_Speed(), 150.0f);
}

TEST_F(SliderRowsTest, TheEndsArriveByThemselvesAndAValueBetweenStepsOnlyOnRequest)
{
    // 0 -> 1 arrives at the end of its 1.33 s; 1 -> 0 too.
    for (float to : {1.0f, 0.0f})
    {
        SCOPED_TRACE(to);
        Ref<MorvaAnimatedSlider> bar = Bar();
        bar->StartAnimateSlider(1.0f - to, to);
        const float took = Run(bar);
        EXPECT_TRUE(bar->IsAnimationCompleted());
        EXPECT_LE(took, 200.0f / 150.0f + 2.0f / 60.0f);
        EXPECT_GT(took, 0.5f) << "not before the bar gets near the end";
    }
    // 0.5 is no multiple of 1/199: the bar stops at 100/199 and waits.
    Ref<MorvaAnimatedSlider> half = Bar();
    half->PlaySliderAnimation(0.0f, 0.5f);
    Run(half, 2.0f);
    EXPECT_FALSE(half->IsAnimationCompleted());
    EXPECT_FLOAT_EQ(half->m_slider->get_sliderValue(), 100.0f / 199.0f);
    half->CompleteSliderAnimation();
    EXPECT_TRUE(half->IsAnimationCompleted());

    // Completing mid-way stops the tween where it is and shows the end.
    Ref<MorvaAnimatedSlider> early = Bar();
    early->StartAnimateSlider(0.0f, 1.0f);
    Frames(10);
    ASSERT_LT(early->m_slider->get_sliderValue(), 1.0f);
    early->CompleteSliderAnimation();
    EXPECT_FLOAT_EQ(early->m_slider->get_sliderValue(), 1.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(early->m_slider->get_sliderValue(), 1.0f) << "no tween moves it afterwards";
    // A restart returns it to running.
    early->StartAnimateSlider(1.0f, 0.0f);
    EXPECT_FALSE(early->IsAnimationCompleted());
}

TEST_F(SliderRowsTest, ABarWithoutItsSliderLogsEveryUpdateAndNeverArrives)
{
    Ref<MorvaAnimatedSlider> bar = Bar(false);
    bar->StartAnimateSlider(0.0f, 1.0f);
    Run(bar, 2.0f);
    EXPECT_FALSE(bar->IsAnimationCompleted());
    EXPECT_GE(m_Log.Count("Slider is null!"), 60u) << "once per update";
}

TEST_F(SliderRowsTest, ARowShowsItsUnitAndHoldsTheSidesFigures)
{
    objrt::Handle<game::GameMetaManager> tables(game_test::InstallMasterData({}));
    using Table = UIPVPUnitStatsItemHandler::DamageTable;
    Ref<Table> table = objrt::New<Table>();
    table->Add(Record(205, 3), 1200);
    table->Add(Record(206, 5), 600);
    table->Add(objrt::New<game::UnitData>(), 50);
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = table;
    (*data)[1] = objrt::Box(int32_t{1850});

    Ref<VE::GameObject> object = Make("Row");
    object->SetActive(false);
    Ref<UIPVPUnitStatsItemHandler> row = object->AddComponent<UIPVPUnitStatsItemHandler>();
    row->m_levelLabel = Make("Level", object)->AddComponent<game::UILabel>();
    row->m_unitIconTexture = Make("Icon", object)->AddComponent<game::UITexture>();
    Ref<VE::GameObject> stars = Make("Stars", object);
    row->m_unitStarControl = stars->AddComponent<game::UnitRarityControlNew>();
    row->m_unitStarControl->m_starListRoot = Make("StarRoot", stars);
    row->m_unitStarControl->m_starobj = Make("Star", stars);
    row->m_unitStarControl->m_starobj->AddComponent<game::UISprite>();
    row->m_unitStarControl->m_gap = 1;
    row->m_unitStarControl->m_starW = 14;
    object->SetActive(true);
    row->SetData(data);
    EXPECT_EQ(row->get_GetTotalDamageValue(), 1850);
    EXPECT_EQ(row->get_GetHighestDamageDealt(), 1200);

    row->PopulateDataToIndex(1);
    EXPECT_EQ(row->get_GetDamageDealtValue(), 600);
    EXPECT_EQ(objrt::ToUtf8(row->m_levelLabel->get_text()), "1");
    EXPECT_EQ(row->m_unitStarControl->m_rarity, 5);
    EXPECT_TRUE(row->m_unitStarControl->m_center);
    // An entry without a unit leaves the row as it was.
    row->PopulateDataToIndex(2);
    EXPECT_EQ(row->get_GetDamageDealtValue(), 600);
    row->UpdateItem(4);
    EXPECT_EQ(objrt::ToUtf8(object->get_name()), "4");
    EXPECT_EQ(row->get_GetDamageDealtValue(), 600) << "a moved row is not filled again";

    // A side whose units dealt nothing; a table of another kind is none.
    Ref<Table> zero = objrt::New<Table>();
    zero->Add(Record(205, 1), 0);
    zero->Add(Record(206, 1), 0);
    (*data)[0] = zero;
    (*data)[1] = objrt::Box(int32_t{0});
    row->SetData(data);
    EXPECT_EQ(row->get_GetHighestDamageDealt(), 0);
    (*data)[0] = objrt::New<System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    row->SetData(data);
    EXPECT_FALSE(row->m_unitDamageData);
}

// A row loads its unit's thumbnail with a coroutine of its own, LoadUnitThumbnail: a
// thumbnail already loaded shows the icon in the same frame; one not yet loaded keeps the
// icon hidden until the row's load task has ended.
class StatsRowThumbnailTest : public SliderRowsTest
{
};

TEST_F(StatsRowThumbnailTest, ALoadedThumbnailShowsAtOnceAnotherAfterItsLoad)
{
    objrt::Handle<game::GameMetaManager> tables(game_test::InstallMasterData({"unit_data"}));
    ASSERT_NE(objrt::reflection::FindMethod(objrt::ClassOf<UIPVPUnitStatsItemHandler>(), "LoadUnitThumbnail", 1),
              nullptr);
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets);
    if (!assets->m_unitAssets)
        assets->m_unitAssets = objrt::New<game::UnitAssetCollection>();
    Ref<game::MUnitData> unit = game::GameUtility::GetUnitData(3901);
    ASSERT_TRUE(unit);
    using Table = UIPVPUnitStatsItemHandler::DamageTable;
    Ref<Table> table = objrt::New<Table>();
    table->Add(Record(3901, 3), 1200);
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = table;
    (*data)[1] = objrt::Box(int32_t{1200});
    auto row = [&] {
        Ref<VE::GameObject> object = Make("Row");
        Ref<UIPVPUnitStatsItemHandler> r = object->AddComponent<UIPVPUnitStatsItemHandler>();
        r->m_unitIconTexture = Make("Icon", object)->AddComponent<game::UITexture>();
        r->SetData(data);
        return r;
    };

    // Loaded: the icon in the same frame.
    assets->m_unitAssets->setAsset(unit->get_DisplayUnit(), game::UNIT_ASSET_TYPE::THUMB,
                                   objrt::New<VE::Texture2D>(int32_t{4}, int32_t{4}));
    Ref<UIPVPUnitStatsItemHandler> loaded = row();
    loaded->PopulateDataToIndex(0);
    EXPECT_TRUE(loaded->m_unitIconTexture->get_gameObject()->get_activeSelf());

    // Not loaded: hidden until the load task has ended.
    assets->m_unitAssets->clear();
    Ref<UIPVPUnitStatsItemHandler> waiting = row();
    waiting->PopulateDataToIndex(0);
    EXPECT_FALSE(waiting->m_unitIconTexture->get_gameObject()->get_activeSelf());
    int frames = 0;
    while (!waiting->m_unitIconTexture->get_gameObject()->get_activeSelf() && frames < 3600)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(waiting->m_unitIconTexture->get_gameObject()->get_activeSelf()) << "the icon after the load";
}

TEST_F(SliderRowsTest, RowsAre140ApartAndTheListDragsOnlyBeyondThree)
{
    for (int rows : {3, 4})
    {
        SCOPED_TRACE(rows);
        Ref<VE::GameObject> object = Make("Stats");
        object->SetActive(false);
        Ref<VE::GameObject> templ = Make("Row", object);
        templ->AddComponent<UIPVPUnitStatsItemHandler>();
        Ref<UIPVPUnitStatsListHandler> list = object->AddComponent<UIPVPUnitStatsListHandler>();
        Ref<game::MXDraggablePanel> panel = object->AddComponent<game::MXDraggablePanel>();
        list->m_listItemTemplate = templ;
        list->m_panel = panel;
        object->SetActive(true);
        Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
        (*data)[0] = objrt::New<UIPVPUnitStatsItemHandler::DamageTable>();
        (*data)[1] = objrt::Box(int32_t{0});
        list->SetData(data);
        list->CreateList(rows, rows, game::ListType::Vertical, false);
        ASSERT_EQ(list->GetAllMenuItems()->get_Count(), rows);
        list->CheckScrollingEnable();
        EXPECT_EQ(static_cast<bool>(panel->get_enabled()), rows > 3);
        const float first = list->GetAllMenuItems()->get_Item(0)->get_transform()->get_localPosition().y;
        const float second = list->GetAllMenuItems()->get_Item(1)->get_transform()->get_localPosition().y;
        EXPECT_FLOAT_EQ(std::fabs(first - second), 140.0f);
    }
}
}
}
