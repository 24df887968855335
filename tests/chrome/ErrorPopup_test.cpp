// The error popup: its upper-case texts, the icon by error type, the long title's
// drop, and the button that closes the top popup before running the callback.
#include "game/ui/ErrorPopupHandler.h"
#include "game/widgets/WidgetTestSupport.h"
#include "tests/chrome/ChromeTestSupport.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace chrome_test
{
namespace
{
using namespace widgets_test;
using game::ErrorPopupHandler;
using game::GameErrorType;

// What the callback saw when it ran, kept so that the test can check the order of closing and
// calling afterwards.
struct Call
{
    int32_t stackAtCall;
    // Length of the argument array, or -1 for a null one, so that null and empty can be told
    // apart.
    int32_t arguments;
};
// A function static lets the captureless callback record its calls. It outlives a single test,
// which is why SetUp clears it.
std::vector<Call>& Calls()
{
    static std::vector<Call> s_Calls;
    return s_Calls;
}

class ErrorPopupTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings(); // closing a popup unloads unused assets
        WidgetFixture::SetUp();
        D::S().s_enabled = true;
        Calls().clear();
        m_Popup = Make("ErrorPopup");
        m_Handler = m_Popup->AddComponent<ErrorPopupHandler>();
        m_Handler->m_labelTitle = Make("Title", m_Popup)->AddComponent<game::UILabel>();
        m_Handler->m_labelMessage = Make("Message", m_Popup)->AddComponent<game::UILabel>();
        m_Handler->m_buttonName = Make("Button", m_Popup)->AddComponent<game::UILabel>();
        m_Handler->m_titlIcon = Make("Icon", m_Popup)->AddComponent<game::UISprite>();
        // A known starting height, against which the title's drops are measured.
        m_Handler->m_labelTitle->get_transform()->set_localPosition(VE::Vector3(0, 100, 0));
    }
    float TitleY() { return m_Handler->m_labelTitle->get_transform()->get_localPosition().y; }
    std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }

    Ref<VE::GameObject> m_Popup;
    Ref<ErrorPopupHandler> m_Handler;
};

// The three Init calls share one handler on purpose: the title's height carries over from one to
// the next.
TEST_F(ErrorPopupTest, TextsAreUpperCaseTheIconFollowsTheTypeAndLongTitlesDrop)
{
    m_Handler->Init(nullptr, S("Connection lost"), S("Try again later."), S("Retry"), GameErrorType::OtherErrors);
    EXPECT_EQ(Text(m_Handler->m_labelTitle), "CONNECTION LOST");
    EXPECT_EQ(Text(m_Handler->m_labelMessage), "Try again later.") << "the message as given";
    EXPECT_EQ(Text(m_Handler->m_buttonName), "RETRY");
    EXPECT_EQ(objrt::ToUtf8(m_Handler->m_titlIcon->get_spriteName()), "error_icon");
    EXPECT_EQ(TitleY(), 70.0f) << "15 characters: moved 30 down";

    // One character less than the 15 that moved the title before, so the drop begins at 15. The 70
    // is left from the first Init, which this one does not undo.
    m_Handler->Init(nullptr, S("Not enough gol"), S(""), S(""), GameErrorType::NotEnoughCoins);
    EXPECT_EQ(objrt::ToUtf8(m_Handler->m_titlIcon->get_spriteName()), "not_enough_coins_icon");
    EXPECT_EQ(TitleY(), 70.0f) << "14 characters stay";
    m_Handler->Init(nullptr, S("Not enough gold"), S(""), S(""), GameErrorType::NotEnoughCoins);
    // The drop is taken from the current height, not from the original one: 100 - 30 = 70, then 70
    // - 30 = 40.
    EXPECT_EQ(TitleY(), 40.0f) << "each long title moves it again";
}

TEST_F(ErrorPopupTest, TheButtonClosesThePopupThenRunsTheCallbackWithAnEmptyArray)
{
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    // The button closes whatever is on top of the stack, so the popup has to be pushed before the
    // click.
    popups->m_popupStack->Push(m_Popup);
    m_Handler->Init(objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
                        Calls().push_back({UlviBase::Service::Get<game::PopupService>()->m_popupStack->get_Count(),
                                           args ? args->Length() : -1});
                    }),
                    S("Error"), S("m"), S("ok"), GameErrorType::OtherErrors);
    // A later Init without a callback keeps it.
    m_Handler->Init(nullptr, S("Error"), S("m"), S("ok"), GameErrorType::OtherErrors);
    m_Handler->OnButtonAction1Clicked();
    ASSERT_EQ(Calls().size(), 1u);
    // The callback read the stack count itself. A 0 there means the popup had already been popped;
    // a callback run first would have recorded 1.
    EXPECT_EQ(Calls()[0].stackAtCall, 0) << "closed first";
    // Zero stands for an array without elements; a null one would have been recorded as -1.
    EXPECT_EQ(Calls()[0].arguments, 0);

    // A fresh popup without a callback only closes, with the no-subscriber warning.
    Ref<VE::GameObject> fresh = Make("Fresh");
    Ref<ErrorPopupHandler> handler = fresh->AddComponent<ErrorPopupHandler>();
    handler->m_labelTitle = Make("Title", fresh)->AddComponent<game::UILabel>();
    handler->m_labelMessage = Make("Message", fresh)->AddComponent<game::UILabel>();
    handler->m_buttonName = Make("Button", fresh)->AddComponent<game::UILabel>();
    handler->m_titlIcon = Make("Icon", fresh)->AddComponent<game::UISprite>();
    handler->Init(nullptr, S("Error"), S(""), S("ok"), GameErrorType::OtherErrors);
    // Pushed onto the stack emptied by the first click, so a count of 0 after the next one shows
    // that this popup was closed.
    popups->m_popupStack->Push(fresh);
    vanta::test::LogCapture log;
    handler->OnButtonAction1Clicked();
    EXPECT_EQ(popups->m_popupStack->get_Count(), 0);
    EXPECT_EQ(FirstLines(log, "Attempt to invoke an event with no subscribers"), 1);
    // Still the single call from the first popup: its callback belongs to that handler and is not
    // run by another one's button.
    EXPECT_EQ(Calls().size(), 1u);
}
}
}
