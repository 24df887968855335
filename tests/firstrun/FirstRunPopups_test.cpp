// The first-run popups: the player name's checks, its confirmation and storing, the
// terms' two boxes and links, the login choice, each handing over to the boot's
// first-run sequence; in a running player against the development server.
#include "api/services/PlayerPrefs.h"
#include "game/content/SqlText.h"
#include "game/screens/home/EnterPlayerNamePopupHandler.h"
#include "game/screens/home/FacebookLoginPopupHandler.h"
#include "game/screens/home/TermsAndConditionPopupHandler.h"
#include "game/online/StartScene.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/TutorialService.h"
#include "game/widgets/UICheckbox.h"
#include "objrt/icalls.h"
#include "objrt/reflection.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;

std::vector<std::string>& OpenedUrls()
{
    static std::vector<std::string> urls;
    return urls;
}

void StandInOpenUrl(System::String* url)
{
    OpenedUrls().push_back(url ? objrt::ToUtf8(Ref<String>(url)) : std::string());
}

class FirstRunPopupsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        objrt::icalls::Add("VantaEngine.Application::OpenURL(System.String)", &StandInOpenUrl);
        OpenedUrls().clear();
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        ConfirmPrefab();
        NamePrefab();
        TermsPrefab();
        LoginPrefab();
        RunBootSequence();
    }
    // The set-up checkpoint stands on its boot sequence, as while its popups are open
    // (entering it would end it at once).
    void RunBootSequence()
    {
        Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
        Ref<game::InstFSMManager> checkpoints = tutorial->m_tutorialFSM;
        Ref<game::TutorialCPstate> settingUp = checkpoints->GetState(0).template As<game::TutorialCPstate>();
        checkpoints->m_currentState = settingUp;
        checkpoints->m_iStateID_Curr = 0;
        Ref<game::InstFSMManager> sequences = settingUp->m_tutorialSeqFSM;
        m_boot = sequences->GetState(0).template As<game::StartSceneSeqState>();
        sequences->m_currentState = m_boot;
        sequences->m_iStateID_Curr = 0;
        // The sequence opens the login choice and the name entry through the boot
        // scene; an inactive one stands in (its own start-up never runs).
        Ref<VE::GameObject> boot = Make("Boot");
        boot->SetActive(false);
        m_boot->m_startSceneHandler = boot->AddComponent<game::StartScene>();
    }
    void TearDown() override
    {
        m_boot = nullptr;
        game::EnterPlayerNamePopupHandler::S() = {};
        PopupsFixture::TearDown();
    }
    void ConfirmPrefab()
    {
        Ref<VE::GameObject> root = Prefab("General_ConfirmPopup");
        Ref<game::GeneralConfirmPopupHandler> handler = root->AddComponent<game::GeneralConfirmPopupHandler>();
        handler->m_labelTitle = Label(root, "Title");
        handler->m_labelMessage = Label(root, "Message");
        handler->m_confirmBtnLabel = Label(root, "Confirm");
        handler->m_cancelBtnLabel = Label(root, "Cancel");
    }
    void NamePrefab()
    {
        Ref<VE::GameObject> root = Prefab("Start_EnterPlayernamePopup");
        Ref<game::EnterPlayerNamePopupHandler> handler = root->AddComponent<game::EnterPlayerNamePopupHandler>();
        handler->m_playerNameLabel = Label(root, "Name");
        handler->m_okBtnLabel = Label(root, "OkLabel");
        handler->m_enterYourNameLabel = Label(root, "EnterName");
    }
    void TermsPrefab()
    {
        Ref<VE::GameObject> root = Prefab("Start_TermsConditionsPopup");
        Ref<game::TermsAndConditionPopupHandler> handler = root->AddComponent<game::TermsAndConditionPopupHandler>();
        handler->m_labelTermTitle = Label(root, "TermTitle");
        handler->m_labelPrivacyLink = Label(root, "PrivacyLink");
        handler->m_checkboxTerm = Make("Term", root)->AddComponent<game::UICheckbox>();
        handler->m_checkboxPrivacy = Make("Privacy", root)->AddComponent<game::UICheckbox>();
        handler->m_checkboxTerm->startsChecked = true;
    }
    void LoginPrefab()
    {
        Ref<VE::GameObject> root = Prefab("Start_FacebookLoginPopup");
        Ref<game::FacebookLoginPopupHandler> handler = root->AddComponent<game::FacebookLoginPopupHandler>();
        handler->m_titleLabel = Label(root, "Title");
        handler->m_facebookOrGuestLabel = Label(root, "FacebookOrGuest");
        handler->m_facebookLoginBtnLabel = Label(root, "FacebookLogin");
    }
    static Ref<game::UILabel> Label(const Ref<VE::GameObject>& root, const char* name)
    {
        return Make(name, root)->AddComponent<game::UILabel>();
    }
    template <class T> Ref<T> Top()
    {
        if (Popups()->m_popupStack->get_Count() == 0)
            return nullptr;
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<T>();
    }
    static std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }
    Ref<game::StartSceneSeqState> m_boot;
    static std::string Name() { return objrt::ToUtf8(game::GameUtility::GetGamePlayer()->name); }
    // The name typed into the open name popup and OK pressed; the confirmation
    // popup's handler, or null when an error popup came up instead.
    Ref<game::GeneralConfirmPopupHandler> Enter(const std::string& name)
    {
        Ref<game::EnterPlayerNamePopupHandler> popup = Top<game::EnterPlayerNamePopupHandler>();
        EXPECT_TRUE(Alive(popup)) << name;
        if (!Alive(popup))
            return nullptr;
        popup->m_playerNameLabel->set_text(S(name));
        popup->OnEnterPlayerNameClicked();
        Step();
        return Top<game::GeneralConfirmPopupHandler>();
    }
};

TEST_F(FirstRunPopupsTest, NamesOfLettersDigitsAndBlanksOnlyAreConfirmedAndStoredAsTyped)
{
    Ref<game::GamePlayer> player = Player();
    player->name = S("morva-Ziride");
    player->isNewUser = true;
    int successes = 0;
    game::EnterPlayerNamePopupHandler::S().OnEnterPlayerNameSuccess =
        objrt::NewDelegate<UlviAction>([&successes](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++successes; });
    Popups()->ShowEnterPlayernamePopup();
    Step();
    EXPECT_EQ(Text(Top<game::EnterPlayerNamePopupHandler>()->m_enterYourNameLabel), "Enter your name");
    const std::pair<const char*, const char*> refused[] = {
        {"", "Please enter a name."},
        {"   ", "Please enter a name."},
        {"Bob_42", "Names may only hold letters, digits and spaces."},
        {"Zo\xc3\xab", "Names may only hold letters, digits and spaces."},
        {"Bob!", "Names may only hold letters, digits and spaces."},
    };
    for (const auto& [name, message] : refused)
    {
        EXPECT_FALSE(Alive(Enter(name))) << name;
        std::vector<std::string> info = InfoTexts(Popups()->m_popupStack->Peek());
        ASSERT_EQ(info.size(), 3u) << name;
        EXPECT_EQ(info[0], "Error") << name;
        EXPECT_EQ(info[1], message) << name;
        Popups()->CloseTopestAnimatedPopup(true, false);
        Step();
    }
    EXPECT_EQ(Name(), "morva-Ziride");
    // Cancelling the confirmation leaves the name popup for another try.
    Ref<game::GeneralConfirmPopupHandler> confirm = Enter("Bob 42");
    ASSERT_TRUE(Alive(confirm));
    EXPECT_EQ(Text(confirm->m_labelMessage), "Play as Bob 42? The name cannot be changed here later.");
    EXPECT_EQ(Text(confirm->m_confirmBtnLabel), "Ok");
    EXPECT_EQ(Text(confirm->m_cancelBtnLabel), "Cancel");
    confirm->OnCancelClicked();
    Step(30);
    EXPECT_EQ(Name(), "morva-Ziride");
    EXPECT_EQ(successes, 0);
    // Blanks at the ends pass and are stored with the name.
    confirm = Enter(" Bob ");
    ASSERT_TRUE(Alive(confirm));
    confirm->OnConfirmClicked();
    Step(30);
    EXPECT_EQ(Name(), " Bob ");
    EXPECT_EQ(objrt::ToUtf8(VE::PlayerPrefs::GetString(S("Playername"))), " Bob ");
    EXPECT_FALSE(player->isNewUser);
    EXPECT_EQ(successes, 1);
    // The stored name ends the first-run sequence: its popups close, the content check
    // finds nothing missing and the tutorial moves on to the prologue fight.
    EXPECT_EQ(m_boot->m_steps, 1);
    EXPECT_FALSE(game::TutorialService::getCurSeqAs<game::StartSceneSeqState>());
    EXPECT_EQ(player->GetLastCompletedTutorialStep(), 1);
    EXPECT_EQ(player->GetLastCompletedTutorialSubCheckpoint(), 0);
    EXPECT_FALSE(Alive(Top<game::EnterPlayerNamePopupHandler>()));
}

TEST_F(FirstRunPopupsTest, TheNameCheckTakesAsciiLettersDigitsAndBlanksOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"   ", true}, {"Bob 42", true}, {"ABCxyz09", true},
        {"Bob_42", false}, {"Zo\xc3\xab", false}, {"Bob!", false}, {"tab\there", false}, {"\xef\xbc\xa1", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(game::EnterPlayerNamePopupHandler::IsAlphaNumeric(S(text)), ok) << text;
}

TEST_F(FirstRunPopupsTest, BothBoxesTickedStartPlayAndTheLinksOpenTheirAddresses)
{
    Popups()->ShowTermsConditionPopup();
    Step();
    Ref<game::TermsAndConditionPopupHandler> terms = Top<game::TermsAndConditionPopupHandler>();
    ASSERT_TRUE(Alive(terms));
    // Both boxes start unticked, whatever the prefab said.
    EXPECT_FALSE(terms->m_checkboxTerm->get_isChecked());
    EXPECT_EQ(Text(terms->m_labelTermTitle), "Terms of Service");
    EXPECT_EQ(Text(terms->m_labelPrivacyLink), "Read the policy");
    terms->OnTermsClicked();
    terms->OnPrivacyPolicyClicked();
    EXPECT_EQ(OpenedUrls(), (std::vector<std::string>{"https://terms.morva.invalid/terms",
                                                      "https://terms.morva.invalid/privacy"}));
    // Only the privacy box: the agree message; the terms stay open under it.
    terms->m_checkboxPrivacy->set_isChecked(true);
    terms->OnAgreeClicked();
    Step();
    std::vector<std::string> info = InfoTexts(Popups()->m_popupStack->Peek());
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[1], "Please agree to the terms first.");
    EXPECT_EQ(m_boot->m_steps, 0);
    Popups()->CloseTopestAnimatedPopup(true, false);
    Step();
    ASSERT_TRUE(Alive(Top<game::TermsAndConditionPopupHandler>()));
    // Both: the play step, which brings up the login choice.
    terms->m_checkboxTerm->set_isChecked(true);
    terms->OnAgreeClicked();
    Step();
    EXPECT_EQ(m_boot->m_steps, 1);
    Ref<game::FacebookLoginPopupHandler> login = Top<game::FacebookLoginPopupHandler>();
    ASSERT_TRUE(Alive(login));
    EXPECT_EQ(Text(login->m_titleLabel), "Morva");
    EXPECT_EQ(Text(login->m_facebookOrGuestLabel), "Facebook or Guest");
    EXPECT_EQ(Text(login->m_facebookLoginBtnLabel), "Facebook Log in");
    // The guest choice leads to the name entry, and the login choice is gone: the name
    // popup is the only one left, not drawn over the login's.
    login->OnGuestPlayClicked();
    Step();
    EXPECT_TRUE(Alive(Top<game::EnterPlayerNamePopupHandler>()));
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1);
    EXPECT_FALSE(Alive(login));
}

// The links open whatever the text database holds for their keys, the key itself when a
// language has no address for it; the name popup's two helpers are registered by name.
class FirstRunLinksTest : public FirstRunPopupsTest
{
};

TEST_F(FirstRunLinksTest, TheLinksOpenWhatTheTextsHoldAndTheNameChecksAreRegistered)
{
    Popups()->ShowTermsConditionPopup();
    Step();
    Ref<game::TermsAndConditionPopupHandler> terms = Top<game::TermsAndConditionPopupHandler>();
    ASSERT_TRUE(Alive(terms));
    // A language without the addresses: the database answers with the keys themselves.
    for (const char* key : {"TERMS_OF_SERVICE_LINK", "PRIVACY_POLICY_LINK"})
        game::SqlText::S().s_currentText->set_Item(S(key), objrt::New<game::SqlString>(S(key), nullptr));
    terms->OnTermsClicked();
    terms->OnPrivacyPolicyClicked();
    EXPECT_EQ(OpenedUrls(), (std::vector<std::string>{"TERMS_OF_SERVICE_LINK", "PRIVACY_POLICY_LINK"}));

    const objrt::ClassInfo* name = objrt::ClassOf<game::EnterPlayerNamePopupHandler>();
    for (const auto& [method, params] : {std::pair<const char*, int>{"IsAlphaNumeric", 1}, {"EndTutorialSetupState", 0}})
    {
        const objrt::MethodInfo* found = objrt::reflection::FindMethod(name, method, params);
        ASSERT_NE(found, nullptr) << method;
        EXPECT_TRUE(found->IsStatic()) << method;
    }
}
}
