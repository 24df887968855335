// The full-screen movie over the platform's movie view controller on the virtual
// clock: playing and the engine paused before anything shows, then the ends by the
// movie's end, by leaving full screen, by the cancel view and by the resign.
#include "Classes/Vanta/FullScreenVideoPlayer.h"

#include "Classes/PlayerEntry.h"
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/queue.h"
#include "plat/view.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
int g_Pauses = 0;
int g_Resumes = 0;
// Written by RecordResume() at the moment of resuming, because a check after the call could not
// tell which came first, the view's removal or the resume.
bool g_AuxViewInWindowAtResume = false;
plat::Window* g_Window = nullptr;
const plat::View* g_AuxView = nullptr;

void RecordPause()
{
    ++g_Pauses;
}

void RecordResume()
{
    ++g_Resumes;
    const auto& views = g_Window->GetSubviews();
    // g_AuxView may already be destroyed at this point, so its address is only compared and never
    // followed.
    g_AuxViewInWindowAtResume = std::find(views.begin(), views.end(), g_AuxView) != views.end();
}

// Gives each test a key window with a root controller, a virtual clock, an empty main queue and
// counting hooks in place of the engine's pause and resume.
class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ComputeSystemVersionFlags("8.1");
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        plat::MainQueue::Get().Clear();
        m_SavedBundle = plat::Bundle::Main().GetPath();
        UseInfo("{}");
        g_Pauses = g_Resumes = 0;
        g_AuxView = nullptr;
        SetMovieEnginePauseHooksForTests(&RecordPause, &RecordResume);
        m_Window = std::make_unique<plat::Window>(&plat::Screen::Main());
        g_Window = m_Window.get();
        m_Window->SetRootViewController(&m_Root);
        m_Window->MakeKeyAndVisible();
        // Starts hidden, so a test that expects the bar to be shown proves that the movie's end
        // changed it.
        plat::Application::Shared().SetStatusBarHidden(true);
        // Half a second of colour bars.
        ASSERT_TRUE(vanta::test::WriteFile(m_Dir / "source.json",
                                           R"({"fps": 10, "synthetic": {"frames": 5, "width": 8, "height": 8}})"));
    }
    void TearDown() override
    {
        plat::MainQueue::Get().Clear();
        // The hooks go back before the window is destroyed, since RecordResume() reads g_Window.
        SetMovieEnginePauseHooksForTests(nullptr, nullptr);
        m_Window.reset();
        g_Window = nullptr;
        plat::Bundle::Main().SetPath(m_SavedBundle);
        plat::Application::Shared().SetStatusBarHidden(false);
    }
    // A failed assertion leaves only this helper, not the test that called it; the bundle path is
    // then not set.
    void UseInfo(const std::string& info)
    {
        ASSERT_TRUE(vanta::test::WriteFile(m_Bundle / "Info.json", info));
        plat::Bundle::Main().SetPath(m_Bundle.Path());
    }
    std::string Url() const { return "file://" + m_Dir.Path(); }
    // One turn of the main loop: time moves, finishes that fell due are posted, then the queue
    // runs. Adding 0.5 rounds to the nearest refresh, so Pass() with 0.0 truncates 0.5 to 0 and
    // drains the queue without moving the clock.
    static void Pass(double seconds = 0.0)
    {
        plat::Clock::AdvanceRefreshes(static_cast<uint64_t>(seconds * plat::Clock::kRefreshesPerSecond + 0.5));
        plat::MoviePlayer::PostDueFinishes();
        plat::MainQueue::Get().Drain();
    }

    vanta::test::TempDir m_Dir;
    vanta::test::TempDir m_Bundle;
    std::string m_SavedBundle;
    // Declared before the window, which is given its address, so it is destroyed after it.
    plat::ViewController m_Root;
    std::unique_ptr<plat::Window> m_Window;
};

TEST_F(FullScreenMovieTest, PlayingAndPausedBeforeAnythingShowsThenTheEndResumes)
{
    MoviePlayerContext context(Url(), {0.0f, 0.0f, 0.0f, 1.0f}, 2, 1, false);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), &context);
    EXPECT_EQ(g_Pauses, 1);
    // The start is still waiting in the main queue: playing and paused are already true with
    // nothing presented.
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    Pass();
    ASSERT_NE(context.movieController(), nullptr);
    EXPECT_EQ(plat::ViewController::TopModal(), context.movieController());
    ASSERT_NE(context.moviePlayer(), nullptr);
    EXPECT_TRUE(context.moviePlayer()->IsPlaying());
    EXPECT_EQ(context.moviePlayer()->ControlStyle(), 2);
    // The movie lasts 5 frames / 10 fps = 0.5 s, so 0.25 s is halfway and the next 0.25 s reaches
    // the end.
    Pass(0.25);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(g_Resumes, 0);
    // The movie's end: torn down, the view gone, the engine resumed by its disappearance,
    // the status bar shown (no "UIStatusBarHidden").
    Pass(0.25);
    Pass();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(g_Resumes, 1);
    EXPECT_FALSE(plat::Application::Shared().IsStatusBarHidden());
    // Nothing plays now: stopping does nothing.
    StopCurrentMovie();
    // The ended movie is no longer the current context, so the count stays at one.
    EXPECT_EQ(g_Resumes, 1);
}

TEST_F(FullScreenMovieTest, LeavingFullScreenEndsTheMovieAndSetsTheStatusBar)
{
    UseInfo(R"({"UIStatusBarHidden": true})");
    // The opposite of what Info.json asks for, so the last check can pass only if the bar was set
    // at the end.
    plat::Application::Shared().SetStatusBarHidden(false);
    MoviePlayerContext context(Url(), {}, 1, 1, false);
    Pass();
    ASSERT_NE(plat::ViewController::TopModal(), nullptr);
    plat::ViewController::TopModal()->UserDismiss(); // the script's dismiss
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    // No pass is needed, as the notification ends the movie inside the dismiss call. The count
    // must be one although finish() asks the presenter to dismiss as well.
    EXPECT_EQ(g_Resumes, 1);
    EXPECT_TRUE(plat::Application::Shared().IsStatusBarHidden());
}

TEST_F(FullScreenMovieTest, ATouchOnTheCancelViewEndsTheMovieWithTheViewGoneFirst)
{
    MoviePlayerContext context(Url(), {}, 0, 1, true);
    Pass();
    ASSERT_NE(context.auxView(), nullptr);
    g_AuxView = context.auxView();
    const auto& views = m_Window->GetSubviews();
    ASSERT_NE(std::find(views.begin(), views.end(), g_AuxView), views.end());
    // Set to the wrong answer first: only a resume that really ran and found the view gone can
    // turn it false.
    g_AuxViewInWindowAtResume = true;
    // The handler ignores its arguments, so empty ones will do. The view is destroyed during this
    // call.
    context.auxView()->touchesEnded({}, {});
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(g_Resumes, 1);
    EXPECT_FALSE(g_AuxViewInWindowAtResume);
    EXPECT_EQ(context.auxView(), nullptr);
    EXPECT_TRUE(m_Window->GetSubviews().empty());
}

TEST_F(FullScreenMovieTest, TheResignStopsThePlayingMovie)
{
    MoviePlayerContext context(Url(), {}, 0, 1, false);
    Pass();
    ASSERT_NE(context.movieController(), nullptr);
    // Goes through finish() directly, without a notification from the player; the dismissal and
    // the resume are complete when it returns.
    StopCurrentMovie();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(g_Resumes, 1);
}

TEST_F(FullScreenMovieTest, AMovieThatCannotBeShownEndsAndTheEngineGoesOn)
{
    MoviePlayerContext context("", {}, 0, 1, false);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    Pass();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(g_Pauses, 1);
    // No controller was made, so this single resume comes from the failed start itself and not
    // from a disappearing view.
    EXPECT_EQ(g_Resumes, 1);
}

// Needs no fixture: the controller is called directly, with no context, window or queue involved.
TEST(MovieControllerTouchTest, ATouchSwitchesOffOnlyTheEnabledPinchRecognizersItMeets)
{
    VantaVideoViewController controller("file:///movie");
    plat::View movieView({320.0f, 568.0f});
    plat::View otherView({100.0f, 100.0f});
    auto pinch = std::make_shared<plat::GestureRecognizer>("UIPinchGestureRecognizer");
    auto tap = std::make_shared<plat::GestureRecognizer>("UITapGestureRecognizer");
    auto zoom = std::make_shared<plat::GestureRecognizer>("MoviePinchGestureRecognizer"); // not exactly the class
    auto otherPinch = std::make_shared<plat::GestureRecognizer>("UIPinchGestureRecognizer");
    movieView.AddGestureRecognizer(pinch);
    movieView.AddGestureRecognizer(tap);
    movieView.AddGestureRecognizer(zoom);
    otherView.AddGestureRecognizer(otherPinch);

    plat::Touch touch;
    touch.view = &movieView;
    plat::TouchEvent event;
    event.allTouches = {&touch};
    // The touch's view carries three recognizers, and only the enabled one with the exact class
    // name may change.
    controller.touchesBegan({&touch}, event);
    EXPECT_FALSE(pinch->IsEnabled());
    EXPECT_TRUE(tap->IsEnabled());
    EXPECT_TRUE(zoom->IsEnabled());
    EXPECT_TRUE(otherPinch->IsEnabled()) << "no touch met it";

    // Every touch of the set counts; a touch without a view meets none.
    plat::Touch elsewhere;
    elsewhere.view = &otherView;
    plat::Touch nowhere;
    // The event still lists only the first touch, so this also shows that the handler goes by the
    // set it is given. The touch without a view comes along to show that it does no harm.
    controller.touchesBegan({&nowhere, &elsewhere}, event);
    EXPECT_FALSE(otherPinch->IsEnabled());
}
} // namespace
