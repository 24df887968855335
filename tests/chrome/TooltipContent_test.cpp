// The tooltips' contents from the player's inventory and the master records: items
// held or not (quantity, sell value with the coin symbol, stars a frame end later),
// a summonable unit without its record, and the equipment tooltip's bonus lines in
// single and compare mode.
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "tests/popups/PopupsTestSupport.h"

#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/content/SqlText.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/ui/UnitSkillObject.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "tests/support/LogCapture.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace chrome_tooltip_content_test
{
namespace
{
using namespace popups_test;
using game::TooltipPopupHandler;
using game::UIEquipTooltipHandler;
using VE::Vector3;

// Reads back what the label holds as UTF-8, so a test can compare it with a plain string literal.
std::string T(const Ref<game::UILabel>& label)
{
    return objrt::ToUtf8(label->get_text());
}

// Gives each test master data with a few items and equipment, an empty-handed player, and builders
// for both tooltips. The two handles hold the manager and the player between SetUp and TearDown,
// and tests go through them to add items or further tables.
class TooltipContentTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        // Two items with different rarity and sell value, so a test can tell whose record was
        // read: item 7 has three stars and sells for 120, item 8 has two and sells for 45.
        Table("items_data", R"({"data": {"7": {"_id": 7, "_nm": "Potion", "t": 1, "r": 3, "sc": 99, "sp": 120},
                                         "8": {"_id": 8, "_nm": "Ether", "t": 1, "r": 2, "sc": 99, "sp": 45}},
                                "key": "7"})");
        // Stats are strings, and "10;20" is a pair of bounds: a single tooltip prints it as 10~20,
        // a comparison takes its middle, 15. Item 32 has a "df" that item 31 lacks, which gives
        // compare mode a stat found on one side. Item 33 carries texts that are not numbers.
        Table("equipment_data",
              R"({"data": {"31": {"_id": 31, "_nm": "Blade", "t": 1, "r": 4, "at": "30", "dg": "8", "hp": "10;20"},
                           "32": {"_id": 32, "_nm": "Dagger", "t": 1, "r": 2, "at": "25", "dg": "5", "hp": "12",
                                  "df": "4"},
                           "33": {"_id": 33, "_nm": "Odd", "t": 1, "r": 1, "at": "10;x", "dx": "abc"}},
                  "key": "31"})");
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    // Undoes SetUp in reverse: the game state lets go of the player before the handles are
    // dropped, and the base fixture goes last because the objects were made on top of it.
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }
    // Puts one master table in place from JSON whose top level must be an object, with the records
    // under "data" by id. It works through m_Manager, so it can be called once SetUp has installed
    // the manager; tests also call it halfway to add tables.
    void Table(const char* name, const char* json)
    {
        m_Manager.Target()->PopulateTable(S(name),
                                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    Ref<game::UILabel> Label(const char* name, const Ref<VE::GameObject>& parent)
    {
        return Make(name, parent)->AddComponent<game::UILabel>();
    }
    // Builds the star row by hand: a root for the stars made at run time and a template star,
    // which carries a sprite. Gap and width are set here because no prefab supplies them.
    Ref<game::UnitRarityControlNew> Stars(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> row = Make("Stars", parent);
        Ref<game::UnitRarityControlNew> stars = row->AddComponent<game::UnitRarityControlNew>();
        stars->m_starListRoot = Make("StarRoot", row);
        stars->m_starobj = Make("Star", row);
        stars->m_starobj->AddComponent<game::UISprite>();
        stars->m_gap = 4;
        stars->m_starW = 14;
        return stars;
    }
    // The item tooltip as its prefab lays it out, with a 300 x 60 background.
    Ref<TooltipPopupHandler> ItemTooltip()
    {
        Ref<VE::GameObject> layer = Make("TooltipPopup");
        // The layer stays inactive until the fields below are filled, so the handler first becomes
        // active with its references in place. A field assigned after the SetActive(true) at the
        // end would miss whatever the handler does on activation.
        layer->SetActive(false);
        Ref<VE::GameObject> content = Make("Content", layer);
        Ref<game::UISlicedSprite> background = Make("Background", content)->AddComponent<game::UISlicedSprite>();
        background->get_transform()->set_localScale(Vector3(300, 60, 1));
        Ref<VE::GameObject> info = Make("ItemInfo", content);
        Ref<TooltipPopupHandler> tip = layer->AddComponent<TooltipPopupHandler>();
        tip->m_itemTransform = content->get_transform();
        tip->m_slicedBackground = background;
        tip->m_itemInfoPanel = info;
        tip->m_itemTitleLabel = Label("Title", content);
        tip->m_itemDescLabel = Label("Description", content);
        tip->m_itemQtyLabel = Label("Quantity", info);
        tip->m_itemSellPriceValue = Label("Sell", info);
        tip->m_ownedLabel = Label("Owned", info);
        tip->m_valueLabe = Label("Value", info);
        tip->m_itemTexture = Make("Icon", content)->AddComponent<game::UITexture>();
        tip->m_rarityControl = Stars(content);
        layer->SetActive(true);
        return tip;
    }
    // Builds both panels, the compare panel nested in the content of the main one. As with the
    // item tooltip, the layer is switched on after the last field is set.
    Ref<UIEquipTooltipHandler> EquipTooltip()
    {
        Ref<VE::GameObject> layer = Make("UIEquipTooltip");
        layer->SetActive(false);
        Ref<VE::GameObject> content = Make("Content", layer);
        Ref<UIEquipTooltipHandler> tip = layer->AddComponent<UIEquipTooltipHandler>();
        tip->m_itemTransform = content->get_transform();
        tip->m_slicedBackground = Make("Background", content)->AddComponent<game::UISlicedSprite>();
        // The main background alone is given a size. The compare test still expects the second
        // panel to be 80 units high plus its extra lines, so both heights start from this one.
        tip->m_slicedBackground->get_transform()->set_localScale(Vector3(240, 80, 1));
        tip->m_itemTitleLabel = Label("Title", content);
        tip->m_itemDescLabel = Label("Stats", content);
        tip->m_imgIcon = Make("Icon", content)->AddComponent<game::UITexture>();
        tip->m_unitRarityControl = Stars(content);
        tip->m_compareobj = Make("Compare", content);
        tip->m_cmpslicedBackground = Make("Background", tip->m_compareobj)->AddComponent<game::UISlicedSprite>();
        tip->m_cmpTitleLabel = Label("Title", tip->m_compareobj);
        tip->m_cmpDescLabel = Label("Stats", tip->m_compareobj);
        tip->m_cmpimgIcon = Make("Icon", tip->m_compareobj)->AddComponent<game::UITexture>();
        tip->m_cmpunitRarityControl = Stars(tip->m_compareobj);
        layer->SetActive(true);
        return tip;
    }
    // An owned item with no more than its id and amount. Stats, stars and icon have to be found
    // through the master record with this id, so the id must be in equipment_data.
    Ref<game::Equipment> Equipment(uint32_t id)
    {
        Ref<game::Equipment> e = objrt::New<game::Equipment>();
        e->equipmentId = id;
        e->amount = 1;
        return e;
    }
    // A localized-text database of these English texts (key, text).
    static void Texts(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        const std::string folder = objrt::ToUtf8(VE::Application::get_persistentDataPath());
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/localized.sq";
        // A file left by an earlier run would already contain the table, and CREATE TABLE would
        // fail on it.
        std::remove(path.c_str());
        sqlite3* db = nullptr;
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // test would carry on without its texts.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TABLE localized_texts (TOKEN TEXT, EN TEXT, JP TEXT, FR TEXT, PR TEXT, ES TEXT);";
        for (const auto& [key, text] : rows)
            sql += "INSERT INTO localized_texts VALUES ('" + key + "', '" + text + "', '', '', '', '');";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The connection is closed before the game is pointed at the file, so the rows are
        // complete on disk by then. ConfigureDb gets the bare file name, while the file itself was
        // written to the persistent data folder.
        sqlite3_close(db);
        game::SqlText::ConfigureDb(S("localized.sq"));
    }
    // A sliced sprite's size is its local scale, so y is the panel's height in units.
    static float Height(const Ref<game::UISlicedSprite>& background)
    {
        return background->get_transform()->get_localScale().y;
    }

    objrt::Handle<game::GameMetaManager> m_Manager;
    objrt::Handle<game::GamePlayer> m_Player;
};

TEST_F(TooltipContentTest, AnInventoryItemHidesAZeroQuantityAndShowsItsStarsAtTheFrameEnd)
{
    m_Player.Target()->AddItem(7, 5);
    Ref<TooltipPopupHandler> tip = ItemTooltip();
    // The quantity shown is the argument, not the inventory: five are held, yet passing 0 hides
    // the label.
    tip->ShowToolTip(7u, 0, 12.0f);
    EXPECT_FALSE(tip->m_itemQtyLabel->get_gameObject()->get_activeSelf()) << "quantity 0 is hidden";
    EXPECT_EQ(T(tip->m_itemSellPriceValue), "120 {C}");
    EXPECT_EQ(tip->m_offsety, 12.0f);
    EXPECT_EQ(tip->mTarget, 1.0f);
    EXPECT_EQ(tip->m_rarityControl->m_rarity, 0) << "the stars come after the frame";
    // The rarity is still 0 right after the call. One frame has to end before the three stars
    // exist, so star checks need a Step first.
    Step();
    EXPECT_EQ(tip->m_rarityControl->m_rarity, 3);
    EXPECT_EQ(tip->m_rarityControl->m_stars->get_Count(), 3);
    EXPECT_TRUE(tip->m_rarityControl->m_center);

    // Showing the same item again on the same tooltip must leave three stars, not six.
    tip->ShowToolTip(7u, 5, 0.0f);
    EXPECT_TRUE(tip->m_itemQtyLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(T(tip->m_itemQtyLabel), "5");
    Step();
    EXPECT_EQ(tip->m_rarityControl->m_stars->get_Count(), 3) << "the stars made before are replaced";
}

TEST_F(TooltipContentTest, AnItemNotHeldShowsZeroAndTheRecordsSellValue)
{
    Ref<TooltipPopupHandler> tip = ItemTooltip();
    // This entry point takes no quantity and looks it up in the inventory. An item that is not
    // held reads "0" and is not hidden, unlike a 0 passed to ShowToolTip, and its sell value comes
    // from the master record.
    tip->ShowItemToolTip(8u, 0.0f);
    EXPECT_EQ(T(tip->m_itemQtyLabel), "0");
    EXPECT_EQ(T(tip->m_itemSellPriceValue), "45 {C}");
    EXPECT_TRUE(tip->m_itemInfoPanel->get_activeSelf());
    m_Player.Target()->AddItem(7, 4);
    tip->ShowItemToolTip(7u, 0.0f);
    EXPECT_EQ(T(tip->m_itemQtyLabel), "4");
    EXPECT_EQ(T(tip->m_itemSellPriceValue), "120 {C}");
    // Without a master record the sell value and the stars stay empty.
    Ref<TooltipPopupHandler> other = ItemTooltip();
    // A second tooltip is used because the first one already holds "120 {C}" and a rarity, which
    // would blur what an unknown id leaves behind.
    other->ShowItemToolTip(999u, 0.0f);
    EXPECT_EQ(T(other->m_itemSellPriceValue), "");
    EXPECT_EQ(T(other->m_itemQtyLabel), "0");
    Step();
    EXPECT_EQ(other->m_rarityControl->m_rarity, 0);
}

TEST_F(TooltipContentTest, ASummonableUnitWithoutItsRecordLogsAndShowsNothing)
{
    D::S().s_enabled = true; // the game's log lines reach the engine log
    vanta::test::LogCapture log;
    Ref<TooltipPopupHandler> tip = ItemTooltip();
    // Without unit data the call logs one line and leaves mTarget at 0, so the tooltip stays
    // hidden. ShowUnitToolTip below is given the same unknown id but does show, with the item
    // panel switched off.
    tip->ShowGachaUnitToolTip(4242u, 5.0f);
    EXPECT_EQ(widgets_test::FirstLines(log, "[TooltipPopupHandler] - Player unit data is null"), 1);
    EXPECT_EQ(tip->mTarget, 0.0f);
    tip->ShowUnitToolTip(4242u, 5.0f); // no monster record either: no stars, no crash
    EXPECT_FALSE(tip->m_itemInfoPanel->get_activeSelf());
    EXPECT_EQ(tip->mTarget, 1.0f);

    // With its record: the trigger skill's description under the caption, and its stars.
    UseBundleTexts();
    // "br" gives the stars and "ts" the trigger skill. Skill 123 has no text here, so the
    // description falls back to its key, which is the id padded to five digits: SKD_00123.
    Table("unit_data", R"({"data": {"501": {"_id": 501, "br": 5, "ts": 123}}, "key": "501"})");
    Ref<TooltipPopupHandler> unit = ItemTooltip();
    unit->ShowGachaUnitToolTip(501u, 0.0f);
    EXPECT_EQ(unit->mTarget, 1.0f);
    const std::string text = T(unit->m_itemDescLabel);
    EXPECT_NE(text.find(":\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SKD_00123"), std::string::npos) << "the skill's template key without a text: " << text;
    Step();
    EXPECT_EQ(unit->m_rarityControl->m_rarity, 5);
}

TEST_F(TooltipContentTest, ASkillsDescriptionTakesItsNumbersAtTheSkillLevel)
{
    // The templates use numbered places {0}, {1} that the parser fills from the skill's values.
    // Each skill below pairs with the template whose key ends in its id.
    Texts({{"SKD_00123", "Deals {0} damage."},
           {"SKD_00124", "{0} then {1}."},
           {"SKD_00125", "Six {0}."},
           {"SKD_00126", "Brace {x} {0}."},
           {"ULTIMATE_SKILL_TEXT", "Ultimate"}});
    // 123: damage 120 + 15 a level; 124: a status with its first and third pairs;
    // 125: six numbers; 126: a template with a stray brace.
    Table("unit_skill_data",
          R"({"data": {"123": {"_id": 123, "p1": 23, "p1tp": "1", "p1v": {"2": "120;15"}},
                       "124": {"_id": 124, "p1": 1, "p1tp": "1", "p1v": {"1": "a", "2": "1.5;0.333", "5": "c",
                                                                        "6": "10;0"}},
                       "125": {"_id": 125, "p1": 1, "p1tp": "1",
                               "p1v": {"1": "a", "2": "1;0", "3": "b", "4": "2;0", "5": "c", "6": "3;0", "7": "d",
                                       "8": "4;0"},
                               "p2": 23, "p2tp": "1", "p2v": {"2": "5;0"}, "p3": 15, "p3tp": "1",
                               "p3v": {"1": "6;0"}},
                       "126": {"_id": 126, "p1": 23, "p1tp": "1", "p1v": {"2": "7;1"}}},
              "key": "123"})");
    // Runs one skill through the parser at a given level and returns the finished description,
    // with no tooltip involved.
    const auto describe = [](int32_t id, int32_t level) {
        Ref<game::UnitSkillObject> skill =
            objrt::New<game::UnitSkillObject>(id, level, 0, true, false, nullptr, false, false, false);
        return objrt::ToUtf8(objrt::New<game::SkillDataParser>(skill, nullptr)->GetProcessedValue());
    };
    // A value "base;step" becomes base + step x level, so 120;15 at level 3 is 120 + 45 = 165.
    // Level 0 is raised to 1 and gives 135.
    EXPECT_EQ(describe(123, 3), "Deals 165 damage.");
    EXPECT_EQ(describe(123, 0), "Deals 135 damage.") << "level 0 counts as 1";
    // At level 2 the first pair is 1.5 + 2 x 0.333 = 2.166, rounded to 2.17, and the third is 10 +
    // 0. The second pair is absent and leaves no gap: the third pair's number fills {1}.
    EXPECT_EQ(describe(124, 2), "2.17 then 10.");
    // The six numbers come from three effects: four from p1, one from p2 and one from p3. That is
    // one over the limit, so not even {0} is replaced.
    EXPECT_EQ(describe(125, 1), "Six {0}.") << "more than five numbers keep the template";
    // The value is 7 + 1 x 1 = 8. A brace that holds no number is left as it stands and does not
    // keep {0} from being filled.
    EXPECT_EQ(describe(126, 1), "Brace {x} 8.");
    EXPECT_EQ(describe(999, 1), "SKD_00999") << "no record: the template as it is";

    // The summonable unit's tooltip puts its trigger skill under the caption.
    Table("unit_data", R"({"data": {"501": {"_id": 501, "br": 5, "ts": 123}}, "key": "501"})");
    // The unit's tooltip passes no level of its own, and the text shows the skill's level 1 value:
    // 120 + 15 = 135.
    Ref<TooltipPopupHandler> tip = ItemTooltip();
    tip->ShowGachaUnitToolTip(501u, 0.0f);
    EXPECT_EQ(T(tip->m_itemDescLabel), "Ultimate:\nDeals 135 damage.");
}

TEST_F(TooltipContentTest, EveryBonusLineBeyondTheFirstGrowsThePanel)
{
    Ref<UIEquipTooltipHandler> tip = EquipTooltip();
    Ref<game::MItemEquipment> blade = game::GameUtility::GetEquipmentData(31);
    ASSERT_TRUE(blade);
    tip->ShowTooltip(blade);
    EXPECT_EQ(tip->count, 3);
    // Attack, dodge and HP make three lines. The first fits the 80 units of the panel and each
    // further one adds 23, so two more add 46.
    EXPECT_EQ(Height(tip->m_slicedBackground), 80.0f + 46.0f) << "three lines";
    EXPECT_FALSE(tip->m_compareobj->get_activeSelf());
    EXPECT_EQ(tip->m_unitRarityControl->m_rarity, 4);
    EXPECT_FALSE(tip->m_unitRarityControl->m_center);
    EXPECT_EQ(tip->mCurrent, 1.0f) << "shown in the same call";
    EXPECT_EQ(tip->m_itemTransform->get_localScale(), Vector3(1, 1, 1));
    const std::string lines = T(tip->m_itemDescLabel);
    // The search starts at the last character, so it finds a line feed only at the very end; those
    // between the lines are allowed.
    EXPECT_EQ(lines.find('\n', lines.size() - 1), std::string::npos) << "no trailing line feed";
    EXPECT_NE(lines.find(" [00FF00]+10~20[FFFFFF]"), std::string::npos) << lines;
    EXPECT_NE(lines.find("[00FF00]"), std::string::npos);

    // With HP as its single stat the panel must shrink from 126 back to 80, which shows that the
    // height is worked out from the original size on each call and does not pile up.
    Ref<game::MItemEquipment> one = objrt::New<game::MItemEquipment>();
    one->hp = S("120");
    tip->ShowTooltip(one);
    EXPECT_EQ(Height(tip->m_slicedBackground), 80.0f) << "one line";
    // The typed null references pick the two overloads, one for a master record and one for an
    // owned item. Both must return without touching the panel.
    tip->ShowTooltip(Ref<game::MItemEquipment>(nullptr));
    tip->ShowTooltip(Ref<game::Equipment>(nullptr));
    EXPECT_EQ(Height(tip->m_slicedBackground), 80.0f);
}

TEST_F(TooltipContentTest, TheLinesOfBothModes)
{
    Ref<UIEquipTooltipHandler> tip = EquipTooltip();
    struct Case
    {
        const char *a, *b, *name;
        bool percent;
        const char* line;
    };
    // In each case a is the candidate's value and b the worn item's. The difference is printed
    // without a sign and the colour tells its direction: green for better, red for worse. A pair
    // counts as its mean, so "10;20" is 15, and "10;x" is (10 + 0) / 2 = 5. Text that is no
    // number, or a number too large for 32 bits, counts as 0 and gives the line for a stat the
    // candidate lacks.
    const Case compare[] = {
        {"30", "25", "ATK", false, "ATK 30 [00FF00](5 )[FFFFFF]\n"},
        {"20", "25", "ATK", false, "ATK 20 [FF0000](5 )[FFFFFF]\n"},
        {"0", "25", "ATK", false, "[FF0000]ATK: 25 \n"},
        {"25", "0", "ATK", false, "[00FF00]ATK: 25 \n"},
        {"8", "5", "Dodge", true, "Dodge 8% [00FF00](3% )[FFFFFF]\n"},
        {"10;20", "12", "HP", false, "HP 15 [00FF00](3 )[FFFFFF]\n"},
        {"7", "7", "DEF", false, "DEF [FFFFFF]7[FFFFFF]\n"},
        {"10;x", "12", "ATK", false, "ATK 5 [FF0000](7 )[FFFFFF]\n"},
        {"abc", "12", "ATK", false, "[FF0000]ATK: 12 \n"},
        {"99999999999", "1", "ATK", false, "[FF0000]ATK: 1 \n"},
    };
    for (const Case& c : compare)
        EXPECT_EQ(objrt::ToUtf8(tip->compareskills(S(c.a), S(c.b), S(c.name), c.percent)), c.line) << c.a << " " << c.b;
    // In single mode the colour opens after the stat's name, but before it for a percentage. A
    // pair with equal ends, such as "7;7", is printed as one number.
    EXPECT_EQ(objrt::ToUtf8(tip->addtext(S("[00FF00]"), S("+"), S("HP"), S("120"), false)),
              "HP [00FF00]+120[FFFFFF]\n");
    EXPECT_EQ(objrt::ToUtf8(tip->addtext(S("[00FF00]"), S("+"), S("Dodge"), S("5"), true)),
              "[00FF00]Dodge +5%[FFFFFF]\n");
    EXPECT_EQ(objrt::ToUtf8(tip->addtext(S("[00FF00]"), S("+"), S("HP"), S("7;7"), false)), "HP [00FF00]+7[FFFFFF]\n");
    EXPECT_EQ(objrt::ToUtf8(tip->addtext(S("[00FF00]"), S("+"), S("DEX"), S("abc"), false)),
              "DEX [00FF00]+abc[FFFFFF]\n")
        << "a text that is no number is shown as written";
}

TEST_F(TooltipContentTest, CompareModeListsTheWornItemInWhiteAndOmitsStatsNeitherHas)
{
    Ref<UIEquipTooltipHandler> tip = EquipTooltip();
    // The candidate comes first and the worn item second: item 31 fills the main panel and item 32
    // the compare panel.
    tip->showtooltipcompare(Equipment(31), Equipment(32));
    EXPECT_TRUE(tip->m_compareobj->get_activeSelf());
    const std::string worn = T(tip->m_cmpDescLabel), candidate = T(tip->m_itemDescLabel);
    EXPECT_EQ(worn.find("[00FF00]"), std::string::npos) << worn;
    EXPECT_NE(worn.find("[FFFFFF]+25[FFFFFF]"), std::string::npos) << worn;
    EXPECT_EQ(Height(tip->m_cmpslicedBackground), 80.0f + 3 * 23.0f) << "four lines of its own";
    // HP 15 vs 12, ATK 30 vs 25, DEF only worn, Dodge 8 vs 5; nothing else.
    EXPECT_EQ(tip->count, 4);
    // The candidate has three stats of its own, but the stat found on the worn item alone takes a
    // line here too, in red. That makes four lines: 80 + 69 = 149.
    EXPECT_EQ(Height(tip->m_slicedBackground), 80.0f + 3 * 23.0f);
    EXPECT_NE(candidate.find(" 8% [00FF00](3% )[FFFFFF]"), std::string::npos) << candidate;
    EXPECT_NE(candidate.find(" 15 [00FF00](3 )[FFFFFF]"), std::string::npos) << candidate;
    EXPECT_NE(candidate.find("[FF0000]"), std::string::npos) << "only the worn item has DEF";
    EXPECT_EQ(tip->m_unitRarityControl->m_rarity, 4);
    EXPECT_EQ(tip->m_cmpunitRarityControl->m_rarity, 2);
    // Odd values do not stop the lines.
    tip->showtooltipcompare(Equipment(33), Equipment(31));
    // The four lines are ATK, HP and Dodge from item 31 and the "dx" of item 33, whose "abc" is no
    // number but still takes a line. The count starts afresh, otherwise it would be 8.
    EXPECT_EQ(tip->count, 4);
}

// The candidate's panel shows the candidate's own icon, not what the panel held before.
class CompareTooltipIconTest : public TooltipContentTest
{
protected:
    // The picture the texture loader will put on `icon`, by its bundle name.
    static std::string PendingIcon(const Ref<game::UITexture>& icon)
    {
        // Searches a copy of the loader's queue by object identity. If several requests wait for
        // the same widget the last one wins, and the name stays empty if there is none. The test
        // reads it without a Step in between, while the requests are still queued.
        std::string name;
        auto items = game::TextureManager::get_Instance()->m_loadingQueue->ToArray();
        for (const Ref<game::TextureLoadInfo>& info : *items)
            if (info->m_uiTexture.Raw() == icon.Raw())
                name = objrt::ToUtf8(info->m_bundleName);
        return name;
    }
};

TEST_F(CompareTooltipIconTest, TheMainIconIsTheCandidates)
{
    Ref<UIEquipTooltipHandler> tip = EquipTooltip();
    // Item 32 is put in the main panel first, so that a comparison which failed to set the main
    // icon would leave "32" there and not the candidate's "31".
    tip->ShowTooltip(Equipment(32));
    EXPECT_EQ(PendingIcon(tip->m_imgIcon), "32");
    tip->showtooltipcompare(Equipment(31), Equipment(32));
    EXPECT_EQ(PendingIcon(tip->m_imgIcon), "31");
    EXPECT_EQ(PendingIcon(tip->m_cmpimgIcon), "32");
}
}
}
