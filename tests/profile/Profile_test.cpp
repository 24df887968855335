// The profile and its menus on the game bundle's prefabs in a running player on the
// virtual clock against the development server on 127.0.0.1 with the shipped seed: the
// language row from the configuration's codes and the switch that reloads every text,
// the avatar grid, the name rule, the FAQ pages and the feedback archive, the profile's
// social-binding button and its links.
#include "api/services/PlayerPrefs.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/content/SqlText.h"
#include "game/content/Text.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/online/StartScene.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "api/GUI.h"
#include "game/screens/menus/FaqPopupHandler.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIPopupList.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/screens/menus/LanguageSettingsPopupHandler.h"
#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"
#include "game/screens/menus/PlayerProfileSettingsHandler.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/menus/ProfileRecordLists.h"
#include "game/widgets/UISprite.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/SceneService.h"
#include "game/ui/UIButtonAction.h"
#include "api/Physics.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/WidgetTools.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

#include <cmath>
#include <set>
#include <filesystem>
#include <fstream>

namespace
{
using namespace popups_test;
using game::Language;
using game::LanguageSettingsListItem;
using game::LanguageSettingsPopupHandler;

// File-scope because the handler that raises it is a free function; SetUp puts it back to 0 before
// attaching the handler, so a test reads just its own scene loads.
int g_sceneLoads = 0;
void CountSceneLoad(Ref<objrt::Array<Ref<System::Object>>>)
{
    ++g_sceneLoads;
}

// Base fixture of the profile, avatar, name, FAQ and record tests. It starts the server, installs
// texts, master data and prefabs, and counts scene loads through a handler on SceneService. The
// popups keep state in statics, so the fixture resets them on both sides of a test.
class ProfileTest : public PopupsFixture
{
protected:
    // The base fixture and the server come first, then the texts, tables and prefabs that the
    // popups read when they open. The scene handler is attached last, after the counter is zeroed,
    // so nothing done during set-up is counted.
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal assertion inside StartServer leaves just that helper, so its result has to be
        // asked for here; without the check the remaining set-up would go on with no server.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        game_test::InstallMasterData({"player_xp", "player_xp_data", "unit_data", "unit_stats"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        UseBundlePrefabs({"uilayers/settingprofilelayer", "uilayers/languagesettingspopup",
                          "uilayers/avatarselectlayer", "uilayers/profile_editplayernamepopup", "uilayers/faqpopup",
                          "uilayers/facebookaccountpopup", "uilayers/general_infopopup",
                          "uilayers/general_confirmpopup", "persistent/blocking"});
        Reset();
        // The log switch is shared state: its former value is kept so that TearDown can put it
        // back for the tests that follow.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
        // Held in a member because TearDown has to hand the same delegate to
        // remove_OnPreSceneLoaded that was added here.
        m_OnLoad = objrt::NewDelegate<UlviAction>(&CountSceneLoad);
        g_sceneLoads = 0;
        game::SceneService::add_OnPreSceneLoaded(m_OnLoad);
    }
    // Takes back what outlives a test: the scene handler, the log switch, the configuration, the
    // stored language, the language of the texts and the handlers' statics. The base fixture goes
    // last because it was set up first.
    void TearDown() override
    {
        game::SceneService::remove_OnPreSceneLoaded(m_OnLoad);
        D::S().s_enabled = m_LogWasOn;
        UlviBase::UlviBaseUtilities::S().config_data = nullptr;
        // A confirmed language is written to the preferences, and later tests expect to find none
        // stored: they read the key with -1 as the default to tell "not stored" from English,
        // which is 0.
        VE::PlayerPrefs::DeleteKey(S("language"));
        game::SqlText::ChangeLanguage(0);
        Reset();
        PopupsFixture::TearDown();
    }
    // Assigns freshly built statics, which drops whatever selection or subscribed handler an
    // earlier test left there. SetUp calls it for a known start and TearDown so that nothing is
    // carried on.
    static void Reset()
    {
        LanguageSettingsListItem::S() = LanguageSettingsListItem::Statics{};
        game::PlayerAvatarEditItemHandler::S() = game::PlayerAvatarEditItemHandler::Statics{};
        game::PlayerAvatarEditLayerHandler::S() = game::PlayerAvatarEditLayerHandler::Statics{};
        game::EditPlayerNamePopupHandler::S() = game::EditPlayerNamePopupHandler::Statics{};
    }
    // Null removes the configuration altogether, which is a different case from a configuration
    // with an unusable code list: the first is expected to give an English row, the second, as
    // with "en;jp", an empty one.
    static void Configure(const char* languages)
    {
        Ref<game::ConfigData> config;
        if (languages)
        {
            config = objrt::New<game::ConfigData>();
            config->languages = S(languages);
        }
        UlviBase::UlviBaseUtilities::S().config_data = config;
    }
    // The Show call in the argument runs before this body, so the popup is already asked for when
    // the two steps let it come up. The result is null when the layer is not alive or holds no T,
    // hence the callers' Alive assertion before they use it.
    template <class T> Ref<T> Open(PopupService::GameObjectRef layer)
    {
        Step(2);
        return Alive(layer) ? layer->GetComponentInChildren<T>() : nullptr;
    }
    // Name of the topmost popup as its prefab is called: an instance named "FaqPopup(Clone)" gives
    // "FaqPopup". An empty stack gives an empty string, so it can be compared or printed without a
    // check first.
    std::string Top()
    {
        std::string name =
            Popups()->m_popupStack->get_Count() ? objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()) : "";
        if (const size_t clone = name.find("(Clone)"); clone != std::string::npos)
            name.erase(clone);
        return name;
    }
    // Whether a layer of the prefab is open: on top of the stack or placed by name.
    bool Placed(const std::string& name)
    {
        if (Top() == name)
            return true;
        PopupService::GameObjectRef placed;
        // A name the map does not hold leaves the reference unset and counts as not placed, and so
        // does a layer that is still in the map but inactive in the hierarchy.
        Popups()->m_layerMap->TryGetValue(S(name), placed);
        return Alive(placed) && placed->get_activeInHierarchy();
    }
    // Looks at the topmost popup alone. It gives null when the stack is empty or when something
    // other than a confirmation is on top, so callers that use the result directly rely on the
    // confirmation having just been opened.
    Ref<game::GeneralConfirmPopupHandler> Confirmation()
    {
        if (Popups()->m_popupStack->get_Count() == 0)
            return nullptr;
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralConfirmPopupHandler>();
    }
    // Rows in the order the list made them, which the tests use as an index: with "EN;JP;FR;PR;ES"
    // row 0 is English and row 1 Japanese. The list's own count is the bound, and a list that has
    // made nothing gives an empty vector.
    static objrt::RootedVector<Ref<LanguageSettingsListItem>> Items(const Ref<LanguageSettingsPopupHandler>& popup)
    {
        objrt::RootedVector<Ref<LanguageSettingsListItem>> items;
        auto made = popup->m_list->m_createdItems;
        for (int32_t i = 0; made && i < popup->m_list->m_createdItemCnt; ++i)
            items.push_back(made->get_Item(i)->GetComponent<LanguageSettingsListItem>());
        return items;
    }
    // Returns the captions of all lit rows and not just the first one, so that a comparison with a
    // single name fails both when no row is lit and when a former one stayed lit.
    static std::vector<std::string> Highlighted(const Ref<LanguageSettingsPopupHandler>& popup)
    {
        std::vector<std::string> on;
        for (const Ref<LanguageSettingsListItem>& item : Items(popup))
            if (item->m_highlightObject->get_activeSelf())
                on.push_back(Text(item->m_labelName));
        return on;
    }
    // Messages holding the text.
    static int LoggedWith(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        // Adds the truth of the comparison, so a message counts once even if it holds the text
        // twice.
        for (const auto& message : log.Messages())
            n += message.text.find(text) != std::string::npos;
        return n;
    }
    bool m_LogWasOn = false;
    Ref<UlviAction> m_OnLoad;
};

// Opens the popup anew for each code list and compares the captions in order, then whether the row
// is centred or can be dragged. A failure is labelled with the code list, or "none" for the
// missing configuration.
TEST_F(ProfileTest, TheLanguageRowHoldsTheConfiguredCodesAsWritten)
{
    struct Case
    {
        const char* languages;
        std::vector<std::string> captions;
        bool centred;
    };
    // The cases fix how the list is read. An unknown code is skipped without ending the list and a
    // repeated one gives a second row, so "EN;XX;EN" makes two English rows. Case matters too:
    // "en;jp" matches nothing and leaves the row empty.
    const Case cases[] = {
        {"EN;JP;FR", {"English", "Japanese", "Francais"}, true},
        {"EN;JP;FR;PR;ES", {"English", "Japanese", "Francais", "Portugues", "Espanol"}, false},
        // Codes are not trimmed: " JP" is no code.
        {"EN; JP", {"English"}, true},
        {"EN;XX;EN", {"English", "English"}, true},
        {"en;jp", {}, true},
        // Without a configuration English alone.
        {nullptr, {"English"}, true},
    };
    for (const Case& c : cases)
    {
        Configure(c.languages);
        Ref<LanguageSettingsPopupHandler> popup = Open<LanguageSettingsPopupHandler>(Popups()->ShowLanguageSettingsPopup());
        ASSERT_TRUE(Alive(popup)) << (c.languages ? c.languages : "none");
        std::vector<std::string> captions;
        for (const Ref<LanguageSettingsListItem>& item : Items(popup))
            captions.push_back(Text(item->m_labelName));
        EXPECT_EQ(captions, c.captions) << (c.languages ? c.languages : "none");
        Ref<game::InventoryMenuDraggablePanel> drag = popup->m_list->GetComponent<game::InventoryMenuDraggablePanel>();
        // The empty row of "en;jp" has no first item, so the layout checks below, which index item
        // 0, have to be skipped for it.
        if (!c.captions.empty())
        {
            // Centring and dragging exclude each other: three languages or fewer stand centred
            // with dragging off, while the five-language row is draggable.
            EXPECT_EQ(drag->get_enabled(), !c.centred) << (c.languages ? c.languages : "none");
            const float first = Items(popup)[0]->get_transform()->get_localPosition().x;
            // A centred row starts to the right of the list's origin; a draggable one starts at
            // the origin or left of it.
            EXPECT_EQ(first > 0.0f, c.centred) << (c.languages ? c.languages : "none") << " " << first;
        }
        EXPECT_EQ(Text(popup->m_titleLabel), "Language");
        // The next case needs a newly built list from the new configuration, so this popup is
        // closed at once and given two steps to go.
        Popups()->CloseTopestPopup(true);
        Step(2);
    }
}

TEST_F(ProfileTest, TheStoredDefaultHighlightsEnglishAndATappedLanguageAsksFirst)
{
    Configure("EN;JP;FR;PR;ES");
    // 99 is neither of the language numbers these tests see stored, 0 for English and 1 for
    // Japanese; the popup is expected to fall back to highlighting English and nothing else.
    game::SqlText::ChangeLanguage(99);
    Ref<LanguageSettingsPopupHandler> popup = Open<LanguageSettingsPopupHandler>(Popups()->ShowLanguageSettingsPopup());
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(Highlighted(popup), (std::vector<std::string>{"English"}));
    // The highlight set while opening must not go the way of a tap: if it did, a confirmation
    // would already lie on top of the language popup here.
    EXPECT_EQ(Top(), "LanguageSettingsPopup") << "no confirmation on opening";

    // Tapping the current one still asks; confirmed, the home screen is entered again.
    Items(popup)[0]->OnButtonClicked();
    Ref<game::GeneralConfirmPopupHandler> confirm = Confirmation();
    ASSERT_TRUE(Alive(confirm)) << Top();
    EXPECT_EQ(Text(confirm->m_labelTitle), "Language");
    confirm->OnConfirmClicked();
    Step(1);
    // Confirming the language already in use still enters the scene once and stores 0. The default
    // of -1 shows that the 0 was really written and is not just a missing key.
    EXPECT_EQ(g_sceneLoads, 1);
    EXPECT_EQ(VE::PlayerPrefs::GetInt(S("language"), -1), 0);
}

TEST_F(ProfileTest, ConfirmingJapaneseStoresItReportsItAndReadsTheJapaneseTexts)
{
    Configure("EN;JP;FR;PR;ES");
    Ref<LanguageSettingsPopupHandler> popup = Open<LanguageSettingsPopupHandler>(Popups()->ShowLanguageSettingsPopup());
    ASSERT_TRUE(Alive(popup));
    // Row 1 is Japanese, the second code of the list. The highlight is checked before any step is
    // run, so it has to move within the tap itself and not after the confirmation.
    Items(popup)[1]->OnButtonClicked();
    EXPECT_EQ(Highlighted(popup), (std::vector<std::string>{"Japanese"})) << "highlighted before any answer";
    // A cancelled confirmation changes nothing.
    Confirmation()->OnCancelClicked();
    Step(2);
    // Still -1, the default handed in: cancelling has written no language, and the scene counter
    // shows that nothing was reloaded.
    EXPECT_EQ(VE::PlayerPrefs::GetInt(S("language"), -1), -1);
    EXPECT_EQ(g_sceneLoads, 0);

    // The highlight stayed on Japanese after the cancel, yet tapping that row again must still
    // ask; otherwise the confirmation used on the next line would not be there.
    Items(popup)[1]->OnButtonClicked();
    Confirmation()->OnConfirmClicked();
    Step(1);
    EXPECT_EQ(VE::PlayerPrefs::GetInt(S("language"), -1), 1);
    EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), 1);
    // The seed marks its Japanese texts with "[JP]", so the prefix shows that the lookup reads the
    // new language and not an English text kept from before.
    EXPECT_EQ(objrt::ToUtf8(game::SqlText::LoadSqlText(S("HOME_TEXT"), nullptr)), "[JP] Home");
    EXPECT_EQ(g_sceneLoads, 1);
    // Every later request names Japanese.
    Player()->updateSocialData();
    // The request goes out while the game steps, so the server's record is read afresh after each
    // step until the path turns up in it.
    ASSERT_TRUE(StepUntil([&] {
        std::ifstream in(m_Server->RecordPath());
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find("base/friend/update/") != std::string::npos;
    }));
    // The last matching line is the one kept, because an earlier update, sent before the switch,
    // may stand in the record with another language.
    std::ifstream in(m_Server->RecordPath());
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (line.find("base/friend/update/") != std::string::npos)
            last = line;
    EXPECT_NE(last.find("\"language\":1"), std::string::npos) << last;
}

// A text composed of two looked-up texts carries the chosen language's mark once: the
// arena shop's "New goods at 00:00 daily" in Japanese.
TEST_F(ProfileTest, AComposedTextCarriesTheLanguagesMarkOnce)
{
    Configure("EN;JP;FR;PR;ES");
    Ref<LanguageSettingsPopupHandler> popup = Open<LanguageSettingsPopupHandler>(Popups()->ShowLanguageSettingsPopup());
    ASSERT_TRUE(Alive(popup));
    Items(popup)[1]->OnButtonClicked();
    Confirmation()->OnConfirmClicked();
    Step(1);
    // Has to hold before marks are counted: with the change of language failed, the count below
    // would be off for a reason that has nothing to do with composing.
    ASSERT_EQ(game::SqlText::get_GetSelectedLanguage(), 1);
    const std::string text = objrt::ToUtf8(game::UIPVPShopLayer::ReplenishText(0.0, nullptr));
    size_t marks = 0;
    // Searching on from at + 1 finds the next mark and not the same one again. A text such as
    // "[JP] New goods at 00:00 [JP] daily", with both parts marked, would count 2 and fail.
    for (size_t at = text.find("[JP]"); at != std::string::npos; at = text.find("[JP]", at + 1))
        ++marks;
    EXPECT_EQ(marks, 1u) << text;
    // Guards against a pass by loss: one mark would also be counted if the second looked-up text
    // had been dropped from the composed one.
    EXPECT_NE(text.find("daily"), std::string::npos) << text;
}

// Adds access to the seed's unit table and to the avatar grid. The tests pair the two by position:
// cell 1 of the grid is expected to be the unit at index 1 of the table.
class AvatarTest : public ProfileTest
{
protected:
    // The id of the seed's unit-data record at `index` of the table.
    static int32_t UnitAt(int32_t index)
    {
        auto units = game::GameUtility::GetMetaManager()->GetMetaTable<UlviBase::MetaTable<game::MPlayerUnitData>>(
            "unit_data");
        int32_t i = 0;
        // The post-increment compares the position before moving on, so index 0 is the first
        // entry. An index past the end falls through to -1, which is why callers assert that the
        // id is above 0 before using it.
        for (auto entry : *units->data)
            if (i++ == index)
                return static_cast<int32_t>(entry.value->get_ID());
        return -1;
    }
    Ref<game::PlayerAvatarEditLayerHandler> OpenAvatars()
    {
        return Open<game::PlayerAvatarEditLayerHandler>(Popups()->ShowAvatarChangeLayer());
    }
    // The grid's cells in the order they were made, bounded by the list's own count; a grid that
    // has made none gives an empty vector.
    static objrt::RootedVector<Ref<game::PlayerAvatarEditItemHandler>> Cells(const Ref<game::PlayerAvatarEditLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<game::PlayerAvatarEditItemHandler>> cells;
        auto made = layer->m_playerAvatarData->m_createdItems;
        for (int32_t i = 0; made && i < layer->m_playerAvatarData->m_createdItemCnt; ++i)
            cells.push_back(made->get_Item(i)->GetComponent<game::PlayerAvatarEditItemHandler>());
        return cells;
    }
    // Ids of all lit cells, so that two marks at once or none at all differ from the single
    // expected id.
    static std::vector<int32_t> HighlightedUnits(const Ref<game::PlayerAvatarEditLayerHandler>& layer)
    {
        std::vector<int32_t> on;
        for (const Ref<game::PlayerAvatarEditItemHandler>& cell : Cells(layer))
            if (cell->m_highlight->get_gameObject()->get_activeSelf())
                on.push_back(cell->m_unitID);
        return on;
    }
};

TEST_F(AvatarTest, TheCurrentUnitIsMarkedAndATapMakesAnotherTheAvatarOnTheOpenProfile)
{
    const int32_t first = UnitAt(0), second = UnitAt(1);
    ASSERT_GT(second, 0);
    // Set before the layers open, because the grid marks the current avatar when it is built.
    Player()->player_avatar_id = first;
    Ref<game::PlayerProfileSettingsHandler> profile =
        Open<game::PlayerProfileSettingsHandler>(Popups()->ShowPlayerProfileLayer());
    ASSERT_TRUE(Alive(profile));
    Ref<game::PlayerAvatarEditLayerHandler> layer = OpenAvatars();
    ASSERT_TRUE(Alive(layer));
    EXPECT_EQ(HighlightedUnits(layer), (std::vector<int32_t>{first}));
    EXPECT_EQ(Text(layer->m_editAvatarTitle), "Avatar");
    // Cleared just before the tap, so that the dirty flag found afterwards can come from nothing
    // but the choice of the new avatar.
    Player()->set_IsDirty(false);
    // The profile must already have loaded a portrait once: the reload is recognised by a
    // different task object, and that comparison needs an earlier one to differ from.
    const int reloads = profile->m_avatarTasks ? 1 : 0;
    ASSERT_EQ(reloads, 1);
    Ref<UlviBase::SeriesTasks> before = profile->m_avatarTasks;
    Cells(layer)[1]->OnUnitClicked();
    EXPECT_EQ(Player()->player_avatar_id, second);
    EXPECT_TRUE(Player()->get_IsDirty());
    // No step runs between the tap and this check, so the open profile has to be told within the
    // click handler; a reload that waited for the avatar layer to close would fail here.
    EXPECT_NE(profile->m_avatarTasks.Get(), before.Get()) << "the portrait reloads before the layer is gone";
    EXPECT_EQ(layer->m_playerAvatarData->m_selectedUnitID, second);
    // Forty steps give the avatar layer time to close by itself; the test presses no close button.
    Step(40);
    EXPECT_FALSE(Placed("AvatarSelectLayer")) << Top();
}

// The profile's portrait is the chosen avatar's icon: a player who has chosen none (a new
// player's 0) sees the prefab's empty portrait, not the squad leader's icon.
class ProfileAvatarTest : public AvatarTest
{
};

TEST_F(ProfileAvatarTest, NoChosenAvatarLeavesThePortraitAsThePrefabHasIt)
{
    // Builds a squad that does have a leader, so that an empty portrait can be told from a missing
    // leader. The unit's own id 9001 and its kind, taken from the table, are different numbers:
    // the squad holds the first, the portrait goes by the second.
    const int32_t kind = UnitAt(0);
    ASSERT_GT(kind, 0);
    Ref<game::Unit> leader = objrt::New<game::Unit>(static_cast<uint32_t>(kind));
    leader->set_ID(9001);
    Player()->units->Add(S("9001"), leader);
    Ref<game::GamePlayer::IntList> squad = objrt::New<game::GamePlayer::IntList>();
    // The leader fills the first slot and the remaining five are 0, with no unit in them.
    for (int32_t slot : {9001, 0, 0, 0, 0, 0})
        squad->Add(slot);
    Player()->ChangeFormation(0, squad);
    Player()->curr_leader_unit->set_Item(0, 9001);
    Player()->player_avatar_id = 0;
    // The premise of the test: the leader resolves to a kind with an icon. Without it the portrait
    // would stay empty whether or not the leader was used in place of the avatar.
    ASSERT_EQ(Player()->GetCurrentLeaderUnitID(), static_cast<uint32_t>(kind));

    Ref<game::PlayerProfileSettingsHandler> profile =
        Open<game::PlayerProfileSettingsHandler>(Popups()->ShowPlayerProfileLayer());
    ASSERT_TRUE(Alive(profile));
    Step(10);
    // No icon was asked for: the portrait stays shown, with no texture.
    EXPECT_EQ(TextureName(profile->m_avatarImage), "(none)");
    // An image that is shown with no texture has had no icon requested. An image waiting for its
    // icon is disabled instead, which is the state the second half looks for.
    EXPECT_TRUE(profile->m_avatarImage->get_enabled());

    // Choosing the leader's kind as the avatar asks for its icon: the portrait waits
    // for it hidden.
    Player()->player_avatar_id = kind;
    // The field was written directly, which tells nobody, so the profile's handler is called by
    // hand as the avatar popup's announcement would do.
    profile->OnAvatarChanged(nullptr);
    Step(10);
    EXPECT_FALSE(profile->m_avatarImage->get_enabled());
}

TEST_F(AvatarTest, AnUnknownAvatarMarksNothingAndTheCloseButtonKeepsIt)
{
    Player()->player_avatar_id = 987654;
    Ref<game::PlayerAvatarEditLayerHandler> layer = OpenAvatars();
    ASSERT_TRUE(Alive(layer));
    EXPECT_TRUE(HighlightedUnits(layer).empty());
    // Shows that the grid was filled, so the empty highlight list means that no cell matched and
    // not that there were no cells.
    EXPECT_GT(Cells(layer).size(), 1u);
    // Closing must not take the missing highlight for a choice: the unknown id stays as it was
    // instead of turning into the first unit or 0.
    layer->OnCloseClicked();
    EXPECT_EQ(Player()->player_avatar_id, 987654);
}

// A name of white space only, whatever kind of space (no-break, ideographic, line
// separator), asks for a name to be filled in; a name with a letter among them is refused
// for its special characters.
class ProfileNameBlankTest : public ProfileTest
{
};

TEST_F(ProfileNameBlankTest, EveryKindOfWhiteSpaceAloneAsksForAName)
{
    struct Case
    {
        const char* typed;
        const char* refusal;
    };
    // The text is typed as UTF-8 bytes. In the last case the literal is split before the letter
    // because a hex escape takes as many hex digits as follow it, and "a" is one; unsplit it would
    // become part of the escape.
    const Case cases[] = {
        {"\xC2\xA0\xC2\xA0", "POPUP_FILL_PLAYERNAME_TEXT"},           // no-break spaces
        {"\xE3\x80\x80", "POPUP_FILL_PLAYERNAME_TEXT"},               // an ideographic space
        {" \xE2\x80\xA8\t", "POPUP_FILL_PLAYERNAME_TEXT"},           // a line separator among others
        {"\xC2\xA0" "a", "NAME_SPECIALCHAR_ERROR_TEXT"},               // a letter after one
    };
    Ref<game::EditPlayerNamePopupHandler> popup =
        Open<game::EditPlayerNamePopupHandler>(Popups()->ShowEditPlayernamePopup());
    ASSERT_TRUE(Alive(popup));
    for (const Case& c : cases)
    {
        popup->m_playerNameLabel->set_text(S(c.typed));
        // The depth before the press is the reference: a refusal must add exactly one popup.
        // Peeking without that check could read the name popup itself.
        const int depth = Popups()->m_popupStack->get_Count();
        popup->OnEnterPlayerNameClicked();
        ASSERT_EQ(Popups()->m_popupStack->get_Count(), depth + 1) << c.typed;
        const std::vector<std::string> info = InfoTexts(Popups()->m_popupStack->Peek());
        // The second text of the info popup is compared with the refusal, so there must be two
        // before index 1 is read.
        ASSERT_GE(info.size(), 2u) << c.typed;
        EXPECT_EQ(info[1], objrt::ToUtf8(game::SqlText::LoadSqlText(S(c.refusal), nullptr))) << c.typed;
        // Takes the refusal off again, so that the name popup is on top for the next case and the
        // depth starts from the same value.
        Popups()->CloseTopestPopup(true);
        Step(2);
    }
}

// Runs a list of names through the open popup, cancelling those that pass, and then confirms one.
// The order matters: up to the confirmation neither the player, nor the preferences, nor the event
// may have changed.
TEST_F(ProfileTest, ANameIsCheckedAsTypedAndStoredOnlyWhenConfirmed)
{
    struct Case
    {
        const char* typed;
        const char* refusal;  // the message key, or null when it is stored
    };
    // Letters, digits and spaces pass, and leading or trailing spaces are neither refused nor
    // trimmed. An accented letter, a hyphen and an underscore count as special characters, while a
    // name with nothing but spaces is treated like an empty one.
    const Case cases[] = {
        {"", "POPUP_FILL_PLAYERNAME_TEXT"},     {"   ", "POPUP_FILL_PLAYERNAME_TEXT"},
        {"Ria 7", nullptr},                     {" Ria ", nullptr},
        {"R\xC3\xA9", "NAME_SPECIALCHAR_ERROR_TEXT"}, {"a-b", "NAME_SPECIALCHAR_ERROR_TEXT"},
        {"a_b", "NAME_SPECIALCHAR_ERROR_TEXT"},
    };
    Ref<game::EditPlayerNamePopupHandler> popup =
        Open<game::EditPlayerNamePopupHandler>(Popups()->ShowEditPlayernamePopup());
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(Text(popup->m_okBtnLabel), "OK");
    int announced = 0;
    // The handler holds a reference to the local counter, so it has to be taken off the event
    // before the test returns, as is done near the end.
    Ref<UlviAction> count = objrt::NewDelegate<UlviAction>(
        [&announced](Ref<objrt::Array<Ref<System::Object>>>) { ++announced; });
    objrt::AddHandler(game::EditPlayerNamePopupHandler::S().OnEditPlayerName, count);
    const Ref<String> before = Player()->name;
    for (const Case& c : cases)
    {
        popup->m_playerNameLabel->set_text(S(c.typed));
        const int depth = Popups()->m_popupStack->get_Count();
        popup->OnEnterPlayerNameClicked();
        ASSERT_EQ(Popups()->m_popupStack->get_Count(), depth + 1) << c.typed;
        if (c.refusal)
        {
            const std::vector<std::string> info = InfoTexts(Popups()->m_popupStack->Peek());
            ASSERT_GE(info.size(), 2u) << c.typed;
            EXPECT_EQ(info[1], objrt::ToUtf8(game::SqlText::LoadSqlText(S(c.refusal), nullptr))) << c.typed;
            Popups()->CloseTopestPopup(true);
            Step(2);
            continue;
        }
        // Cancel in the confirmation changes nothing.
        Confirmation()->OnCancelClicked();
        Step(2);
        // Compares the string objects and not their text: after a cancel the player must still
        // hold the very same name, so even storing an equal copy would fail.
        EXPECT_EQ(Player()->name.Get(), before.Get()) << c.typed;
        EXPECT_EQ(announced, 0);
    }
    // None of the cases was confirmed, so the key must not exist yet; this makes the value read
    // after the confirmation below prove the write.
    EXPECT_FALSE(VE::PlayerPrefs::HasKey(S("Playername")));

    // Set by hand so that the confirmation has something to clear: naming the player is expected
    // to end the new-user state.
    Player()->isNewUser = true;
    popup->m_playerNameLabel->set_text(S(" Ria "));
    popup->OnEnterPlayerNameClicked();
    Confirmation()->OnConfirmClicked();
    Step(2);
    // The spaces around the name come through to the player and the preferences unchanged, since
    // the name is stored as typed.
    EXPECT_EQ(objrt::ToUtf8(Player()->name), " Ria ");
    EXPECT_EQ(objrt::ToUtf8(VE::PlayerPrefs::GetString(S("Playername"))), " Ria ");
    EXPECT_FALSE(Player()->isNewUser);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(Placed("Profile_EditPlayernamePopup")) << Top();
    objrt::RemoveHandler(game::EditPlayerNamePopupHandler::S().OnEditPlayerName, count);
    // The fixture deletes just the language key, so the stored name has to be removed here or
    // later tests would find it.
    VE::PlayerPrefs::DeleteKey(S("Playername"));
}

// Adds opening the FAQ and ticking a topic. Check sets the box through its checkbox component and
// not by a click, so topics can be ticked in whatever order a test needs.
class FaqTest : public ProfileTest
{
protected:
    Ref<game::FaqPopupHandler> OpenFaq() { return Open<game::FaqPopupHandler>(Popups()->ShowFaqPopup()); }
    static void Check(const Ref<VE::GameObject>& box, bool on) { box->GetComponent<game::UICheckbox>()->set_isChecked(on); }
};

// The clipboard reached through the GUI utility's property.
class ClipboardTest : public ProfileTest
{
};

TEST_F(ClipboardTest, TheCopyBufferPropertyIsLookedUpOnceAndWrittenThrough)
{
    // The first call looks the property up and keeps it in the statics; the second must return the
    // same pointer, and the static must hold it, so no further lookup is made.
    const objrt::PropertyInfo* first = game::ClipboardUtility::GetSystemCopyBufferProperty();
    ASSERT_TRUE(first);
    EXPECT_EQ(game::ClipboardUtility::GetSystemCopyBufferProperty(), first);
    EXPECT_EQ(game::ClipboardUtility::S().m_systemCopyBufferProperty, first);
    game::ClipboardUtility::SetClipboardText(S("player 1234"));
    // Read back through the engine's own getter and not through the utility, which shows that the
    // text really reached the copy buffer.
    EXPECT_EQ(objrt::ToUtf8(VantaEngine::GUIUtility::get_systemCopyBuffer()), "player 1234");
}

TEST_F(FaqTest, APageTakesItsEntriesUpToTheFirstMissingKey)
{
    // Builds a small table in the loader's format: cells parted by "^", the key in the second cell
    // of a row and the text in the fourth, under the heading that ChangeLanguage selects.
    std::string table = "KEY^A^B^ENGLISH\n";
    for (int n = 1; n <= 10; ++n)
    {
        char key[16];
        // The number is padded to two digits to match the keys the page asks for: 1 becomes
        // "FAQ1_Q01" and 10 becomes "FAQ1_Q10".
        std::snprintf(key, sizeof key, "%02d", n);
        table += std::string("1^FAQ1_Q") + key + "^x^Question " + std::to_string(n) + "\n";
        table += std::string("1^FAQ1_A") + key + "^x^Answer " + std::to_string(n) + "\n";
    }
    table += "1^T_Q100^x^Far\n";
    game::Text::LoadLocalizedText(S(table));
    game::Text::ChangeLanguage(S("ENGLISH"));
    Ref<game::FaqPopupHandler> faq = OpenFaq();
    ASSERT_TRUE(Alive(faq));
    Ref<VE::Transform> page1 = faq->m_page1Panel->get_transform();
    // The template is the first child; the ten entries follow, named from 0.
    ASSERT_EQ(page1->get_childCount(), 11);
    // Entries are named from 0, so "9" is the tenth. It shows that numbering goes on past the
    // one-digit keys, with "10" following "09".
    Ref<VE::Transform> tenth = page1->Find(S("9"));
    ASSERT_TRUE(Alive(tenth));
    EXPECT_EQ(Text(tenth->Find(S("LabelQ"))->get_gameObject()->GetComponent<game::UILabel>()), "Question 10");
    EXPECT_EQ(Text(tenth->Find(S("LabelA"))->get_gameObject()->GetComponent<game::UILabel>()), "Answer 10");
    // y grows upwards, so a smaller value puts the tenth entry below the ninth.
    EXPECT_LT(tenth->get_localPosition().y, page1->Find(S("8"))->get_localPosition().y);
    // The second page has no first question: no entry at all.
    EXPECT_EQ(faq->m_page2Panel->get_transform()->get_childCount(), 1);
    EXPECT_TRUE(faq->m_page1Panel->get_activeSelf());
    EXPECT_EQ(Text(faq->m_topTitle), "CONTACT US");

    // Entry 100 reads the key ending "100".
    Ref<VE::GameObject> far = objrt::New<VE::GameObject>(S("Far"));
    // Numbering starts at 01 and stops at the first question without a text. The table holds
    // T_Q100 but no T_Q01, so the search ends at once and the target gets no child.
    faq->createFAQText(faq->m_page2Template, far, S("T_Q"), S("T_A"));
    EXPECT_EQ(far->get_transform()->get_childCount(), 0) << "T_Q01 has no text";
    // The text table is shared between tests; loading a heading row alone leaves no entries of
    // this test behind.
    game::Text::LoadLocalizedText(S("KEY^A^B^ENGLISH\n"));
}

// With no text table loaded, the first FAQ reads the bundle's; the section chooser lists
// the five sections and shows the chosen one's page, another text choosing nothing.
// The bundle's basic text table, as the boot reads it: the FAQ's sections and questions,
// and the texts of its other readers (the error popups, the inbox's time left, the social
// helper, the older news popup's wait); the FAQ reads no table of its own.
TEST_F(FaqTest, TheBootsTableHoldsItsReadersTextsAndTheChooserShowsTheChosenPage)
{
    UseBundlePrefabs({"text_datasheet_basic"});
    // The premise of the first half: with a table left over from another test, an unchanged size
    // after opening the FAQ would show nothing.
    ASSERT_EQ(game::Text::Size(), 0);
    {
        Ref<game::FaqPopupHandler> unread = OpenFaq();
        ASSERT_TRUE(Alive(unread));
        EXPECT_EQ(game::Text::Size(), 0) << "the FAQ reads no table";
        // The FAQ made without texts has to go before the table is loaded, because its entries are
        // built when it opens; the one opened later builds them from the loaded texts.
        Popups()->CloseAllPopups();
        Step(2);
    }
    game::Text::LoadBasicLocalizedTextFromDisk();
    // A result equal to the key is taken as a missing text, so each of these keys has to come back
    // as something else.
    for (const char* key :
         {"ERRORMSG_CONNECTIONTITLE_01", "ERRORMSG_CONNECTIONBODY_01", "ERRORMSG_CONNECTIONTITLE_02",
          "ERRORMSG_CONNECTIONBODY_02", "ERRORMSG_LOGINTITLE_01", "ERRORMSG_LOGINBODY_01", "BUTTON_RETRY", "BUTTON_OK",
          "OK_TEXT", "POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "INBOX_DAYS_LEFT",
          "INBOX_HOURS_LEFT", "INBOX_MINUTES_LEFT", "LOADSCREEN_TEXT"})
        EXPECT_NE(objrt::ToUtf8(game::Text::Get(S(key))), key) << "the table carries " << key;
    EXPECT_EQ(objrt::ToUtf8(game::Text::Get(S("ERRORMSG_CONNECTIONTITLE_01"))), "Connection error");
    Ref<game::FaqPopupHandler> faq = OpenFaq();
    ASSERT_TRUE(Alive(faq));
    EXPECT_GT(game::Text::Size(), 1);
    Ref<VE::Transform> first = faq->m_page1Panel->get_transform()->Find(S("0"));
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(Text(first->Find(S("LabelQ"))->get_gameObject()->GetComponent<game::UILabel>()), "How do I get more units?");
    EXPECT_GT(faq->m_page2Panel->get_transform()->get_childCount(), 1) << "the second section has its questions";
    ASSERT_TRUE(Alive(faq->m_popupList));
    ASSERT_TRUE(Alive(faq->m_draggablePanel));
    ASSERT_EQ(faq->m_popupList->items->get_Count(), 5);
    EXPECT_EQ(objrt::ToUtf8(faq->m_popupList->items->get_Item(1)), "Technical issues");
    EXPECT_EQ(Text(faq->m_popupLabel), "General");
    EXPECT_TRUE(faq->m_page1Panel->get_activeSelf());
    EXPECT_FALSE(faq->m_page2Panel->get_activeSelf());

    // Setting the selection is enough to switch page and caption; the test does not call the
    // section handler itself here.
    faq->m_popupList->set_selection(faq->m_popupList->items->get_Item(1));
    EXPECT_FALSE(faq->m_page1Panel->get_activeSelf());
    EXPECT_TRUE(faq->m_page2Panel->get_activeSelf());
    EXPECT_EQ(Text(faq->m_popupLabel), "Technical issues");
    // Calls the handler directly with a text the chooser does not offer. The second page must
    // stay, which shows that unknown text is ignored and not treated like a section without a
    // page.
    faq->OnFaqSectionChanged(S("No such section"));
    EXPECT_TRUE(faq->m_page2Panel->get_activeSelf()) << "an unknown section changes nothing";
    // A section without a page of its own hides the others.
    faq->m_popupList->set_selection(faq->m_popupList->items->get_Item(4));
    EXPECT_FALSE(faq->m_page1Panel->get_activeSelf());
    EXPECT_FALSE(faq->m_page2Panel->get_activeSelf());
    game::Text::LoadLocalizedText(S("KEY^A^B^ENGLISH\n"));
}

TEST_F(FaqTest, OnlyAMostlyVerticalDragScrollsAndBackClosesOnlyTheTopmost)
{
    Ref<game::FaqPopupHandler> faq = OpenFaq();
    ASSERT_TRUE(Alive(faq));
    // The panel itself stands still (no touch drives it here): the popup's own accounting
    // decides what is handed over.
    faq->m_page1Panel->AddComponent<game::UIPanel>();
    Ref<game::UIDraggablePanel> panel = faq->m_page1Panel->AddComponent<game::UIDraggablePanel>();
    // Switched off so that the panel does not move by itself; the test looks at the popup's own
    // dragging flag instead.
    panel->set_enabled(false);
    faq->updateDragPanel(panel);
    faq->OnPress(true);
    // Two moves of (10, 3) add up to (20, 6), still mostly sideways, so a longer sideways drag
    // does not turn into scrolling by its sum.
    faq->OnDrag(VE::Vector2(10.0f, 3.0f));
    faq->OnDrag(VE::Vector2(10.0f, 3.0f));
    EXPECT_FALSE(faq->m_panelDragging) << "a horizontal drag never scrolls";
    // Release and press start the accounting afresh. Otherwise the (2, 6) below would be added to
    // the earlier (20, 6) and the sum would still be mostly sideways.
    faq->OnPress(false);
    faq->OnPress(true);
    faq->OnDrag(VE::Vector2(2.0f, 6.0f));
    EXPECT_TRUE(faq->m_panelDragging);
    // The press now sums to (32, 6), which is sideways again. The flag must hold all the same,
    // because the direction is decided once for a press.
    faq->OnDrag(VE::Vector2(30.0f, 0.0f));
    EXPECT_TRUE(faq->m_panelDragging) << "the rest of the press scrolls";
    faq->OnPress(false);

    // Back with another popup on top leaves the FAQ open.
    Popups()->ShowGeneralInfoPopup(S("t"), S("m"), S(""), true, nullptr, false);
    Step(2);
    // The close button acts when the FAQ itself is topmost. With the info popup above it nothing
    // may close, neither the FAQ nor the popup on top.
    faq->OnCloseButtonClick();
    EXPECT_EQ(Top(), "General_InfoPopup");
    Popups()->CloseTopestPopup(true);
    Step(2);
    faq->OnCloseButtonClick();
    Step(2);
    EXPECT_FALSE(Placed("FaqPopup")) << Top();
}

TEST_F(FaqTest, TheFirstCheckedTopicIsTheSubject)
{
    Ref<game::FaqPopupHandler> faq = OpenFaq();
    ASSERT_TRUE(Alive(faq));
    // The topic boxes belong to the contact page, so that page is opened before they are ticked.
    faq->OnContactUsClicked();
    Step(2);
    EXPECT_EQ(objrt::ToUtf8(faq->Subject()), "");
    // The boxes are ticked from low to high rank, and the subject changes when a higher one joins.
    // This fixes the order as feedback, issue, other, report: "Other" wins over the report, then
    // the issue wins over both, then feedback over the rest.
    Check(faq->m_checkboxOther, true);
    Check(faq->m_checkboxReport, true);
    EXPECT_EQ(objrt::ToUtf8(faq->Subject()), "Other");
    Check(faq->m_checkboxIssue, true);
    EXPECT_EQ(objrt::ToUtf8(faq->Subject()), "Issue with shop");
    Check(faq->m_checkboxFeedback, true);
    EXPECT_EQ(objrt::ToUtf8(faq->Subject()), "Provide feedback");
}

// The names of the files of a zip archive, from its central directory.
std::vector<std::string> ZipEntries(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string z((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Puts two bytes together with the lower one first, as zip stores its numbers. A position too
    // near the end reads as 0, so a truncated archive gives zero lengths and not a read outside
    // the string.
    auto u16 = [&](size_t at) { return at + 2 <= z.size() ? size_t(uint8_t(z[at])) | size_t(uint8_t(z[at + 1])) << 8 : 0; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::vector<std::string> names;
    // The end record stands at the tail of an archive, so it is searched for from the back.
    // Without one the data is no zip and the list stays empty, which then fails the callers'
    // checks for names.
    const size_t end = z.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return names;
    size_t at = u32(end + 16);
    // The end record gives the number of entries and where the directory starts. The loop stops at
    // that number, or earlier if the next record does not begin with the directory signature.
    for (size_t n = u16(end + 10); n > 0 && z.compare(at, 4, std::string("PK\x01\x02", 4)) == 0; --n)
    {
        const size_t name = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        names.push_back(z.substr(at + 46, name));
        // A directory record is 46 fixed bytes followed by name, extra field and comment. For
        // "State/player.json", 17 characters with no extra field or comment, the next record
        // starts 63 bytes further on.
        at += 46 + name + extra + comment;
    }
    return names;
}

TEST_F(FaqTest, TheFeedbackPostsTheZippedLogAndStateFolders)
{
    // Gives both folders something to pack: a state file written here and a log line. Both must
    // exist before sending, since the archive is made from what is on disk then.
    const std::string state = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath());
    std::filesystem::create_directories(state);
    std::ofstream(state + "/player.json") << "{}";
    D::Log(S("a line for the support team"), false);
    Ref<game::FaqPopupHandler> faq = OpenFaq();
    ASSERT_TRUE(Alive(faq));
    faq->OnContactUsClicked();
    Step(2);
    EXPECT_FALSE(faq->m_faqPanel->get_activeSelf());
    EXPECT_TRUE(faq->m_feedbackPanel->get_activeSelf());
    Check(faq->m_checkboxIssue, true);
    faq->m_textfieldLabel->set_text(S("My gems are gone"));
    faq->OnSendClicked();
    // Two steps suffice for the thanks: the player is answered without waiting for the upload,
    // which the test waits for separately below.
    Step(2);
    EXPECT_TRUE(Placed("General_InfoPopup")) << "thanked at once";
    ASSERT_TRUE(StepUntil([&] {
        const std::vector<std::string> p = Paths();
        return std::find(p.begin(), p.end(), "base/user_feedback/send/") != p.end();
    }));
    // The server keeps what arrived under the state folder.
    std::filesystem::path kept;
    // The request being recorded does not mean that the file is already on disk, so the folder is
    // searched until the archive shows up. The error code keeps a folder that does not exist yet
    // from throwing; it is then just an empty search.
    ASSERT_TRUE(StepUntil([&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_State / "feedback", ec))
            if (e.path().filename() == "1.zip")
                kept = e.path();
        return !kept.empty();
    }, 400));
    std::vector<std::string> entries = ZipEntries(kept.string());
    // Tests for a beginning: a reverse search limited to position 0 can match at the start and
    // nowhere else, so "Log/" deeper in a path does not count.
    auto has = [&](const std::string& prefix) {
        return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("Log/")) << entries.size();
    EXPECT_TRUE(has("State/player.json")) << entries.size();
    // The server writes the form's fields beside the archive under the same number, so the note is
    // looked for in the folder where the zip was found.
    std::ifstream note(kept.parent_path() / "1.json");
    const std::string text((std::istreambuf_iterator<char>(note)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"subject\":\"Issue with shop\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"message\":\"My gems are gone\""), std::string::npos) << text;
    std::ifstream record(m_Server->RecordPath());
    const std::string all((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("\"file_name\":\"Log.zip\""), std::string::npos);
}

TEST_F(FaqTest, AnArchiveThatIsMissingOrTooLargeGoesAsAnEmptyFile)
{
    EXPECT_EQ(objrt::ToUtf8(game::FaqPopupHandler::EncodeArchive("")), "");
    const std::string big = objrt::ToUtf8(VE::Application::get_persistentDataPath()) + "/big.zip";
    // The comma expression first creates the empty file and then yields its path, so resize_file
    // has something to grow. One byte above the limit is the smallest size that must be refused.
    std::filesystem::resize_file((std::ofstream(big), big), game::FaqPopupHandler::kMaxArchiveBytes + 1);
    vanta::test::LogCapture log;
    EXPECT_EQ(objrt::ToUtf8(game::FaqPopupHandler::EncodeArchive(big)), "");
    // Exactly one message for the oversized file. The capture starts after the call with the empty
    // path, so whatever that call logs is not part of the count.
    EXPECT_EQ(LoggedWith(log, "The feedback archive is left out"), 1);
    std::filesystem::resize_file(big, 3);
    // Three zero bytes are 24 zero bits, four groups of six, and each group is "A" in Base64. So a
    // file within the limit is encoded in full, while the two refused ones gave an empty string.
    EXPECT_EQ(objrt::ToUtf8(game::FaqPopupHandler::EncodeArchive(big)), "AAAA");
}

// Follows one open profile through the events that decide its binding button: a bound account
// turns it off, a failed restore turns it on, a login turns it off again. The links are checked
// after that and do not depend on the button.
TEST_F(ProfileTest, TheBindingButtonAndTheLinksFollowTheAccountAndTheTexts)
{
    // A bound account with the SDK logged out: nothing to bind.
    Player()->social_id = S("100200300");
    Ref<game::PlayerProfileSettingsHandler> profile =
        Open<game::PlayerProfileSettingsHandler>(Popups()->ShowPlayerProfileLayer());
    ASSERT_TRUE(Alive(profile));
    EXPECT_FALSE(profile->m_facebookBtn->get_isEnabled());
    EXPECT_EQ(Text(profile->m_levelLabel), "Level:");
    EXPECT_EQ(Text(profile->m_languageBtnLabel), "Language");
    EXPECT_EQ(Text(profile->m_expValueLabel).find('/') != std::string::npos, true) << Text(profile->m_expValueLabel);
    // A finite value shows that the experience share was not worked out by dividing by zero.
    EXPECT_TRUE(std::isfinite(profile->m_expSlider->get_sliderValue()));
    // A failed restore logs the network out and offers the binding again.
    UlviBase::GameLoader::S().OnRestoreGameStateFail->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_TRUE(profile->m_facebookBtn->get_isEnabled());
    // The login event switches it.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(true);
    game::StartScene::S().OnFacebookLogin->Invoke(args);
    EXPECT_FALSE(profile->m_facebookBtn->get_isEnabled());

    // Only web addresses are opened.
    struct Case
    {
        const char* url;
        bool opened;
    };
    for (Case c : {Case{"https://help.morva.example/faq", true}, {"HTTP://x.example/", true},
                   {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"https://", false},
                   {"https://a.example/ b", false}, {"", false}})
        EXPECT_EQ(game::PlayerProfileSettingsHandler::IsWebLink(c.url), c.opened) << c.url;
    // Starts after the address cases, so the single message expected below comes from OpenLink:
    // the known key opens without a complaint and the unknown one is refused with one.
    vanta::test::LogCapture log;
    EXPECT_TRUE(game::PlayerProfileSettingsHandler::OpenLink("FAQ_LINK"));
    EXPECT_FALSE(game::PlayerProfileSettingsHandler::OpenLink("NO_SUCH_LINK_KEY"));
    EXPECT_EQ(LoggedWith(log, "is not a web address"), 1);
}

TEST_F(ProfileTest, ATopLevelWithNothingToGainShowsAnEmptyBar)
{
    // Far above what the table's levels ask for, yet within a signed 32-bit value, whose largest
    // is 2147483647.
    Player()->exp = 2000000000;
    Ref<game::PlayerProfileSettingsHandler> profile =
        Open<game::PlayerProfileSettingsHandler>(Popups()->ShowPlayerProfileLayer());
    ASSERT_TRUE(Alive(profile));
    const std::string exp = Text(profile->m_expValueLabel);
    EXPECT_EQ(exp.substr(exp.size() - 2), "/0") << exp;
    // With nothing left to gain the share would be a division by zero, so the bar must show a
    // plain 0 to match the "/0" in the label.
    EXPECT_EQ(profile->m_expSlider->get_sliderValue(), 0.0f);
}

// Each record list dragged to its end and back: the rows follow, the clip never shows a
// title twice, and every record's row is shown on the way (none repeated, none lost).
class ProfileRecordDragTest : public ProfileTest
{
};

// Two sets are compared at the end: the titles of all rows as made, and the titles met inside the
// clip while dragging. Equality means that no record was out of reach, and the check at each step
// that none was in view twice.
TEST_F(ProfileRecordDragTest, TheRecordListsDraggedToTheirEndsAndBackShowEachRecordOnce)
{
    Ref<game::PlayerProfileSettingsHandler> profile =
        Open<game::PlayerProfileSettingsHandler>(Popups()->ShowPlayerProfileLayer());
    ASSERT_TRUE(Alive(profile));
    for (Ref<game::UIObjectList> list : {Ref<game::UIObjectList>(profile->m_arenaRecordList),
                                         Ref<game::UIObjectList>(profile->m_overallRecordList)})
    {
        ASSERT_TRUE(Alive(list));
        Ref<game::MXDraggablePanel> drag = game::WidgetTools::FindInParents<game::MXDraggablePanel>(list->get_gameObject());
        Ref<game::UIPanel> clip = game::WidgetTools::FindInParents<game::UIPanel>(list->get_gameObject());
        ASSERT_TRUE(Alive(drag));
        ASSERT_TRUE(Alive(clip));
        auto rows = list->get_createdItems();
        // Titles in view at the moment of the call, in row order. A row counts if it is active and
        // the clip shows its title; it carries either the arena or the overall handler, so the
        // missing one is null and picks the other.
        auto shown = [&] {
            std::vector<std::string> titles;
            for (int32_t i = 0; i < rows->get_Count(); ++i)
            {
                Ref<VE::GameObject> row = rows->get_Item(i);
                auto* arena = row->GetComponent<game::ArenaRecordMenuItemHandler>().Get();
                auto* overall = row->GetComponent<game::OverallRecordMenuItemHandler>().Get();
                Ref<game::UILabel> title = arena ? arena->m_titleLabel : overall->m_titleLabel;
                if (row->get_activeInHierarchy() && clip->IsVisible(title))
                    titles.push_back(Text(title));
            }
            return titles;
        };
        std::set<std::string> seen, all;
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            Ref<VE::GameObject> row = rows->get_Item(i);
            auto* arena = row->GetComponent<game::ArenaRecordMenuItemHandler>().Get();
            auto* overall = row->GetComponent<game::OverallRecordMenuItemHandler>().Get();
            EXPECT_TRUE(all.insert(Text(arena ? arena->m_titleLabel : overall->m_titleLabel)).second)
                << "a title made twice";
        }
        const std::vector<std::string> first = shown();
        ASSERT_FALSE(first.empty());
        // Forty moves of 5 units are 200 units one way, then the same back. Stepping between the
        // moves lets the list follow, so the rows are looked at on the way and not just at the
        // ends.
        for (const float direction : {1.0f, -1.0f})
        {
            drag->Press(true);
            for (int step = 0; step < 40; ++step)
            {
                drag->MoveRelative(VE::Vector3(0, direction * 5, 0));
                Step(1);
                const std::vector<std::string> now = shown();
                const std::set<std::string> once(now.begin(), now.end());
                // The set drops repeated titles, so a smaller set than vector means that two rows
                // in view show the same record.
                ASSERT_EQ(once.size(), now.size()) << "a title twice in view";
                seen.insert(now.begin(), now.end());
            }
            drag->Press(false);
            // After the release the panel may still move, so 90 steps let it settle before the
            // view is read; a list that came to rest past its rows would show no title.
            Step(90);
            const std::vector<std::string> now = shown();
            seen.insert(now.begin(), now.end());
            ASSERT_FALSE(now.empty());
        }
        EXPECT_EQ(seen, all) << "every record's row is shown on the way";
        // Compares vectors and not sets, so the same titles must return in the same order.
        EXPECT_EQ(shown(), first) << "the first rows come back";
    }
}

// The profile's record lists: a row per arena record and per overall record, titled from
// their tables in order and striped, each value from the player's records ("0" for one
// the player's data do not keep; the arena's from its answer once the arena was open); a
// row past the table keeps its text, and a row without the player's record is left alone.
TEST_F(ProfileTest, TheRecordListsShowATitledStripedRowPerRecord)
{
    Ref<game::PlayerProfileSettingsHandler> profile =
        Open<game::PlayerProfileSettingsHandler>(Popups()->ShowPlayerProfileLayer());
    ASSERT_TRUE(Alive(profile));
    struct Column
    {
        Ref<game::UIObjectList> list;
        std::vector<std::string> titles;
    };
    const Column columns[] = {
        {profile->m_arenaRecordList,
         {"Match Participated", "Match Won", "Match Loss", "Number of Players Met", "Units Loss", "Units Killed"}},
        {profile->m_overallRecordList,
         {"Days Logged In", "Consecutive Logins", "Gold Acquired", "Gold from Units Sold", "Gold from Items Sold",
          "Total Karma Acquired"}},
    };
    for (const Column& column : columns)
    {
        ASSERT_TRUE(Alive(column.list));
        auto rows = column.list->get_createdItems();
        // Checked before the loop, because the titles are indexed by row below; more rows than
        // titles would read past the vector.
        ASSERT_EQ(rows->get_Count(), static_cast<int32_t>(column.titles.size()));
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            Ref<VE::GameObject> row = rows->get_Item(i);
            EXPECT_TRUE(row->get_activeSelf());
            EXPECT_EQ(objrt::ToUtf8(row->get_name()), std::to_string(i));
            auto* arena = row->GetComponent<game::ArenaRecordMenuItemHandler>().Get();
            auto* overall = row->GetComponent<game::OverallRecordMenuItemHandler>().Get();
            Ref<game::UILabel> title = arena ? arena->m_titleLabel : overall->m_titleLabel;
            Ref<game::UISprite> stripe = arena ? arena->m_bgSprite : overall->m_bgSprite;
            Ref<game::UILabel> value = arena ? arena->m_titleValue : overall->m_titleValue;
            EXPECT_EQ(Text(title), column.titles[i]) << i;
            // Stripes alternate from the first row: 0 and 2 take "division1", 1 and 3 take
            // "division2".
            EXPECT_EQ(objrt::ToUtf8(stripe->get_spriteName()), i % 2 == 0 ? "division1" : "division2") << i;
            EXPECT_FALSE(Text(value).empty()) << i << ": every record shows a value";
            if (arena)
            {
                EXPECT_EQ(Text(value), "0") << i << ": no arena answer yet";
            }
        }
        // Rows stack down the column, 20 apart.
        EXPECT_FLOAT_EQ(rows->get_Item(0)->get_transform()->get_localPosition().y -
                            rows->get_Item(1)->get_transform()->get_localPosition().y,
                        20.0f);
    }
    // With the arena's answer: the matches fought and defended, won and lost, the players
    // met in the defence log (two entries of one attacker count once).
    Ref<game::ArenaRecordMenuItemHandler> first =
        profile->m_arenaRecordList->get_createdItems()->get_Item(0)->GetComponent<game::ArenaRecordMenuItemHandler>();
    {
        // Matches fought are 3 + 1 + 2 + 4 = 10, won are 3 + 2 = 5, lost are 1 + 4 = 5. The log
        // names two different attackers in three entries, so 2 players met; the unit records have
        // no source in the answer and stay "0".
        Ref<game::PVPData> answer = objrt::New<game::PVPData>();
        answer->attack_win = 3;
        answer->attack_lose = 1;
        answer->defense_win = 2;
        answer->defense_lose = 4;
        answer->defense_data = objrt::New<game::PVPDefenseData>();
        answer->defense_data->data_list = objrt::New<game::ArenaList<game::PVPBattleLogItem>>();
        for (const char* attacker : {"pk-rook", "pk-rook", "pk-wren"})
        {
            Ref<game::PVPBattleLogItem> log = objrt::New<game::PVPBattleLogItem>();
            log->player_key = System::String::NewUtf8(attacker);
            answer->defense_data->data_list->Add(log);
        }
        Player()->SetPVPData(System::String::NewUtf8(game::GameConstant::KEY_PVP_MAIN_DATA), answer);
        const char* shown[] = {"10", "5", "5", "2", "0", "0", "10"};
        for (int32_t i = 0; i < 7; ++i)
        {
            // The one row is filled anew with each index, so the seven values can be read without
            // scrolling the list or making more rows.
            first->PopulateData(i);
            EXPECT_EQ(Text(first->m_titleValue), shown[i]) << i;
        }
        Player()->ClearPVPData(System::String::NewUtf8(game::GameConstant::KEY_PVP_MAIN_DATA));
    }
    // A row past the table keeps its text; a row with no player changes nothing.
    first->PopulateData(7);
    EXPECT_EQ(Text(first->m_titleLabel), "Match Participated");
    // Empty data means that the row has no player to read from. Index 1 would otherwise set the
    // title to "Match Won", so the unchanged text shows that the row gave up before writing.
    first->SetData(game::ListRecycling::Data::New(0));
    first->PopulateData(1);
    EXPECT_EQ(Text(first->m_titleLabel), "Match Participated");
    // The profile's plain list lays its rows on one spot.
    Ref<VE::GameObject> plain = Make("Plain");
    Ref<game::PlayerProfileListHandler> list = plain->AddComponent<game::PlayerProfileListHandler>();
    list->m_listItemTemplate = Make("Row", plain);
    list->m_listItemTemplate->AddComponent<game::ArenaRecordMenuItemHandler>();
    list->SetDefaultValues();
    list->CreateList(3, 3, game::ListType::Vertical, false);
    ASSERT_EQ(list->get_createdItems()->get_Count(), 3);
    EXPECT_EQ(list->get_createdItems()->get_Item(2)->get_transform()->get_localPosition(),
              list->get_createdItems()->get_Item(0)->get_transform()->get_localPosition());
}

// The status bar covers view rows 0 to 28 over the profile (its strip 28 units high along
// the top of a root 320 units high): the close button's whole collider lies below it.
TEST_F(ProfileTest, TheCloseButtonSitsBelowTheStatusBar)
{
    // The layer is kept apart from the handler that Open returns, because the button is searched
    // for in the whole layer. Open still has to run, since it gives the layer its steps to come
    // up.
    PopupService::GameObjectRef layer = Popups()->ShowPlayerProfileLayer();
    ASSERT_TRUE(Open<game::PlayerProfileSettingsHandler>(layer));
    auto actions = layer->GetComponentsInChildren<game::UIButtonAction>();
    int closes = 0;
    for (int32_t i = 0; i < actions->Length(); ++i)
    {
        Ref<game::UIButtonAction> action = (*actions)[i];
        // The button is recognised by the handler function it names and not by its object's name.
        if (objrt::ToUtf8(action->m_functionName) != "OnCloseClicked")
            continue;
        ++closes;
        Ref<VE::BoxCollider> box = action->GetComponent<VE::BoxCollider>();
        ASSERT_TRUE(box);
        const float top = action->get_transform()->get_localPosition().y + box->get_size().y / 2;
        // The middle of the 320-unit root is 0, so its top edge is 160 and the strip ends at 132.
        // A collider 40 high centred at 110 reaches 130 and passes; centred at 115 it reaches 135
        // and fails.
        EXPECT_LE(top, 160.0f - 28.0f);
    }
    // Without this the loop would also pass when no button was found, having checked nothing.
    EXPECT_EQ(closes, 1);
}
}
