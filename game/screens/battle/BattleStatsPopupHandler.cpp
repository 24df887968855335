/*
 * Shows a battle's damage summary: it takes the player side's damage map and its highest value,
 * then starts a chain of coroutines that builds the rows and sets each row's bar and number
 * moving. The rows must exist before the animation starts, because the animation reads its target
 * values from them. They are also gathered into one list, which a tap uses to find out whether
 * anything is still moving and, if so, to bring every row to its end state. The OK button closes
 * the popup through the popup service.
 */
#include "game/screens/battle/BattleStatsPopupHandler.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/battle/hud/UIPVPUnitStats.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/MorvaAnimatedText.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/ui/lists/ListType.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Gives the final text of a damage number. The completeness check compares label texts with this
// result and CompleteTextAnimation writes it, so both have to use the same formatting.
Ref<String> Grouped(int32_t value)
{
    return VantaExtensions::GeneralExtensions::Format(objrt::Box(value));
}

// The animated bar is a component on the slider's own object. The result is null when the slider
// isn't alive or has no such component, and callers then treat the row as having no bar to wait
// for.
Ref<MorvaAnimatedSlider> BarOf(const Ref<UIPVPUnitStatsItemHandler>& item)
{
    Ref<UISlider> slider = item->get_GetSlider();
    return Alive(slider) ? slider->GetComponent<MorvaAnimatedSlider>() : nullptr;
}

// The coroutine as a task on the host, and what waits until it is done.
Ref<System::Object> Await(Ref<VE::RiziBehaviour> host, Ref<System::Collections::IEnumerator> coroutine)
{
    return VantaExtensions::CoroutineExtensions::StartTask(host, coroutine)->get_UntilDone();
}
}

// Everything starts empty rather than null, so a tap that arrives before the rows are built finds
// no items and counts the animation as complete.
void BattleStatsPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_playerUnitIDList = objrt::New<Ids>();
    m_enemyUnitIDList = objrt::New<Ids>();
    m_playerStatsDictionaryData = objrt::New<DamageMap>();
    m_enemyStatsDictionaryData = objrt::New<DamageMap>();
    m_allStatsDictionaryData = objrt::New<DamageMap>();
    m_unitStatsMenuItems = objrt::New<Items>();
}

// The player passed in is not used; the figures come from the battle's own statistics.
void BattleStatsPopupHandler::InitPopupData(Ref<SocialPlayer>)
{
    using Extensions = VantaExtensions::MorvaExtensions;
    Extensions::SetLocalizedSqlText(m_titleLabel, String::NewUtf8("BATTLE_SUMMARY_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_squadLabel, String::NewUtf8("ARENA_DAMAGEDEALT_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_enemiesLabel, String::NewUtf8("ENEMIES_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_okBtnTextLabel, String::NewUtf8("OK_TEXT"), true, nullptr);
    // The player side's damage per squad unit; an empty map (or none, outside a
    // battle) shows no rows and a highest damage of 0.
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<VE::GameObject> manager = battle ? battle->get_battleManager() : nullptr;
    Ref<PlayerStatisticData> statistics = Alive(manager) ? manager->GetComponent<PlayerStatisticData>() : nullptr;
    Ref<DamageMap> damage = statistics ? statistics->getUnitDamageMap(0) : nullptr;
    m_playerStatsDictionaryData = damage ? damage : objrt::New<DamageMap>();
    // Reset on each call and then raised entry by entry: damages of 120, 450 and 300 leave 450.
    m_highestDamageDealt = 0;
    for (const auto& entry : *m_playerStatsDictionaryData)
        if (entry.value > m_highestDamageDealt)
            m_highestDamageDealt = entry.value;
    // Started last, because InitUnitStatsList reads both the map and the highest damage set above.
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(InitUnitAnimation()));
}

// The list is built before the first yield, so the rows are there when DoStatSliderAnimation looks
// for them.
objrt::Coro BattleStatsPopupHandler::InitUnitAnimation()
{
    InitUnitStatsList();
    co_yield Await(this, Ref<System::Collections::IEnumerator>(StartAllAnimation()));
}

// Waits for the summary step's task, which only sets the bars and numbers going. The end of this
// coroutine therefore does not mean that they have stopped moving.
objrt::Coro BattleStatsPopupHandler::StartAllAnimation()
{
    co_yield Await(this, Ref<System::Collections::IEnumerator>(DoStatsSummaryAnimation()));
}

// Never yields, so the rows of both lists start in the same step. The co_return is what makes this
// function a coroutine, as it has no co_yield.
objrt::Coro BattleStatsPopupHandler::DoStatsSummaryAnimation()
{
    DoStatSliderAnimation(m_friendlyUnitList);
    DoStatSliderAnimation(m_enemyUnitList);
    co_return;
}

void BattleStatsPopupHandler::InitUnitStatsList()
{
    if (Alive(m_friendlyUnitList))
    {
        // The list receives its data by position: the damage map first, the boxed highest damage
        // second. Both are plain objects to the compiler, so swapping them would still build.
        Ref<objrt::Array<Ref<System::Object>>> data = objrt::Array<Ref<System::Object>>::New(2);
        (*data)[0] = m_playerStatsDictionaryData;
        (*data)[1] = objrt::Box(m_highestDamageDealt);
        m_friendlyUnitList->SetData(data);
        const int32_t count = m_playerStatsDictionaryData->get_Count();
        m_friendlyUnitList->CreateList(count, count, ListType::Vertical, false);
        m_friendlyUnitList->CheckScrollingEnable();
    }
    // The rows of both sides go into one list, so the tap code can check and finish them without
    // knowing which side they belong to. A list that isn't alive or has no items adds nothing.
    for (const Ref<UIPVPUnitStatsListHandler>& list : {m_friendlyUnitList, m_enemyUnitList})
        if (Alive(list) && list->GetAllMenuItems())
            m_unitStatsMenuItems->AddRange(list->GetAllMenuItems());
}

// Starts each row's bar and number together, the number taking its duration from the bar so that
// both run for the same time. Objects without the row component are skipped.
void BattleStatsPopupHandler::DoStatSliderAnimation(Ref<UIPVPUnitStatsListHandler> list)
{
    if (!Alive(list) || !list->GetAllMenuItems())
        return;
    Ref<ListRecycling::Items> items = list->GetAllMenuItems();
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        Ref<VE::GameObject> object = items->get_Item(i);
        Ref<UIPVPUnitStatsItemHandler> item = Alive(object) ? object->GetComponent<UIPVPUnitStatsItemHandler>() : nullptr;
        if (!item)
            continue;
        const int32_t dealt = item->get_GetDamageDealtValue();
        const int32_t total = item->get_GetTotalDamageValue();
        // A row with 150 dealt of a total of 600 fills its bar to 0.25. The casts keep the
        // division from being cut to a whole number, and a total below 1 gives 0 instead of
        // dividing by zero.
        const float fraction = total >= 1 ? static_cast<float>(dealt) / static_cast<float>(total) : 0.0f;
        // Stays 0 for a row without a bar, and the number is then started with that duration.
        float duration = 0.0f;
        if (Ref<MorvaAnimatedSlider> bar = BarOf(item))
        {
            bar->PlaySliderAnimation(0.0f, fraction);
            duration = bar->GetDuration();
        }
        Ref<UILabel> label = item->get_GetDamageLabel();
        // A label without a MorvaAnimatedText is not written here; a tap gives it its final text
        // through CompleteTextAnimation.
        if (Alive(label))
            if (Ref<MorvaAnimatedText> counter = label->GetComponent<MorvaAnimatedText>())
                counter->StartAnimateNumber(0, dealt, duration, true);
    }
}

// A tap during the animation jumps to the end state, and one after it only raises the count.
// Neither closes the popup, which is left to OnOkClicked.
void BattleStatsPopupHandler::OnTapAnywhereClicked()
{
    ++m_tapCount;
    if (!IsDamageAnimationComplete())
        CompleteTextAnimation();
}

// True only when each row's label already shows its final text and its bar has stopped. A row
// counting towards 150 that still shows 80 is enough to return false. Missing labels or bars do
// not hold the result back, and with no rows at all it is true.
bool BattleStatsPopupHandler::IsDamageAnimationComplete()
{
    for (int32_t i = 0; i < m_unitStatsMenuItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> object = m_unitStatsMenuItems->get_Item(i);
        Ref<UIPVPUnitStatsItemHandler> item = Alive(object) ? object->GetComponent<UIPVPUnitStatsItemHandler>() : nullptr;
        if (!item)
            continue;
        Ref<UILabel> label = item->get_GetDamageLabel();
        // A label with no text yet counts as unfinished. The texts are compared by content as
        // UTF-8, since the formatted string is a separate object from the label's.
        if (Alive(label) &&
            (!label->get_text() || objrt::ToUtf8(label->get_text()) != objrt::ToUtf8(Grouped(item->get_GetDamageDealtValue()))))
            return false;
        Ref<MorvaAnimatedSlider> bar = BarOf(item);
        if (bar && !bar->IsAnimationCompleted())
            return false;
    }
    return true;
}

// Brings each row to the state that IsDamageAnimationComplete tests for, one row at a time,
// leaving out objects that are gone or lack the row component.
void BattleStatsPopupHandler::CompleteTextAnimation()
{
    for (int32_t i = 0; i < m_unitStatsMenuItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> object = m_unitStatsMenuItems->get_Item(i);
        Ref<UIPVPUnitStatsItemHandler> item = Alive(object) ? object->GetComponent<UIPVPUnitStatsItemHandler>() : nullptr;
        if (!item)
            continue;
        Ref<UILabel> label = item->get_GetDamageLabel();
        if (Alive(label))
        {
            Ref<MorvaAnimatedText> counter = label->GetComponent<MorvaAnimatedText>();
            // Only a counter that has started can be stopped at its end value. In the other cases,
            // with no counter or one not yet started, the final text is written directly.
            if (counter && counter->IsAnimationStarted())
                counter->StopAndFinishAnimateNumber();
            else
                label->set_text(Grouped(item->get_GetDamageDealtValue()));
        }
        Ref<MorvaAnimatedSlider> bar = BarOf(item);
        // A bar that has already finished is left alone.
        if (bar && !bar->IsAnimationCompleted())
            bar->CompleteSliderAnimation();
    }
}

// Closes whichever popup is on top, so it relies on this one being topmost when OK is pressed.
// Without the service nothing happens.
void BattleStatsPopupHandler::OnOkClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

// The labels and the two lists are registered as Public, while the values worked out at run time
// are Private and NotSerialized. The coroutines are registered in the same way as the ordinary
// methods; the helpers in the unnamed namespace are not registered.
OBJRT_REGISTER(game::BattleStatsPopupHandler, "", "BattleStatsPopupHandler")
{
    using T = game::BattleStatsPopupHandler;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_squadLabel", &T::m_squadLabel, Public);
    c.Field("m_enemiesLabel", &T::m_enemiesLabel, Public);
    c.Field("m_okBtnTextLabel", &T::m_okBtnTextLabel, Public);
    c.Field("m_friendlyUnitList", &T::m_friendlyUnitList, Public);
    c.Field("m_enemyUnitList", &T::m_enemyUnitList, Public);
    c.Field("m_tapCount", &T::m_tapCount, Private | NotSerialized);
    c.Field("m_playerUnitIDList", &T::m_playerUnitIDList, Private | NotSerialized);
    c.Field("m_enemyUnitIDList", &T::m_enemyUnitIDList, Private | NotSerialized);
    c.Field("m_playerStatsDictionaryData", &T::m_playerStatsDictionaryData, Private | NotSerialized);
    c.Field("m_enemyStatsDictionaryData", &T::m_enemyStatsDictionaryData, Private | NotSerialized);
    c.Field("m_allStatsDictionaryData", &T::m_allStatsDictionaryData, Private | NotSerialized);
    c.Field("m_unitStatsMenuItems", &T::m_unitStatsMenuItems, Private | NotSerialized);
    c.Field("m_highestDamageDealt", &T::m_highestDamageDealt, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitPopupData", &T::InitPopupData, Public);
    c.Method("OnTapAnywhereClicked", &T::OnTapAnywhereClicked, Private);
    c.Method("OnOkClicked", &T::OnOkClicked, Private);
    c.Method("IsDamageAnimationComplete", &T::IsDamageAnimationComplete, Private);
    c.Method("CompleteTextAnimation", &T::CompleteTextAnimation, Private);
    c.Method("InitUnitAnimation", &T::InitUnitAnimation, Private);
    c.Method("StartAllAnimation", &T::StartAllAnimation, Private);
    c.Method("DoStatsSummaryAnimation", &T::DoStatsSummaryAnimation, Private);
    c.Method("InitUnitStatsList", &T::InitUnitStatsList, Private);
    c.Method("DoStatSliderAnimation", &T::DoStatSliderAnimation, Private);
}
