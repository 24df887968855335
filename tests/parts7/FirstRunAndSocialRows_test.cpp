// Pieces nothing opens: the terms popup's pages (each page as tall as its text, the list laid
// out by those heights), the add-friend search's row (its player, the add and cancel
// buttons), the invitations' SDK visibility line and the tutorial skip. Built in code in a
// running player against the development server on 127.0.0.1.
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/home/EnterPlayerNamePopupHandler.h"
#include "game/screens/home/TermsPopup.h"
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/screens/social/SocialAddFriendMenuItemHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/tutorial/TutorialService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Shared setup for the terms, add-friend, invitation and tutorial tests. Several of them count
// logged messages, so logging is switched on at Info level for the length of a test and put back
// afterwards.
class PiecesTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal assertion inside StartServer only leaves that function, so it has to be looked
        // for here before the steps that build on the server.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        UseBundlePrefabs({"uilayers/general_infopopup"});
        // Both log settings are read before they are overwritten below. Read any later, TearDown
        // would put back the test's own values.
        m_level = ::D::S().s_logLevel;
        m_enabled = ::D::S().s_enabled;
        ::D::S().s_enabled = true;
        ::D::S().s_logLevel = LogLevel::Info;
    }
    void TearDown() override
    {
        ::D::S().s_logLevel = m_level;
        ::D::S().s_enabled = m_enabled;
        // A test may have left a delegate here that holds a reference to one of its local
        // variables, and those are gone by now. Fresh statics drop the delegate.
        game::SocialAddFriendMenuItemHandler::S() = game::SocialAddFriendMenuItemHandler::Statics{};
        PopupsFixture::TearDown();
    }
    // Returns the texts of the info popup, or an empty list when none is up, so callers assert the
    // size before they read an entry.
    std::vector<std::string> TopInfo()
    {
        PopupService::GameObjectRef placed = OnlyLayer(Popups(), "General_InfoPopup");
        return Alive(placed) ? InfoTexts(placed) : std::vector<std::string>{};
    }
    LogLevel m_level = LogLevel::Nothing;
    bool m_enabled = false;
};

// ---- the terms pages

TEST_F(PiecesTest, TheTermsPagesAreAsTallAsTheirTextsAndPushTheNextOnesDown)
{
    Ref<VE::GameObject> root = Make("Terms");
    Ref<game::TermsConditionListHandler> list = root->AddComponent<game::TermsConditionListHandler>();
    Ref<VE::GameObject> row = Make("Page", root);
    Ref<game::TermsConditionListItem> item = row->AddComponent<game::TermsConditionListItem>();
    item->m_labelDescription = Label(row, "Text");
    // The row serves as the template: the created pages are named after it, "Page" becoming
    // "Page_0" to "Page_3".
    list->m_listItemTemplate = row;
    // The default page height. The shifts worked out further down are measured against this same
    // 130.
    EXPECT_EQ(list->get_GetDisplaySizeHeight(), 130);
    auto pages = objrt::New<game::TermsConditionListHandler::Pages>();
    for (const char* text : {"One line.", "Two\nlines.", "Three\nlines\nhere.", "Four."})
        pages->Add(S(text));
    // The list takes an array with a single slot, and that slot holds the whole collection of
    // pages, not one slot per page.
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = pages;
    list->SetDefaultValues();
    // The data goes in before CreateList, because the pages are expected to show their texts as
    // soon as they have been created.
    list->SetData(data);
    list->CreateList(4, 4, game::ListType::Vertical, false);
    ASSERT_EQ(list->get_createdItems()->get_Count(), 4);
    std::vector<float> ys, heights;
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<VE::GameObject> page = list->GetItemAtIndex(i);
        ASSERT_TRUE(Alive(page));
        EXPECT_EQ(objrt::ToUtf8(page->get_name()), "Page_" + std::to_string(i));
        Ref<game::TermsConditionListItem> shown = page->GetComponent<game::TermsConditionListItem>();
        EXPECT_EQ(objrt::ToUtf8(shown->m_labelDescription->get_text()), objrt::ToUtf8(pages->get_Item(i)));
        EXPECT_EQ(shown->m_labelDescription->get_lineWidth(), 550);
        Ref<VE::BoxCollider> box = page->GetComponent<VE::BoxCollider>();
        ASSERT_TRUE(Alive(box)) << i;
        // A page reports the height of its box collider as its size. That is why resizing the box
        // below is enough to make a page taller for the list.
        EXPECT_FLOAT_EQ(shown->get_GetSize(), box->get_size().y);
        // The position is noted before RepositionList runs, as the base that the later shifts are
        // added to. The heights set in this loop are 100, 140, 180 and 220.
        ys.push_back(page->get_transform()->get_localPosition().y);
        // The pages' heights as texts of a real font would give them.
        const float height = 100.0f + 40.0f * static_cast<float>(i);
        box->set_size(VE::Vector3(550, height, 0));
        heights.push_back(height);
    }
    // 140 apart, the fourth page 250 higher.
    EXPECT_FLOAT_EQ(ys[0] - ys[1], 140.0f);
    // The fourth page would lie 140 below the third but is lifted by 250, so it ends up 110 above
    // it and the difference is -110.
    EXPECT_FLOAT_EQ(ys[2] - ys[3], 140.0f - 250.0f);
    list->RepositionList();
    for (int32_t i = 1; i < 4; ++i)
    {
        // Each page moves by the sum of what the pages before it differ from 130. Page 1 moves by
        // 130 - 100 = 30, page 2 by 30 - 10 = 20 and page 3 by 20 - 50 = -30. Its own height plays
        // no part.
        float shift = 0;
        for (int32_t k = 0; k < i; ++k)
            shift += 130.0f - heights[k];
        EXPECT_FLOAT_EQ(list->GetItemAtIndex(i)->get_transform()->get_localPosition().y, ys[i] + shift) << i;
    }
    // Outside the pages: logged errors, nothing changed.
    vanta::test::LogCapture log;
    // Index 4 is one past the last page and -1 is below the first. Each gives no object and logs
    // one message, hence the count of two.
    EXPECT_FALSE(Alive(list->GetItemAtIndex(4)));
    EXPECT_FALSE(Alive(list->GetItemAtIndex(-1)));
    EXPECT_EQ(Logged(log, "Index out of bounds!"), 2);
    Ref<game::TermsConditionListItem> first = list->GetItemAtIndex(0)->GetComponent<game::TermsConditionListItem>();
    // Index 9 has no page, so the call must stop before it renames the row or fills its text.
    first->PopulateData(9);
    EXPECT_EQ(Logged(log, "Terms page is null or out of bounds!"), 1);
    EXPECT_EQ(objrt::ToUtf8(first->get_gameObject()->get_name()), "Page_0");
    // The popup's captions.
    Ref<VE::GameObject> popup = Make("TermsPopup");
    // Kept inactive while the labels are assigned, so that the handler does not start up with its
    // labels still null.
    popup->SetActive(false);
    Ref<game::TermsPopupHandler> terms = popup->AddComponent<game::TermsPopupHandler>();
    terms->m_termsAndConditionTitleLabel = Label(popup, "Title");
    terms->m_termsAndConditionLabel = Label(popup, "Text");
    terms->m_backBtnLabel = Label(popup, "Back");
    popup->SetActive(true);
    // Only checked for being filled in, so the wording of the captions can change without touching
    // this test.
    EXPECT_FALSE(Text(terms->m_termsAndConditionTitleLabel).empty());
    EXPECT_FALSE(Text(terms->m_backBtnLabel).empty());
}

// ---- the add-friend row

TEST_F(PiecesTest, TheAddFriendRowShowsItsPlayerAndAddsItOnce)
{
    // The leader below is given nothing but a unit id, so the hp, attack, defence and recovery
    // expected of the row depend on these tables being installed first.
    game_test::InstallMasterData({"unit_stats", "unit_data"}, VANTA_DEVSERVER_SEEDS "/masterdata");
    Player()->friend_capacity_purchased = 10;
    Ref<game::Unit> leader = objrt::New<game::Unit>();
    leader->unit_id = 1901;
    // Last seen three days and one minute ago. The extra 60 seconds keep the age clear of the
    // three-day edge, so a small difference between two clock readings cannot turn it into two
    // days.
    Ref<game::SocialPlayer> found =
        objrt::New<game::SocialPlayer>(S("key-77"), S("Mira"), 12, leader,
                                       UlviBase::UlviBaseUtilities::CurrentTimeStamp() - 3 * 86400 - 60, S(""), 0);
    Ref<VE::GameObject> row = Make("Row");
    Ref<game::SocialAddFriendMenuItemHandler> item = row->AddComponent<game::SocialAddFriendMenuItemHandler>();
    // A new row has no index until InitItem gives it one.
    EXPECT_EQ(item->m_selectIdx, -1);
    // The loop runs over the addresses of the fields, so each assignment reaches the item itself
    // and not a copy of the reference.
    for (Ref<game::UILabel>* label : {&item->m_playerName, &item->m_onlineStatus, &item->m_level, &item->m_type,
                                      &item->m_unitName, &item->m_hpValue, &item->m_recoveryValue,
                                      &item->m_attackValue, &item->m_defValue, &item->m_playerID})
        *label = Label(row, "Label");
    item->m_avatarTexture = Make("Avatar", row)->AddComponent<game::UITexture>();
    Ref<VE::GameObject> panel = Make("Panel");
    Ref<game::SocialAddFriendListHandler> search = panel->AddComponent<game::SocialAddFriendListHandler>();
    item->m_addFriendListHandler = search;
    // Without a player: the logged error and nothing else.
    vanta::test::LogCapture log;
    // Has to come before SetData, while the row still has no player.
    item->OnAddFriendClicked();
    EXPECT_EQ(Logged(log, "Friend data shouldn't be EMPTY  <ADD FRIENDS>"), 1);
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = found;
    item->SetData(data);
    // The 2 is the row's index: it becomes the object's name and is what the selection event sends
    // later.
    item->InitItem(VE::Vector3(0, 0, 0), 2, 1, 1, 100, game::ListType::Vertical, false);
    EXPECT_EQ(objrt::ToUtf8(row->get_name()), "2");
    EXPECT_EQ(Text(item->m_playerName), "Mira");
    EXPECT_EQ(Text(item->m_level), "12");
    // Two labels carry the player's key, this one bare and m_playerID with the "ID: " prefix.
    EXPECT_EQ(Text(item->m_type), "key-77");
    EXPECT_EQ(Text(item->m_playerID), "ID: key-77");
    EXPECT_EQ(Text(item->m_unitName), "1901");
    EXPECT_EQ(Text(item->m_hpValue), "2000");
    EXPECT_EQ(Text(item->m_attackValue), "600");
    EXPECT_EQ(Text(item->m_defValue), "400");
    EXPECT_EQ(Text(item->m_recoveryValue), "200");
    const std::string status = Text(item->m_onlineStatus);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix, here the colour code.
    EXPECT_EQ(status.rfind("[FFFFFF]", 0), 0u) << status;
    // The line break and the space pin the number down as a whole 3 at the start of a line, and
    // leave the word after it open.
    EXPECT_NE(status.find("\n3 "), std::string::npos) << "three days ago: " << status;
    // Added: a friend not yet synchronised, the player changed, the sent popup.
    Player()->set_IsDirty(false);
    item->OnAddFriendClicked();
    Step(2);
    Ref<game::Friend> stored;
    // The friends are stored under the player's key. The map itself is tested first, as the lookup
    // would go through a null reference otherwise.
    ASSERT_TRUE(Player()->socialData->friends && Player()->socialData->friends->TryGetValue(S("key-77"), stored));
    EXPECT_EQ(stored->status, game::SYNC_STATUS::UNSYNCED);
    // The flag was cleared just before the click, so it can only have been set by adding the
    // friend.
    EXPECT_TRUE(Player()->get_IsDirty());
    std::vector<std::string> sent = TopInfo();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[1].find("Mira\n"), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("key-77."), std::string::npos) << sent[1];
    // Again: already a friend.
    item->OnAddFriendClicked();
    Step(2);
    std::vector<std::string> again = TopInfo();
    ASSERT_EQ(again.size(), 3u);
    // This time the message opens with the key, whereas the first one carried the name followed by
    // a line break. That tells the two popups apart.
    EXPECT_EQ(again[1].rfind("key-77\n", 0), 0u) << again[1];
    // The row's selection and its cancel.
    std::vector<int32_t> selected;
    // The event passes an argument array whose first entry is the row's index as a boxed int32.
    game::SocialAddFriendMenuItemHandler::S().OnItemIsSelected = objrt::NewDelegate<UlviAction>(
        [&selected](Args args) { selected.push_back(objrt::Unbox<int32_t>((*args)[0])); });
    item->OnThisItemSelected();
    EXPECT_EQ(selected, (std::vector<int32_t>{2}));
    // Only the index and the name change here. The player was handed over by SetData and is not
    // looked up again by index.
    item->UpdateItem(5);
    EXPECT_EQ(objrt::ToUtf8(row->get_name()), "5");
    EXPECT_EQ(Text(item->m_playerName), "Mira") << "a renamed row keeps its contents";
    item->OnCancelFriendClicked();
}

TEST_F(PiecesTest, TheInvitationsLogWhetherTheGameShowsAndTheTutorialCanBeSkipped)
{
    Ref<game::InviteFriendLayerHandler> invite = Make("Invite")->AddComponent<game::InviteFriendLayerHandler>();
    vanta::test::LogCapture log;
    // In spite of the method's name, the argument says whether the game is showing: false logs
    // "False" and true logs "True".
    invite->OnHideVanta(false);
    invite->OnHideVanta(true);
    EXPECT_EQ(Logged(log, "Is game showing? False"), 1);
    EXPECT_EQ(Logged(log, "Is game showing? True"), 1);
    // A static call, so no name popup has to be built for it.
    game::EnterPlayerNamePopupHandler::SkipTutorial();
    EXPECT_TRUE(game::TutorialService::isTutorialCompleted());
}
}
