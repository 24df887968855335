// The game bundle's unit detail and enhancement layers, opened by the popup service as
// the squad selection's info button opens them: every object reads as written, the
// material grid offers only the units the player may spend, the Level Up button is what
// a touch on it finds once the materials are confirmed, and the detail shows the
// levelled unit after the header's back.
#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/screens/units/UIUnitDetail.h"
#include "game/screens/units/UIUnitEnhance.h"
#include "game/screens/units/UnitSelectedList.h"
#include "tests/support/LogCapture.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

#include <set>

namespace
{
using namespace unitupgrade_test;
using game::UIUnitDetail;
using game::UIUnitEnhance;

class DetailBundleTest : public UnitUpgradeFixture
{
protected:
    void TearDown() override
    {
        game::UnitSelectedList::ClearList();
        UnitUpgradeFixture::TearDown();
    }
    // A descendant by name, searched depth first.
    static Ref<VE::GameObject> Find(const Ref<VE::GameObject>& root, const std::string& name)
    {
        auto all = root->GetComponentsInChildren<VE::Transform>(true);
        for (int32_t i = 0; i < all->Length(); ++i)
            if (objrt::ToUtf8((*all)[i]->get_gameObject()->get_name()) == name)
                return (*all)[i]->get_gameObject();
        return nullptr;
    }
    static void Click(const Ref<VE::GameObject>& go)
    {
        go->SendMessage(S("OnClick"), VE::SendMessageOptions::DontRequireReceiver);
    }
    // What a touch on the object's centre reaches: the nearest collider on the ray of the
    // layer's camera (which looks straight ahead) through that centre, as the widgets'
    // camera picks it (nothing here is clipped); named with its parent's name.
    static std::string Touched(const Ref<VE::GameObject>& layer, const Ref<VE::GameObject>& go)
    {
        Ref<VE::Camera> camera = Find(layer, "Camera")->GetComponent<VE::Camera>();
        const VE::Vector3 forward = camera->get_transform()->get_forward();
        const VE::Vector3 centre = go->get_transform()->get_position();
        const float back = 10.0f;
        const VE::Vector3 origin(centre.x - forward.x * back, centre.y - forward.y * back, centre.z - forward.z * back);
        auto hits = VE::Physics::RaycastAll(origin, forward, 2 * back, camera->get_cullingMask());
        std::string nearest = "nothing";
        float distance = 0.0f;
        for (int32_t i = 0; hits && i < hits->Length(); ++i)
        {
            VE::RaycastHit hit = (*hits)[i];
            if (nearest != "nothing" && hit.get_distance() >= distance)
                continue;
            Ref<VE::Transform> t = hit.get_collider()->get_transform();
            nearest = objrt::ToUtf8(t->get_parent()->get_gameObject()->get_name()) + "/" +
                      objrt::ToUtf8(t->get_gameObject()->get_name());
            distance = hit.get_distance();
        }
        return nearest;
    }
};

TEST_F(DetailBundleTest, TheEnhancementsLevelUpButtonAnswersAfterTheMaterialsAndTheDetailShowsTheNewLevel)
{
    UseBundlePrefabs({"uilayers/uiunitdetail", "uilayers/uiunitenhance"});
    Ref<Unit> unit = Own(3906, true, ExpOfLevel(2));
    // Two common materials (kinds rated by the materials' own rarity): fused at once.
    DropMasterUnitRecord(3901);
    DropMasterUnitRecord(3902);
    Ref<Unit> first = Own(3901), second = Own(3902);
    first->rarity = second->rarity = 1;
    // Known by its shards only: no material.
    Ref<Unit> shards = Own(3903, false, 0, 3);
    auto list = objrt::New<game::DetailUnits>();
    list->Add(unit);

    vanta::test::LogCapture log;
    Popups()->ShowUnitDetail(list, 0);
    Step(30);
    for (const auto& message : log.Messages())
        EXPECT_EQ(message.text.find("serialization layout"), std::string::npos) << message.text;
    Ref<UIUnitDetail> detail = VE::Object::FindObjectOfType<UIUnitDetail>();
    ASSERT_TRUE(Alive(detail));
    EXPECT_EQ(detail->m_currentUnit, unit);
    EXPECT_EQ(Text(detail->m_unitDisplay->m_labelStatLevel), "2");

    Click(Find(detail->get_gameObject(), "BtnEnhance"));
    Step(30);
    Ref<UIUnitEnhance> screen = VE::Object::FindObjectOfType<UIUnitEnhance>();
    ASSERT_TRUE(Alive(screen));
    Ref<VE::GameObject> layer = screen->get_gameObject();
    Click(Find(layer, "BtnMaterials"));
    Step(30);

    // The grid shows every unit outside the squads, the record of shards too; its card
    // cannot be picked.
    Ref<game::UIUnitDragListHandler> grid = screen->m_unitDragListHandler;
    ASSERT_TRUE(Alive(grid));
    std::set<const Unit*> offered;
    for (int32_t i = 0; i < grid->m_displayList->get_Count(); ++i)
        if (Ref<Unit> u = grid->m_displayList->get_Item(i))
            offered.insert(u.Get());
    EXPECT_EQ(offered.count(first.Get()), 1u);
    EXPECT_EQ(offered.count(second.Get()), 1u);
    EXPECT_EQ(offered.count(shards.Get()), 1u);
    EXPECT_EQ(offered.count(unit.Get()), 0u) << "not the unit enhanced";
    for (int32_t i = 0; i < grid->m_createdItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> card = grid->m_createdItems->get_Item(i);
        if (card->get_activeSelf() && card->GetComponent<game::UIUnitDragListItem>()->GetUnitData() == shards)
            Click(card);
    }
    EXPECT_EQ(game::UnitSelectedList::S().selectedList->get_Count(), 0) << "a unit not owned is not spent";

    for (const Ref<Unit>& material : {first, second})
        for (int32_t i = 0; i < grid->m_createdItems->get_Count(); ++i)
        {
            Ref<VE::GameObject> card = grid->m_createdItems->get_Item(i);
            if (card->get_activeSelf() && card->GetComponent<game::UIUnitDragListItem>()->GetUnitData() == material)
                Click(card);
        }
    ASSERT_EQ(game::UnitSelectedList::S().selectedList->get_Count(), 2);
    Click(Find(layer, "BtnConfirm"));
    Step(60);

    // The material panel has slid away: a touch on Level Up reaches the button, which
    // levels the unit once at the price.
    Ref<VE::GameObject> levelUp = Find(layer, "BtnLevelUp");
    ASSERT_EQ(Touched(layer, levelUp), "UnitInfo/BtnLevelUp");
    const int32_t price = screen->m_materialList->get_Cost();
    Click(levelUp);
    EXPECT_EQ(unit->GetCurrentLevel(), 3);
    EXPECT_EQ(Player()->GetGold(), 50000u - static_cast<uint32_t>(price));

    // Back from the main layer: the detail shows the levelled unit.
    screen->OnBackButtonClicked();
    Step(5);
    EXPECT_EQ(detail->m_currentUnit, unit);
    EXPECT_EQ(Text(detail->m_unitDisplay->m_labelStatLevel), "3");
}
}
