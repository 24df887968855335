#include "game/screens/menus/NewsDetailHandler.h"

#include "game/content/MorvaExtensions.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
}

void NewsDetailHandler::Init(Ref<NewsData> newsData)
{
    m_newsData = newsData;
    if (!newsData)
        return;
    if (Alive(m_titleLabel))
        m_titleLabel->set_text(newsData->title ? newsData->title : String::Empty());
    if (Alive(m_contentLabel))
        m_contentLabel->set_text(newsData->content ? newsData->content : String::Empty());
    if (Alive(m_goLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_goLabel, String::NewUtf8("NEWS_GO_BUTTON_TEXT"), true,
                                                              nullptr);
    // A news without a link has nowhere to go.
    if (Alive(m_goButton))
        m_goButton->SetActive(newsData->link != 0);
}

void NewsDetailHandler::OnGoClicked()
{
    if (!m_newsData || !S().OnNewsLinkButtonClicked)
        return;
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_newsData->link);
    (*args)[1] = objrt::Box(m_newsData->chapter_id);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNewsLinkButtonClicked, args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NewsDetailHandler, "", "NewsDetailHandler")
{
    using T = game::NewsDetailHandler;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_contentLabel", &T::m_contentLabel, Public);
    c.Field("m_goLabel", &T::m_goLabel, Public);
    c.Field("m_goButton", &T::m_goButton, Public);
    c.Field("m_newsData", &T::m_newsData, Private);
    c.StaticField("OnNewsLinkButtonClicked", &T::Statics::OnNewsLinkButtonClicked, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnGoClicked", &T::OnGoClicked, Public);
}
