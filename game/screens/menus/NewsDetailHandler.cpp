/*
 * Shows one news entry in a detail pane: title, banner, scrolling message and a button that
 * follows the link. Init may run before Start, so m_newsData doubles as the sign that something is
 * already shown and Start must not empty the pane. The banner is requested from a service and
 * stays hidden until OnBannerSet is called back. A press on the button does not navigate by
 * itself; it sends the link and chapter of the stored news to the listeners of a static event.
 */
#include "game/screens/menus/NewsDetailHandler.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/BannerAssetService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Treats null and zero length alike, so the callers need one test before using a text.
bool Empty(const Ref<String>& text)
{
    return !text || text->Length() == 0;
}
}

// The button's caption is set before the check for a shown news, since Init never sets it.
void NewsDetailHandler::Start()
{
    if (Alive(m_buttonLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_buttonLabel, String::NewUtf8("NEWS_GO_BUTTON_TEXT"),
                                                              true, nullptr);
    // A news shown before the first frame (the popup selects its first row as it opens)
    // stays shown: only a pane that shows nothing yet is emptied.
    if (m_newsData)
        return;
    if (Alive(m_titleLabel))
        m_titleLabel->set_text(String::Empty());
    if (Alive(m_messageLabel))
        m_messageLabel->set_text(String::Empty());
    if (Alive(m_banner))
        m_banner->set_mainTexture(nullptr);
}

void NewsDetailHandler::Init(Ref<NewsData> newsData)
{
    // Stored before the null check: a null news leaves the widgets as they were, but the button
    // then has nothing to send.
    m_newsData = newsData;
    if (!newsData)
        return;
    if (Alive(m_titleLabel))
    {
        Ref<String> title = newsData->get_Title();
        m_titleLabel->set_text(Empty(title) ? String::Empty() : title);
        // Runs after the text is set and is skipped for an empty title.
        if (!Empty(title))
            VantaExtensions::GeneralExtensions::ConstraintSize(m_titleLabel, 0, 0);
    }
    if (Alive(m_banner))
    {
        // The old picture is cleared and hidden first, so the previous news's banner does not stay
        // up while the next one is fetched, or when the new entry has none.
        m_banner->set_mainTexture(nullptr);
        m_banner->get_gameObject()->SetActive(false);
        if (Ref<String> banner = newsData->get_BannerImage(); !Empty(banner))
            if (Ref<BannerAssetService> banners = UlviBase::Service::Get<BannerAssetService>())
            {
                // Made at the first banner and used again for the later ones.
                if (!m_bannerSet)
                    m_bannerSet = objrt::NewDelegate<UlviAction>(Ref<NewsDetailHandler>(this),
                                                                 &NewsDetailHandler::OnBannerSet);
                // The request carries the callback that turns the banner on; nothing else in this
                // class shows it again.
                banners->SetBannerTexture(m_banner, banner, String::NewUtf8("news_banner"), banner, false,
                                          String::Empty(), m_bannerSet);
            }
    }
    if (Alive(m_messageLabel))
        m_messageLabel->set_text(Empty(newsData->get_Description()) ? String::Empty() : newsData->get_Description());
    if (Alive(m_messageContainer))
    {
        Ref<VE::Transform> container = m_messageContainer->get_transform();
        // The scroll panel is looked for on the container's parent. Its position is reset so that
        // a new message is not shown at the place the last one was scrolled to.
        if (Ref<VE::Transform> parent = container->get_parent(); Alive(parent))
            if (Ref<UIDraggablePanel> panel = parent->get_gameObject()->GetComponent<UIDraggablePanel>(); Alive(panel))
                panel->ResetPosition();
        // Measured after the message text is set, so the height is that of the new text. The
        // container is measured relative to itself, which gives the size in its own units, as the
        // collider needs it.
        const float h = WidgetMath::CalculateRelativeWidgetBounds(container, container).get_size().y;
        if (Ref<VE::BoxCollider> collider = m_messageContainer->GetComponent<VE::BoxCollider>(); Alive(collider))
        {
            collider->set_size(VE::Vector3(kColliderWidth, h, 0.0f));
            // The centre lies half the height below the origin, so the collider hangs down from
            // it. With h at 300 the centre is at -150 and the area runs from 0 to -300.
            collider->set_center(VE::Vector3(0.0f, -h / 2.0f, kColliderDepth));
        }
    }
    // A news without a link has nowhere to go.
    if (Alive(m_button))
        m_button->SetActive(newsData->get_Link() != 0);
}

// The arguments are not read. The banner may be gone by the time the callback comes, hence the
// check.
void NewsDetailHandler::OnBannerSet(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (Alive(m_banner))
        m_banner->get_gameObject()->SetActive(true);
}

void NewsDetailHandler::OnGoToButtonClicked(Ref<System::Object>)
{
    // Without a shown news or a listener the press does nothing.
    if (!m_newsData || !S().OnNewsLinkButtonClicked)
        return;
    // Listeners read these by position: the link first, then the chapter id, both boxed.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_newsData->get_Link());
    (*args)[1] = objrt::Box(m_newsData->get_ChapterID());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNewsLinkButtonClicked, args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NewsDetailHandler, "", "NewsDetailHandler")
{
    using T = game::NewsDetailHandler;
    c.Field("m_newsData", &T::m_newsData, Private);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_messageLabel", &T::m_messageLabel, Public);
    c.Field("m_buttonLabel", &T::m_buttonLabel, Public);
    c.Field("m_button", &T::m_button, Public);
    c.Field("m_banner", &T::m_banner, Public);
    c.Field("m_messageContainer", &T::m_messageContainer, Public);
    // Left out of serialization; Init makes the delegate again when it is missing.
    c.Field("m_bannerSet", &T::m_bannerSet, Private | NotSerialized);
    c.StaticField("OnNewsLinkButtonClicked", &T::Statics::OnNewsLinkButtonClicked, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnGoToButtonClicked", &T::OnGoToButtonClicked, Public);
    c.Method("OnBannerSet", &T::OnBannerSet, Private);
}
