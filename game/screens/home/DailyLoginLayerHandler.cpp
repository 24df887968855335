#include "game/screens/home/DailyLoginLayerHandler.h"

#include "api/Physics.h"
#include "api/services/Debug.h"
#include "game/base/Http.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/GameServerService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

bool Alive(const Ref<VantaEngine::Object>& object)
{
    return VantaEngine::Object::op_Implicit(object);
}

// Thousands separated by commas.
std::string Grouped(uint32_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

int32_t DayCounter(const Ref<GamePlayer>& player)
{
    Ref<System::Object> value = player ? player->GetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_DAY)) : nullptr;
    if (!value)
        return -1;
    if (value->klass() == objrt::ClassOf<int32_t>())
        return objrt::Unbox<int32_t>(value);
    return static_cast<int32_t>(UlviBase::ToInt64(value, "daily_login_day"));
}

bool CanClaim(const Ref<GamePlayer>& player)
{
    Ref<System::Object> value = player ? player->GetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_CAN)) : nullptr;
    return value && value->klass() == objrt::ClassOf<objrt::Bool>() && objrt::Unbox<objrt::Bool>(value);
}

const char* RewardWord(DailyLoginRewardType type)
{
    switch (type)
    {
    case DailyLoginRewardType::Gold: return "Zorn";
    case DailyLoginRewardType::Item: return "Item";
    case DailyLoginRewardType::Material: return "Material";
    case DailyLoginRewardType::Diamonds: return "Gem";
    case DailyLoginRewardType::Unit: return "Unit";
    case DailyLoginRewardType::EvolutionMaterial: return "Evolution Material";
    case DailyLoginRewardType::Energy: return "Energy";
    case DailyLoginRewardType::Shard: return "Shard";
    default: return nullptr;
    }
}

Ref<objrt::Array<Ref<System::Object>>> DayArgument(int32_t value)
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(value);
    return args;
}

Ref<MDailyLoginReward> RecordOf(const Ref<DailyLoginLayerHandler::RewardMap>& map, int32_t dayNumber)
{
    Ref<MDailyLoginReward> record = nullptr;
    if (map)
        map->TryGetValue(Text(std::to_string(dayNumber)), record);
    return record;
}
}

Ref<String> DailyLoginLayerHandler::DailyAmountFormat(uint32_t q)
{
    if (q >= 100000000u)
        return Text(Grouped(q / 1000000u) + "M");
    if (q >= 10000000u)
        return Text(std::to_string(q / 1000000u) + "M");
    if (q >= 100000u)
        return Text(Grouped(q / 1000u) + "K");
    if (q >= 10000u)
        return Text(std::to_string(q / 1000u) + "K");
    return Text(Grouped(q));
}

void DailyLoginLayerHandler::Start()
{
    InitDailyLoginList();
}

void DailyLoginLayerHandler::InitDailyLoginList()
{
    using VantaExtensions::MorvaExtensions;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    m_daily_loginDay = DayCounter(player);
    m_canlogin = CanClaim(player);
    MorvaExtensions::SetLocalizedSqlText(m_btnCollectLabel, Text("COLLECT_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_titleLabel, Text("DAILY_LOGIN_REWARDS_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_todayLoginRewardLabel, Text("TODAY_LOGIN_REWARD_TEXT"), false, nullptr);
    m_dailyLoginDict = nullptr;
    if (Ref<GameMetaManager> meta = GameUtility::GetMetaManager())
        if (auto table = meta->GetMetaTable<UlviBase::MetaTable<MDailyLoginReward>>("daily_login_thirty_day"))
            m_dailyLoginDict = table->data;
    day = m_canlogin ? m_daily_loginDay : m_daily_loginDay - 1;
    if (Alive(m_dailyLoginDay))
    {
        Ref<String> dayText = SqlText::LoadSqlText(Text("DAY_TEXT"), nullptr);
        m_dailyLoginDay->set_text(Text((dayText ? objrt::ToUtf8(dayText) : std::string()) + " " + std::to_string(day)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_dailyLoginDay, 0, 0);
    }
    LoadTodayData();
    RefreshCollectButton();
    VantaEngine::Debug::Log(Text("DailyLoginPopup ready"));
}

void DailyLoginLayerHandler::LoadTodayData()
{
    if (!RecordOf(m_dailyLoginDict, m_daily_loginDay))
        return;
    Ref<MDailyLoginReward> record = RecordOf(m_dailyLoginDict, day);
    if (!record)
        return;
    m_rewardQuantity = static_cast<uint32_t>(record->rq);
    std::string description = "x" + objrt::ToUtf8(DailyAmountFormat(m_rewardQuantity)) + "\n";
    if (const char* word = RewardWord(record->get_RewardType()))
        description += word;
    m_description = Text(description);
    switch (record->get_RewardType())
    {
    case DailyLoginRewardType::Item:
    case DailyLoginRewardType::Material:
    case DailyLoginRewardType::EvolutionMaterial:
    case DailyLoginRewardType::Unit: m_rewardID = record->GetRewardID(); break;
    default: break;
    }
    if (Alive(m_subTitleLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_subTitleLabel, Text("POPUP_LOGINREWARD_TEXT"), false,
            DayArgument(day));
    if (Alive(m_dailyLoginDescription))
    {
        m_dailyLoginDescription->set_text(m_description);
        VantaExtensions::GeneralExtensions::ConstraintSize(m_dailyLoginDescription, 0, 0);
    }
}

void DailyLoginLayerHandler::RefreshCollectButton()
{
    if (!Alive(m_collectButton))
        return;
    if (Ref<VantaEngine::Collider> collider = m_collectButton->GetComponent<VantaEngine::Collider>(); Alive(collider))
        collider->set_enabled(m_canlogin);
    if (Ref<UISprite> sprite = m_collectButton->GetComponentInChildren<UISprite>(); Alive(sprite))
        VantaExtensions::GeneralExtensions::SetSprite(
            sprite, Text(m_canlogin ? "btn_common_green_3Parts" : "btn_common_green_press_3Parts"), false, 0);
}

void DailyLoginLayerHandler::OnCollectButtonClicked(Ref<VantaEngine::GameObject> clicked)
{
    if (Alive(clicked))
        if (Ref<VantaEngine::Collider> collider = clicked->GetComponent<VantaEngine::Collider>(); Alive(collider))
            collider->set_enabled(false);
    m_claimReward = RecordOf(m_dailyLoginDict, m_daily_loginDay);
    StartCoroutine(Ref<System::Collections::IEnumerator>(ClaimFlow()));
}

objrt::Coro DailyLoginLayerHandler::ClaimFlow()
{
    Ref<DailyLoginLayerHandler> self(this);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VantaEngine::GameObject> blocking = popups ? popups->get_Blocking() : nullptr;
    if (Alive(blocking))
        blocking->SetActive(true);
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->ClaimDailyLoginReward(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    if (Alive(blocking))
        blocking->SetActive(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        if (popups)
            popups->ShowDailyLoginConfirmPopup(
                m_claimReward, objrt::NewDelegate<UlviAction>([](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) {
                    if (Ref<PopupService> service = UlviBase::Service::Get<PopupService>())
                        service->CloseTopestAnimatedPopup(true, false);
                }),
                true);
        GetReward();
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        player->SetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box(m_daily_loginDay + 1));
        player->SetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_CAN), objrt::Box(objrt::Bool(false)));
        if (Ref<MainScreenSceneHandler> home = VantaEngine::Object::FindObjectOfType<MainScreenSceneHandler>();
            Alive(home))
            home->RefreshDailyLoginButton();
        InitDailyLoginList();
        AnalyticsManager::TrackDailyLoginClaim(player->GetCurrentLevel(), m_daily_loginDay);
    }
    else
    {
        Ref<UlviBase::ResponseStatus> status =
            response && response->status_data
                ? response->status_data
                : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
        if (!PopupService::HandleErrorMessage(status) && popups)
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), nullptr),
                                         SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), nullptr),
                                         Text(""), true, nullptr, false);
    }
    RefreshCollectButton();
    if (Ref<UlviAction> claimed = S().OnDailyLoginClaim)
        claimed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

void DailyLoginLayerHandler::GetReward()
{
    Ref<MDailyLoginReward> record = RecordOf(m_dailyLoginDict, m_daily_loginDay);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!record || !player)
        return;
    int32_t quantity = record->rq;
    if (record->vb >= 1 && player->vip_rank >= record->vb)
        quantity *= 2;
    uint32_t id = record->GetRewardID();
    switch (record->get_RewardType())
    {
    case DailyLoginRewardType::Item:
    case DailyLoginRewardType::Material: player->AddItem(id, quantity); break;
    case DailyLoginRewardType::EvolutionMaterial: player->AddEvolutionItem(id, quantity); break;
    case DailyLoginRewardType::Unit: player->AddUnit(id, false, true); break;
    case DailyLoginRewardType::Diamonds: player->AddPremiumCurrency(quantity); break;
    case DailyLoginRewardType::Gold: player->AddGold(static_cast<uint32_t>(quantity)); break;
    case DailyLoginRewardType::Shard:
        player->AddUnitShard(id, quantity);
        AnalyticsManager::trackUnitShard(id, static_cast<AnalyticsManager::AREA>(1), quantity);
        break;
    case DailyLoginRewardType::Energy: player->AddEnergy(quantity, false); break;
    case DailyLoginRewardType::MorvaPass: player->AddPass(static_cast<uint32_t>(quantity)); break;
    default: break;
    }
    player->set_IsDirty(true);
}

void DailyLoginLayerHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
    if (Ref<UlviAction> closed = S().OnDailyLoginCloseEvent)
        closed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DailyLoginLayerHandler, "", "DailyLoginLayerHandler")
{
    using T = game::DailyLoginLayerHandler;
    c.StaticField("OnDailyLoginClaim", &T::Statics::OnDailyLoginClaim, Public);
    c.StaticField("OnDailyLoginCloseEvent", &T::Statics::OnDailyLoginCloseEvent, Public);
    c.Field("m_dailyLoginDay", &T::m_dailyLoginDay, Public);
    c.Field("m_dailyLoginDescription", &T::m_dailyLoginDescription, Public);
    c.Field("m_btnCollectLabel", &T::m_btnCollectLabel, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_subTitleLabel", &T::m_subTitleLabel, Public);
    c.Field("m_todayLoginRewardLabel", &T::m_todayLoginRewardLabel, Public);
    c.Field("m_collectButton", &T::m_collectButton, Public);
    c.Field("m_daily_loginDay", &T::m_daily_loginDay, Private).Attr<VantaEngine::SerializeField>();
    c.Field("m_dailyLoginDict", &T::m_dailyLoginDict, Private);
    c.Field("m_description", &T::m_description, Private);
    c.Field("m_canlogin", &T::m_canlogin, Private);
    c.Field("day", &T::day, Private);
    c.Field("m_claimReward", &T::m_claimReward, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnCollectButtonClicked", &T::OnCollectButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
