/*
 * Builds a vertical column of inbox letters by cloning a template node once per letter and handing
 * each clone its letter. Awake fixes the order: the layout is stretched for the screen, then Init
 * makes the clones, and only then is the template switched off, so the clones are copied before it
 * goes inactive. A click comes back through OnItemClicked, which finds the letter through the
 * clone's NewsItem. When the list holds no letter, a coroutine closes the popup instead.
 */
#include "game/screens/menus/NewsPopupHandlerOld.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/BannerAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using VantaExtensions::GeneralExtensions;

void NewsItem::SetData(Ref<InboxObject> letter)
{
    // Kept even when null, so that GetData returns null and OnItemClicked ignores the item.
    m_data = letter;
    if (!letter)
        return;
    if (Alive(m_title))
        GeneralExtensions::SetLocalizedText(m_title, letter->get_Title() ? letter->get_Title() : String::Empty(), true,
                                            nullptr);
    // Put up before the banner is requested, because the request's callback is what clears it. Set
    // afterwards, it could overwrite the result of a callback that fires at once.
    if (Alive(m_loading_label))
        GeneralExtensions::SetLocalizedText(m_loading_label, String::NewUtf8("LOADSCREEN_TEXT"), true, nullptr);
    if (!letter->HasBanner() || !Alive(m_bannerTexture))
        return;
    Ref<BannerAssetService> banners = UlviBase::Service::Get<BannerAssetService>();
    if (!banners)
        return;
    Ref<String> name = letter->GetBannerName();
    // The second picture name is built from the letter's type, so type 3 gives inbox_default_3.
    // The delegate is bound to this item, so a banner clears the waiting text of its own item and
    // no other.
    banners->SetBannerTexture(m_bannerTexture, name, String::NewUtf8("inbox"), name, true,
                              String::NewUtf8("inbox_default_" + std::to_string(letter->get_InboxType())),
                              objrt::NewDelegate<UlviAction>(Ref<NewsItem>(this), &NewsItem::RemoveLoadingText));
}

void NewsItem::RemoveLoadingText(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (Alive(m_loading_label))
        m_loading_label->set_text(String::Empty());
}

void NewsPopupHandlerOld::ctor()
{
    VE::RiziBehaviour::ctor();
    // The default gap: a y of -10 puts ten units between neighbouring items, on top of the
    // template's height.
    NEWS_OFFSET = VE::Vector3(0.0f, -10.0f, 0.0f);
}

void NewsPopupHandlerOld::Awake()
{
    // The argument is the difference from the design height: a root height of 1100 against a
    // design of 1000 passes 100, and a lower screen passes a negative number.
    AdaptToScreenHeight(static_cast<float>(UlviBase::UlviBaseUtilities::get_RootScreenHeight() -
                                           UlviBase::UlviBaseUtilities::S().designedHeight));
    Init();
    if (Alive(m_news_node))
        m_news_node->SetActive(false);
}

// Every change is added to the current position or size, so this must run once per popup; a second
// call would shift and stretch everything again.
void NewsPopupHandlerOld::AdaptToScreenHeight(float d)
{
    const VE::Vector3 up(0.0f, d / 2.0f, 0.0f);
    if (Alive(m_news_list))
    {
        Ref<VE::Transform> list = m_news_list->get_transform();
        list->set_localPosition(list->get_localPosition() + up);
        if (Ref<UIPanel> panel = m_news_list->GetComponent<UIPanel>(); Alive(panel))
        {
            // The range holds the clip's centre in x and y and its size in z and w. With d = 100
            // the list has moved up by 50, so the centre goes down by 50 to stay where it was on
            // the screen, and the height grows by 100, opening 50 more at the top and at the
            // bottom. Rounding up keeps the height a whole number.
            const VE::Vector4 clip = panel->get_clipRange();
            panel->set_clipRange(VE::Vector4(clip.x, clip.y - d / 2.0f, clip.z, std::ceil(clip.w + d)));
        }
    }
    if (Alive(m_backing))
    {
        Ref<VE::Transform> backing = m_backing->get_transform();
        const VE::Vector3 scale = backing->get_localScale();
        // The scale serves as the backing's height in units, so the difference is added to it, not
        // multiplied in.
        backing->set_localScale(VE::Vector3(scale.x, scale.y + d, scale.z));
    }
    // A widget that is missing becomes a null entry, which the loop below skips.
    Ref<VE::Transform> moved[] = {Alive(m_back_button) ? m_back_button->get_transform() : nullptr,
                                  Alive(m_title) ? m_title->get_transform() : nullptr,
                                  Alive(m_sub_title) ? m_sub_title->get_transform() : nullptr};
    for (const Ref<VE::Transform>& t : moved)
        if (Alive(t))
            t->set_localPosition(t->get_localPosition() + up);
}

void NewsPopupHandlerOld::Init()
{
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    Ref<InboxList> letters = inbox ? inbox->get_InboxBroadcastObjectList() : nullptr;
    // Without the service, its list or the template the popup stays open and empty; only a list
    // that exists but holds no letter takes the closing path below.
    if (!letters || !Alive(m_news_node))
        return;
    Ref<VE::Transform> node = m_news_node->get_transform();
    // The template's own place goes to the first clone, which is free to take it because Awake
    // hides the template afterwards.
    const VE::Vector3 first = node->get_localPosition();
    // Heaviest first; the service's own list keeps its order.
    std::vector<Ref<InboxObject>> order;
    // A null letter from the server's list is left out (the weight order has no place for it).
    for (int32_t i = 0; i < letters->get_Count(); ++i)
        if (Ref<InboxObject> letter = letters->get_Item(i))
            order.push_back(letter);
    Ref<SortbyWeight> byWeight = objrt::New<SortbyWeight>();
    // A result below zero puts a before b. The sort is stable, so letters of equal weight stay in
    // the order the service gave them.
    std::stable_sort(order.begin(), order.end(), [&](const Ref<InboxObject>& a, const Ref<InboxObject>& b) {
        return byWeight->Compare(a, b) < 0;
    });
    if (order.empty())
    {
        VE::Debug::LogError(String::NewUtf8("NEWS POPUP IS closed HERE"));
        // Built while it is being made, the popup is not on the popup stack yet: it closes
        // itself once it is the topmost one, rather than the popup under it.
        StartCoroutine(CloseWhenTopmost());
        return;
    }
    // Measured once on the template, so every item steps down by the same amount whatever its own
    // content. With h = 200 and the default offset, a first item at y = 0 is followed by items at
    // -210 and -420.
    const float h = WidgetMath::CalculateRelativeWidgetBounds(node, node).get_size().y;
    Ref<VE::Transform> previous;
    for (const Ref<InboxObject>& letter : order)
    {
        if (!letter)
            continue;
        // Marked while the column is built, not on a tap, so opening the popup is enough to make
        // the letters read.
        if (!letter->IsRead())
            letter->SetIsRead();
        Ref<VE::GameObject> clone = VE::Object::Instantiate(m_news_node).As<VE::GameObject>();
        if (!Alive(clone))
            continue;
        Ref<VE::Transform> t = clone->get_transform();
        // The parent comes first, because the local scale and position set below are relative to
        // it.
        t->set_parent(node->get_parent());
        t->set_localScale(VE::Vector3(1.0f, 1.0f, 1.0f));
        if (Ref<NewsItem> item = clone->GetComponent<NewsItem>(); Alive(item))
            item->SetData(letter);
        t->set_localPosition(Alive(previous)
                                 ? previous->get_localPosition() + VE::Vector3(0.0f, -h, 0.0f) + NEWS_OFFSET
                                 : first);
        // The list's panel clips the items.
        if (Ref<UIPanel> own = clone->GetComponent<UIPanel>(); Alive(own))
            VE::Object::Destroy(own);
        // Moved on only after a clone has been placed, so a letter whose clone could not be made
        // leaves no gap in the column.
        previous = t;
    }
}

objrt::Coro NewsPopupHandlerOld::CloseWhenTopmost()
{
    // Waits a frame so that Awake can finish and the popup can reach the stack. If another popup
    // is on top by then, nothing is closed.
    co_yield nullptr;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (popups && popups->IsTopMost(get_gameObject()))
        popups->CloseTopestPopup(true);
}

void NewsPopupHandlerOld::OnItemClicked(Ref<VE::GameObject> item)
{
    // An object that is gone, or one without a NewsItem, gives null here, and the click is
    // ignored.
    Ref<NewsItem> news = Alive(item) ? item->GetComponent<NewsItem>() : nullptr;
    if (!Alive(news) || !news->GetData())
        return;
    Ref<InboxObject> letter = news->GetData();
    GameUtility::ProcessLink(letter->get_BroadcastLink(), letter);
}

void NewsPopupHandlerOld::OnCloseClicked()
{
    // The call names no popup and closes whichever is topmost, which is why CloseWhenTopmost asks
    // first.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NewsItem, "", "NewsItem")
{
    using T = game::NewsItem;
    c.Field("m_title", &T::m_title, Public);
    c.Field("m_bannerTexture", &T::m_bannerTexture, Public);
    c.Field("m_loading_label", &T::m_loading_label, Public);
    // The letter is run-time state handed over by SetData, so it is kept out of serialization,
    // unlike the widget references above.
    c.Field("m_data", &T::m_data, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetData", &T::SetData, Public);
    c.Method("RemoveLoadingText", &T::RemoveLoadingText, Public);
    c.Method("GetData", &T::GetData, Public);
}

OBJRT_REGISTER(game::NewsPopupHandlerOld, "", "NewsPopupHandlerOld")
{
    using T = game::NewsPopupHandlerOld;
    c.Field("m_news_list", &T::m_news_list, Public);
    c.Field("m_news_node", &T::m_news_node, Public);
    c.Field("m_backing", &T::m_backing, Public);
    c.Field("m_title", &T::m_title, Public);
    c.Field("m_sub_title", &T::m_sub_title, Public);
    c.Field("m_back_button", &T::m_back_button, Public);
    c.Field("NEWS_OFFSET", &T::NEWS_OFFSET, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnItemClicked", &T::OnItemClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
