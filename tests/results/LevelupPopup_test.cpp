// The level-up popup through the popup service over a code-built layer: the stamina
// of the levels gained, the coloured rises, the window sliding in after a second, the
// unlocked features announced in order, and the close waiting for the announcement.
#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/GeneralPopups.h"
#include "game/widgets/UILabel.h"
#include "tests/popups/PopupsTestSupport.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace results_levelup_popup_test
{
namespace
{
using game::LevelupPopupHandler;
using namespace popups_test;

// Opens the popup through ShowLevelupPopup and checks what it does to the player's energy, to its
// labels and to the completion delegate. The expected figures come from two tables filled in
// SetUp: stamina by level, and the levels at which features unlock. Tables, player and prefabs
// have to be in place before Open, because the labels are read right after it without a frame in
// between. The completion delegate is shared state that counts into m_Completed, and TearDown
// removes it before the fixture goes.
class LevelupPopupTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // Several checks count log lines, so logging has to be on before a popup opens.
        D::S().s_enabled = true;
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        // Levels 9 to 12: maximum stamina 20, 22, 25, 25 (rises 2, 3, 0).
        Table("player_xp_data", R"({"data": {"9": {"_id": 9, "xr": 100, "xp": 900, "st": 20, "si": 1},
                                             "10": {"_id": 10, "xr": 100, "xp": 1000, "st": 22, "si": 2},
                                             "11": {"_id": 11, "xr": 100, "xp": 1100, "st": 25, "si": 3},
                                             "12": {"_id": 12, "xr": 100, "xp": 1200, "st": 25, "si": 0}},
                                    "key": "9"})");
        // Unlock levels: skill 11, arena 10, vortex 30;40;50, gold converter 12, merchant 11.
        Table("game_variables", R"({"data": {"46": {"_id": 46, "v": "30;40;50"}, "49": {"_id": 49, "v": "11"},
                                             "50": {"_id": 50, "v": "10"}, "51": {"_id": 51, "v": "12"},
                                             "52": {"_id": 52, "v": "11"}},
                                    "key": "46"})");
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        // The unlock announcement opens as a second layer, General_InfoPopup, so its prefab is
        // needed as well as the level-up popup's own.
        InfoPrefab();
        Ref<VE::GameObject> root = Prefab("BattleRewardLevelupPopup");
        Ref<LevelupPopupHandler> handler = root->AddComponent<LevelupPopupHandler>();
        handler->m_oldLevel = Label(root, "OldLevel");
        handler->m_newLevel = Label(root, "NewLevel");
        handler->m_oldStamina = Label(root, "OldStamina");
        handler->m_newStamina = Label(root, "NewStamina");
        // The handler switches this object on and off, which is how the tests see whether the
        // window has come in.
        handler->m_animatedWindow = Make("Window", root);
        m_Completed = 0;
        // The delegate captures the fixture itself, so it must not stay set once the test is over.
        LevelupPopupHandler::S().OnLevelUpPopupComplete = objrt::NewDelegate<UlviAction>(
            [this](Ref<objrt::Array<Ref<System::Object>>>) { ++m_Completed; });
    }
    void TearDown() override
    {
        LevelupPopupHandler::S().OnLevelUpPopupComplete = nullptr;
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        PopupsFixture::TearDown();
    }
    // Parses the JSON and hands it to the table manager under the given name. A test may call it
    // again for a name already filled, as the last one does to move the unlock levels.
    void Table(const char* name, const char* json)
    {
        m_Tables.Target()->PopulateTable(S(name),
                                         UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    // Shows the popup for a rise between two levels and returns its handler, or null when no live
    // layer is found.
    Ref<LevelupPopupHandler> Open(int32_t from, int32_t to)
    {
        Popups()->ShowLevelupPopup(nullptr, from, to);
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleRewardLevelupPopup");
        Ref<LevelupPopupHandler> handler = nullptr;
        if (Alive(layer))
            handler = layer->GetComponentInChildren<LevelupPopupHandler>();
        return handler;
    }
    // A localized-text database of these English texts (key, text).
    static void Texts(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        const std::string folder = objrt::ToUtf8(VE::Application::get_persistentDataPath());
        // SQLite creates a missing database file but not a missing folder, so the folder comes
        // first.
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/localized.sq";
        // A file left by an earlier run would already hold the table, and CREATE TABLE would then
        // fail.
        std::remove(path.c_str());
        sqlite3* db = nullptr;
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // statement.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TABLE localized_texts (TOKEN TEXT, EN TEXT, JP TEXT, FR TEXT, PR TEXT, ES TEXT);";
        // The values follow the column order of the table: token, English text, then four empty
        // languages.
        for (const auto& [key, text] : rows)
            sql += "INSERT INTO localized_texts VALUES ('" + key + "', '" + text + "', '', '', '', '');";
        // One call runs the whole string, the CREATE and every INSERT, since sqlite3_exec takes
        // statements separated by semicolons.
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Only the file name is passed here, while the file itself was written under the
        // persistent data folder.
        game::SqlText::ConfigureDb(S("localized.sq"));
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
    vanta::test::LogCapture m_Log;
    int m_Completed = 0;
};

TEST_F(LevelupPopupTest, TheLevelsGainedGiveTheirStaminaAndTheRisesShowGreen)
{
    // The refill the clock owes is taken first, so that only the popup's counts.
    m_Player.Target()->AddEnergy(0, false);
    const int32_t before = m_Player.Target()->GetCurrentEnergy();
    Ref<LevelupPopupHandler> popup = Open(9, 11);
    ASSERT_TRUE(popup);
    EXPECT_EQ(m_Log.Count("BattleRewardLevelupPopup opened"), 1u);
    // Only the levels reached count. Level 9 has an "si" of 1, and including it would give 6 and
    // not 5.
    EXPECT_EQ(m_Player.Target()->GetCurrentEnergy() - before, 5) << "2 for level 10 and 3 for level 11";
    EXPECT_EQ(Text(popup->m_oldLevel), "9");
    // The colour is markup at the front of the label's text, so one comparison covers both number
    // and colour. The old figures carry none.
    EXPECT_EQ(Text(popup->m_newLevel), "[2AFF00]11");
    EXPECT_EQ(Text(popup->m_oldStamina), "20");
    EXPECT_EQ(Text(popup->m_newStamina), "[2AFF00]25");
    EXPECT_TRUE(popup->m_isPlayerLevelUp);
    // The window slides in after a second.
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    // The two steps bracket the delay: still hidden after 50, shown after 70 in all.
    Step(50);
    EXPECT_FALSE(popup->m_animatedWindow->get_activeSelf());
    Step(20);
    EXPECT_TRUE(popup->m_animatedWindow->get_activeSelf());

    // 11 -> 12 leaves the maximum stamina at 25: white.
    Ref<LevelupPopupHandler> flat = Open(11, 12);
    EXPECT_EQ(Text(flat->m_newStamina), "[FFFFFF]25");
    // No rise at all is logged, both levels still shown.
    Ref<LevelupPopupHandler> none = Open(12, 12);
    // The capture lives as long as the fixture, so its counts run over every popup opened so far.
    // Exactly 1 also means that the two earlier openings did not log this line.
    EXPECT_EQ(m_Log.Count("Player does not levelup!"), 1u);
    EXPECT_EQ(Text(none->m_newLevel), "[FFFFFF]12");
    // A level without its record stops the fill.
    Open(12, 13);
    // The table ends at level 12, so the new level has no record here.
    EXPECT_EQ(m_Log.Count("New Level Meta or Old Level Meta is null!"), 1u);
}

TEST_F(LevelupPopupTest, UnlocksAreAnnouncedInOrderAndTheCloseWaitsForTheAnnouncement)
{
    // The texts are set up before the popup opens, so that the announcement finds its title, its
    // sentence with the {0} place and the feature names.
    Texts({{"FEATURE_UNLOCKED_TITLE", "New!"},
           {"FEATURE_UNLOCKED_DESC", "Unlocked: {0}."},
           {"SKILL_LEVELUP_FEATURE_TEXT", "Skills"},
           {"ARENA_TEXT", "Arena"},
           {"MERCHANT_TEXT", "Merchant"},
           {"GOLD_CONVERTER_TEXT", "Converter"}});
    // 9 -> 11 crosses the arena (10), skill (11) and merchant (11) levels.
    Ref<LevelupPopupHandler> popup = Open(9, 11);
    ASSERT_TRUE(popup);
    [[maybe_unused]] Ref<VE::GameObject> layer = popup->get_gameObject();
    popup->OnLevelupOkClicked();
    EXPECT_TRUE(popup->m_isNewFeatureUnlocked);
    PopupService::GameObjectRef info = OnlyLayer(Popups(), "General_InfoPopup");
    ASSERT_TRUE(Alive(info));
    std::vector<std::string> texts = InfoTexts(info);
    // This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "New!");
    // The names do not follow the unlock levels: Skills (11) stands before Arena (10). The second
    // announcement below likewise puts Converter (12) before Merchant (11).
    EXPECT_EQ(texts[1], "Unlocked: Skills, Arena, Merchant.");
    EXPECT_EQ(m_Completed, 0) << "not before the announcement closes";
    info->GetComponentInChildren<game::GeneralInfoPopupHandler>()->OnOkClicked();
    // Completion is looked for two frames after the announcement's OK, which gives the closing
    // time to run.
    Step(2);
    EXPECT_EQ(m_Completed, 1);

    // Unlock at the old level does not count, at the new one does: 10 -> 12 gives
    // skill and merchant (11) and the converter (12), not the arena (10).
    Ref<LevelupPopupHandler> next = Open(10, 12);
    EXPECT_FALSE(next->IsUnlockedThisLevel(10));
    EXPECT_TRUE(next->IsUnlockedThisLevel(12));
    next->OnLevelupOkClicked();
    PopupService::GameObjectRef second = OnlyLayer(Popups(), "General_InfoPopup");
    ASSERT_TRUE(Alive(second));
    EXPECT_EQ(InfoTexts(second)[1], "Unlocked: Skills, Converter, Merchant.");
}

TEST_F(LevelupPopupTest, WithoutAnUnlockOkClosesAtOnce)
{
    Ref<LevelupPopupHandler> popup = Open(11, 12);
    ASSERT_TRUE(popup);
    // 11 -> 12 crosses only the converter's level 12.
    Table("game_variables", R"({"data": {"46": {"_id": 46, "v": "30;40;50"}, "49": {"_id": 49, "v": "5"},
                                         "50": {"_id": 50, "v": "5"}, "51": {"_id": 51, "v": "5"},
                                         "52": {"_id": 52, "v": "5"}},
                                "key": "46"})");
    // The unlock levels were changed while the popup was open, to 5 for four features and 30 or
    // more for the last, so 11 -> 12 crosses none. The result depends on OK using the table as it
    // stands now: by the levels set in SetUp, the converter at 12 would be announced.
    popup->OnLevelupOkClicked();
    EXPECT_FALSE(popup->m_isNewFeatureUnlocked);
    EXPECT_FALSE(Alive(OnlyLayer(Popups(), "General_InfoPopup")));
    // There is no Step before this check, so completion has to come within the click itself.
    EXPECT_EQ(m_Completed, 1);
}
}
}
