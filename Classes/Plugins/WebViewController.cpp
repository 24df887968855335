#include "Classes/Plugins/WebViewController.h"

#include "Classes/PlayerEntry.h"
#include "plat/app.h"

namespace plugins
{
namespace
{
// The largest page kept; the rest of a longer one is not shown.
constexpr size_t kMaxPageBytes = 8u << 20;
}

WebPageView::WebPageView() : plat::View(plat::Size{320, 432})
{
    frame = {0, 16, 320, 432};
}

CloseButton::CloseButton() : plat::View(plat::Size{320, 32})
{
    frame = {0, 448, 320, 32};
}

void CloseButton::touchesEnded(const plat::TouchSet& touches, const plat::TouchEvent&)
{
    for (const plat::Touch* touch : touches)
        if (touch != nullptr && frame.Contains(touch->location))
        {
            SendTouchUpInside();
            return;
        }
}

WebViewController::WebViewController()
    : m_webView(std::make_unique<WebPageView>()), m_closeButton(std::make_unique<CloseButton>())
{
    m_closeButton->onTouchUpInside = [this] { action(); };
}

WebViewController::~WebViewController()
{
    if (m_connection)
        m_connection->cancel();
    RemoveViews();
}

void WebViewController::RemoveViews()
{
    if (plat::Window* window = plat::Window::Key())
    {
        window->RemoveSubview(m_webView.get());
        window->RemoveSubview(m_closeButton.get());
    }
}

void WebViewController::load(const std::string& url)
{
    if (plat::Window* window = plat::Window::Key())
    {
        window->AddSubview(m_webView.get());
        window->AddSubview(m_closeButton.get());
    }
    plat::Application::Shared().SetStatusBarHidden(false);
    if (m_connection)
        m_connection->cancel();
    m_page.clear();
    m_webView->baseUrl = url;
    m_webView->loading = true;
    plat::net::Request request;
    request.url = url;
    m_connection = plat::net::Connection::Start(request, this);
}

void WebViewController::action()
{
    RemoveViews();
    plat::Application::Shared().SetStatusBarHidden(true);
    if (IsPlayerPaused())
        SetPlayerPausedFromShell(false);
}

std::string WebViewController::ErrorPage(const std::string& description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + description + "</font></center></html>";
}

void WebViewController::didReceiveResponse(plat::net::Connection&, const plat::net::Response&)
{
    m_page.clear();
}

void WebViewController::didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size)
{
    size_t room = kMaxPageBytes - std::min(m_page.size(), kMaxPageBytes);
    m_page.append(reinterpret_cast<const char*>(data), std::min(size, room));
}

void WebViewController::didFailWithError(plat::net::Connection&, const std::string& localizedDescription)
{
    m_connection.reset();
    m_webView->loading = false;
    m_webView->baseUrl.clear();
    m_webView->html = ErrorPage(localizedDescription);
}

void WebViewController::didFinishLoading(plat::net::Connection&)
{
    m_connection.reset();
    m_webView->loading = false;
    m_webView->html = m_page;
}
}
