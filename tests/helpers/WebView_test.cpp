// The in-game web page over the shell's views and URL connections: a page from a
// local server, the error page of an address the network refuses, and the close
// button removing both views while a page still loads.
#include "Classes/Plugins/WebViewController.h"
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "plat/app.h"
#include "plat/queue.h"
#include "plat/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::MainQueue::Get().Clear();
        m_Screen = plat::Screen::Connect("web-view-test", plat::Size{320, 480}, 2.0f);
        m_Window = std::make_unique<plat::Window>(m_Screen);
        m_Window->MakeKeyAndVisible();
        plat::Application::Shared().SetStatusBarHidden(true);
        m_Server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>News</html>", "text/html");
        });
        m_Server.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/html");
        });
        // One request per connection: stopping the server waits for no idle one.
        m_Server.Routes().set_keep_alive_max_count(1);
        m_Server.Start();
    }
    void TearDown() override
    {
        m_Server.Stop();
        m_Window.reset();
        plat::Screen::Disconnect("web-view-test");
        plat::MainQueue::Get().Clear();
    }
    template <class P> bool Until(P done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            plat::MainQueue::Get().Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Shown(const plat::View* view) const
    {
        const auto& views = m_Window->GetSubviews();
        return std::find(views.begin(), views.end(), view) != views.end();
    }
    plat::Screen* m_Screen = nullptr;
    std::unique_ptr<plat::Window> m_Window;
    vanta::test::LoopbackServer m_Server;
};

TEST_F(WebViewTest, APageLoadsAboveTheGameWithTheCloseButtonBeneathIt)
{
    plugins::WebViewController controller;
    EXPECT_FALSE(Shown(&controller.webView()));
    controller.load(m_Server.Url("/page"));
    EXPECT_TRUE(Shown(&controller.webView()));
    EXPECT_TRUE(Shown(&controller.closeButton()));
    EXPECT_EQ(m_Window->GetSubviews().back(), &controller.closeButton());
    EXPECT_FALSE(plat::Application::Shared().IsStatusBarHidden());
    ASSERT_TRUE(Until([&] { return !controller.webView().loading; }));
    EXPECT_EQ(controller.webView().html, "<html>News</html>");
    EXPECT_FLOAT_EQ(controller.closeButton().frame.y, 448);
    EXPECT_EQ(controller.closeButton().title, "Close");
}

TEST_F(WebViewTest, AnUnreachableAddressShowsTheErrorPage)
{
    plugins::WebViewController controller;
    controller.load("http://news.example.invalid/");
    ASSERT_TRUE(Until([&] { return !controller.webView().loading; }));
    const std::string& html = controller.webView().html;
    EXPECT_EQ(html.rfind("<html><center><font size=+5 color='red'>An error occurred:<br>", 0), 0u) << html;
    EXPECT_GT(html.size(), plugins::WebViewController::ErrorPage("").size());
    EXPECT_TRUE(Shown(&controller.closeButton()));
}

TEST_F(WebViewTest, CloseRemovesBothViewsWhileThePageStillLoads)
{
    plugins::WebViewController controller;
    controller.load(m_Server.Url("/slow"));
    EXPECT_TRUE(controller.webView().loading);
    controller.closeButton().SendTouchUpInside();
    EXPECT_FALSE(Shown(&controller.webView()));
    EXPECT_FALSE(Shown(&controller.closeButton()));
    EXPECT_TRUE(plat::Application::Shared().IsStatusBarHidden());
}
}
