// The game bundle's level-up popup as the popup service opens it: every label the
// handler fills is wired, the window slides in, and the OK button sits where the
// reward scene's player taps it and sends the handler's OK.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UILabel.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/popups/PopupsTestSupport.h"

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace results_levelup_prefab_test
{
namespace
{
using game::LevelupPopupHandler;
using namespace popups_test;

class LevelupPrefabTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        m_Tables.Target()->PopulateTable(
            S("player_xp_data"),
            UlviBase::Json::Deserialize(std::string_view(R"({"data": {"1": {"_id": 1, "st": 20, "si": 0},
                                                                      "2": {"_id": 2, "st": 22, "si": 2}},
                                                             "key": "1"})"))
                .As<UlviBase::Dict>());
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        // The bundle's layer under its resource path.
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        // An entry takes two lines, the path and then its pointer. The second pattern accepts only
        // pointers whose first number is 2 and captures the local id after it.
        const std::regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::smatch match;
        std::map<std::string, int> roots;
        while (std::getline(table, line))
        {
            // The name is remembered from the path line until its pointer line comes, so the
            // result depends on the order of lines in the table.
            if (std::regex_match(line, match, key))
                name = match[1];
            else if (std::regex_match(line, match, root))
                roots[name] = std::stoi(match[1]);
        }
        // Without this check the lookup below would add the missing key with an id of 0. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(roots.count("uilayers/battlerewardleveluppopup"));
        PPtr<Object> layer;
        layer.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(
            m_File, roots["uilayers/battlerewardleveluppopup"]));
        m_Resources->m_Container.emplace("uilayers/battlerewardleveluppopup", layer);
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        // What was read from the bundle goes with it, so that no later test meets it.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        // Ids are kept and not pointers, because the base teardown may destroy some of these
        // objects before the loop below reaches them.
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            // Objects that belong to no file, or to another one, are left alone.
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        PopupsFixture::TearDown();
        // Each id is looked up again, since an object may have gone in the base teardown or
        // together with one destroyed earlier in this loop.
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // The stream goes last, once the objects read from it have been destroyed.
        GetPersistentManager().UnloadStream(m_File);
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
    // TearDown compares this string exactly with the path the persistent manager reports, so both
    // uses have to share one spelling.
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD) + "/Data/resources.assets";
};

TEST_F(LevelupPrefabTest, TheBundlesPopupIsWiredAndItsOkSitsWhereThePlayerTaps)
{
    Popups()->ShowLevelupPopup(nullptr, 1, 2);
    PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleRewardLevelupPopup");
    ASSERT_TRUE(Alive(layer));
    Ref<LevelupPopupHandler> popup = layer->GetComponentInChildren<LevelupPopupHandler>();
    ASSERT_TRUE(popup);
    // EXPECT lets the loop go on after a failure, so one run reports every label that is not
    // wired.
    for (const Ref<game::UILabel>& label : {popup->m_levelgainTitleLabel, popup->m_levelLabel, popup->m_staminaLabel,
                                           popup->m_okBtnLabel, popup->m_oldLevel, popup->m_newLevel,
                                           popup->m_oldStamina, popup->m_newStamina})
        EXPECT_TRUE(Alive(label));
    EXPECT_EQ(Text(popup->m_oldLevel), "1");
    EXPECT_EQ(Text(popup->m_newLevel), "[2AFF00]2");
    EXPECT_EQ(Text(popup->m_newStamina), "[2AFF00]22");
    ASSERT_TRUE(Alive(popup->m_animatedWindow));
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    Step(70);
    EXPECT_TRUE(popup->m_animatedWindow->get_activeSelf());

    // The OK button: (284, 270) of the 568 x 320 view is 110 below the centre of the
    // root 320 units high.
    Ref<game::UIButtonAction> ok = nullptr;
    // The button is found by the name of the function it sends, not by its object's name. The loop
    // does not stop at a match, so the last one would count if there were several.
    auto actions = layer->GetComponentsInChildren<game::UIButtonAction>();
    for (int32_t i = 0; i < actions->Length(); ++i)
        if (objrt::ToUtf8((*actions)[i]->m_functionName) == "OnLevelupOkClicked")
            ok = (*actions)[i];
    ASSERT_TRUE(ok);
    // The message goes to the layer's root object, so that is where OnLevelupOkClicked has to be
    // received.
    EXPECT_TRUE(objrt::ReferenceEquals(ok->m_target, layer));
    // The view's centre is (284, 160). The tap at (284, 270) is thus 0 across and 270 - 160 = 110
    // down, which is y = -110 with y pointing up.
    EXPECT_EQ(ok->get_transform()->get_localPosition(), VE::Vector3(0, -110, 0));
}
}
}
