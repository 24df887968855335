#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/displaylink.h"
#include "plat/host.h"
#include "plat/input.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/view.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
// Records the touches it receives as "<phase> <x>,<y> taps=<n>".
class RecordingView : public plat::View
{
public:
    RecordingView() : plat::View(plat::Screen::Main().GetBounds()) {}
    std::vector<std::string> events;
    int layouts = 0;

    void Record(const char* phase, const plat::TouchSet& touches, const plat::TouchEvent& event)
    {
        for (const plat::Touch* t : touches)
            events.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t->location.x)) + "," +
                             std::to_string(static_cast<int>(t->location.y)) + " taps=" +
                             std::to_string(t->tapCount) + " all=" + std::to_string(event.allTouches.size()));
    }
    void touchesBegan(const plat::TouchSet& t, const plat::TouchEvent& e) override { Record("began", t, e); }
    void touchesMoved(const plat::TouchSet& t, const plat::TouchEvent& e) override { Record("moved", t, e); }
    void touchesEnded(const plat::TouchSet& t, const plat::TouchEvent& e) override { Record("ended", t, e); }
    void touchesCancelled(const plat::TouchSet& t, const plat::TouchEvent& e) override { Record("cancelled", t, e); }
    void layoutSubviews() override { ++layouts; }
};

class RecordingController : public plat::ViewController
{
public:
    int mask = 30;
    std::vector<std::string> calls;
    int supportedInterfaceOrientations() const override { return mask; }
    void willRotateToInterfaceOrientation(int o, double) override { calls.push_back("will " + std::to_string(o)); }
    void didRotateFromInterfaceOrientation(int o) override { calls.push_back("did " + std::to_string(o)); }
};

class HostViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = plat::CurrentProfile();
        plat::DeviceProfile profile = saved;
        profile.mainScreen = {320, 480, 2.0f, 2.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        plat::Screen::Reset();
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        plat::Host::Get().Reset();
        plat::TouchInjector::Get().Reset();
        window = std::make_unique<plat::Window>(&plat::Screen::Main());
        view = std::make_unique<RecordingView>();
        controller.SetView(view.get());
        window->AddSubview(view.get());
        window->SetRootViewController(&controller);
        window->MakeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        plat::TouchInjector::Get().Reset();
        plat::Host::Get().Reset();
        plat::Screen::Reset();
        plat::SetCurrentProfile(saved);
    }

    // Runs the script for the given passes; a link fires every pass.
    void Run(const std::string& script, int passes)
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(plat::ParseInputScript(script, "script", commands, error)) << error;
        plat::Host::Get().SetScript(commands);
        plat::DisplayLink link([] {});
        for (int i = 0; i < passes; ++i)
            plat::Host::Get().RunPass();
    }

    plat::DeviceProfile saved;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<RecordingView> view;
    RecordingController controller;
};

TEST_F(HostViewTest, ScriptedTouchesReachTheFrontView)
{
    Run("1 touch down 0 10 20 taps=2\n"
        "2 touch move 0 15 20\n"
        "2 touch down 1 50 60\n"
        "3 touch up 0 15 25\n"
        "3 touch cancel 1\n"
        "4 tap 100 200\n"
        "6 drag 0 0 30 60 3\n",
        12);
    const std::vector<std::string> expected = {
        "began 10,20 taps=2 all=1", "moved 15,20 taps=2 all=1", "began 50,60 taps=1 all=2",
        "ended 15,25 taps=2 all=2", "cancelled 50,60 taps=1 all=1",
        "began 100,200 taps=1 all=1", "ended 100,200 taps=1 all=1", // up at the next tick
        "began 0,0 taps=1 all=1",   "moved 10,20 taps=1 all=1",     "moved 20,40 taps=1 all=1",
        "moved 30,60 taps=1 all=1", "ended 30,60 taps=1 all=1",
    };
    EXPECT_EQ(view->events, expected);
    EXPECT_EQ(plat::TouchInjector::Get().FingersDown(), 0);
}

// Touches given in a view ("view WxH") land where the game's interface root, as high as the
// main view and centred across it, has those points: scaled by the heights about the middle;
// "view screen" gives the main view's own points again. The main view is 320 x 480.
class ViewPointsTest : public HostViewTest
{
};

TEST_F(ViewPointsTest, TouchesInAViewFollowTheScreen)
{
    Run("1 view 200x240\n"
        "1 tap 100 120\n"
        "3 tap 0 0\n"
        "5 drag 50 0 150 240 2\n"
        "8 touch down 4 200 10\n"
        "9 touch up 4 200 10\n"
        "10 view screen\n"
        "10 tap 7 9\n",
        14);
    const std::vector<std::string> expected = {
        "began 160,240 taps=1 all=1", "ended 160,240 taps=1 all=1",  // the middle stays the middle
        "began -40,0 taps=1 all=1",   "ended -40,0 taps=1 all=1",    // twice the points, about the middle
        "began 60,0 taps=1 all=1",    "moved 160,240 taps=1 all=1", "moved 260,480 taps=1 all=1",
        "ended 260,480 taps=1 all=1", "began 360,20 taps=1 all=1",  "ended 360,20 taps=1 all=1",
        "began 7,9 taps=1 all=1",     "ended 7,9 taps=1 all=1",
    };
    EXPECT_EQ(view->events, expected);
    for (const char* bad : {"1 view 568", "1 view 0x320", "1 view 568x", "1 view x320", "1 view 568x320 more",
                            "1 view 100001x5", "1 view 5.5x3"})
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(bad, "in.txt", commands, error)) << bad;
        EXPECT_NE(error.find("view needs WxH"), std::string::npos) << bad << ": " << error;
    }
}

// A view held on a side ("view WxH left|right") keeps its points on that side of the main
// view, as the interface's anchored controls do: after "right" a point lies as far from the
// main view's right edge as from the view's (scaled by the heights), after "left" from the
// left edge; "middle" is the centred view again; after "stretch" the view's width is stretched
// over the main view's (its height scaled as always); each holds until the next view line.
TEST_F(ViewPointsTest, TouchesInAViewHeldOnASideFollowThatSide)
{
    Run("1 view 200x240 right\n"
        "1 tap 190 10\n"
        "3 drag 200 0 100 0 1\n"
        "6 view 200x240 left\n"
        "6 touch down 4 10 10\n"
        "7 touch up 4 10 10\n"
        "8 view 200x240 middle\n"
        "8 tap 100 120\n"
        "10 view 200x240 stretch\n"
        "10 tap 50 10\n",
        14);
    const std::vector<std::string> expected = {
        "began 300,20 taps=1 all=1", "ended 300,20 taps=1 all=1",  // 10 points left of the right edge, doubled
        "began 320,0 taps=1 all=1",  "moved 120,0 taps=1 all=1",  "ended 120,0 taps=1 all=1",
        "began 20,20 taps=1 all=1",  "ended 20,20 taps=1 all=1",  // from the left edge
        "began 160,240 taps=1 all=1", "ended 160,240 taps=1 all=1",
        "began 80,20 taps=1 all=1",  "ended 80,20 taps=1 all=1",  // a quarter across, as the width is stretched
    };
    EXPECT_EQ(view->events, expected);
    for (const char* bad : {"1 view 200x240 top", "1 view 200x240 right more", "1 view screen left", "1 view right"})
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(bad, "in.txt", commands, error)) << bad;
        EXPECT_NE(error.find("view needs WxH"), std::string::npos) << bad << ": " << error;
    }
}

// A view in front of the game view (as the launch splash is) leaves the window while
// fingers are on it and is destroyed: the fingers are cancelled on it, their later moves
// and ends reach no view, and new fingers go to the view now in front.
TEST_F(HostViewTest, FingersOnAViewThatLeavesAreCancelledThere)
{
    auto splash = std::make_unique<RecordingView>();
    window->AddSubview(splash.get());
    std::vector<plat::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(plat::ParseInputScript("1 touch down 1 10 10\n"
                                       "1 tap 30 40\n"
                                       "1 drag 0 0 100 100 10\n"
                                       "+3 touch move 1 20 20\n"
                                       "+1 touch up 1 20 20\n"
                                       "+1 tap 50 60\n",
                                       "script", commands, error))
        << error;
    plat::Host::Get().SetScript(commands);
    plat::DisplayLink link([] {});
    plat::Host::Get().RunPass();
    ASSERT_EQ(splash->events.size(), 3u);
    EXPECT_EQ(plat::TouchInjector::Get().FingersDown(), 3);

    // Bringing a view to the front or adding it again keeps its fingers.
    window->BringSubviewToFront(splash.get());
    window->AddSubview(splash.get());
    EXPECT_EQ(plat::TouchInjector::Get().FingersDown(), 3);

    window->RemoveSubview(splash.get());
    EXPECT_EQ(splash->events, (std::vector<std::string>{"began 10,10 taps=1 all=1", "began 30,40 taps=1 all=2",
                                                        "began 0,0 taps=1 all=3", "cancelled 10,10 taps=1 all=3",
                                                        "cancelled 30,40 taps=1 all=3", "cancelled 0,0 taps=1 all=3"}));
    EXPECT_EQ(plat::TouchInjector::Get().FingersDown(), 0);
    splash.reset();
    for (int i = 0; i < 14; ++i)
        plat::Host::Get().RunPass();
    EXPECT_EQ(view->events, (std::vector<std::string>{"began 50,60 taps=1 all=1", "ended 50,60 taps=1 all=1"}));
    EXPECT_EQ(plat::TouchInjector::Get().FingersDown(), 0);
}

// A view destroyed with fingers on it, without leaving its window first: it leaves the
// window, its fingers are dropped without an event, and their later events reach nothing.
TEST_F(HostViewTest, FingersOnADestroyedViewAreDropped)
{
    auto front = std::make_unique<RecordingView>();
    window->AddSubview(front.get());
    plat::TouchInjector& touches = plat::TouchInjector::Get();
    touches.Down(0, {5.0f, 5.0f});
    touches.Down(1, {6.0f, 6.0f});
    touches.Up(1, {6.0f, 6.0f}); // an ended touch, kept for its identity
    window->BringSubviewToFront(front.get());
    front.reset();
    EXPECT_EQ(window->GetSubviews(), (std::vector<plat::View*>{view.get()}));
    EXPECT_EQ(touches.FingersDown(), 0);
    touches.Move(0, {7.0f, 7.0f});
    touches.Up(0, {7.0f, 7.0f});
    touches.Down(2, {8.0f, 8.0f});
    EXPECT_EQ(view->events, (std::vector<std::string>{"began 8,8 taps=1 all=1"}));
}

TEST_F(HostViewTest, DeviceOrientationRotatesWhenTheControllerAllowsIt)
{
    EXPECT_EQ(view->GetBounds().width, 320.0f);
    Run("1 device-orientation 3\n", 1);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"will 3", "did 1"}));
    EXPECT_EQ(plat::GetInterfaceOrientation(), 3);
    EXPECT_EQ(view->GetBounds().width, 480.0f);
    EXPECT_EQ(view->GetBounds().height, 320.0f);
    EXPECT_EQ(view->layouts, 1);

    // A controller locked to landscape left does not follow the device to portrait, but
    // follows it once it allows portrait again.
    controller.mask = 1 << 3;
    controller.calls.clear();
    plat::SetDeviceOrientation(1);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(plat::GetInterfaceOrientation(), 3);
    controller.mask = 30;
    plat::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(plat::GetInterfaceOrientation(), 1);
    EXPECT_EQ(view->GetBounds().width, 320.0f);
}

TEST_F(HostViewTest, RootControllerThatRefusesTheOrientationTurnsTheInterface)
{
    RecordingController landscape;
    landscape.mask = 1 << 4;
    landscape.SetView(view.get());
    window->SetRootViewController(&landscape);
    EXPECT_EQ(plat::GetInterfaceOrientation(), 4);
    EXPECT_EQ(landscape.GetInterfaceOrientation(), 4);
    EXPECT_EQ(view->GetBounds().width, 480.0f);
    window->SetRootViewController(&controller);
}

TEST_F(HostViewTest, ScreensConnectAndDisconnect)
{
    EXPECT_EQ(plat::Screen::Screens().size(), 1u);
    plat::Screen* external = plat::Screen::Connect("ext1", {1280, 720}, 1.0f);
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(plat::Screen::Connect("ext1", {1, 1}, 1.0f), nullptr);
    EXPECT_EQ(plat::Screen::Screens().size(), 2u);
    EXPECT_EQ(plat::Screen::Screens()[0], &plat::Screen::Main());
    EXPECT_TRUE(plat::Screen::Disconnect("ext1"));
    EXPECT_FALSE(plat::Screen::Disconnect("ext1"));
    EXPECT_EQ(plat::Screen::Screens().size(), 1u);
}
} // namespace

namespace
{
// Leaves one line per appearance call.
class AppearanceLog : public plat::ViewController
{
public:
    AppearanceLog(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void viewWillAppear(bool) override { m_Log.push_back(m_Name + " will appear"); }
    void viewDidAppear(bool) override { m_Log.push_back(m_Name + " did appear"); }
    void viewWillDisappear(bool) override { m_Log.push_back(m_Name + " will disappear"); }
    void viewDidDisappear(bool) override { m_Log.push_back(m_Name + " did disappear"); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

TEST(ModalPresentationTest, PresentAndDismissCallTheAppearancesInOrder)
{
    std::vector<std::string> log;
    AppearanceLog root("root", log), modal("modal", log), other("other", log);
    ASSERT_TRUE(root.PresentViewController(&modal, true, [&] { log.push_back("presented"); }));
    EXPECT_EQ(log, (std::vector<std::string>{"root will disappear", "modal will appear", "root did disappear",
                                             "modal did appear", "presented"}));
    EXPECT_EQ(plat::ViewController::TopModal(), &modal);
    EXPECT_EQ(modal.GetPresentingViewController(), &root);
    // One at a time, and a shown controller is not shown twice.
    EXPECT_FALSE(root.PresentViewController(&other, true));
    EXPECT_FALSE(other.PresentViewController(&modal, true));
    log.clear();
    // The person closes it: by default the modal dismisses itself.
    plat::ViewController::TopModal()->UserDismiss();
    EXPECT_EQ(log, (std::vector<std::string>{"modal will disappear", "root will appear", "modal did disappear",
                                             "root did appear"}));
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(root.GetPresentedViewController(), nullptr);
    log.clear();
    root.DismissViewController(true);
    EXPECT_TRUE(log.empty());
    {
        AppearanceLog shortLived("short", log);
        ASSERT_TRUE(root.PresentViewController(&shortLived, false));
    }
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    EXPECT_EQ(root.GetPresentedViewController(), nullptr);
}
} // namespace

namespace
{
// Counts its layout passes and notes the order views were laid out in.
class LayoutView : public plat::View
{
public:
    LayoutView(plat::Size bounds, std::vector<std::string>* order, std::string name)
        : plat::View(bounds), m_Order(order), m_Name(std::move(name))
    {
    }
    void layoutSubviews() override
    {
        if (m_Order)
            m_Order->push_back(m_Name);
    }

private:
    std::vector<std::string>* m_Order;
    std::string m_Name;
};

TEST(ViewTreeTest, SubviewsAreAddedMovedAndRemovedInOnePlaceAtATime)
{
    plat::Window window(&plat::Screen::Main());
    plat::View parent({320.0f, 480.0f}), other({100.0f, 100.0f}), child({10.0f, 10.0f}), second({10.0f, 10.0f});
    window.AddSubview(&parent);
    parent.AddSubview(&child);
    parent.AddSubview(&second);
    EXPECT_EQ(parent.GetSubviews(), (std::vector<plat::View*>{&child, &second}));
    EXPECT_EQ(child.GetSuperview(), &parent);
    EXPECT_EQ(child.GetWindow(), &window);
    parent.BringSubviewToFront(&child);
    EXPECT_EQ(parent.GetSubviews(), (std::vector<plat::View*>{&second, &child}));
    // Added elsewhere, it leaves its first place.
    other.AddSubview(&child);
    EXPECT_EQ(parent.GetSubviews(), (std::vector<plat::View*>{&second}));
    EXPECT_EQ(child.GetSuperview(), &other);
    EXPECT_EQ(child.GetWindow(), nullptr);
    // A window's view taken into a view leaves the window, and back.
    child.AddSubview(&other); // its own superview: refused
    EXPECT_EQ(other.GetSuperview(), nullptr);
    parent.AddSubview(&parent);
    EXPECT_TRUE(std::find(parent.GetSubviews().begin(), parent.GetSubviews().end(), &parent) ==
                parent.GetSubviews().end());
    other.AddSubview(&parent);
    EXPECT_TRUE(window.GetSubviews().empty());
    EXPECT_EQ(parent.GetSuperview(), &other);
    window.AddSubview(&parent);
    EXPECT_EQ(parent.GetSuperview(), nullptr);
    EXPECT_EQ(window.GetSubviews(), (std::vector<plat::View*>{&parent}));
    second.RemoveFromSuperview();
    EXPECT_TRUE(parent.GetSubviews().empty());
    EXPECT_EQ(second.GetSuperview(), nullptr);
    parent.RemoveFromSuperview();
    EXPECT_TRUE(window.GetSubviews().empty());
    // A superview destroyed first leaves its subviews in no view.
    plat::View orphan({1.0f, 1.0f});
    {
        plat::View holder({5.0f, 5.0f});
        holder.AddSubview(&orphan);
    }
    EXPECT_EQ(orphan.GetSuperview(), nullptr);
    // A subview destroyed first leaves its superview's list.
    {
        plat::View gone({1.0f, 1.0f});
        other.AddSubview(&gone);
    }
    EXPECT_EQ(other.GetSubviews(), (std::vector<plat::View*>{&child}));
}

TEST(ViewTreeTest, SubviewsFollowTheirSuperviewsBoundsByTheirMasks)
{
    const struct
    {
        int mask;
        bool autoresizes;
        plat::Rect before, after; // the subview's frame in a 100 x 200 view grown to 160 x 260
    } cases[] = {
        {18, true, {0, 0, 100, 200}, {0, 0, 160, 260}},     // flexible width and height
        {0, true, {10, 20, 30, 40}, {10, 20, 30, 40}},      // fixed
        {18, false, {0, 0, 100, 200}, {0, 0, 100, 200}},    // the superview does not resize them
        {1 | 4, true, {10, 0, 40, 40}, {20, 0, 40, 40}},    // both side margins, in proportion (10:50)
        {1 | 4, true, {0, 0, 100, 40}, {30, 0, 100, 40}},   // both empty: equal shares
        {1, true, {10, 0, 30, 40}, {70, 0, 30, 40}},        // the left margin takes it all
        {2 | 4, true, {0, 0, 50, 10}, {0, 0, 80, 10}},      // width and right margin, in proportion
        {8 | 32, true, {0, 50, 10, 100}, {0, 80, 10, 100}}, // top and bottom margins
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        plat::View parent({100.0f, 200.0f});
        parent.SetAutoresizesSubviews(c.autoresizes);
        plat::View child({1.0f, 1.0f});
        child.SetFrame(c.before);
        child.SetAutoresizingMask(c.mask);
        parent.AddSubview(&child);
        parent.SetBounds({160.0f, 260.0f});
        EXPECT_EQ(child.GetFrame(), c.after);
    }
    // Views autoresize their subviews unless told otherwise.
    EXPECT_TRUE(plat::View({1.0f, 1.0f}).GetAutoresizesSubviews());
}

TEST(ViewTreeTest, TheLayoutPassRunsMarkedViewsOnceEachSuperviewFirst)
{
    std::vector<std::string> order;
    plat::Window window(&plat::Screen::Main());
    LayoutView root({320.0f, 480.0f}, &order, "root"), child({10.0f, 10.0f}, &order, "child"),
        grandchild({5.0f, 5.0f}, &order, "grandchild");
    window.AddSubview(&root);
    // Adding marks the added view and its new superview.
    root.AddSubview(&child);
    child.AddSubview(&grandchild);
    window.LayoutIfNeeded();
    EXPECT_EQ(order, (std::vector<std::string>{"root", "child", "grandchild"}));
    order.clear();
    window.LayoutIfNeeded();
    EXPECT_TRUE(order.empty()) << "nothing marked, nothing laid out";
    // Bounds of the same size mark nothing; another size marks the view.
    child.SetBounds({10.0f, 10.0f});
    window.LayoutIfNeeded();
    EXPECT_TRUE(order.empty());
    child.SetBounds({12.0f, 10.0f});
    window.LayoutIfNeeded();
    EXPECT_EQ(order, (std::vector<std::string>{"child"}));
}

// The view tree in a window the host runs.
class ViewTreeHostTest : public HostViewTest
{
};

TEST_F(ViewTreeHostTest, TheHostLaysOutTheKeyWindowEachPassAndARotationLaysOutTheRootsSubviews)
{
    std::vector<std::string> order;
    LayoutView sub({10.0f, 10.0f}, &order, "sub");
    view->AddSubview(&sub);
    const int before = view->layouts;
    Run("", 1);
    EXPECT_EQ(view->layouts, before + 1);
    EXPECT_EQ(order, (std::vector<std::string>{"sub"}));
    Run("", 1);
    EXPECT_EQ(view->layouts, before + 1);
    // The rotation lays out the root view, then its subviews marked by it.
    sub.SetAutoresizingMask(plat::kAutoresizingFlexibleWidth);
    order.clear();
    Run("1 device-orientation 3\n", 1);
    EXPECT_EQ(view->layouts, before + 2);
    EXPECT_EQ(order, (std::vector<std::string>{"sub"}));
    EXPECT_EQ(sub.GetBounds().width, 170.0f);
    view->RemoveFromSuperview();
}

TEST_F(ViewTreeHostTest, ATransactionLaysOutTheKeyWindowWhenTheOutermostGroupCloses)
{
    plat::Transaction::Reset();
    const int before = view->layouts;
    view->SetNeedsLayout();
    plat::Transaction::Begin();
    plat::Transaction::Begin();
    plat::Transaction::Commit();
    EXPECT_EQ(view->layouts, before) << "an inner group lays out nothing";
    EXPECT_EQ(plat::Transaction::Depth(), 1);
    plat::Transaction::Commit();
    EXPECT_EQ(view->layouts, before + 1);
    EXPECT_EQ(plat::Transaction::CommittedCount(), 1);
    plat::Transaction::Commit(); // none open: nothing
    EXPECT_EQ(plat::Transaction::Depth(), 0);
    EXPECT_EQ(plat::Transaction::CommittedCount(), 1);
    plat::Transaction::Reset();
}

TEST(ViewTreeTest, InterfaceFilesAndPicturesComeFromTheBundle)
{
    const std::string saved = plat::Bundle::Main().GetPath();
    vanta::test::TempDir bundle;
    plat::Bundle::Main().SetPath(bundle.Path());
    plat::Image picture;
    picture.width = 3;
    picture.height = 5;
    picture.rgba.assign(3 * 5 * 4, 200);
    std::string error;
    ASSERT_TRUE(plat::WritePng(bundle.Path() + "/Launch.png", picture, error)) << error;
    ASSERT_TRUE(vanta::test::WriteFile(bundle.Path() + "/Broken.png", "not a picture"));

    std::vector<std::unique_ptr<plat::View>> objects = plat::LoadNibNamed("Launch");
    ASSERT_EQ(objects.size(), 1u);
    auto* shown = dynamic_cast<plat::ImageView*>(objects[0].get());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetImage(), nullptr);
    EXPECT_EQ(shown->GetImage()->width, 3);
    EXPECT_EQ(shown->GetBounds().height, 5.0f);
    // A file that is no picture: the view shows nothing.
    objects = plat::LoadNibNamed("Broken");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(dynamic_cast<plat::ImageView&>(*objects[0]).GetImage(), nullptr);
    for (const char* name : {"Missing", "", "../Launch", "sub/Launch", ".."})
        EXPECT_TRUE(plat::LoadNibNamed(name).empty()) << name;
    EXPECT_NE(plat::ImageWithContentsOfFile(bundle.Path() + "/Launch.png"), nullptr);
    EXPECT_EQ(plat::ImageWithContentsOfFile(bundle.Path() + "/Broken.png"), nullptr);
    EXPECT_EQ(plat::ImageWithContentsOfFile(""), nullptr);
    plat::Bundle::Main().SetPath(saved);
}
} // namespace
