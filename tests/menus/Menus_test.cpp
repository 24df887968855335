// The menu bases in a running player against the development server: the inventory
// strip's pool and its index bookkeeping, the blocking overlay's text and hidden look,
// the settings popup's switches and volumes, the main menu's entries, the credits
// list cut from its text and the code popup's road to the server's inbox letter.
#include "Classes/UI/KeyboardBindings.h"
#include "api/GL.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/menus/CodeRedemptionPopupHandler.h"
#include "game/screens/menus/CreditsPopupLayerHandler.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/screens/menus/MainMenuLayerHandler.h"
#include "game/screens/menus/SettingsPopupHandler.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"
#include "game/ui/BlockingHandler.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::CreditsInfoType;
using game::CreditsPopupLayerHandler;
using game::SettingsPopupHandler;

// Both globals are written from plain functions, which carry no state of their own, and SetUp
// resets them so one test's events don't count in the next.
int g_environmentEvents = 0;
// The reset value -1 lies outside the 0 to 1 volumes the tests set, so a listener that was never
// called can't pass for one that was told 0.
float g_lastMusic = -1.0f;
void CountEnvironment(Ref<objrt::Array<Ref<System::Object>>>)
{
    ++g_environmentEvents;
}
// Anything but exactly one argument leaves the previous value standing, so a call with the wrong
// shape shows up as a stale volume in the test.
void KeepMusic(Ref<objrt::Array<Ref<System::Object>>> args)
{
    if (args && args->Length() == 1)
        g_lastMusic = objrt::Unbox<float>((*args)[0]);
}

// Each test starts with a running server, the menu prefabs in place and fresh counters. Bundle
// texts are not loaded here: tests that need real wording call UseBundleTexts themselves, and some
// check what is shown before that.
class MenusTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // The code box opens the keyboard.
        RegisterKeyboardBindings();
        // A fatal assertion inside a helper only leaves that helper, so the check after this call
        // is what keeps SetUp from going on without a server.
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/settingsmenupopup", "uilayers/mainmenulayer", "uilayers/creditspopup",
                          "uilayers/coderedemptionpopup", "persistent/blocking"});
        InfoPrefab();
        // The switch belongs to a singleton and outlives the test, so the old value is remembered
        // here and put back in TearDown.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
        g_environmentEvents = 0;
        g_lastMusic = -1.0f;
    }
    void TearDown() override
    {
        // The tests hang free functions on the settings singleton. Left there, they would go on
        // being called in later tests, and adding one again could count a single tap twice.
        SettingsPopupHandler::S().OnEnvironmentalEffectsChanged = nullptr;
        SettingsPopupHandler::S().OnMusicVolumeChanged = nullptr;
        D::S().s_enabled = m_LogWasOn;
        PopupsFixture::TearDown();
    }
    bool m_LogWasOn = false;
    // Waits two steps before searching, then looks through the layer and its children. A layer
    // that is gone gives null, as does one without a T, so callers assert Alive before using the
    // result.
    template <class T> Ref<T> Open(PopupService::GameObjectRef layer)
    {
        Step(2);
        return Alive(layer) ? layer->GetComponentInChildren<T>() : nullptr;
    }
    // Peeks without looking at the count, so a popup must be open; Top below covers the empty
    // stack with an empty string.
    std::vector<std::string> TopInfo() { return InfoTexts(Popups()->m_popupStack->Peek()); }
    // Reads the label's own active flag, not that of its parents, so it tells which of an on/off
    // pair was chosen even if something above them is inactive.
    static bool Shown(const Ref<game::UILabel>& label) { return label->get_gameObject()->get_activeSelf(); }
    static std::string Top(const Ref<PopupService>& popups)
    {
        return popups->m_popupStack->get_Count() ? objrt::ToUtf8(popups->m_popupStack->Peek()->get_name()) : "";
    }
};

TEST_F(MenusTest, TheInventoryStripPoolsItsItemsAndKeepsTheBaseIndexWhileScrolling)
{
    Ref<VE::GameObject> root = Make("Strip");
    // The strip's item, with the crafting row the strip hands out by position.
    Ref<VE::GameObject> item = Make("Item", root);
    // Both components sit on the same object: the list hands out the crafting one, and the test
    // reaches the strip's own item from it through GetComponent.
    item->AddComponent<game::InventoryMenuItem>();
    item->AddComponent<game::CraftingInventoryMenuItem>();
    item->SetActive(false);
    Ref<game::InventoryListHandler> list = root->AddComponent<game::InventoryListHandler>();
    list->m_listItemTemplate = item;
    // With room for 4 and 10 entries the pool holds 5 objects, one more than the room and not one
    // for each entry.
    list->m_inventorySize = 4;
    list->InitHorizontal(10);
    ASSERT_EQ(list->m_createdItemCnt, 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<game::CraftingInventoryMenuItem> crafted = list->GetCraftInventoryAtIndex(i);
        ASSERT_TRUE(Alive(crafted)) << i;
        Ref<game::InventoryMenuItem> made = crafted->GetComponent<game::InventoryMenuItem>();
        // Items lie 140 apart from zero, so item 3 sits at x = 420.
        EXPECT_FLOAT_EQ(made->get_transform()->get_localPosition().x, 140.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(made->m_itemDist, 140);
        EXPECT_EQ(made->m_currID, i);
    }
    vanta::test::LogCapture log;
    // The two nearest positions outside the valid 0 to 4. Each gives null and logs one line, which
    // makes the two lines expected below.
    for (int32_t index : {-1, 5})
        EXPECT_FALSE(list->GetCraftInventoryAtIndex(index)) << index;
    EXPECT_EQ(Logged(log, "Craft Inventory List Handler, index out of bounds!"), 2);

    Ref<game::InventoryMenuItem> first = list->GetCraftInventoryAtIndex(0)->GetComponent<game::InventoryMenuItem>();
    // Scrolling hands a pooled item a new entry: m_currID moves to 7, while m_currentIndex must go
    // on naming its slot in the pool.
    first->UpdateItem(7);
    EXPECT_EQ(first->m_currID, 7);
    EXPECT_EQ(first->m_currentIndex, 0) << "the base index keeps its creation value";
}

TEST_F(MenusTest, TheOverlayShowsItsDefaultTextAgainAndStaysInvisibleOnceHidden)
{
    Ref<VE::GameObject> overlay = Popups()->get_Blocking();
    ASSERT_TRUE(Alive(overlay));
    Ref<game::BlockingHandler> blocking = overlay->GetComponent<game::BlockingHandler>();
    overlay->SetActive(true);
    // Checked before UseBundleTexts, because only then does the lookup fall back to the key
    // itself.
    EXPECT_EQ(Text(blocking->m_blockingLabel), "RETRIEVING_DATA_TEXT ...") << "the key before the texts are there";
    UseBundleTexts();
    Popups()->SetBlockingText(S("Summoning..."));
    EXPECT_EQ(Text(blocking->m_blockingLabel), "Summoning...");
    // Switching the overlay off and on drops the custom text and brings the default back. The dots
    // must not pile up on a text that already ends in them.
    overlay->SetActive(false);
    overlay->SetActive(true);
    EXPECT_EQ(Text(blocking->m_blockingLabel), "Retrieving data ...") << "the text and its dots once";

    // The overlay is switched off and on after this call because activation resets the text, and
    // must not bring the alpha back with it.
    blocking->disableGUI();
    overlay->SetActive(false);
    overlay->SetActive(true);
    // The label and the sprites are different types, so each is converted to the widget base to
    // share one list.
    for (const Ref<game::UIWidget>& widget :
         {Ref<game::UIWidget>(blocking->m_blockingLabel), Ref<game::UIWidget>(blocking->m_loadingSpriteLeft),
          Ref<game::UIWidget>(blocking->m_loadingSpriteRight)})
        EXPECT_EQ(widget->get_alpha(), 0.0f);
    // Hiding changes only the look: the collider has to stay enabled, or taps would reach the
    // menus beneath an overlay nobody sees.
    Ref<VE::BoxCollider> blocker = overlay->GetComponentInChildren<VE::BoxCollider>();
    ASSERT_TRUE(Alive(blocker));
    EXPECT_TRUE(blocker->get_enabled()) << "still swallowing taps";
    blocking->enableGUI();
    EXPECT_EQ(blocking->m_blockingLabel->get_alpha(), 1.0f);
}

TEST_F(MenusTest, TheSwitchesShowTheirStoredValuesAndFlipOnlyKnownOnes)
{
    UseBundleTexts();
    SettingsPopupHandler::add_OnEnvironmentalEffectsChanged(objrt::NewDelegate<UlviAction>(&CountEnvironment));
    const auto env = S(game::GameConstant::KEY_ENVIRONMENT_SETTING);
    const auto push = S(game::GameConstant::KEY_PUSHNOTIF_SETTING);
    struct Case
    {
        int32_t stored;  // -1: unset
        bool checked, onShown, offShown;
        // The stored value after one tap. Unset counts as on, so -1 goes to 0 just as 1 does; 0
        // goes to 1; the unknown 2 stays 2.
        int32_t afterTap;
    };
    // A value other than -1, 0 and 1 leaves the switch as the prefab has it (on).
    for (const Case& c : {Case{-1, true, true, false, 0}, Case{1, true, true, false, 0}, Case{0, false, false, true, 1},
                          Case{2, true, true, false, 2}})
    {
        SCOPED_TRACE(c.stored);
        // Without this the unset case would depend on what was stored earlier. The values are
        // written before the popup opens, so that it opens on them.
        Player()->settings->Clear();
        if (c.stored != -1)
        {
            Player()->SaveSetting(env, c.stored);
            Player()->SaveSetting(push, c.stored);
        }
        Ref<SettingsPopupHandler> settings = Open<SettingsPopupHandler>(Popups()->ShowSettingsMenuPopup());
        ASSERT_TRUE(Alive(settings));
        EXPECT_EQ(settings->m_environmentalEffectsButton->get_isChecked(), c.checked);
        EXPECT_EQ(Shown(settings->m_environmentalEffectsOnBtnLabel), c.onShown);
        EXPECT_EQ(Shown(settings->m_environmentalEffectsOffBtnLabel), c.offShown);
        EXPECT_EQ(settings->m_pushnotifButton->get_isChecked(), c.checked);
        EXPECT_EQ(Text(settings->m_environmentalEffectsOnBtnLabel), "On");
        EXPECT_EQ(Text(settings->m_musicLabel), "Music");
        // The counter runs on over the cases, so each one compares with its own starting count.
        const int events = g_environmentEvents;
        settings->OnEnvironmentButtonClicked();
        settings->OnPushnotifButtonClicked();
        EXPECT_EQ(Player()->GetSetting(env), c.afterTap);
        EXPECT_EQ(Player()->GetSetting(push), c.afterTap);
        EXPECT_EQ(g_environmentEvents, events + 1) << "the environment switch always tells the battle";
        // For the stored 2 nothing flips, so there is no new look to check, although the event has
        // still been sent.
        if (c.afterTap == 0 || c.afterTap == 1)
        {
            EXPECT_EQ(settings->m_environmentalEffectsButton->get_isChecked(), c.afterTap == 1);
            EXPECT_EQ(Shown(settings->m_pushnotifOffBtnLabel), c.afterTap == 0);
        }
        // The popup is closed and given two steps to go, so the next case opens one that reads its
        // own stored values.
        Popups()->CloseAllPopups();
        Step(2);
    }
}

// The settings popup's quality button (label parts-read-game-c).
class SettingsQualityTest : public MenusTest
{
};

TEST_F(SettingsQualityTest, TheGraphicsButtonKeepsItsCaptionAndTheQualityLevelIsOnlyRead)
{
    UseBundleTexts();
    const auto key = S(game::GameConstant::KEY_GRAPHIC_SETTING);
    struct Case
    {
        int32_t stored;  // -1: unset
    };
    // Unset, a level the engine has and one it has not: the button reads as the prefab
    // has it, and the setting is never written.
    for (const Case& c : {Case{-1}, Case{1}, Case{7}})
    {
        SCOPED_TRACE(c.stored);
        Player()->settings->Clear();
        if (c.stored != -1)
            Player()->SaveSetting(key, c.stored);
        Ref<SettingsPopupHandler> settings = Open<SettingsPopupHandler>(Popups()->ShowSettingsMenuPopup());
        ASSERT_TRUE(Alive(settings));
        // The caption is found by its parent's name, QualityButton, with inactive labels included
        // in the search.
        Ref<game::UILabel> caption;
        auto labels = settings->GetComponentsInChildren<game::UILabel>(true);
        for (int32_t i = 0; labels && i < labels->Length(); ++i)
            if (Ref<VE::Transform> parent = (*labels)[i]->get_transform()->get_parent();
                parent && objrt::ToUtf8(parent->get_gameObject()->get_name()) == "QualityButton")
                caption = (*labels)[i];
        ASSERT_TRUE(Alive(caption));
        EXPECT_EQ(Text(caption), "Quality");
        // With three names, level 1 would read "Good" and level 7 lies past the end. Neither may
        // change the caption, nor may the unset -1.
        auto names = objrt::Array<Ref<System::String>>::New(3);
        (*names)[0] = S("Simple");
        (*names)[1] = S("Good");
        (*names)[2] = S("Beautiful");
        settings->m_qualitySettingsData = names;
        settings->UpdateQualitySettingsText();
        EXPECT_EQ(Text(caption), "Quality");
        // An unset key reads as -1, so this one comparison also proves that the unset case wrote
        // nothing.
        EXPECT_EQ(Player()->GetSetting(key), c.stored);
        Popups()->CloseAllPopups();
        Step(2);
    }
}

TEST_F(MenusTest, VolumesAreStoredToTwoDecimalsWithHalvesToEven)
{
    SettingsPopupHandler::add_OnMusicVolumeChanged(objrt::NewDelegate<UlviAction>(&KeepMusic));
    Ref<SettingsPopupHandler> settings = Open<SettingsPopupHandler>(Popups()->ShowSettingsMenuPopup());
    ASSERT_TRUE(Alive(settings));
    EXPECT_TRUE(Alive(settings->m_settingsLabel));
    // 0.125 lies halfway between 0.12 and 0.13 and goes to the even 0.12, while 0.135 goes up to
    // the even 0.14. Rounding halves up would store 0.13 for the first, so that pair tells the two
    // rules apart.
    for (auto [moved, stored] : {std::pair{0.456f, 0.46f}, {0.125f, 0.12f}, {0.135f, 0.14f}, {1.0f, 1.0f}, {0.0f, 0.0f}})
    {
        settings->m_bgmSoundSlider->set_sliderValue(moved);
        settings->m_soundFxSlider->set_sliderValue(moved);
        settings->OnBgSoundChange();
        settings->OnSoundEffectsChange();
        // The fallback of -1 makes a missing key fail even in the case that expects 0.
        EXPECT_FLOAT_EQ(VE::PlayerPrefs::GetFloat(S("volume_bg"), -1.0f), stored) << moved;
        EXPECT_FLOAT_EQ(VE::PlayerPrefs::GetFloat(S("volume_fx"), -1.0f), stored) << moved;
        // The listener gets the rounded volume, the same one that is stored, not the raw slider
        // position.
        EXPECT_FLOAT_EQ(g_lastMusic, stored) << moved;
    }
    // Emptied first, so the -1 read at the end shows that the graphics button stored nothing.
    Player()->settings->Clear();
    settings->OnGraphicButtonClicked();
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"In Progress", "Under construction.", ""}));
    EXPECT_EQ(Player()->GetSetting(S(game::GameConstant::KEY_GRAPHIC_SETTING)), -1) << "never written";
}

TEST_F(MenusTest, TheMainMenusEntriesOpenWhatTheyName)
{
    Ref<game::MainMenuLayerHandler> menu = Open<game::MainMenuLayerHandler>(Popups()->ShowMainMenuUILayer());
    ASSERT_TRUE(Alive(menu));
    menu->OnSettingsClicked();
    EXPECT_EQ(Top(Popups()), "SettingsMenuPopup(Clone)");
    // The menu is still used while the settings popup lies over it; the credits then go on top of
    // the stack.
    menu->OnCreditsClicked();
    EXPECT_EQ(Top(Popups()), "CreditsPopup(Clone)");
    for (void (game::MainMenuLayerHandler::*entry)() :
         {&game::MainMenuLayerHandler::OnItemGalleryClicked, &game::MainMenuLayerHandler::OnHelpFAQClicked,
          &game::MainMenuLayerHandler::OnRedemptionClicked})
    {
        (menu.Get()->*entry)();
        EXPECT_EQ(TopInfo(), (std::vector<std::string>{"In Progress", "This page is currently still under construction!",
                                                       ""}));
    }
    Ref<game::MainMenuListHandler> grid = menu->GetComponentInChildren<game::MainMenuListHandler>();
    ASSERT_TRUE(Alive(grid));
    EXPECT_EQ(grid->get_GetLabelData()->get_Count(), 0) << "nothing fills the grid";
}

TEST_F(MenusTest, TheCreditsTextIsCutIntoNamesTitlesAndSeparators)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<CreditsInfoType, std::string>> rows;
    };
    using T = CreditsInfoType;
    // Rows are cut at both | and line breaks, and empty pieces are dropped, so "\n|" gives none. A
    // leading @ makes a title, even with nothing after it, and a piece that is just - makes a
    // separator. Nothing is trimmed: " -" with its space is a name.
    for (const Case& c : {Case{"@Staff|Ria|Tom|-", {{T::Title, "Staff"}, {T::Name, "Ria"}, {T::Name, "Tom"}, {T::Separator, ""}}},
                          Case{"\n|", {}}, Case{"", {}},
                          Case{" -|@|a\nb", {{T::Name, " -"}, {T::Title, ""}, {T::Name, "a"}, {T::Name, "b"}}}})
    {
        Ref<game::CreditsMenuItemHandler::Entries> rows = CreditsPopupLayerHandler::ParseCredits(c.text);
        // Fatal, because the loop below indexes the expected rows by the parsed count.
        ASSERT_EQ(rows->get_Count(), static_cast<int32_t>(c.rows.size())) << c.text;
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            EXPECT_EQ(rows->get_Item(i)->get_Type(), c.rows[i].first) << c.text << " row " << i;
            EXPECT_EQ(objrt::ToUtf8(rows->get_Item(i)->get_Name()), c.rows[i].second) << c.text << " row " << i;
        }
    }
    std::string many;
    // Fifty rows over the limit must give exactly the limit and a single warning, not one for each
    // row dropped. The expected message spells out 4096, so it has to be kept in step with
    // kMaxCreditRows.
    for (int i = 0; i < CreditsPopupLayerHandler::kMaxCreditRows + 50; ++i)
        many += "n|";
    vanta::test::LogCapture log;
    EXPECT_EQ(CreditsPopupLayerHandler::ParseCredits(many)->get_Count(), CreditsPopupLayerHandler::kMaxCreditRows);
    EXPECT_EQ(Logged(log, "The credits text holds more than 4096 rows; the rest is not shown"), 1);
}

TEST_F(MenusTest, TheCreditsPopupShowsTheBundlesRowsOrOnlyItsTitle)
{
    Ref<CreditsPopupLayerHandler> credits = Open<CreditsPopupLayerHandler>(Popups()->ShowCreditsInfoPopup());
    ASSERT_TRUE(Alive(credits));
    EXPECT_EQ(credits->m_creditListHandler->m_createdItemCnt, 0) << "no texts: the title only";
    Popups()->CloseAllPopups();
    Step(2);
    UseBundleTexts();
    credits = Open<CreditsPopupLayerHandler>(Popups()->ShowCreditsInfoPopup());
    ASSERT_TRUE(Alive(credits));
    EXPECT_EQ(Text(credits->m_creditsTitleLabel), "Credits");
    auto rows = credits->GetComponentsInChildren<game::CreditsMenuItemHandler>(false);
    ASSERT_GE(rows->Length(), 4);
    // Rows are looked up by object name, which is their position in the list, so the test doesn't
    // lean on the order the component search returns.
    std::map<std::string, Ref<game::CreditsMenuItemHandler>> byName;
    for (int32_t i = 0; i < rows->Length(); ++i)
        byName[objrt::ToUtf8((*rows)[i]->get_gameObject()->get_name())] = (*rows)[i];
    // Fatal, because operator[] on a missing name would insert a null reference that the lines
    // below would then follow.
    ASSERT_TRUE(byName.count("0") && byName.count("1") && byName.count("2"));
    EXPECT_TRUE(Shown(byName["0"]->m_labelTitle));
    EXPECT_EQ(Text(byName["0"]->m_labelTitle), "Morva");
    EXPECT_FALSE(Shown(byName["0"]->m_labelName));
    EXPECT_EQ(Text(byName["1"]->m_labelName), "A role-playing game of the Vanta engine");
    EXPECT_TRUE(byName["2"]->m_SeparatorSprite->get_gameObject()->get_activeSelf());
}

TEST_F(MenusTest, TheCodeGoesToTheServerOnceAndAnEmptyOneNever)
{
    Ref<game::CodeRedemptionPopupHandler> code =
        Open<game::CodeRedemptionPopupHandler>(Popups()->ShowCodeRedemptionPopup());
    ASSERT_TRUE(Alive(code));
    EXPECT_TRUE(code->m_serialCodeTextbox->get_selected()) << "the keyboard opens at once";
    code->OnEnterButtonClicked();
    // Gives a wrongly sent request time to reach the server before the path list is checked for
    // being empty.
    Step(3);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Error", "Please fill in the serial code", ""}));
    Popups()->CloseTopestPopup(true);
    Step(2);
    EXPECT_EQ(Top(Popups()), "CodeRedemptionPopup(Clone)") << "the code popup stays";

    struct Case
    {
        const char* code;
        std::vector<std::string> info;
    };
    const std::vector<std::string> oops{"OOPS", "Code verification failed. Please rety again later.", "OK"};
    // The order matters: the first WELCOME100 uses the code up on the server, so the same code is
    // refused the second time. A used code and an unknown one give the player the same message.
    for (const Case& c : {Case{"WELCOME100", {"Success", "Your reward has been added into inbox.", ""}},
                          Case{"WELCOME100", oops}, Case{"NOPE", oops}})
    {
        SCOPED_TRACE(c.code);
        Popups()->CloseAllPopups();
        Step(2);
        code = Open<game::CodeRedemptionPopupHandler>(Popups()->ShowCodeRedemptionPopup());
        ASSERT_TRUE(Alive(code));
        code->m_serialCodeTextbox->set_text(S(c.code));
        // Requests add up over the cases, so each case counts from here.
        const size_t sent = Paths().size();
        // Two presses with no step between them, so the second comes while the first request is
        // still pending.
        code->OnEnterButtonClicked();
        code->OnEnterButtonClicked();
        EXPECT_TRUE(Popups()->get_IsPolling());
        ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsPolling(); }));
        ASSERT_EQ(Paths().size(), sent + 1) << "a second press while the code is on its way sends nothing";
        EXPECT_EQ(Paths().back(), "base/player/redeem_code/");
        EXPECT_EQ(TopInfo(), c.info);
        // Only the info popup is left on the stack, after a refusal as well as after a success.
        EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "the code popup closed";
    }
}
}
