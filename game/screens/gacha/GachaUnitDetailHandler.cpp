#include "game/screens/gacha/GachaUnitDetailHandler.h"

#include "api/Animator.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/services/Time.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/gacha/GachaAnimationObject.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "game/screens/gacha/GachaResultList.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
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

void PlaySound(const char* name)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Text(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

void SetLocalized(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr);
}

void SetPrice(const Ref<UILabel>& label, int32_t cost)
{
    if (!Alive(label))
        return;
    label->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(cost)));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void SetColliderEnabled(const Ref<VE::GameObject>& object, bool on)
{
    if (!Alive(object))
        return;
    if (Ref<VE::Collider> collider = object->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(on);
}

void Raise(const Ref<UlviAction>& event, GachaUnitDetailHandler::Args args)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args ? args : objrt::Array<Ref<System::Object>>::New(0));
}

void OpenShop(GachaUnitDetailHandler::Args)
{
    Popups()->ShowShopUIPopup();
}
}

void GachaUnitDetailHandler::Awake()
{
    Popups()->ShowSideMenu(false);
    SetActive(m_openAllChestButton, false);
    SetActive(m_gachaCompleteButtonsPanel, true);
    MorvaUtility::SetButtonsEnable(m_gachaCompleteButtonsPanel, false);
    MorvaUtility::SetAlphaForAllChildren(m_gachaCompleteButtonsPanel, 0.0f);
    SetColliderEnabled(m_honorButtonPanel, false);
    if (Alive(m_duplicateUnitsDescLabel))
        m_duplicateUnitsDescLabel->get_gameObject()->SetActive(false);
    SetActive(m_fxSingleSummonOpen, false);
    SetActive(m_fxMultipleSummonOpen, false);
    StopAllChestAnimation();
}

void GachaUnitDetailHandler::OnEnable()
{
    using Self = GachaUnitDetailHandler;
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(4);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::OnTutorialGachaUnitPopupClicked);
    s[1] = make(&Self::OnAnimationResume);
    s[2] = make(&Self::OnExtraContainersMade);
    s[3] = make(&Self::OnExtraContainerOpened);
    objrt::AddHandler(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, s[0]);
    objrt::AddHandler(GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent, s[1]);
    objrt::AddHandler(GachaAnimationListhandler::S().OnAllChestInitAnimationFinishEvent, s[2]);
    objrt::AddHandler(GachaAnimationListhandler::S().OnChestOpenAnimationFinishEvent, s[3]);
}

void GachaUnitDetailHandler::OnDisable()
{
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, s[0]);
    objrt::RemoveHandler(GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent, s[1]);
    objrt::RemoveHandler(GachaAnimationListhandler::S().OnAllChestInitAnimationFinishEvent, s[2]);
    objrt::RemoveHandler(GachaAnimationListhandler::S().OnChestOpenAnimationFinishEvent, s[3]);
    m_subscriptions = nullptr;
}

void GachaUnitDetailHandler::InitLocalizedText()
{
    SetLocalized(m_duplicateUnitsDescLabel, "UNIT_CONVERTED_TO_SHARDS_TEXT");
    SetLocalized(m_honor_purchaseMoreBtnLabel, "SUMMON_TEXT");
    SetLocalized(m_premium_purchaseMoreBtnLabel, "SUMMON_TEXT");
    SetLocalized(m_continueBtnLabel, "CONTINUE_TEXT");
}

void GachaUnitDetailHandler::Init(GachaType gachaType, Ref<Gacha> gachaData, Ref<ShardMap> duplicateUnitShardDictionary,
                                  Ref<Items> gachaItemList)
{
    InitLocalizedText();
    m_gachaType = gachaType;
    m_selectedGacha = gachaData;
    m_duplicateUnitShardDictionary = duplicateUnitShardDictionary;
    m_gachaItemList = gachaItemList;
    const int32_t count = gachaItemList ? gachaItemList->get_Count() : 0;
    m_gachaAnimationType = count == 1 ? GachaAnimationType::SINGLE : GachaAnimationType::MULTIPLE;
    if (gachaData && gachaData->get_PremiumCurrencyCost() >= 1)
    {
        SetActive(m_premiumButtonPanel, true);
        SetActive(m_honorButtonPanel, false);
        SetPrice(m_premiumCurrencyValue, gachaData->get_PremiumCurrencyCost());
    }
    else if (gachaData && gachaData->get_GoldCost() >= 1)
    {
        SetActive(m_premiumButtonPanel, false);
        SetActive(m_honorButtonPanel, true);
        SetPrice(m_honorCurrencyValue, gachaData->get_GoldCost());
    }
    VantaExtensions::CoroutineExtensions::StartTask(
        this, m_gachaAnimationType == GachaAnimationType::MULTIPLE ? ShowMultipleAnimationGachaFlow()
                                                                   : ShowSingleGachaFlow());
}

void GachaUnitDetailHandler::OnAnimationResume(Args)
{
    if (m_chestAnimationTask)
        m_chestAnimationTask->UnPause();
}

bool GachaUnitDetailHandler::IsDuplicateUnit(uint32_t unitID)
{
    return m_duplicateUnitShardDictionary && m_duplicateUnitShardDictionary->ContainsKey(unitID);
}

void GachaUnitDetailHandler::StopAllChestAnimation()
{
    SetActive(m_singleChestAnimationObject, false);
    for (int32_t i = 0; m_multipleChestAnimationObject && i < m_multipleChestAnimationObject->get_Count(); ++i)
        SetActive(m_multipleChestAnimationObject->get_Item(i), false);
}

void GachaUnitDetailHandler::InitGachaItemList(GachaAnimationType animationType)
{
    const int32_t count = m_gachaItemList ? m_gachaItemList->get_Count() : 0;
    if (animationType == GachaAnimationType::SINGLE)
    {
        if (Alive(m_singleGachaChestItem) && count > 0)
            m_singleGachaChestItem->SetData(m_gachaItemList->get_Item(0), m_duplicateUnitShardDictionary);
        return;
    }
    for (int32_t i = 0; m_multipleGachaChestItemList && i < m_multipleGachaChestItemList->get_Count(); ++i)
    {
        Ref<GachaChestItem> card = m_multipleGachaChestItemList->get_Item(i);
        if (!Alive(card))
            continue;
        if (i < count)
            card->SetData(m_gachaItemList->get_Item(i), m_duplicateUnitShardDictionary);
        else
            card->SetData(objrt::New<GachaItem>(), nullptr);
    }
}

objrt::Coro GachaUnitDetailHandler::ShowSingleGachaFlow()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, ShowSingleAnimationGachaFlow())->get_UntilDone();
}

objrt::Coro GachaUnitDetailHandler::ShowSingleAnimationGachaFlow()
{
    return ShowAnimationGachaFlow(GachaAnimationType::SINGLE);
}

objrt::Coro GachaUnitDetailHandler::ShowMultipleAnimationGachaFlow()
{
    return ShowAnimationGachaFlow(GachaAnimationType::MULTIPLE);
}

objrt::Coro GachaUnitDetailHandler::ShowAnimationGachaFlow(GachaAnimationType animationType)
{
    SetActive(animationType == GachaAnimationType::SINGLE ? m_fxSingleSummonOpen : m_fxMultipleSummonOpen, true);
    InitGachaItemList(animationType);
    // Hosted by the task manager so that pausing it for a card holds the reveal alone.
    m_chestAnimationTask = UlviBase::Task::Create(ShowGachaAnimation(animationType), true);
    co_yield nullptr;
}

void GachaUnitDetailHandler::PauseReveal()
{
    if (m_chestAnimationTask && m_chestAnimationTask->get_Running())
        m_chestAnimationTask->Pause();
}

objrt::Coro GachaUnitDetailHandler::FadeOpenEffect(GameObjectRef effect, float duration)
{
    Ref<VE::SpriteRenderer> renderer = Alive(effect) ? effect->GetComponentInChildren<VE::SpriteRenderer>() : nullptr;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, MorvaUtility::SetAlphaForSpriteRenderer(renderer, 1.0f, 0.0f, duration))
        ->get_UntilDone();
}

objrt::Coro GachaUnitDetailHandler::ShowGachaAnimation(GachaAnimationType animationType)
{
    MorvaUtility::SetButtonsEnable(m_gachaCompleteButtonsPanel, false);
    const float duration = kRevealFade;
    PlaySound("CHEST_OPEN00");
    auto run = [this](objrt::Coro coroutine) {
        return VantaExtensions::CoroutineExtensions::StartTask(this, std::move(coroutine))->get_UntilDone();
    };
    if (animationType == GachaAnimationType::SINGLE)
    {
        co_yield run(PlaySingleChestAnimation());
        if (Alive(m_singleGachaChestItem) && m_singleGachaChestItem->get_GetCurrentGachaType() == GachaChestItem::kUnit)
        {
            co_yield run(ShowUnitPopupTask(m_singleGachaChestItem->get_GachaUnitID(),
                                           m_singleGachaChestItem->get_IsNewUnit()));
            PauseReveal();
        }
        co_yield run(FadeOpenEffect(m_fxSingleSummonOpen, duration));
        co_yield run(ShowSummonAgainPanel(duration));
        co_return;
    }
    int32_t itemIndex = 0;
    for (int32_t i = 0; m_multipleGachaChestItemList && i < m_multipleGachaChestItemList->get_Count(); ++i, ++itemIndex)
    {
        Ref<GachaChestItem> card = m_multipleGachaChestItemList->get_Item(i);
        if (!Alive(card))
            continue;
        Ref<GachaItem> item = card->get_GetCurrentGachaItem();
        if (!item || item->get_Quantity() < 1)
            continue;
        if (card->get_GetCurrentGachaType() == GachaChestItem::kUnit)
        {
            co_yield run(ShowUnitPopupTask(card->get_GachaUnitID(), card->get_IsNewUnit()));
            PauseReveal();
        }
        co_yield run(PlayMultipleChestAnimation(itemIndex));
    }
    co_yield run(RevealExtraItems());
    co_yield run(FadeOpenEffect(m_fxMultipleSummonOpen, duration));
    co_yield run(ShowSummonAgainPanel(duration));
}

objrt::Coro GachaUnitDetailHandler::RevealExtraItems()
{
    const int32_t count = m_gachaItemList ? m_gachaItemList->get_Count() : 0;
    const int32_t cards = m_multipleGachaChestItemList ? m_multipleGachaChestItemList->get_Count() : 0;
    if (count <= cards || !Alive(m_extraResultGrid))
        co_return;
    Ref<Items> extras = objrt::New<Items>();
    for (int32_t i = cards; i < count && extras->get_Count() < kExtraIcons; ++i)
        extras->Add(m_gachaItemList->get_Item(i));
    m_extraResultGrid->get_gameObject()->SetActive(true);
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = extras;
    (*data)[1] = m_duplicateUnitShardDictionary;
    m_extraResultGrid->SetData(data);
    m_extraResultGrid->CreateList(extras->get_Count());
    m_extraResultGrid->HideGachaListItem();
    // The row is centred under the cards, its containers in the same frame as its icons.
    Ref<ListRecycling::Items> icons = m_extraResultGrid->GetGachaListItem();
    Ref<VE::Transform> row = m_extraResultGrid->get_transform();
    VE::Vector3 at = row->get_localPosition();
    if (icons && icons->get_Count() > 0 && Alive(icons->get_Item(0)) && Alive(icons->get_Item(icons->get_Count() - 1)))
        at.x = -0.5f * (icons->get_Item(0)->get_transform()->get_localPosition().x +
                        icons->get_Item(icons->get_Count() - 1)->get_transform()->get_localPosition().x);
    row->set_localPosition(at);
    const bool containers = Alive(m_extraContainerList) && Alive(m_extraContainerList->m_animationObject);
    if (containers)
        m_extraContainerList->get_transform()->set_localPosition(at);
    // Units and items open from a container; shards, equipment and gold show at once.
    Ref<GachaAnimationListhandler::Rows> rows = objrt::New<GachaAnimationListhandler::Rows>();
    for (int32_t i = 0; icons && i < icons->get_Count(); ++i)
    {
        GameObjectRef icon = icons->get_Item(i);
        Ref<GachaResultListItemHandler> item = Alive(icon) ? icon->GetComponent<GachaResultListItemHandler>() : nullptr;
        const auto kind = static_cast<GachaItemType>(Alive(item) ? item->get_GetCurrentGachaType() : 0);
        if (containers && (kind == GachaItemType::Unit || kind == GachaItemType::Item))
            rows->Add(icon);
        else
            m_extraResultGrid->ShowGachaItem(i);
    }
    const int32_t expected = rows->get_Count();
    if (expected == 0)
        co_return;
    m_extraItems = extras;
    m_extraContainersMade = false;
    m_extraContainersOpened = 0;
    m_extraContainerList->InitAnimation(m_gachaType, rows, GachaAnimationType::MULTIPLE);
    // Each container slides in for a tenth of a second; a list that stops making them
    // does not hold the reveal past that.
    const float madeBy = VE::Time::get_time() + 1.0f + 0.5f * static_cast<float>(expected);
    while (!m_extraContainersMade && VE::Time::get_time() < madeBy)
        co_yield nullptr;
    m_extraContainerList->DoOpenAllChest();
    // The sequence holds after each opening until its icon is shown (or its card tapped);
    // once it has ended, nothing more opens.
    for (Ref<UlviBase::Task> opening = m_extraContainerList->m_animationOpenChestTask;
         m_extraContainersOpened < expected && opening && opening->get_Running();)
        co_yield nullptr;
    m_extraItems = nullptr;
    // Icons whose container never opened are shown all the same.
    for (int32_t i = 0; icons && i < icons->get_Count(); ++i)
        if (GameObjectRef icon = icons->get_Item(i); Alive(icon) && !icon->get_activeSelf())
            m_extraResultGrid->ShowGachaItem(i);
}

void GachaUnitDetailHandler::OnExtraContainersMade(Args)
{
    if (m_extraItems)
        m_extraContainersMade = true;
}

void GachaUnitDetailHandler::OnExtraContainerOpened(Args args)
{
    if (!m_extraItems || !args || args->Length() < 1 || !(*args)[0])
        return;
    const int32_t index = objrt::Unbox<int32_t>((*args)[0]);
    if (index < 0 || index >= m_extraItems->get_Count())
        return;
    ++m_extraContainersOpened;
    if (Alive(m_extraResultGrid))
        m_extraResultGrid->ShowGachaItem(index);
    Ref<GachaItem> item = m_extraItems->get_Item(index);
    if (item && static_cast<GachaItemType>(item->get_Type()) == GachaItemType::Unit)
    {
        // The unit's card holds the reveal and the open-all sequence until it is tapped.
        const uint32_t id = static_cast<uint32_t>(item->get_ID());
        Popups()->ShowGachaUnitPopup(id, !IsDuplicateUnit(id));
        PauseReveal();
        return;
    }
    Raise(S().OnGachaOpenChestAnimationResumeEvent, nullptr);
}

objrt::Coro GachaUnitDetailHandler::PlaySingleChestAnimation()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, PlayChestAnimation(m_singleChestAnimationObject, GachaAnimationType::SINGLE))
        ->get_UntilDone();
}

objrt::Coro GachaUnitDetailHandler::PlayMultipleChestAnimation(int32_t chestIndex)
{
    // A card whose chest lies past the chest list has no chest to open.
    if (!m_multipleChestAnimationObject || chestIndex < 0 || chestIndex >= m_multipleChestAnimationObject->get_Count())
        co_return;
    GameObjectRef chest = m_multipleChestAnimationObject->get_Item(chestIndex);
    if (!Alive(chest))
        co_return;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, PlayChestAnimation(chest, GachaAnimationType::MULTIPLE))
        ->get_UntilDone();
}

objrt::Coro GachaUnitDetailHandler::PlayChestAnimation(GameObjectRef chestObject, GachaAnimationType animationType)
{
    PlaySound("CARD_WHOOSH");
    SetActive(chestObject, true);
    if (Alive(chestObject))
        if (Ref<VE::Animator> animator = chestObject->GetComponent<VE::Animator>(); Alive(animator))
            animator->CrossFade(Text(animationType == GachaAnimationType::SINGLE ? "XY_4testing" : "XY_gacha_10_3"),
                                0.0f);
    co_yield objrt::New<VE::WaitForSeconds>(kChestWait);
}

objrt::Coro GachaUnitDetailHandler::ShowUnitPopupTask(uint32_t unitID, bool isNewUnit)
{
    co_yield nullptr;
    Popups()->ShowGachaUnitPopup(unitID, isNewUnit);
}

objrt::Coro GachaUnitDetailHandler::ShowSummonAgainPanel(float duration)
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, MorvaUtility::SetAlphaForAllChildren(m_gachaCompleteButtonsPanel, duration, 1.0f))
        ->get_UntilDone();
    SetColliderEnabled(m_honorButtonPanel, true);
    MorvaUtility::SetButtonsEnable(m_gachaCompleteButtonsPanel, true);
    if (TutorialService::IsGacha_TutorialStage())
        Raise(S().OnTutorialGachaAnimationFinished, nullptr);
}

void GachaUnitDetailHandler::OnPurchaseMoreClicked()
{
    if (!CheckCurrencyRequirement(m_selectedGacha))
        return;
    Args args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(false);
    (*args)[1] = m_selectedGacha;
    Raise(S().OnGachaPurchaseMoreEvent, args);
    Popups()->CloseTopestPopup(true);
}

void GachaUnitDetailHandler::OnContinueClicked()
{
    Popups()->CloseTopestPopup(true);
    Raise(S().OnCloseEvent, nullptr);
}

bool GachaUnitDetailHandler::CheckCurrencyRequirement(Ref<Gacha> gacha)
{
    if (!gacha)
        return false;
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return false;
    if (gacha->get_PremiumCurrencyCost() > 0)
    {
        if (player->isEnoughPremiumCurrency(gacha->get_PremiumCurrencyCost()))
            return true;
        if (!S().s_openShopAction)
            S().s_openShopAction = objrt::NewDelegate<UlviAction>(&OpenShop);
        Popups()->ShowGeneralInfoPopup(Text("GACHA_INSUFFICIENT_GEM_TITLE"), Text("GACHA_INSUFFICIENT_GEM_MESSAGE"),
                                       Text(""), true, S().s_openShopAction, true);
        return false;
    }
    if (static_cast<int64_t>(player->GetGold()) >= static_cast<int64_t>(gacha->get_GoldCost()))
        return true;
    Popups()->ShowGeneralInfoPopup(Text("GACHA_INSUFFICIENT_GOLD_TITLE"), Text("GACHA_INSUFFICIENT_GOLD_MESSAGE"),
                                   Text(""), true, nullptr, true);
    return false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitDetailHandler, "", "GachaUnitDetailHandler")
{
    using T = game::GachaUnitDetailHandler;
    c.StaticField("OnCloseEvent", &T::Statics::OnCloseEvent, Public);
    c.StaticField("OnTutorialGachaAnimationFinished", &T::Statics::OnTutorialGachaAnimationFinished, Public);
    c.StaticField("OnGachaOpenChestAnimationResumeEvent", &T::Statics::OnGachaOpenChestAnimationResumeEvent, Public);
    c.StaticField("OnGachaPurchaseMoreEvent", &T::Statics::OnGachaPurchaseMoreEvent, Public);
    c.StaticField("s_openShopAction", &T::Statics::s_openShopAction, Private);
    c.Field("m_duplicateUnitsDescLabel", &T::m_duplicateUnitsDescLabel, Public);
    c.Field("m_gachaCompleteButtonsPanel", &T::m_gachaCompleteButtonsPanel, Public);
    c.Field("m_okBtn", &T::m_okBtn, Public);
    c.Field("m_openAllChestButton", &T::m_openAllChestButton, Public);
    c.Field("m_honor_purchaseMoreBtnLabel", &T::m_honor_purchaseMoreBtnLabel, Public);
    c.Field("m_premium_purchaseMoreBtnLabel", &T::m_premium_purchaseMoreBtnLabel, Public);
    c.Field("m_continueBtnLabel", &T::m_continueBtnLabel, Public);
    c.Field("m_openAllBtnLabel", &T::m_openAllBtnLabel, Public);
    c.Field("m_honorButtonPanel", &T::m_honorButtonPanel, Public);
    c.Field("m_premiumButtonPanel", &T::m_premiumButtonPanel, Public);
    c.Field("m_honorCurrencyValue", &T::m_honorCurrencyValue, Public);
    c.Field("m_premiumCurrencyValue", &T::m_premiumCurrencyValue, Public);
    c.Field("m_fxSingleSummonOpen", &T::m_fxSingleSummonOpen, Public);
    c.Field("m_fxMultipleSummonOpen", &T::m_fxMultipleSummonOpen, Public);
    c.Field("m_singleChestAnimationObject", &T::m_singleChestAnimationObject, Public);
    c.Field("m_multipleChestAnimationObject", &T::m_multipleChestAnimationObject, Public);
    c.Field("m_singleGachaChestItem", &T::m_singleGachaChestItem, Public);
    c.Field("m_multipleGachaChestItemList", &T::m_multipleGachaChestItemList, Public);
    c.Field("m_gachaItemList", &T::m_gachaItemList, Private | NotSerialized);
    c.Field("m_duplicateUnitShardDictionary", &T::m_duplicateUnitShardDictionary, Private | NotSerialized);
    c.Field("m_gachaType", &T::m_gachaType, Private | NotSerialized);
    c.Field("m_selectedGacha", &T::m_selectedGacha, Private | NotSerialized);
    c.Field("m_gachaAnimationType", &T::m_gachaAnimationType, Private | NotSerialized);
    c.Field("m_chestAnimationTask", &T::m_chestAnimationTask, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Field("m_extraResultGrid", &T::m_extraResultGrid, Public);
    c.Field("m_extraContainerList", &T::m_extraContainerList, Public);
    c.Field("m_extraItems", &T::m_extraItems, Private | NotSerialized);
    c.Field("m_extraContainersMade", &T::m_extraContainersMade, Private | NotSerialized);
    c.Field("m_extraContainersOpened", &T::m_extraContainersOpened, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Property("getOkBtn", &T::get_getOkBtn, nullptr, Public);
    c.Method("OnAnimationResume", &T::OnAnimationResume, Public);
    c.Method("OnTutorialGachaUnitPopupClicked", &T::OnTutorialGachaUnitPopupClicked, Public);
    c.Method("IsDuplicateUnit", &T::IsDuplicateUnit, Public);
    c.Method("StopAllChestAnimation", &T::StopAllChestAnimation, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitGachaItemList", &T::InitGachaItemList, Public);
    c.Method("OnPurchaseMoreClicked", &T::OnPurchaseMoreClicked, Public);
    c.Method("OnContinueClicked", &T::OnContinueClicked, Public);
    c.Method("CheckCurrencyRequirement", &T::CheckCurrencyRequirement, Public | Static);
}
