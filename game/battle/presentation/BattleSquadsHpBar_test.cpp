// The game bundle's HP bar as the unit handlers hang it on a unit built from the bundle's
// unit prefab: loaded from the resources by its name, under the unit's 2D parts at its
// anchor, reading the right way round before the battle camera, the unit's element on its
// badge; the player's bars show no gauge, not even after a skill's cut-in shows the bar
// again, and an opponent's gauge follows its HP.
#include "api/Transform.h"
#include "api/bindings/ApiBindings.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/hud/BuffIcons.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/BundlePrefabTestSupport.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

#include <algorithm>
#include <string>

namespace
{
using namespace game;
using objrt::Ref;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

class HpBarPrefabTest : public bundle_test::BundlePrefabFixture
{
protected:
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        m_manager = objrt::Handle<GameMetaManager>(game_test::InstallMasterData({}, nullptr));
        ReadRoots();
        // The resource folders hold the bar under its name alone, as the bundle's table does.
        ASSERT_EQ(m_Roots.count("hpbar"), 1u) << "the bundle's resource table has no \"hpbar\"";
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        PPtr<Object> bar;
        bar.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, m_Roots["hpbar"]));
        m_Resources->m_Container.emplace("hpbar", bar);
        m_handler = objrt::Handle<BattleUnitHandler>(Make("BattleManager")->AddComponent<BattleUnitHandler>());
    }
    void TearDown() override
    {
        m_handler.Reset();
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        if (m_Resources)
            DestroyObjectNow(m_Resources);
        m_manager.Reset();
        BundlePrefabFixture::TearDown();
    }
    // A unit of the bundle's prefab with its battle state, decorated as the unit handlers
    // do: the anchor looked up before its data, the bar added after.
    Ref<BattleUnitData> Unit(const char* prefab, UNIT_SIDE side, ELEMENT_TYPE element, Vector3 at = Vector3(2, 100, 0))
    {
        Ref<VE::GameObject> stored = Prefab(prefab);
        if (!stored)
            return nullptr;
        Ref<VE::GameObject> unit = VE::Object::Instantiate(stored).As<VE::GameObject>();
        unit->get_transform()->set_position(at);
        Ref<BattleUnitHandler> handler = m_handler.Target();
        handler->updateHPBarInfo(unit);
        battle_units_test::Stats stats;
        stats.element = element;
        Ref<BattleUnitData> data = battle_units_test::AddUnit(unit, stats);
        data->set_unitSide(side);
        handler->addHPBar(unit);
        return data;
    }
    static Ref<VE::GameObject> Bar(const Ref<BattleUnitData>& unit)
    {
        return unit->get_gameObject()->GetComponent<BattleUnitView>()->get_hpBar();
    }
    static bool Shown(const Ref<VE::GameObject>& object) { return object && object->get_activeInHierarchy(); }

    objrt::Handle<GameMetaManager> m_manager;
    ResourceManager* m_Resources = nullptr;
    // Handles: the fixture lives on the C++ heap, which the collector does not scan.
    objrt::Handle<BattleUnitHandler> m_handler;
};
} // namespace

TEST_F(HpBarPrefabTest, EachUnitCarriesTheBundlesBarOverItsHeadWithItsElementAndOnlyOpponentsShowTheGauge)
{
    struct
    {
        const char* prefab;
        UNIT_SIDE side;
        ELEMENT_TYPE element;
        const char* badge;
    } cases[] = {{"units/p211", UNIT_SIDE::PLAYER, ELEMENT_TYPE::FIRE, "element_fire"},
                 {"units/p212", UNIT_SIDE::PLAYER, ELEMENT_TYPE::EARTH, "element_nature"},
                 {"units/p301", UNIT_SIDE::OPPONENT, ELEMENT_TYPE::WATER, "element_water"},
                 {"units/p302", UNIT_SIDE::OPPONENT, ELEMENT_TYPE::LIGHT, "element_light"},
                 {"units/p311", UNIT_SIDE::OPPONENT, ELEMENT_TYPE::NONE, "element_dark"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prefab);
        Ref<BattleUnitData> unit = Unit(c.prefab, c.side, c.element);
        ASSERT_TRUE(unit);
        Ref<AnimationPlayer> player = unit->get_gameObject()->GetComponent<AnimationPlayer>();
        Ref<VE::GameObject> bar = Bar(unit);
        ASSERT_TRUE(bar);
        Ref<HpBarHandler> handler = bar->GetComponent<HpBarHandler>();
        ASSERT_TRUE(handler) << "the view still holds the prefab's bare anchor";
        EXPECT_TRUE(bar->GetComponent<UIPanel>());
        EXPECT_TRUE(bar->GetComponent<UISlider>());
        EXPECT_EQ(bar->get_transform()->get_parent().Raw(), player->m_2dParts->get_transform().Raw());
        EXPECT_EQ(bar->get_layer(), 28) << "the units' layer, which the battle cameras draw";

        // At the prefab's anchor ("hpbar" under the sprite, which the content build puts
        // just over the standing figure's head: the unit's height over its feet), 0.3
        // further from the camera; narrower than the formation's column spacing, so that
        // neighbours' bars keep apart, and the mirrored root read back the right way round.
        Ref<VE::Transform> anchorAt = player->get_hpBarTransform();
        ASSERT_TRUE(anchorAt);
        EXPECT_EQ(objrt::ToUtf8(anchorAt->get_gameObject()->get_name()), "hpbar");
        EXPECT_EQ(anchorAt->get_parent().Raw(), player->m_animatorObject->get_transform().Raw());
        const Vector3 anchor = anchorAt->get_position();
        const Vector3 at = bar->get_transform()->get_position();
        const float head = 100.0f + unit->get_gameObject()->GetComponent<BattleUnitView>()->getSize().y;
        EXPECT_NEAR(anchor.y, head + 0.15f, 1e-3f) << "the head at " << head;
        EXPECT_NEAR(at.x, anchor.x, 1e-4f);
        EXPECT_NEAR(at.y, anchor.y, 1e-4f);
        EXPECT_NEAR(at.z, anchor.z + 0.3f, 1e-4f);
        ASSERT_TRUE(handler->m_hpBarContainer && handler->m_hpForeground && handler->m_hpBackground);
        EXPECT_LT(bar->get_transform()->get_localScale().x, 0.0f);
        EXPECT_GT(handler->m_hpForeground->get_transform()->get_lossyScale().x, 0.0f);
        const float width = handler->m_hpBackground->get_transform()->get_lossyScale().x;
        EXPECT_GT(width, 0.5f);
        EXPECT_LT(width, 0.8f);
        EXPECT_LT(handler->m_hpBackground->get_transform()->get_lossyScale().y, 0.25f);

        ASSERT_TRUE(handler->m_elementTypeSprite);
        EXPECT_EQ(objrt::ToUtf8(handler->m_elementTypeSprite->get_spriteName()), c.badge);
        // One hidden icon per status kind, in kind order.
        ASSERT_TRUE(handler->m_buffIconList);
        ASSERT_EQ(handler->m_buffIconList->get_Count(), 25);
        for (int32_t i = 0; i < 25; ++i)
        {
            Ref<VE::GameObject> icon = handler->m_buffIconList->get_Item(i);
            ASSERT_TRUE(icon && icon->GetComponent<BuffIconHandler>());
            EXPECT_EQ(static_cast<int32_t>(icon->GetComponent<BuffIconHandler>()->get_iconType()), i + 1);
            EXPECT_FALSE(Shown(icon));
        }
        EXPECT_FALSE(Shown(handler->m_silenceIcon));
        EXPECT_FALSE(Shown(handler->m_tauntIcon));

        // The gauge: an opponent's shows, a player's not, while its bar stays up for its
        // status marks; a skill's cut-in hides the bar and shows it again.
        const bool gauge = c.side == UNIT_SIDE::OPPONENT;
        Ref<BattleUnitView> view = unit->get_gameObject()->GetComponent<BattleUnitView>();
        for (const char* when : {"built", "after a cut-in"})
        {
            SCOPED_TRACE(when);
            EXPECT_TRUE(Shown(handler->m_hpBarContainer));
            EXPECT_EQ(Shown(handler->m_hpBackground), gauge);
            EXPECT_EQ(Shown(handler->m_hpForeground), gauge);
            EXPECT_EQ(Shown(handler->m_elementTypeSprite->get_gameObject()), gauge);
            view->enableHPBar(false);
            EXPECT_FALSE(Shown(handler->m_hpBarContainer));
            view->enableHPBar(true);
        }
        handler->showSilenceIcon(true);
        EXPECT_TRUE(Shown(handler->m_silenceIcon)) << "a player's bar still shows its status marks";
    }
}

// A boss (the prologue's bear, at its boss scale) carries its bar just over its figure,
// not at the top of its enlarged frame, where the battle's top bar and buttons lie.
TEST_F(HpBarPrefabTest, ABossBarHangsAtItsAnchorOverItsFigureAtItsBossScale)
{
    // As the quest's unit handler makes a mob: its anchor and boss scale, then its bar.
    Ref<VE::GameObject> stored = Prefab("units/p312");
    ASSERT_TRUE(stored);
    Ref<VE::GameObject> unit = VE::Object::Instantiate(stored).As<VE::GameObject>();
    unit->get_transform()->set_position(Vector3(2, 100, 0));
    Ref<BattleUnitHandler> handler = m_handler.Target();
    handler->updateHPBarInfo(unit);
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    EXPECT_FLOAT_EQ(player->get_bossScale().x, 1.5f) << "the anchor's scale";
    battle_units_test::Stats stats;
    stats.element = ELEMENT_TYPE::DARK;
    Ref<BattleUnitData> boss = battle_units_test::AddUnit(unit, stats);
    boss->set_unitSide(UNIT_SIDE::OPPONENT);
    handler->updateMob(unit, MobType::BOSS);
    handler->addHPBar(unit);
    const float scale = unit->get_transform()->get_lossyScale().y;
    ASSERT_GT(scale, 1.2f) << "the boss scale";
    const float anchor = player->get_hpBarTransform()->get_position().y - 100.0f;
    const float head = unit->GetComponent<BattleUnitView>()->getSize().y * scale;
    const float bar = Bar(boss)->get_transform()->get_position().y - 100.0f;
    EXPECT_NEAR(bar, anchor, 1e-4f);
    EXPECT_NEAR(bar, head + 0.15f * scale, 0.01f) << "over the figure's head";
}

TEST_F(HpBarPrefabTest, AnOpponentsGaugeFollowsItsHP)
{
    Ref<BattleUnitData> unit = Unit("units/p301", UNIT_SIDE::OPPONENT, ELEMENT_TYPE::FIRE);
    ASSERT_TRUE(unit);
    Ref<VE::GameObject> bar = Bar(unit);
    ASSERT_TRUE(bar);
    Ref<UISlider> slider = bar->GetComponent<UISlider>();
    Ref<HpBarHandler> handler = bar->GetComponent<HpBarHandler>();
    ASSERT_TRUE(slider && handler && handler->m_hpForeground);
    ASSERT_EQ(slider->foreground.Raw(), handler->m_hpForeground->get_transform().Raw());
    Frames(1); // the bar's widgets start
    const int32_t full = unit->get_maxHp();
    const float fullWidth = slider->fullSize.x;
    for (int32_t hp : {full / 2, full / 4, full, 0})
    {
        SCOPED_TRACE(hp);
        unit->setHP(hp);
        const float share = static_cast<float>(hp) / static_cast<float>(full);
        EXPECT_FLOAT_EQ(slider->get_sliderValue(), share);
        EXPECT_FLOAT_EQ(handler->m_hpForeground->get_transform()->get_localScale().x, fullWidth * share);
    }
}
