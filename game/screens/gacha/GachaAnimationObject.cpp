/*
 * Plays the opening of gacha results: each result gets a container copied from a template, which
 * moves to its place, shakes if it is a chest, and is then opened singly or in sequence.
 * InitAnimation sorts the result rows by kind and DoInitAnimationTask builds their containers one
 * after another. OpenChest and OpenAllChest both go through StartOpenAnimation, which skips a
 * container whose opening has begun. In MULTIPLE mode a finished opening pauses the open-all task
 * until the unit popup or the unit detail raises its resume event. Two static events report that
 * the containers are in place and that one of them has opened.
 */
#include "game/screens/gacha/GachaAnimationObject.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"
#include "game/base/Task.h"
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"
#include "game/data/records/GachaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/gacha/GachaResultList.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "objrt/delegate.h"


namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Seconds shared by the fade-in, the move and the wait in PlayStartAnimation, so that all three
// end together.
constexpr float kStartTween = 0.1f;
// Bounds in seconds of the random pause between two shakes.
constexpr float kShakeFrom = 3.0f, kShakeTo = 6.0f;
// Frame rate used only while shaking; PlayOpenAnimation puts the saved one back.
constexpr int32_t kShakeFPS = 18;
// Seconds between two openings when all chests are opened.
constexpr float kOpenAllStep = 0.2f;
// Added to the height of a unit's target position.
constexpr float kUnitRise = 50.0f;

// Starts the coroutine as a task on the host. Callers that must wait yield the task's
// get_UntilDone; the others drop the result and let it run alongside.
Ref<UlviBase::Task> Run(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    return VantaExtensions::CoroutineExtensions::StartTask(Ref<VE::RiziBehaviour>(host), std::move(coroutine));
}
}

// ---- container ----

void GachaAnimationObject::ctor()
{
    VE::RiziBehaviour::ctor();
    m_itemType = GachaItemType::Unit;
    m_gachaType = GachaType::GachaTypeHonor;
    m_prefixName = String::Empty();
    m_defaultSpriteName = String::Empty();
}

void GachaAnimationObject::Start()
{
    // The shake runs as its own task beside the list's start animation, and ends at once when the
    // type fields do not give a chest prefix.
    Run(this, PlayChestShakeAnimation());
}

// Chooses the sprite prefix from the item kind and the gacha type, and for units also from the
// hero flag: a hero unit of the premium type gets HEROIC_HERO_NAME. Other combinations keep the
// fallback. The animations call it anew each time because these fields are set from outside.
Ref<String> GachaAnimationObject::GetAnimationPrefixName()
{
    const bool honor = m_gachaType == GachaType::GachaTypeHonor;
    const bool premium = m_gachaType == GachaType::GachaTypePremium;
    const char* name = "";
    if (m_itemType == GachaItemType::Item)
        name = honor ? HONOR_CHEST_NAME : premium ? HEROIC_CHEST_NAME : "";
    else if (m_itemType == GachaItemType::Unit)
        name = honor ? (m_isHeroUnit ? HONOR_HERO_NAME : HONOR_MOB_NAME)
                     : premium ? (m_isHeroUnit ? HEROIC_HERO_NAME : HEROIC_MOB_NAME) : "";
    return String::NewUtf8(name);
}

// Decides by the stored prefix, not by m_itemType, so m_prefixName must be refreshed from
// GetAnimationPrefixName before the call.
bool GachaAnimationObject::IsChest()
{
    const std::string prefix = Utf8(m_prefixName);
    return prefix == HONOR_CHEST_NAME || prefix == HEROIC_CHEST_NAME;
}

void GachaAnimationObject::ShowSprite(const std::string& name)
{
    m_defaultSpriteName = String::NewUtf8(name);
    VantaExtensions::GeneralExtensions::SetSprite(m_uiSprite, m_defaultSpriteName, true, 0);
}

// Stops only the sprite animation. The shake loop keeps running until b_isShaking is cleared, so
// PlayOpenAnimation does both.
void GachaAnimationObject::StopAllAnimation()
{
    if (Alive(m_spriteAnimation))
        m_spriteAnimation->StopAnimationInterval();
}

objrt::Coro GachaAnimationObject::PlayStartAnimation(GachaItemType itemType, Vector3 tweenToPos)
{
    m_itemType = itemType;
    if (Alive(m_uiSprite))
        m_uiSprite->get_gameObject()->SetActive(true);
    // The prefix depends on the item type, so it is computed after that is stored.
    m_prefixName = GetAnimationPrefixName();
    ShowSprite(Utf8(m_prefixName) + "0001");
    if (Alive(m_uiSprite))
    {
        // The zero-length tween makes the sprite transparent first, so the fade that follows
        // starts from 0.
        TweenAlpha::Begin(m_uiSprite->get_gameObject(), 0.0f, 0.0f);
        TweenAlpha::Begin(m_uiSprite->get_gameObject(), kStartTween, 1.0f);
    }
    TweenPosition::Begin(get_gameObject(), kStartTween, tweenToPos);
    // Lasts as long as the tweens, so a caller waiting for this coroutine goes on once the
    // container has arrived.
    co_yield objrt::New<VE::WaitForSeconds>(kStartTween);
}

objrt::Coro GachaAnimationObject::PlayChestShakeAnimation()
{
    m_prefixName = GetAnimationPrefixName();
    if (!IsChest())
        co_return;
    if (Alive(m_uiSprite))
        m_uiSprite->get_gameObject()->SetActive(true);
    // Must be set before the loop, which runs for as long as it holds; PlayOpenAnimation clears
    // it.
    b_isShaking = true;
    ShowSprite(Utf8(m_prefixName) + "0001");
    if (Alive(m_spriteAnimation))
    {
        m_spriteAnimation->SetAnimationPrefix(String::NewUtf8("shake" + Utf8(m_prefixName)));
        m_spriteAnimation->Reset();
        // The normal rate has to be saved before the shake rate overwrites it, or the opening
        // would play at the shake rate.
        m_originalFPS = m_spriteAnimation->get_FramesPerSecond();
        m_spriteAnimation->set_FramesPerSecond(kShakeFPS);
    }
    // The flag is read once per round, so clearing it during a pause lets the pause run out but
    // starts no further shake.
    while (b_isShaking)
    {
        if (Alive(m_spriteAnimation))
            co_yield Run(this, m_spriteAnimation->PlayAnimationOnce())->get_UntilDone();
        // This wait stands outside the check above, so the loop still yields each round when there
        // is no sprite animation.
        co_yield objrt::New<VE::WaitForSeconds>(VE::Random::Range(kShakeFrom, kShakeTo));
    }
}

objrt::Coro GachaAnimationObject::PlayOpenAnimation()
{
    if (Alive(m_uiSprite))
        m_uiSprite->get_gameObject()->SetActive(true);
    // Set before the first yield, so that StartOpenAnimation and OpenAllChest skip this container
    // from now on.
    m_animationStartPlaying = true;
    m_prefixName = GetAnimationPrefixName();
    if (IsChest())
    {
        // Shake and opening share one animation handler, so the loop is ended, the running
        // animation stopped and the rate restored before the handler gets its new prefix.
        b_isShaking = false;
        StopAllAnimation();
        if (Alive(m_spriteAnimation))
            m_spriteAnimation->set_FramesPerSecond(m_originalFPS);
    }
    // The opening starts from the frame ending in 01, while the resting picture ends in 0001.
    ShowSprite(Utf8(m_prefixName) + "01");
    if (Alive(m_spriteAnimation))
    {
        m_spriteAnimation->SetAnimationPrefix(m_prefixName);
        m_spriteAnimation->Reset();
        co_yield Run(this, m_spriteAnimation->PlayAnimationOnce())->get_UntilDone();
    }
    // The container is hidden, not destroyed, and so stays valid in the list's
    // m_totalChestAnimationList.
    get_gameObject()->SetActive(false);
}

// ---- list ----

void GachaAnimationListhandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_unitGachaItemList = objrt::New<Rows>();
    m_itemGachaItemList = objrt::New<Rows>();
    m_totalChestAnimationList = objrt::New<Containers>();
}

void GachaAnimationListhandler::OnEnable()
{
    using Self = GachaAnimationListhandler;
    // The delegates are kept so that OnDisable can remove the same objects: slot 0 belongs to the
    // popup, slot 1 to the detail screen.
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(2);
    auto& s = *m_subscriptions;
    s[0] = objrt::NewDelegate<UlviAction>(Ref<Self>(this), &Self::OnAnimationResume);
    s[1] = objrt::NewDelegate<UlviAction>(Ref<Self>(this), &Self::OnAnimationResume);
    objrt::AddHandler(GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent, s[0]);
    objrt::AddHandler(GachaUnitDetailHandler::S().OnGachaOpenChestAnimationResumeEvent, s[1]);
}

void GachaAnimationListhandler::OnDisable()
{
    // Null means nothing is subscribed; the reset at the end makes a second call harmless.
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent, s[0]);
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnGachaOpenChestAnimationResumeEvent, s[1]);
    m_subscriptions = nullptr;
}

void GachaAnimationListhandler::InitAnimation(GachaType gachaType, Ref<Rows> gachaDisplayItemList,
                                              GachaAnimationType animationType)
{
    // The template itself stays hidden; InitAnimationObject activates the copies.
    if (Alive(m_animationObject))
        m_animationObject->SetActive(false);
    // InitAnimationObject compares this with the number of containers to notice the last one. A
    // null list counts as zero.
    m_totalNumberOfChest = gachaDisplayItemList ? gachaDisplayItemList->get_Count() : 0;
    m_gachaType = gachaType;
    m_gachaAnimationType = animationType;
    for (int32_t i = 0; i < m_totalNumberOfChest; ++i)
    {
        GameObjectRef row = gachaDisplayItemList->get_Item(i);
        Ref<GachaResultListItemHandler> item = Alive(row) ? row->GetComponent<GachaResultListItemHandler>() : nullptr;
        if (!Alive(item))
            continue;
        // Rows of any other kind enter neither list and get no container.
        const auto kind = static_cast<GachaItemType>(item->get_GetCurrentGachaType());
        if (kind == GachaItemType::Item)
            m_itemGachaItemList->Add(row);
        else if (kind == GachaItemType::Unit)
            m_unitGachaItemList->Add(row);
    }
    Run(this, DoInitAnimationTask());
}

objrt::Coro GachaAnimationListhandler::DoInitAnimationTask()
{
    // Units first, then items, each in its list's order.
    for (int32_t n = 0; n < m_unitGachaItemList->get_Count() + m_itemGachaItemList->get_Count(); ++n)
    {
        const int32_t units = m_unitGachaItemList->get_Count();
        // One index runs over both lists: with three units, n = 4 is item 1.
        GameObjectRef row = n < units ? m_unitGachaItemList->get_Item(n) : m_itemGachaItemList->get_Item(n - units);
        Ref<GachaResultListItemHandler> item = Alive(row) ? row->GetComponent<GachaResultListItemHandler>() : nullptr;
        if (!Alive(item))
            continue;
        Ref<GachaItem> result = item->get_GetCurrentGachaItem();
        // A row without a result gets kind 0, which is neither unit nor item.
        const GachaItemType kind = static_cast<GachaItemType>(result ? result->get_Type() : 0);
        // Only MULTIPLE lays containers out at their rows; the SINGLE path opens on the spot and
        // never reads the target.
        const Vector3 target = m_gachaAnimationType == GachaAnimationType::MULTIPLE
                                   ? row->get_transform()->get_localPosition()
                                   : Vector3(0, 0, 0);
        // Waiting here brings the containers in one at a time.
        co_yield Run(this, InitAnimationObject(item->get_GetItemIndex(), item->get_IsHeroUnit(), target, kind, false))
            ->get_UntilDone();
    }
}

objrt::Coro GachaAnimationListhandler::InitAnimationObject(int32_t itemIndex, bool isHeroUnit, Vector3 tweenToPosition,
                                                           GachaItemType itemType, bool)
{
    if (!Alive(m_animationObject))
        co_return;
    Ref<VE::Transform> place = m_animationObject->get_transform();
    GameObjectRef copy =
        VE::Object::Instantiate(m_animationObject, place->get_position(), place->get_rotation()).As<VE::GameObject>();
    // The parent comes first because the scale and position set next are relative to it.
    copy->get_transform()->set_parent(place->get_parent());
    copy->get_transform()->set_localScale(place->get_localScale());
    copy->get_transform()->set_localPosition(place->get_localPosition());
    copy->SetActive(true);
    Ref<GachaAnimationObject> container = copy->GetComponent<GachaAnimationObject>();
    if (!Alive(container))
        co_return;
    // These fields choose the sprite prefix, so they are filled before an animation is started
    // from here.
    container->m_itemIndex = itemIndex;
    container->m_isHeroUnit = isHeroUnit;
    container->m_itemType = itemType;
    container->m_gachaType = m_gachaType;
    // Lifts a unit above its row: a target height of 100 becomes 150. The vector is this call's
    // own copy, so the row does not move.
    if (itemType == GachaItemType::Unit)
        tweenToPosition.y += kUnitRise;
    // Listed before animating, so that OpenAllChest can find it and the count below includes it.
    m_totalChestAnimationList->Add(container);
    // A single result is opened at once, without the start animation and without the all-ready
    // event.
    if (m_gachaAnimationType == GachaAnimationType::SINGLE)
    {
        co_yield Run(this, StartOpenAnimation(copy))->get_UntilDone();
        co_return;
    }
    if (m_gachaAnimationType != GachaAnimationType::MULTIPLE)
        co_return;
    co_yield Run(this, container->PlayStartAnimation(itemType, tweenToPosition))->get_UntilDone();
    // Checked after the container has arrived. With five rows only the call that brings the count
    // to five raises the event.
    if (m_totalChestAnimationList->get_Count() == m_totalNumberOfChest)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAllChestInitAnimationFinishEvent,
                                                         objrt::Array<Ref<System::Object>>::New(0));
}

// The object passed in must carry a GachaAnimationObject, otherwise nothing happens. The call
// returns without waiting for the opening.
void GachaAnimationListhandler::OpenChest(GameObjectRef buttonObject)
{
    Run(this, StartOpenAnimation(buttonObject));
}

objrt::Coro GachaAnimationListhandler::StartOpenAnimation(GameObjectRef buttonObject)
{
    Ref<GachaAnimationObject> container =
        Alive(buttonObject) ? buttonObject->GetComponent<GachaAnimationObject>() : nullptr;
    // Stops a second opening, for example when a chest is tapped while open-all is also working
    // through the list.
    if (!Alive(container) || container->m_animationStartPlaying)
        co_return;
    // Taken before the wait, so the event below does not depend on the container once it has
    // played and been hidden.
    const int32_t index = container->m_itemIndex;
    container->StopAllAnimation();
    co_yield Run(this, container->PlayOpenAnimation())->get_UntilDone();
    // The pause comes before the event, so a listener that resumes straight away finds the task
    // paused. A chest opened by hand also pauses it once the task exists.
    if (m_gachaAnimationType == GachaAnimationType::MULTIPLE && m_animationOpenChestTask)
        m_animationOpenChestTask->Pause();
    Args args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(index);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnChestOpenAnimationFinishEvent, args);
}

void GachaAnimationListhandler::DoOpenAllChest()
{
    // The task is stored, unlike those from Run, because StartOpenAnimation pauses it and
    // OnAnimationResume continues it.
    m_animationOpenChestTask = UlviBase::Task::Create(OpenAllChest(), true);
}

void GachaAnimationListhandler::OnAnimationResume(Args)
{
    // A resume event with no open-all task, or with one that is not paused, is ignored.
    if (m_animationOpenChestTask && m_animationOpenChestTask->get_Paused())
        m_animationOpenChestTask->UnPause();
}

objrt::Coro GachaAnimationListhandler::OpenAllChest()
{
    // Item chests (kind 3) before eggs and orbs (kind 1); the list is reordered in place
    // through a managed copy, so that every container stays reachable.
    Ref<Containers> sorted = objrt::New<Containers>();
    // A destroyed container ranks 0 and so sorts behind the living items and units.
    auto kindOf = [](const Ref<GachaAnimationObject>& c) { return Alive(c) ? static_cast<int32_t>(c->m_itemType) : 0; };
    for (int32_t i = 0; i < m_totalChestAnimationList->get_Count(); ++i)
    {
        Ref<GachaAnimationObject> container = m_totalChestAnimationList->get_Item(i);
        int32_t at = sorted->get_Count();
        // Moves past smaller kinds only, so equal kinds keep their order: kinds 1, 3, 1, 3 become
        // 3, 3, 1, 1, with each pair in its former sequence.
        while (at > 0 && kindOf(sorted->get_Item(at - 1)) < kindOf(container))
            --at;
        sorted->Insert(at, container);
    }
    m_totalChestAnimationList->Clear();
    for (int32_t i = 0; i < sorted->get_Count(); ++i)
        m_totalChestAnimationList->Add(sorted->get_Item(i));
    // Walks the local copy, so additions to the member list during the yields do not shift the
    // index.
    for (int32_t i = 0; i < sorted->get_Count(); ++i)
    {
        Ref<GachaAnimationObject> container = sorted->get_Item(i);
        // Checked at each turn because a chest may have been opened by hand while this task was
        // waiting.
        if (!Alive(container) || container->m_animationStartPlaying)
            continue;
        Ref<UlviBase::Task> opening = Run(this, StartOpenAnimation(container->get_gameObject()));
        // A unit not marked as a duplicate is waited for until its opening ends. Items and
        // duplicates yield just once, so the next chest can start after kOpenAllStep while they
        // are still playing.
        if (container->m_itemType == GachaItemType::Unit && !container->m_isUnitDuplicate)
            co_yield opening->get_UntilDone();
        else
            co_yield nullptr;
        co_yield objrt::New<VE::WaitForSeconds>(kOpenAllStep);
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaAnimationObject, "", "GachaAnimationObject")
{
    using T = game::GachaAnimationObject;
    c.Field("m_spriteAnimation", &T::m_spriteAnimation, Public);
    c.Field("m_uiSpriteAnimation", &T::m_uiSpriteAnimation, Public);
    c.Field("m_uiSprite", &T::m_uiSprite, Public);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_itemType", &T::m_itemType, Private | NotSerialized);
    c.Field("m_gachaType", &T::m_gachaType, Private | NotSerialized);
    c.Field("m_itemIndex", &T::m_itemIndex, Private | NotSerialized);
    c.Field("m_animationStartPlaying", &T::m_animationStartPlaying, Private | NotSerialized);
    c.Field("m_isHeroUnit", &T::m_isHeroUnit, Private | NotSerialized);
    c.Field("m_isUnitDuplicate", &T::m_isUnitDuplicate, Private | NotSerialized);
    c.Field("m_prefixName", &T::m_prefixName, Private | NotSerialized);
    c.Field("m_defaultSpriteName", &T::m_defaultSpriteName, Private | NotSerialized);
    // Filled by the shake setup and read when a chest opens.
    c.Field("m_originalFPS", &T::m_originalFPS, Private | NotSerialized);
    c.Field("b_isShaking", &T::b_isShaking, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("GetAnimationPrefixName", &T::GetAnimationPrefixName, Public);
    c.Method("SetListItemIndex", &T::SetListItemIndex, Public);
    c.Method("SetIsHero", &T::SetIsHero, Public);
    c.Method("SetGachaItemType", &T::SetGachaItemType, Public);
    c.Method("SetGachaType", &T::SetGachaType, Public);
    c.Property("isDuplicate", &T::get_isDuplicate, &T::set_isDuplicate, Public);
    c.Property("IsAnimationStarted", &T::get_IsAnimationStarted, nullptr, Public);
    c.Property("GetGachaAnimationType", &T::get_GetGachaAnimationType, nullptr, Public);
    c.Property("GetListItemIndex", &T::get_GetListItemIndex, nullptr, Public);
    c.Property("GetMorvaSpriteAnimationHandler", &T::get_GetMorvaSpriteAnimationHandler, nullptr, Public);
    c.Property("GetAnimationDuration", &T::get_GetAnimationDuration, nullptr, Public);
    c.Method("StopAllAnimation", &T::StopAllAnimation, Public);
}

OBJRT_REGISTER(game::GachaAnimationListhandler, "", "GachaAnimationListhandler")
{
    using T = game::GachaAnimationListhandler;
    c.StaticField("OnAllChestInitAnimationFinishEvent", &T::Statics::OnAllChestInitAnimationFinishEvent, Public);
    c.StaticField("OnChestOpenAnimationFinishEvent", &T::Statics::OnChestOpenAnimationFinishEvent, Public);
    c.Field("m_animationParent", &T::m_animationParent, Public);
    c.Field("m_animationObject", &T::m_animationObject, Public);
    c.Field("m_unitGachaItemList", &T::m_unitGachaItemList, Private | NotSerialized);
    c.Field("m_itemGachaItemList", &T::m_itemGachaItemList, Private | NotSerialized);
    c.Field("m_totalChestAnimationList", &T::m_totalChestAnimationList, Private | NotSerialized);
    c.Field("m_totalNumberOfChest", &T::m_totalNumberOfChest, Private | NotSerialized);
    // Null until DoOpenAllChest first runs, hence the null checks before pausing and resuming.
    c.Field("m_animationOpenChestTask", &T::m_animationOpenChestTask, Private | NotSerialized);
    c.Field("m_gachaType", &T::m_gachaType, Private | NotSerialized);
    c.Field("m_gachaAnimationType", &T::m_gachaAnimationType, Private | NotSerialized);
    // Holds the two resume delegates between OnEnable and OnDisable, and is null outside that
    // span.
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The entry points are registered here; the coroutines they start are not.
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitAnimation", &T::InitAnimation, Public);
    c.Method("OpenChest", &T::OpenChest, Public);
    c.Method("DoOpenAllChest", &T::DoOpenAllChest, Public);
    c.Method("OnAnimationResume", &T::OnAnimationResume, Public);
}
