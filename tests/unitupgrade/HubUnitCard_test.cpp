// The unit hub as the bundle holds it: the unit's card (its frame, name, stats and
// portrait) stays on the left of the view on every tab of the main layer (the skills and
// stats tabs hide the preview and show their page beside the detail page), and the
// level-up page hides the hub under an opaque shade.
#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;

using HubUnitCardTest = UnitUpgradeFixture;

// Whether a node is drawn with the layers in `shown` active and those in `hidden`
// inactive, every other node of its line as the prefab has it.
bool ShownWith(Ref<VE::Transform> node, const std::vector<Ref<VE::GameObject>>& shown,
               const std::vector<Ref<VE::GameObject>>& hidden)
{
    for (; game::Alive(node); node = node->get_parent())
    {
        Ref<VE::GameObject> go = node->get_gameObject();
        bool decided = false;
        for (const auto& h : hidden)
            if (go == h)
                return false;
        for (const auto& s : shown)
            decided = decided || go == s;
        if (!decided && !go->get_activeSelf())
            return false;
    }
    return true;
}

TEST_F(HubUnitCardTest, TheUnitsCardStaysBesideTheSkillsAndStatsPages)
{
    UseBundlePrefabs({"uilayers/uiunitsquadnew"});
    Ref<VE::GameObject> prefab =
        VE::Resources::Load(S("uilayers/uiunitsquadnew"), objrt::TypeOf<VE::GameObject>()).As<VE::GameObject>();
    ASSERT_TRUE(Alive(prefab));
    Ref<UIUnitSquad> hub = prefab->GetComponent<UIUnitSquad>();
    Ref<game::UnitSoloDisplay> display = prefab->GetComponent<game::UnitSoloDisplay>();
    ASSERT_TRUE(Alive(hub) && Alive(display));
    ASSERT_TRUE(Alive(display->m_labelUnitName) && Alive(display->m_portrait));
    const Ref<VE::GameObject> main = hub->m_layerUnitMain, preview = hub->m_unitpreview;
    const Ref<VE::GameObject> detail = hub->m_layerUnitDetail, skills = hub->m_layerUnitSkill,
                              stats = hub->m_layerUnitStats;
    struct Tab
    {
        const char* name;
        std::vector<Ref<VE::GameObject>> shown, hidden;
    };
    const Tab tabs[] = {{"detail", {main, preview, detail}, {skills, stats}},
                        {"skills", {main, detail, skills}, {preview, stats}},
                        {"stats", {main, detail, stats}, {preview, skills}}};
    for (const Tab& tab : tabs)
    {
        SCOPED_TRACE(tab.name);
        EXPECT_TRUE(ShownWith(display->m_labelUnitName->get_transform(), tab.shown, tab.hidden));
        EXPECT_TRUE(ShownWith(display->m_portrait->get_transform(), tab.shown, tab.hidden));
    }
}

TEST_F(HubUnitCardTest, TheLevelUpPageHidesTheHubUnderAnOpaqueShade)
{
    UseBundlePrefabs({"uilayers/uiunitsquadnew"});
    Ref<VE::GameObject> prefab =
        VE::Resources::Load(S("uilayers/uiunitsquadnew"), objrt::TypeOf<VE::GameObject>()).As<VE::GameObject>();
    ASSERT_TRUE(Alive(prefab));
    Ref<UIUnitSquad> hub = prefab->GetComponent<UIUnitSquad>();
    ASSERT_TRUE(Alive(hub) && Alive(hub->m_layerLevelUpPage));
    Ref<VE::Transform> shade = hub->m_layerLevelUpPage->get_transform()->Find(S("Body/Shade"));
    ASSERT_TRUE(game::Alive(shade));
    Ref<game::UISprite> sprite = shade->GetComponent<game::UISprite>();
    ASSERT_TRUE(Alive(sprite));
    EXPECT_EQ(sprite->get_alpha(), 1.0f) << "the hub's widgets show through the page";
    EXPECT_GE(shade->get_localScale().x, 568.0f);
    EXPECT_GE(shade->get_localScale().y, 320.0f);
}
}
