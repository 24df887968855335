// The featured hero icons, the summon confirm layer and the gacha menu's draggable
// panel.
#include "game/battle/data/MorvaCommon.h"
#include "game/screens/gacha/GachaConfirmLayer.h"
#include "game/screens/gacha/GachaMenuDraggablePanel.h"
#include "game/widgets/SpringPanel.h"
#include "tests/summonres/ResultsTestSupport.h"

namespace summon_test
{
namespace
{
using game::FeaturedType;
using game::GachaFeaturedHeroIcon;

// Wake and IconOf read a picture the same way, from the loader's queue or else from the texture
// itself, so their results can be compared as plain strings.
class PeripheryTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base leaves only the base's own SetUp, so the check after this
        // call stops the rest from using a half-built manager.
        ResultsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The seed's units, whose icons are bundles of their own.
        for (const char* table : {"gacha_vip_full", "gacha_vip_pool", "unit_data"})
            m_Manager.Target()->PopulateTable(S(table),
                                              game_test::MasterDataFixture(table, VANTA_DEVSERVER_SEEDS "/masterdata"));
        // The loader gets the very manager whose tables were just filled, so lookups that go
        // through the loader find the seed's rows.
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(m_Manager.Target());
    }
    // An icon of the type woken on a fresh object; the texture it shows.
    std::string Wake(FeaturedType type)
    {
        // The object stays inactive until its type is set. On an active one the icon would wake
        // inside AddComponent, before m_featuredType has its value.
        Ref<VE::GameObject> object = Make("Featured");
        object->SetActive(false);
        Ref<game::UITexture> texture = object->AddComponent<game::UITexture>();
        object->AddComponent<GachaFeaturedHeroIcon>()->m_featuredType = type;
        // Emptied just before the activation, so that whatever is queued afterwards was asked for
        // by this icon.
        ClearTextureLoader();
        object->SetActive(true);
        std::vector<std::tuple<std::string, std::string, bool>> queued = QueuedTextures();
        // The last request wins. With nothing queued the texture's own name is the answer, and the
        // tests read "(none)" as no picture.
        return queued.empty() ? TextureName(texture) : std::get<1>(queued.back());
    }
    // The picture the unit's icon gives a fresh texture.
    std::string IconOf(int32_t unit)
    {
        Ref<game::UITexture> texture = Make("Reference")->AddComponent<game::UITexture>();
        ClearTextureLoader();
        game::MorvaCommon::SetUnitIconTexture(texture, unit, false);
        std::vector<std::tuple<std::string, std::string, bool>> queued = QueuedTextures();
        return queued.empty() ? TextureName(texture) : std::get<1>(queued.back());
    }
    // The smallest data an icon can work with: configs that carry nothing but the active week's
    // id.
    static Ref<game::GachaData> Data(int week)
    {
        Ref<game::GachaData> data = objrt::New<game::GachaData>();
        data->gacha_configs = objrt::New<game::GachaConfigs>();
        data->gacha_configs->active_vip_gacha_id = week;
        return data;
    }
};

TEST_F(PeripheryTest, FeaturedIconsPickTheirPoolsUnitAndWarnOtherwise)
{
    struct Case
    {
        const char* what;
        FeaturedType type;
        int week;
        bool data;
        // Null means the case makes no claim about the log.
        const char* warning;
        bool picture;
    };
    // For example, week 21 leads "daily 3 of 2" to pool 4, which has two featured units, so a
    // third is out of range: one warning and no picture.
    const Case cases[] = {
        {"weekly", FeaturedType::WEEKLY_FEATURED, 21, true, nullptr, true},
        {"daily 1", FeaturedType::DAILY_FEATURED_1, 21, true, nullptr, true},
        {"daily 3 of 2", FeaturedType::DAILY_FEATURED_3, 21, true,
         "Unit index is out of range. Unit DAILY_FEATURED_3, Total Featured Unit 2, Pool ID 4", false},
        {"no type", FeaturedType::NONE, 21, true, "m_featuredType == FeaturedType.NONE || 0 == m_unitID", false},
        {"no data yet", FeaturedType::WEEKLY_FEATURED, 21, false, "null == gachaData || null == gachaData.gacha_configs",
         false},
        {"unknown week", FeaturedType::WEEKLY_FEATURED, 99, true, "Unable to get gacha data of the given week ID 99",
         false},
    };
    for (const Case& c : cases)
    {
        // The data is a static shared by the icons, so each case sets it again. Null plays the
        // state before the data has arrived.
        GachaFeaturedHeroIcon::S().gachaData = c.data ? Data(c.week) : nullptr;
        // A capture for each case keeps the count of 1 from including the warnings of earlier
        // cases.
        vanta::test::LogCapture log;
        const std::string picture = Wake(c.type);
        if (c.warning)
        {
            EXPECT_EQ(Logged(log, c.warning), 1) << c.what;
        }
        EXPECT_EQ(picture != "(none)", c.picture) << c.what << ": " << picture;
    }
    // The weekly and the first daily icon show the first unit of their own pools.
    GachaFeaturedHeroIcon::S().gachaData = Data(21);
    // The table's last case left the unknown week 99 in the shared data, which is why week 21 is
    // set again before these two wake.
    const std::string weekly = Wake(FeaturedType::WEEKLY_FEATURED);
    const std::string daily = Wake(FeaturedType::DAILY_FEATURED_1);
    EXPECT_EQ(weekly, IconOf(3901));
    EXPECT_EQ(daily, IconOf(3913));
    // Without this the two checks above would also pass if both units shared one picture.
    EXPECT_NE(IconOf(3901), IconOf(3913)) << "the two units' icons tell them apart";
}

TEST_F(PeripheryTest, TheConfirmLayerNamesTheSummonAndClosesAfterEitherEvent)
{
    Ref<VE::GameObject> root = Prefab("GachaConfirmLayer");
    Ref<game::GachaConfirmLayerHandler> layer = root->AddComponent<game::GachaConfirmLayerHandler>();
    layer->m_labelTitle = Label("Title", root);
    layer->m_labelDesc = Label("Desc", root);
    layer->m_yesBtnLabel = Label("Yes", root);
    layer->m_noBtnLabel = Label("No", root);
    // Expected texts come from the same text table by key, so a change of wording doesn't break
    // the test.
    auto loaded = [](const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); };
    Ref<Gacha> regular = MakeGacha(17, 1, 1, 0, 0);
    regular->sp = 200;
    // The sp of 200 and the gem cost of 300 differ on purpose of the check: the premium
    // description has to show 300, while the regular one shows its sp.
    Ref<Gacha> premium = MakeGacha(11, 2, 1, 0, 300);
    premium->sp = 200;
    layer->init(regular);
    EXPECT_EQ(Text(layer->m_labelTitle), loaded("REGULAR_SUMMON_TEXT"));
    EXPECT_EQ(Text(layer->m_labelDesc),
              objrt::ToUtf8(objrt::fmt::Format(S(loaded("GACHA_REGULAR_DESCRIPTION_TEXT")), 200, 1)));
    // The same layer is filled a second time, so the premium texts must replace the regular ones.
    layer->init(premium);
    EXPECT_EQ(Text(layer->m_labelTitle), loaded("PREMIUM_SUMMON_TEXT"));
    EXPECT_EQ(Text(layer->m_labelDesc),
              objrt::ToUtf8(objrt::fmt::Format(S(loaded("GACHA_PREMIUM_DESCRIPTION_TEXT")), 300)));
    layer->InitLocalizedText();
    EXPECT_EQ(Text(layer->m_yesBtnLabel), loaded("YES_TEXT"));
    // Each button raises its event over the open layer, then closes it; also unheard.
    std::vector<std::string> heard;
    // The listener notes the argument count and the popup on top at the moment of the call. That
    // is how the order is proved: were the layer closed first, the entry would not end in its
    // name.
    Ref<::UlviAction> listener =
        objrt::NewDelegate<::UlviAction>([&](Args args) { heard.push_back(std::to_string(args->Length()) + " over " + Top()); });
    objrt::AddHandler(game::GachaConfirmLayerHandler::S().OnSummonClicked, listener);
    // Only the first round has a listener. The "no" round and the second "yes" round click with
    // nobody attached and must still close the layer.
    for (bool yes : {true, false, true})
    {
        Ref<VE::GameObject> shown = Popups()->CreateUiLayer(S("GachaConfirmLayer"), true);
        Ref<game::GachaConfirmLayerHandler> handler = shown->GetComponent<game::GachaConfirmLayerHandler>();
        handler->init(premium);
        if (yes)
            handler->OnYesBtnClicked();
        else
            handler->OnNoBtnClicked();
        EXPECT_EQ(Top(), "") << yes;
        // From the second round on the listener is already gone, and removing it again must do no
        // harm.
        objrt::RemoveHandler(game::GachaConfirmLayerHandler::S().OnSummonClicked, listener);
    }
    // One entry from three clicks: the first "yes", with one argument and the layer still open.
    EXPECT_EQ(heard, std::vector<std::string>{"1 over GachaConfirmLayer"});
}

TEST_F(PeripheryTest, TheMenuPanelMovesToItsConstraintOrLeavesATinyOneAlone)
{
    Ref<VE::GameObject> object = Make("MenuPanel");
    Ref<game::UIPanel> panel = object->AddComponent<game::UIPanel>();
    // The clip is centred on zero, 568 wide and 300 high.
    panel->set_clipRange(VE::Vector4(0, 0, 568, 300));
    Ref<game::GachaMenuDraggablePanel> drag = object->AddComponent<game::GachaMenuDraggablePanel>();
    Step(1);
    using Effect = game::MXDraggablePanel::DragEffect;
    // Nothing chosen and a spring: back to local position zero.
    object->get_transform()->set_localPosition(VE::Vector3(40, 0, 0));
    drag->dragEffect = Effect::MomentumAndSpring;
    // The argument asks for an instant move. With false and a spring effect the panel only gets a
    // target, so the position is still 40 when the call returns.
    EXPECT_TRUE(drag->RestrictWithinBounds(false));
    Ref<game::SpringPanel> spring = object->GetComponent<game::SpringPanel>();
    // The object had no SpringPanel before, so the call above must have added it.
    ASSERT_TRUE(Alive(spring));
    EXPECT_EQ(spring->target.x, 0.0f);
    EXPECT_EQ(spring->strength, 13.0f);
    // Switched off so that only the direct calls below can move the object away from 40.
    spring->set_enabled(false);
    // A constraint of 0.0005: nothing moves, false.
    drag->CalculateConstrain(VE::Vector3(0.0005f, 0, 0));
    // The instant move is asked for here, so the false answer comes from the size of the
    // constraint and not from the effect.
    EXPECT_FALSE(drag->RestrictWithinBounds(true));
    EXPECT_EQ(object->get_transform()->get_localPosition().x, 40.0f);
    // Instant: the content jumps by the constraint and the momentum is dropped.
    Ref<VE::GameObject> entry = Make("Entry", object);
    entry->get_transform()->set_localPosition(VE::Vector3(120, 0, 0));
    drag->CalculateConstrain(ArgsOf({entry}));
    // The constraint is the way that brings the chosen entry to zero: an entry at 120 gives -120.
    EXPECT_EQ(drag->m_constraint.x, -120.0f);
    // Momentum and scroll start above zero, so the zeros checked at the end are the work of the
    // call.
    drag->m_Momentum = VE::Vector3(5, 0, 0);
    drag->m_Scroll = 2.0f;
    EXPECT_TRUE(drag->RestrictWithinBounds(true));
    // 40 plus the constraint of -120 is -80.
    EXPECT_EQ(object->get_transform()->get_localPosition().x, -80.0f);
    EXPECT_EQ(drag->m_Momentum.x, 0.0f);
    EXPECT_EQ(drag->m_Scroll, 0.0f);
}
}
}
