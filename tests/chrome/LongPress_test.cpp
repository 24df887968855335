// The long-press detectors under the shell's touches: the press after the hold
// delay with no click on release, the drag and its single release, short taps that
// fire nothing, and the status bar's copy with its own events and delay.
#include "game/ui/MorvaPopupTooltip.h"
#include "tests/chrome/ChromeShellSupport.h"

#include "game/widgets/UICamera.h"

#include <string>
#include <vector>

namespace chrome_test
{
namespace
{
using game::MorvaPopupTooltip;
using game::MorvaTooltipState;
using game::StatusLayerMorvaPopupTooltip;
using widget_events_test::Seen;

// One log serves the handlers of both detectors, so a test that compares the whole list also
// checks the order of the events and that no other event fired. It outlives a test, which is why
// SetUp clears it.
std::vector<std::string>& Fired()
{
    static std::vector<std::string> s_Fired;
    return s_Fired;
}

using Args = Ref<objrt::Array<Ref<System::Object>>>;
// The name is a template argument, so each event gets its own plain function that a delegate can
// take, with nothing captured. A press on Item is logged as "press Item".
template <const char* Name> void Record(Args args)
{
    // An event with no argument, with several, or with one that is not a game object is logged
    // with "?", so the expected lines check the argument as well as the event.
    Ref<VE::GameObject> go = args->Length() == 1 ? (*args)[0].As<VE::GameObject>() : Ref<VE::GameObject>(nullptr);
    Fired().push_back(std::string(Name) + " " + (go ? objrt::ToUtf8(go->get_name()) : "?"));
}
constexpr char kPress[] = "press", kRelease[] = "release", kDrag[] = "drag";
constexpr char kStatusPress[] = "status-press", kStatusRelease[] = "status-release";

class LongPressTest : public ChromeShellTest
{
protected:
    void SetUp() override
    {
        ChromeShellTest::SetUp();
        Fired().clear();
        auto& s = MorvaPopupTooltip::S();
        objrt::AddHandler(s.OnTooltipPressEvent, objrt::NewDelegate<UlviAction>(&Record<kPress>));
        objrt::AddHandler(s.OnTooltipReleaseEvent, objrt::NewDelegate<UlviAction>(&Record<kRelease>));
        objrt::AddHandler(s.OnTooltipDragEvent, objrt::NewDelegate<UlviAction>(&Record<kDrag>));
        auto& t = StatusLayerMorvaPopupTooltip::S();
        objrt::AddHandler(t.OnTooltipPressEvent, objrt::NewDelegate<UlviAction>(&Record<kStatusPress>));
        objrt::AddHandler(t.OnTooltipReleaseEvent, objrt::NewDelegate<UlviAction>(&Record<kStatusRelease>));
        Widget("Item", 0, 0);
        // ItemNative takes the last root made, so the detector lands on Item only while no other
        // root is created between these two statements.
        m_Detector = Add<MorvaPopupTooltip>(ItemNative());
    }
    ::GameObject* ItemNative() { return static_cast<::GameObject*>(::Object::FindByInstanceID(m_Roots.back())); }
    Ref<MorvaPopupTooltip> m_Detector;
};

TEST_F(LongPressTest, ThePressFiresOnceTheHoldBeforeTheFrameReachesTheDelayAndTheLiftDoesNotClick)
{
    Touch().Down(0, At(0, 0));
    Step(0.25f); // the finger goes down
    ASSERT_TRUE(m_Detector->m_isButtonPressed);
    float before = m_Detector->m_numberOfSecondsPressed;
    int frames = 0;
    // The limit of 20 frames, 5 s, turns a press that never fires into a failed assertion instead
    // of an endless loop. The time is read before each step, so after the loop it is the time held
    // when the firing frame began.
    while (Fired().empty() && frames < 20)
    {
        before = m_Detector->m_numberOfSecondsPressed;
        Step(0.25f);
        ++frames;
    }
    ASSERT_EQ(Fired(), (std::vector<std::string>{"press Item"}));
    EXPECT_GE(before, 2.0f) << "the time held before the press frame";
    EXPECT_LT(before - 0.25f, 2.0f) << "and the frame before held less than the delay";
    EXPECT_EQ(m_Detector->m_currentState, MorvaTooltipState::PRESS);
    EXPECT_FALSE(game::UICamera::S().sendClickEventOnRelease);
    Steps(4, 0.25f);
    EXPECT_EQ(Fired().size(), 1u) << "held on: nothing more";

    // Emptied here so that the search for OnClick covers only what the lift sends.
    Seen().clear();
    Touch().Up(0, At(0, 0));
    Steps(2, 0.25f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"press Item", "release Item"}));
    EXPECT_TRUE(game::UICamera::S().sendClickEventOnRelease);
    for (const std::string& s : Seen())
        EXPECT_EQ(s.find("OnClick"), std::string::npos) << s;
    // The release that follows a fired press clears the time; a lift before the delay does not, as
    // the next test shows.
    EXPECT_EQ(m_Detector->m_numberOfSecondsPressed, 0.0f);
}

TEST_F(LongPressTest, HoldsShorterThanTheDelayFireNothingAndAccumulate)
{
    // Set here so that the frame count below does not hang on the default. The eighth frame begins
    // with 1.75 s held, under 2; a ninth would begin with 2.0 s and fire.
    m_Detector->m_maxDelayTime = 2.0f;
    Touch().Down(0, At(0, 0));
    Steps(8, 0.25f); // 1.75 s held before the last frame
    EXPECT_TRUE(Fired().empty());
    Touch().Up(0, At(0, 0));
    Steps(2, 0.25f);
    EXPECT_TRUE(Fired().empty()) << "a short hold fires nothing, not even a release";
    EXPECT_GT(m_Detector->m_numberOfSecondsPressed, 1.5f) << "a short tap leaves the time held";
    m_Detector->ResetTime();
    EXPECT_EQ(m_Detector->m_numberOfSecondsPressed, 0.0f);
}

TEST_F(LongPressTest, ADragAfterThePressFiresTheDragThenOneRelease)
{
    Touch().Down(0, At(0, 0));
    // Three seconds, comfortably past the frame on which the press fires.
    Steps(12, 0.25f);
    ASSERT_EQ(Fired(), (std::vector<std::string>{"press Item"}));
    Seen().clear();
    // Six moves of 20 units, yet the list below holds a single drag: later moves of the same touch
    // add nothing.
    for (float y = 20; y <= 120; y += 20)
    {
        Touch().Move(0, At(0, y));
        Step(0.25f);
    }
    Touch().Up(0, At(0, 120));
    Steps(2, 0.25f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"press Item", "drag Item", "release Item"}));
    for (const std::string& s : Seen())
        EXPECT_EQ(s.find("OnClick"), std::string::npos) << s;
}

TEST_F(LongPressTest, TheStatusBarsDetectorHasItsOwnEventsAndAShortDelay)
{
    // Placed 200 units from Item, so that the touch lands on this widget alone.
    Widget("Energy", 200, 0);
    Ref<StatusLayerMorvaPopupTooltip> status =
        Add<StatusLayerMorvaPopupTooltip>(static_cast<::GameObject*>(::Object::FindByInstanceID(m_Roots.back())));
    EXPECT_FLOAT_EQ(status->m_maxDelayTime, 0.1f);
    Touch().Down(0, At(200, 0));
    // One frame of 0.25 s already exceeds the delay of 0.1 s, so the press comes within these
    // three.
    Steps(3, 0.25f);
    Touch().Up(0, At(200, 0));
    Steps(2, 0.25f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"status-press Energy", "status-release Energy"}));
}
}
}
