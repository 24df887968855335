#pragma once
// An in-game web page above the engine's view with a "Close" button beneath it, for
// native code that shows terms, news or help without leaving the application. The
// page is fetched through the platform's URL connections; a page that cannot be
// loaded is replaced by an error page. Closing removes both views, hides the status
// bar and lets the player run.
#include "plat/net.h"
#include "plat/view.h"

#include <functional>
#include <memory>
#include <string>

namespace plugins
{
struct Frame
{
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(plat::Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// The page: the HTML it shows, white, scaled to fit.
class WebPageView : public plat::View
{
public:
    WebPageView();
    Frame frame;
    bool scalesPageToFit = true;
    bool whiteBackground = true;
    std::string html;       // what is shown: the page, or the error page
    std::string baseUrl;    // the page's address; empty for the error page
    bool loading = false;
};

// A bordered, round-cornered button (type 1) with a title; a touch that ends inside
// it sends its action.
class CloseButton : public plat::View
{
public:
    CloseButton();
    Frame frame;
    int buttonType = 1;
    std::string title = "Close";
    bool clearBackground = true;
    std::function<void()> onTouchUpInside;
    void touchesEnded(const plat::TouchSet& touches, const plat::TouchEvent& event) override;
    void SendTouchUpInside()
    {
        if (onTouchUpInside)
            onTouchUpInside();
    }
};

class WebViewController : public plat::ViewController, public plat::net::ConnectionDelegate
{
public:
    // Builds the page (0, 16, 320 x 432) and the button (0, 448, 320 x 32), not shown yet.
    WebViewController();
    ~WebViewController() override;

    // Adds the page and then the button to the key window, shows the status bar and
    // starts loading the address.
    void load(const std::string& url);
    // The button's action: both views leave the window, the status bar hides and
    // the player runs again.
    void action();

    WebPageView& webView() { return *m_webView; }
    CloseButton& closeButton() { return *m_closeButton; }

    // The error page of a load that failed with this description.
    static std::string ErrorPage(const std::string& description);

    void didReceiveResponse(plat::net::Connection&, const plat::net::Response&) override;
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override;
    void didFailWithError(plat::net::Connection&, const std::string& localizedDescription) override;
    void didFinishLoading(plat::net::Connection&) override;

private:
    void RemoveViews();
    std::unique_ptr<WebPageView> m_webView;
    std::unique_ptr<CloseButton> m_closeButton;
    std::shared_ptr<plat::net::Connection> m_connection;
    std::string m_page;
};
}
