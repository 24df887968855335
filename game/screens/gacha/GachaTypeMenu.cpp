#include "game/screens/gacha/GachaTypeMenu.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <cstdio>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
constexpr const char* kTimerTick = "FreeTimerCountdown";

Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

void ShowLabel(const Ref<UILabel>& label, bool on)
{
    if (Alive(label))
        label->get_gameObject()->SetActive(on);
}

void SetFitted(const Ref<UILabel>& label, const Ref<String>& text)
{
    if (!Alive(label))
        return;
    label->set_text(text);
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void SetLocalized(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr);
}

void Raise(const Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

Ref<Gacha> FindById(const Ref<GachaTypeMenuListHandler::GachaList>& list, int32_t id)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<Gacha> gacha = list->get_Item(i); gacha && static_cast<int32_t>(gacha->get_ID()) == id)
            return gacha;
    return nullptr;
}

Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// The first label under the button gets the key's text in upper case; every label
// under it is then fitted to its width.
void SetButtonCaption(const Ref<VE::GameObject>& button, const char* key)
{
    if (!Alive(button))
        return;
    if (Ref<UILabel> label = button->GetComponentInChildren<UILabel>(); Alive(label))
        label->set_text(objrt::text::ToUpper(LocalizationService::GetLocalizedText(Text(key), nullptr)));
    VantaExtensions::GeneralExtensions::ConstraintSize(button, 0);
}

double MillisecondsBetween(System::DateTime from, System::DateTime to)
{
    return static_cast<double>(to.get_Ticks() - from.get_Ticks()) / System::TimeSpan::TicksPerMillisecond;
}
}

// ---- SortGachaByID ----

int32_t SortGachaByID::Compare(Ref<Gacha> first, Ref<Gacha> second)
{
    const int32_t a = first ? first->get_GachaDataID() : 0;
    const int32_t b = second ? second->get_GachaDataID() : 0;
    return b < a ? 1 : a < b ? -1 : 0;
}

// ---- GachaTypeMenuListHandler ----

void GachaTypeMenuListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayW = 320;
    m_gapW = 5;
    m_gachaTokenList = objrt::New<TokenList>();
}

void GachaTypeMenuListHandler::InitListWithGachaList(Ref<GachaList> gachaList)
{
    InitGachaToken(gachaList);
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(1);
    (*data)[0] = m_gachaTokenList;
    SetData(data);
    CreateList(3, m_gachaTokenList->get_Count(), ListType::Horizontal, false);
}

void GachaTypeMenuListHandler::InitGachaToken(Ref<GachaList> gachaList)
{
    m_gachaList = gachaList;
    if (!m_gachaTokenList)
        m_gachaTokenList = objrt::New<TokenList>();
    auto add = [&](int32_t single, int32_t multi, int32_t free) {
        m_gachaTokenList->Add(objrt::New<GachaToken>(FindById(gachaList, single), FindById(gachaList, multi),
                                                     free ? FindById(gachaList, free) : nullptr));
    };
    add(17, 18, 19);
    add(11, 13, 20);
    if (Ref<GamePlayer> player = CurrentPlayer(); player && player->vip_rank >= kEpicVipRank)
        add(21, 21, 0);
}

void GachaTypeMenuListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    SetDefaultValues();
    UIObjectList::CreateList(createCount, dataCount, m_displayW + m_gapW, listType, loop);
    ResetPosition();
    centerAlignList();
}

void GachaTypeMenuListHandler::centerAlignList()
{
    Ref<UIPanel> panel = Alive(m_panel) ? m_panel->get_panel() : nullptr;
    VE::Vector4 clip = Alive(panel) ? panel->get_clipRange() : VE::Vector4(0, 0, 0, 0);
    const int32_t step = m_displayW + m_gapW;
    const int32_t n = m_gachaTokenList ? m_gachaTokenList->get_Count() : 0;
    const float offset = static_cast<float>(step / 2) + static_cast<float>(n * step) * -0.5f;
    Ref<VE::Transform> t = get_transform();
    VE::Vector3 p = t->get_localPosition();
    t->set_localPosition(VE::Vector3(p.x + offset, p.y, p.z));
    if (Alive(panel))
        panel->set_clipRange(VE::Vector4(-offset, clip.y, clip.z, clip.w));
}

void GachaTypeMenuListHandler::OnAreaSelected(Args param)
{
    if (param && param->Length() >= 4)
        m_selectedIdx = objrt::Unbox<int32_t>((*param)[3]);
}

// ---- GachaTypeMenuListItem ----

void GachaTypeMenuListItem::ctor()
{
    UIObjectListItem::ctor();
}

void GachaTypeMenuListItem::OnEnable()
{
    UIObjectListItem::OnEnable();
    m_responseHandler = objrt::NewDelegate<UlviAction>(Ref<GachaTypeMenuListItem>(this),
                                                       &GachaTypeMenuListItem::OnGachaReponseFetched);
    objrt::AddHandler(GachaScreenSceneHandler::S().OnGachaResponseDataFetchedEvent, m_responseHandler);
}

void GachaTypeMenuListItem::OnDisable()
{
    UIObjectListItem::OnDisable();
    if (m_responseHandler)
        objrt::RemoveHandler(GachaScreenSceneHandler::S().OnGachaResponseDataFetchedEvent, m_responseHandler);
    m_responseHandler = nullptr;
}

void GachaTypeMenuListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    m_gachTokenList = data->Length() > 0 ? (*data)[0].As<TokenList>() : nullptr;
}

void GachaTypeMenuListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                     int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    SetItemContent(index);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void GachaTypeMenuListItem::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    SetItemContent(index);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

void GachaTypeMenuListItem::SetItemContent(int32_t index)
{
    SetLocalized(m_labelFreeSummonNow, "FREE_NOW_TEXT");
    ShowLabel(m_labelFreeSummonNow, false);
    if (!m_gachTokenList || index < 0 || index >= m_gachTokenList->get_Count())
        return;
    m_gachaToken = m_gachTokenList->get_Item(index);
    Ref<Gacha> single = m_gachaToken ? m_gachaToken->get_getSingleGacha() : nullptr;
    int32_t kind = m_gachaToken && m_gachaToken->IsPremium() ? 1 : 0;
    if (single && single->get_GachaDataID() == 3)
        kind = 2;
    for (int32_t i = 0; m_gachaFrame && i < m_gachaFrame->get_Count() && i < 3; ++i)
        if (Ref<VE::GameObject> frame = m_gachaFrame->get_Item(i); Alive(frame))
            frame->SetActive(i == kind);
    switch (m_dataIndex)
    {
    case 0:
        m_gachaType = GachaType::GachaTypeHonor;
        SetButtonCaption(m_honorButton, "REGULAR_SUMMON_TEXT");
        break;
    case 1:
        m_gachaType = GachaType::GachaTypePremium;
        SetButtonCaption(m_premiumButton, "PREMIUM_SUMMON_TEXT");
        break;
    case 2:
        m_gachaType = GachaType::GachaTypeEpic;
        if (Alive(m_epicButton))
        {
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_epicButton, Text("EPIC_SUMMON_TEXT"), true,
                                                                  nullptr);
            VantaExtensions::GeneralExtensions::ConstraintSize(m_epicButton, 0);
        }
        break;
    default:
        break;
    }
    if (kind == 2)
    {
        ShowLabel(m_labelDesc, false);
        ShowLabel(m_labelFreeTimer, false);
        ShowLabel(m_valueTimer, false);
        ShowLabel(m_labelFeatured, true);
        SetLocalized(m_labelFeatured, "GACHA_EPIC_DESCRIPTION_TEXT");
        return;
    }
    if (kind == 1)
    {
        SetLocalized(m_labelDesc, "GACHA_PREMIUM_DESCRIPTION_TEXT");
        if (TutorialService::IsGacha_TutorialStage())
        {
            ShowLabel(m_labelFreeSummonNow, true);
            SetLocalized(m_labelFreeSummonNow, "PREMIUM_TUTORIAL_TIMER_TEXT");
            ShowLabel(m_labelFreeTimer, false);
            ShowLabel(m_valueTimer, false);
            m_isSingleGachaFree = false;
            return;
        }
    }
    else
    {
        SetLocalized(m_labelDesc, "GACHA_REGULAR_SUMMON_DESCRIPTION_TEXT");
        if (TutorialService::IsRegularGacha_TutorialStage())
        {
            ShowLabel(m_labelFreeSummonNow, true);
            ShowLabel(m_labelFreeTimer, false);
            ShowLabel(m_valueTimer, false);
            m_isSingleGachaFree = true;
            return;
        }
    }
    if (m_gachaToken && m_gachaToken->get_getFreeGacha())
        StartTimerCountdown();
}

std::string GachaTypeMenuListItem::CountdownText(System::TimeSpan span)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(span.get_TotalHours()),
                  span.get_Minutes(), span.get_Seconds());
    return text;
}

void GachaTypeMenuListItem::StartTimerCountdown()
{
    Ref<Gacha> free = m_gachaToken ? m_gachaToken->get_getFreeGacha() : nullptr;
    if (!free)
        return;
    m_isSingleGachaFree = free->get_IsFreeAvailable();
    const System::DateTime start = MorvaUtility::ConvertUnixTimeToLocalDateTime(free->get_FreeStartDate());
    const System::DateTime end = MorvaUtility::ConvertUnixTimeToLocalDateTime(free->get_FreeEndDate());
    const System::DateTime now =
        MorvaUtility::ConvertUnixTimeToLocalDateTime(static_cast<double>(GameUtility::GetCurrentServerTime()));
    if (m_isSingleGachaFree)
    {
        const double d = MillisecondsBetween(now, end);
        m_timeDifference = d;
        if (d >= 0)
            SetFreeExpireTime(d);
        else if (free->get_FreeEndDate() == 0)
        {
            SetFreeExpireTime(-1);
            m_timeDifference = 0;
        }
        else
            Raise(S().OnRefreshGachaTimerEvent);
        return;
    }
    const double d = MillisecondsBetween(now, start);
    m_timeDifference = d;
    if (d >= 0)
        SetFreeInTime(d);
    else
        Raise(S().OnRefreshGachaTimerEvent);
}

void GachaTypeMenuListItem::SetFreeExpireTime(double milliseconds)
{
    if (milliseconds < 0)
    {
        ShowLabel(m_labelFreeSummonNow, true);
        ShowLabel(m_labelFreeTimer, false);
        ShowLabel(m_valueTimer, false);
        return;
    }
    m_timeSpanCountdown = System::TimeSpan::FromMilliseconds(milliseconds);
    ShowLabel(m_labelFreeTimer, true);
    ShowLabel(m_valueTimer, true);
    SetFitted(m_labelFreeTimer, SqlText::LoadSqlText(Text("FREE_EXPIRES_IN_TEXT"), nullptr));
    SetFitted(m_valueTimer, Text(CountdownText(m_timeSpanCountdown)));
    InvokeRepeating(Text(kTimerTick), 1.0f, 1.0f);
}

void GachaTypeMenuListItem::SetFreeInTime(double milliseconds)
{
    m_timeSpanCountdown = System::TimeSpan::FromMilliseconds(milliseconds);
    ShowLabel(m_labelFreeTimer, true);
    ShowLabel(m_valueTimer, true);
    SetFitted(m_labelFreeTimer, SqlText::LoadSqlText(Text("FREE_IN_TEXT"), nullptr));
    SetFitted(m_valueTimer, Text(CountdownText(m_timeSpanCountdown)));
    InvokeRepeating(Text(kTimerTick), 1.0f, 1.0f);
}

void GachaTypeMenuListItem::FreeTimerCountdown()
{
    m_timeSpanCountdown = m_timeSpanCountdown - System::TimeSpan::FromSeconds(1);
    if (m_timeSpanCountdown.get_TotalSeconds() >= 0)
    {
        SetFitted(m_labelFreeTimer,
                  SqlText::LoadSqlText(Text(m_isSingleGachaFree ? "FREE_EXPIRES_IN_TEXT" : "FREE_IN_TEXT"), nullptr));
        SetFitted(m_valueTimer, Text(CountdownText(m_timeSpanCountdown)));
        return;
    }
    // Clicks wait for the refresh from here on.
    m_timeDifference = -1;
    FreeTimerEnd();
    Raise(S().OnRefreshGachaTimerEvent);
}

void GachaTypeMenuListItem::FreeTimerEnd()
{
    CancelInvoke(Text(kTimerTick));
}

void GachaTypeMenuListItem::OnGachaReponseFetched(Args args)
{
    m_gachaToken = args && args->Length() > 0 ? (*args)[0].As<GachaToken>() : nullptr;
    const int32_t type = args && args->Length() > 1 && (*args)[1] ? objrt::Unbox<int32_t>((*args)[1]) : -1;
    if (!m_gachaToken)
    {
        D::Error(Text("No gacha token response data available!"), false);
        return;
    }
    if (type != static_cast<int32_t>(m_gachaType))
        return;
    D::Log(Text("[GachaTypeMenuListItem] Received gacha data from server, updating content"), false);
    FreeTimerEnd();
    StartTimerCountdown();
}

void GachaTypeMenuListItem::OnApplicationFocus(bool focus)
{
    if (!focus || !m_gachaToken || !m_gachaToken->get_getFreeGacha())
        return;
    FreeTimerEnd();
    StartTimerCountdown();
}

void GachaTypeMenuListItem::OnGachaClicked()
{
    if (m_timeDifference >= 0)
    {
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(3);
        (*args)[0] = objrt::Box(m_dataIndex);
        (*args)[1] = m_gachaToken;
        (*args)[2] = objrt::Box(m_timeSpanCountdown);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnGachaTypeSelected, args);
        return;
    }
    UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(Text("POPUP_CONNECTION_ERROR_TEXT"),
                                                                 Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"),
                                                                 Text(""), true, nullptr, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SortGachaByID, "", "SortGachaByID")
{
    using T = game::SortGachaByID;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

OBJRT_REGISTER(game::GachaTypeMenuListHandler, "", "GachaTypeMenuListHandler")
{
    using T = game::GachaTypeMenuListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayW", &T::m_displayW, Public);
    c.Field("m_gapW", &T::m_gapW, Public);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_gachaList", &T::m_gachaList, Private | NotSerialized);
    c.Field("m_gachaTokenList", &T::m_gachaTokenList, Private | NotSerialized);
    c.Method("InitListWithGachaList", &T::InitListWithGachaList, Public);
    c.Method("InitGachaToken", &T::InitGachaToken, Public);
    c.Method("GetGachaToken", &T::GetGachaToken, Public);
    c.Method("centerAlignList", &T::centerAlignList, Public);
    c.Method("OnAreaSelected", &T::OnAreaSelected, Public);
    c.Property("createdItemCount", &T::get_createdItemCount, nullptr, Public);
    c.Property("createditmes", &T::get_createditmes, nullptr, Public);
}

OBJRT_REGISTER(game::GachaTypeMenuListItem, "", "GachaTypeMenuListItem")
{
    using T = game::GachaTypeMenuListItem;
    c.Ctor(&T::ctor);
    c.StaticField("OnGachaTypeSelected", &T::Statics::OnGachaTypeSelected, Public);
    c.StaticField("OnRefreshGachaTimerEvent", &T::Statics::OnRefreshGachaTimerEvent, Public);
    c.Field("m_titleSprite", &T::m_titleSprite, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_labelCurrency", &T::m_labelCurrency, Public);
    c.Field("m_valueCurrency", &T::m_valueCurrency, Public);
    c.Field("m_labelFreeTimer", &T::m_labelFreeTimer, Public);
    c.Field("m_labelFreeSummonNow", &T::m_labelFreeSummonNow, Public);
    c.Field("m_valueTimer", &T::m_valueTimer, Public);
    c.Field("m_labelFeatured", &T::m_labelFeatured, Public);
    c.Field("m_gachaFrame", &T::m_gachaFrame, Public);
    c.Field("m_honorButton", &T::m_honorButton, Public);
    c.Field("m_premiumButton", &T::m_premiumButton, Public);
    c.Field("m_epicButton", &T::m_epicButton, Public);
    c.Field("m_featuredHeroes", &T::m_featuredHeroes, Public);
    c.Field("m_gachaToken", &T::m_gachaToken, Private | NotSerialized);
    c.Field("m_gachTokenList", &T::m_gachTokenList, Private | NotSerialized);
    c.Field("m_guiMenuSlide", &T::m_guiMenuSlide, Public);
    c.Field("m_gachaButtonSprite", &T::m_gachaButtonSprite, Public);
    c.Field("m_gachaSummonLabel", &T::m_gachaSummonLabel, Public);
    c.Field("m_isSingleGachaFree", &T::m_isSingleGachaFree, Private | NotSerialized);
    c.Field("m_timeDifference", &T::m_timeDifference, Private | NotSerialized);
    c.Field("m_gachaType", &T::m_gachaType, Private | NotSerialized);
    c.Field("m_timeSpanCountdown", &T::m_timeSpanCountdown, Private | NotSerialized);
    c.Field("m_responseHandler", &T::m_responseHandler, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Public);
    c.Method("OnDisable", &T::OnDisable, Public);
    c.Method("OnGachaClicked", &T::OnGachaClicked, Public);
    c.Method("FreeTimerCountdown", &T::FreeTimerCountdown, Private);
    c.Method("OnApplicationFocus", &T::OnApplicationFocus, Private);
    c.Method("OnGachaReponseFetched", &T::OnGachaReponseFetched, Public);
    c.Property("getGachaToken", &T::get_getGachaToken, nullptr, Public);
    c.Property("GetTutorialHonorFreeButton", &T::get_GetTutorialHonorFreeButton, nullptr, Public);
    c.Property("GetTutorialPremiumFreeButton", &T::get_GetTutorialPremiumFreeButton, nullptr, Public);
}
