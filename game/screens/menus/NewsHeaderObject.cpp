/*
 * Fills and drives one tappable row of the news list. Init stores the item and paints the title,
 * mark, time left and icon from it; UpdateTimeLabel can then be called again with a later time to
 * repaint the countdown alone. A tap puts an unread item into the player's read list and then
 * raises the static event with the item's id. The row does not select itself on a tap: Selected
 * and UnSelected are left to the caller.
 */
#include "game/screens/menus/NewsHeaderObject.h"

#include "game/base/Service.h"
#include "game/content/BannerAssetService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <cmath>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Looks a text key up for the given holder and returns it as UTF-8. A null result becomes an empty
// string, so the time label can be pieced together without checks.
std::string Text(const char* key, const Ref<VantaEngine::GameObject>& holder)
{
    Ref<String> text = SqlText::LoadSqlText(String::NewUtf8(key), holder);
    return text ? objrt::ToUtf8(text) : std::string();
}
}

void NewsHeaderObject::Start()
{
    if (!m_selectionSet && Alive(m_selectedFrame))
        m_selectedFrame->SetActive(false);
}

void NewsHeaderObject::Init(Ref<NewsData> newsData, double currentTime)
{
    // Stored before the null check, so a null item detaches the row from its former one:
    // UpdateTimeLabel and OnButtonClicked then do nothing, while the labels keep what they last
    // showed.
    m_newsData = newsData;
    if (!newsData)
        return;
    if (Alive(m_titleLabel))
        m_titleLabel->set_text(newsData->get_Title() ? newsData->get_Title() : String::Empty());
    if (Alive(m_newLabel))
    {
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_newLabel, String::NewUtf8("NEW_TEXT"), true, nullptr);
        // Set both ways rather than only switched on, so a row given an already read item loses a
        // mark left from before.
        m_newLabel->get_gameObject()->SetActive(newsData->IsNew());
    }
    UpdateTimeLabel(currentTime);
    // Without an icon of its own the row keeps the prefab's.
    Ref<String> icon = newsData->get_IconImage();
    if (icon && icon->Length() > 0 && Alive(m_iconTexture))
        if (Ref<BannerAssetService> banners = UlviBase::Service::Get<BannerAssetService>())
            banners->SetBannerTexture(m_iconTexture, icon, String::NewUtf8("news_banner"), icon, false, String::Empty(),
                                      nullptr);
}

void NewsHeaderObject::UpdateTimeLabel(double currentTime)
{
    if (!Alive(m_timeLabel) || !m_newsData)
        return;
    Ref<VantaEngine::GameObject> holder = m_timeLabel->get_gameObject();
    // Seconds with a fraction; zero or negative once the item has run out, which leads to the
    // expired branch.
    const double left = m_newsData->GetTimeLeft(currentTime).get_TotalSeconds();
    m_timeLabel->get_transform()->set_localScale(VantaEngine::Vector3(27.0f, 27.0f, 1.0f));
    m_timeLabel->set_text(String::Empty());
    // Positive in whole milliseconds.
    if (left >= 0.001)
    {
        // Whole minutes, rounded down. With left = 93784.5 there are 1563 minutes: days = 1, hours
        // = 26 % 24 = 2, rest = 3, and the label shows 1 day and 2 hours, dropping the minutes.
        // With left = 5400 there are 90 minutes: days = 0, so it shows 1 hour and 30 minutes.
        // Under a minute it shows zero hours and zero minutes, still in green.
        const int64_t minutes = static_cast<int64_t>(std::floor(left / 60.0));
        const int64_t days = minutes / (24 * 60), hours = minutes / 60 % 24, rest = minutes % 60;
        std::string text = days >= 1 ? std::to_string(days) + Text("DAYS_SHORT_TEXT", holder) + " " +
                                           std::to_string(hours) + Text("HOURS_SHORT_TEXT", holder)
                                     : std::to_string(hours) + Text("HOURS_SHORT_TEXT", holder) + " " +
                                           std::to_string(rest) + Text("MINUTES_SHORT_TEXT", holder);
        m_timeLabel->set_text(String::NewUtf8(text + " " + Text("NEWS_TIME_LEFT", holder)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_timeLabel, 0, 0);
        m_timeLabel->set_color(VantaEngine::Color(96 / 255.0f, 191 / 255.0f, 3 / 255.0f));
    }
    else
    {
        m_timeLabel->set_text(String::NewUtf8(Text("NEWS_EXPIRED", holder)));
        m_timeLabel->set_color(VantaEngine::Color(179 / 255.0f, 44 / 255.0f, 18 / 255.0f));
    }
}

void NewsHeaderObject::Selected()
{
    // Set even when the frame is missing, and not cleared again by this class, so a Start that
    // runs later leaves the frame alone.
    m_selectionSet = true;
    if (Alive(m_selectedFrame))
        m_selectedFrame->SetActive(true);
}

void NewsHeaderObject::UnSelected()
{
    m_selectionSet = true;
    if (Alive(m_selectedFrame))
        m_selectedFrame->SetActive(false);
}

void NewsHeaderObject::HideNewLabel()
{
    if (Alive(m_newLabel))
        m_newLabel->get_gameObject()->SetActive(false);
}

void NewsHeaderObject::OnButtonClicked(Ref<System::Object>)
{
    if (!m_newsData)
        return;
    // The id is added and reported only while the item counts as new; a tap on a read item goes
    // straight to the event.
    if (m_newsData->IsNew())
    {
        HideNewLabel();
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        player->newsReadList->Add(m_newsData->get_ID());
        player->set_IsDirty(true);
        AnalyticsManager::TrackNewsRead(m_newsData->get_ID(), m_newsData->get_Title());
    }
    // Comes after the read list is updated, so marking an item read does not depend on anyone
    // listening.
    if (!S().OnNewsHeaderObjectClicked)
        return;
    // The id travels boxed in slot 0, so a listener has to unbox it from there.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_newsData->get_ID());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNewsHeaderObjectClicked, args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NewsHeaderObject, "", "NewsHeaderObject")
{
    using T = game::NewsHeaderObject;
    c.Field("m_newsData", &T::m_newsData, Private);
    c.Field("m_iconTexture", &T::m_iconTexture, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_timeLabel", &T::m_timeLabel, Public);
    c.Field("m_selectedFrame", &T::m_selectedFrame, Public);
    c.Field("m_newLabel", &T::m_newLabel, Public);
    c.Field("m_selectionSet", &T::m_selectionSet, Private | NotSerialized);
    c.StaticField("OnNewsHeaderObjectClicked", &T::Statics::OnNewsHeaderObjectClicked, Public);
    c.Property("GetNewsData", &T::get_GetNewsData, nullptr, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("UpdateTimeLabel", &T::UpdateTimeLabel, Public);
    c.Method("Selected", &T::Selected, Public);
    c.Method("UnSelected", &T::UnSelected, Public);
    c.Method("HideNewLabel", &T::HideNewLabel, Public);
    c.Method("OnButtonClicked", &T::OnButtonClicked, Public);
}
