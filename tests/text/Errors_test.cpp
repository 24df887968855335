// Server errors and the generic popups: the maintenance status shows its popup once
// a run and quits from its button, the forced update cannot be passed, and the
// information, confirmation and two-button popups show their texts as given or
// looked up as keys.
#include "game/base/Encryption.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "tests/text/TextTestSupport.h"

#include "api/Transform.h"
#include "game/base/Response.h"
#include "game/data/meta/GameConstant.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/UIButtonAction.h"

namespace text_test
{
namespace
{
// Each key differs from its text, so a label shows whether it was looked up or taken as given.
// Texts such as "Plain" or "Sure?" are left out on purpose, to be shown as they are.
const std::vector<Row> kRows = {
    {"OK_TEXT", "Okay", "", "", "", ""},
    {"CONFIRM_TEXT", "Yes, go", "", "", "", ""},
    {"VILLAGE_CANCEL_TEXT", "Not now", "", "", "", ""},
    {"UNDER_MAINTANACE_TITLE", "Under maintenance", "", "", "", ""},
    {"UNDER_MAINTANACE_BODY", "Come back later.", "", "", "", ""},
    {"NEW_UPDATE_TITLE", "Update required", "", "", "", ""},
};

class ErrorsTest : public TextFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the prefabs the popups are made from and the database
        // their labels are read from, all before a test shows anything.
        TextFixture::SetUp();
        LoadBundlePrefabs();
        UseDatabase(kRows);
    }
    static Ref<UlviBase::ResponseStatus> Status(int32_t code)
    {
        // The status carries a code and a null message, so what a popup shows cannot come from the
        // status.
        return objrt::New<UlviBase::ResponseStatus>(static_cast<UlviBase::StatusCode>(code), Ref<String>());
    }
    // The information popups on screen.
    static objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> InfoPopups()
    {
        objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> shown;
        auto found = VE::Object::FindObjectsOfType<game::GeneralInfoPopupHandler>();
        // A null search result counts as no popups.
        for (int32_t i = 0; found && i < found->Length(); ++i)
            shown.push_back((*found)[i]);
        return shown;
    }
    static void Press(const Ref<VE::GameObject>& button)
    {
        // Asks whether the object is still alive, which a non-null reference does not tell. A
        // failed assertion leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(VE::Object::op_Implicit(button));
        button->GetComponent<game::UIButtonAction>()->OnClick();
    }
    static Ref<UlviAction> Counting(int* count)
    {
        // The delegate keeps a pointer to the caller's counter, so the counter must live as long
        // as the popup can still be pressed.
        return objrt::NewDelegate<UlviAction>([count](Ref<objrt::Array<Ref<System::Object>>>) { ++*count; });
    }
};

TEST_F(ErrorsTest, MaintenanceShowsItsPopupOnceAndItsButtonQuits)
{
    vanta::test::LogCapture log;
    // False means the status was not handled here: a different code and a null status both leave
    // the screen empty.
    EXPECT_FALSE(game::PopupService::HandleErrorMessage(Status(1)));
    EXPECT_FALSE(game::PopupService::HandleErrorMessage(nullptr));
    EXPECT_TRUE(InfoPopups().empty());
    EXPECT_TRUE(game::PopupService::HandleErrorMessage(Status(5)));
    ASSERT_EQ(InfoPopups().size(), 1u);
    Ref<game::GeneralInfoPopupHandler> popup = InfoPopups()[0];
    EXPECT_EQ(Text(popup->m_labelTitle->get_text()), "Under maintenance");
    EXPECT_EQ(Text(popup->m_labelMessage->get_text()), "Come back later.");
    EXPECT_EQ(Text(popup->m_okBtnLabel->get_text()), "Okay");
    // The repeated status is still reported as handled, although no second popup appears.
    EXPECT_TRUE(game::PopupService::HandleErrorMessage(Status(5)));
    EXPECT_EQ(InfoPopups().size(), 1u) << "the second maintenance status is only logged";
    // Two maintenance statuses leave a single line, because the first one shows the popup instead
    // of logging.
    EXPECT_EQ(Count(log, "Error Message: MAINTANCE_MODE"), 1);
    EXPECT_FALSE(game::PopupService::HandleErrorMessage(Status(1))) << "other statuses stay the caller's";
    EXPECT_EQ(Quits(), 0);
    Press(popup->get_GetOkButton());
    EXPECT_EQ(Quits(), 1);
    EXPECT_TRUE(game::PopupService::IsMaintenanceErrorShown());
}

TEST_F(ErrorsTest, TheForcedUpdateComesBackAfterOpeningTheStore)
{
    game::PopupService::ForceUpdateRequired(nullptr);
    // The second call finds the popup already shown and adds none, hence the count of one.
    game::PopupService::ForceUpdateRequired(nullptr);
    ASSERT_EQ(InfoPopups().size(), 1u);
    Ref<game::GeneralInfoPopupHandler> popup = InfoPopups()[0];
    EXPECT_EQ(Text(popup->m_labelTitle->get_text()), "Update required");
    // No row holds this text, so the label does not come from the test's database.
    EXPECT_EQ(Text(popup->m_okBtnLabel->get_text()), "Update");
    Press(popup->get_GetOkButton());
    // The frame is run before counting, so the pressed popup and its successor are not both found.
    Frames(1);
    ASSERT_EQ(OpenedUrls().size(), 1u);
    Ref<String> store = game::GameConstant::get_AppUrl();
    // Without a store address the opened one is expected to be empty, so the test holds whether or
    // not an address is configured.
    EXPECT_EQ(OpenedUrls()[0], store ? objrt::ToUtf8(store) : std::string());
    EXPECT_TRUE(game::PopupService::IsForceUpdateShown());
    EXPECT_EQ(InfoPopups().size(), 1u) << "shown again at once";
}

TEST_F(ErrorsTest, GenericPopupsShowTheirTextsAsGivenOrByKey)
{
    Ref<game::PopupService> popups = Popups();
    int pressed = 0;
    // The last argument chooses the lookup: with true the title "OK_TEXT" becomes "Okay", with
    // false in the next popup it stays "OK_TEXT".
    Ref<VE::GameObject> layer = popups->ShowGeneralInfoPopup(S("OK_TEXT"), S("Plain"), S(""), false, nullptr, true);
    ASSERT_TRUE(layer);
    Ref<game::GeneralInfoPopupHandler> info = layer->GetComponent<game::GeneralInfoPopupHandler>();
    EXPECT_EQ(Text(info->m_labelTitle->get_text()), "Okay");
    EXPECT_EQ(Text(info->m_labelMessage->get_text()), "Plain") << "a missing key shows itself";
    EXPECT_EQ(Text(info->m_okBtnLabel->get_text()), "Okay") << "an empty button label is OK_TEXT's text";
    layer = popups->ShowGeneralInfoPopup(S("OK_TEXT"), S("Plain"), S("Go"), false, nullptr, false);
    info = layer->GetComponent<game::GeneralInfoPopupHandler>();
    EXPECT_EQ(Text(info->m_labelTitle->get_text()), "OK_TEXT");
    EXPECT_EQ(Text(info->m_okBtnLabel->get_text()), "Go");
    layer = popups->ShowErrorPopup(S("T"), S("M"), game::GameErrorType::OtherErrors, S("RETRY"), nullptr, true);
    EXPECT_EQ(Text(layer->GetComponent<game::GeneralInfoPopupHandler>()->m_okBtnLabel->get_text()), "Okay")
        << "the error popup ignores its button name";
    // Clears the three popups above, so that the count below starts from none.
    popups->CloseAllPopups();

    // The topmost popup is placed: a second replaces the first, its OK closes it by
    // name and leaves the stacked popups alone.
    Ref<VE::GameObject> stacked = popups->ShowGeneralInfoPopup(S("A"), S("a"), S(""), false, nullptr, false);
    Ref<VE::GameObject> first = popups->ShowGeneralInfoTopestPopup(S("B"), S("b"), S(""), true, nullptr, false);
    Ref<VE::GameObject> second = popups->ShowGeneralInfoTopestPopup(S("C"), S("c"), S(""), true, Counting(&pressed), false);
    // Destroyed objects are gone after a frame. The two popups then left are the stacked one and
    // the second topmost.
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(first));
    EXPECT_EQ(InfoPopups().size(), 2u);
    EXPECT_EQ(second->get_layer(), static_cast<int32_t>(game::MorvaLayer::Popup9));
    Press(second->GetComponent<game::GeneralInfoPopupHandler>()->get_GetOkButton());
    Frames(1);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(VE::Object::op_Implicit(second));
    // The popup underneath must survive the press: closing by name may take the topmost popup and
    // nothing else.
    EXPECT_TRUE(VE::Object::op_Implicit(stacked));
    EXPECT_TRUE(popups->HasPopup());
    popups->CloseAllPopups();

    // The confirmation popups: default labels by key, each button with its action.
    int yes = 0, no = 0;
    // Cleared once before the loop and not between its rounds, so the views add up. The general
    // popup has to come first: after the other one its expected count of 0 would be 1.
    plat::ClearRecordedKitCalls();
    // The analytics files are written encrypted: a key of this test's own.
    const Ref<System::String> savedKey = VantaExtensions::EncryptionExtensions::S().SecurityKey;
    // The key is held in shared state, so the old one is kept and put back after the loop for the
    // tests that follow.
    VantaExtensions::EncryptionExtensions::S().SecurityKey = S("errors-test-key");
    for (const char* prefab : {"General_ConfirmPopup", "CharacterSelectConfirmPopup"})
    {
        SCOPED_TRACE(prefab);
        Ref<VE::GameObject> confirm =
            std::string(prefab) == "General_ConfirmPopup"
                ? popups->ShowGeneralConfirmPopup(S("Sure?"), S("Really"), S(""), nullptr, Counting(&yes),
                                                  Counting(&no), true, false)
                : popups->ShowCharacterSelectConfirmPopup(S("Sure?"), S("Really"), nullptr, S(""), Counting(&yes),
                                                          Counting(&no), true);
        ASSERT_TRUE(confirm);
        const std::vector<std::string> views = game_test::ViewsAndShops();
        EXPECT_EQ(std::count(views.begin(), views.end(), "trackViewCount CharacterSelectConfirmWindow"),
                  std::string(prefab) == "General_ConfirmPopup" ? 0 : 1)
            << "the character choice's confirmation is a view of its own";
        Ref<game::GeneralConfirmPopupHandler> handler = confirm->GetComponent<game::GeneralConfirmPopupHandler>();
        ASSERT_TRUE(handler);
        EXPECT_EQ(Text(handler->m_labelTitle->get_text()), "Sure?");
        EXPECT_EQ(Text(handler->m_confirmBtnLabel->get_text()), "Yes, go");
        EXPECT_EQ(Text(handler->m_cancelBtnLabel->get_text()), "Not now");
        Press(handler->get_GetCancelBtn());
        Frames(1);
        EXPECT_FALSE(popups->HasPopup());
    }
    // One cancel press for each of the two prefabs. The counter for yes runs on to the end, where
    // its value of 1 also shows that cancelling did not confirm.
    EXPECT_EQ(no, 2);
    VantaExtensions::EncryptionExtensions::S().SecurityKey = savedKey;
    popups->ShowGeneralConfirmPopup(S("Sure?"), S("Really"), S("Do"), S("Undo"), Counting(&yes), nullptr, true, false);
    // The earlier confirmations were closed by their cancel buttons, so the first one found is the
    // popup just shown.
    Press(Ref<game::GeneralConfirmPopupHandler>(
              VE::Object::FindObjectsOfType<game::GeneralConfirmPopupHandler>()->operator[](0))
              ->get_GetConfirmBtn());
    EXPECT_EQ(yes, 1);
}

TEST_F(ErrorsTest, ATwoButtonPopupWithOneActionHidesTheOtherAndLowersTheFirst)
{
    // The popup is put together by hand from bare objects instead of a prefab, so each field that
    // Init touches has to be filled here.
    Ref<VE::GameObject> root = Make("Popup");
    Ref<game::GeneralPopupHandler> popup = root->AddComponent<game::GeneralPopupHandler>();
    popup->m_buttonAction1 = Make("Button1", root);
    popup->m_buttonAction2 = Make("Button2", root);
    // The button's label is its child, where the check below looks for it; the popup has no field
    // set for it.
    MakeLabel("Label", popup->m_buttonAction1);
    popup->m_labelTitle = MakeLabel("Title", root);
    popup->m_labelMessage = MakeLabel("Message", root);
    popup->m_titleIcon = Make("Icon", root);
    popup->m_buttonAction1->get_transform()->set_localPosition(VE::Vector3(10.0f, -20.0f, 0.0f));
    int first = 0;
    // The second button has a label but a null action, and it is the missing action that hides it.
    popup->Init(S("Not enough"), S("Buy more"), game::GameErrorType::OtherErrors, S("Shop"), Counting(&first), S("Later"),
                nullptr, false);
    EXPECT_EQ(Text(popup->m_labelTitle->get_text()), "NOT ENOUGH");
    EXPECT_FALSE(popup->m_buttonAction2->get_activeSelf());
    EXPECT_FALSE(popup->m_titleIcon->get_activeSelf());
    EXPECT_EQ(Text(popup->m_buttonAction1->GetComponentInChildren<game::UILabel>()->get_text()), "Shop");
    VE::Vector3 at = popup->m_buttonAction1->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    // The remaining button moves down by 30, from -20 to -50, and keeps its x of 10.
    EXPECT_FLOAT_EQ(at.y, -50.0f);
    popup->OnButtonAction1Clicked();
    EXPECT_EQ(first, 1);
}
}
}
