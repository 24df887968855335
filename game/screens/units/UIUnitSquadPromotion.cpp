// The hub's promotion: the requirement check, the stat gains, the promote button and
// the link from a required material to where it is found. The promotion animation's
// steps are entered by the animation object; here they run their waits only.
#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"
#include "api/Transform.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <vector>

namespace game
{
using objrt::Ref;
using System::String;

namespace unit_hub_promotion
{
// The element material of the promotion record for the unit's element; 0 (with the
// log warning) for an element outside 3-8.
uint32_t ElementMaterial(const Ref<MUnitPromoEvoMaterial>& record, int32_t element)
{
    // Each record holds one item id per element, so a single getter is read per call: a unit whose
    // code equals ELEMENT_TYPE::FIRE gets the id from get_Fire. A code that matches none of the
    // six elements falls through to default.
    switch (static_cast<ELEMENT_TYPE>(element))
    {
    case ELEMENT_TYPE::EARTH: return static_cast<uint32_t>(record->get_Earth());
    case ELEMENT_TYPE::AIR: return static_cast<uint32_t>(record->get_Air());
    case ELEMENT_TYPE::FIRE: return static_cast<uint32_t>(record->get_Fire());
    case ELEMENT_TYPE::WATER: return static_cast<uint32_t>(record->get_Water());
    case ELEMENT_TYPE::DARK: return static_cast<uint32_t>(record->get_Dark());
    case ELEMENT_TYPE::LIGHT: return static_cast<uint32_t>(record->get_Light());
    default:
        // CheckUnitPromoteRequirements rejects codes outside 3 to 8 before it calls this helper,
        // so the warning here serves callers that skip that test.
        D::Warn(String::NewUtf8("Element Not Exist"), false);
        return 0;
    }
}

// Asks the engine's own Object conversion instead of testing the pointer, and the coroutines below
// use it on scene objects and components before they touch them. Objects can go away between two
// yields, so some are tested again after a wait.
bool PromoAlive(const Ref<VantaEngine::Object>& o) { return VantaEngine::Object::op_Implicit(o); }

void PromoSound(const char* name)
{
    // The sound service is optional here: without one nothing is played and the animation step
    // simply goes on.
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8(name), SoundOpt::None, false, 1.0f, 1.0f, 128);
}

// Holding exactly the asked amount is enough: with a count of 5, an amount of 5 passes and 4
// fails. An item with no inventory entry fails whatever the count is.
bool Holds(const Ref<GamePlayer>& player, uint32_t item, int32_t count)
{
    Ref<Item> held = player->GetItemFromInventory(item);
    return held && held->amount >= count;
}
}
using namespace unit_hub_promotion;

// The tests run in a fixed order (rank, gold, element material, slot materials) and the first
// failure is returned, so a unit short of both gold and materials reports gold. The result is a
// promoteCondition stored as an int, which OnPromoteButtonClicked casts back for its switch.
int32_t UIUnitSquad::CheckUnitPromoteRequirements()
{
    Ref<Unit> unit = m_currentUnit;
    // A unit at its top rank leaves before any price or material of a next rank is asked for.
    if (unit->IsMaxPromoRank())
        return static_cast<int32_t>(promoteCondition::failRank);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t price = unit->get_GoldNeededForNextPromotion();
    // A negative price skips the gold test. Both sides are widened to 64 bits so that they compare
    // by value whatever the sign type of the gold count. Equal amounts pass: a price of 500 with
    // 500 gold goes on to the materials.
    if (price >= 0 && static_cast<int64_t>(price) > static_cast<int64_t>(player->GetGold()))
        return static_cast<int32_t>(promoteCondition::failGold);
    Ref<MUnitPromoMaterial> slots = unit->GetPromoMaterial();
    // Without a slot record the rank asks for no materials at all, and the element record is not
    // consulted either.
    if (!slots)
        return static_cast<int32_t>(promoteCondition::success);
    // A rank with slot materials but no element-material record asks for no element
    // material.
    if (Ref<MUnitPromoEvoMaterial> element = unit->GetPromoEvoMaterial())
    {
        Ref<MPlayerUnitData> meta = unit->getMetaUnitData();
        // A missing unit record is turned into code 0, which the range test below refuses, so it
        // ends as failMat.
        const int32_t code = meta ? meta->get_Element() : 0;
        // The range is tested before ElementMaterial is called, because that helper answers an
        // unknown element with id 0 and this method has to refuse the promotion instead.
        if (code < 3 || code > 8)
        {
            D::Warn(String::NewUtf8("Element Not Exist"), false);
            return static_cast<int32_t>(promoteCondition::failMat);
        }
        if (!Holds(player, ElementMaterial(element, code), element->get_Qty()))
            return static_cast<int32_t>(promoteCondition::failMat);
    }
    // Slots 2 to 6 become pairs of item id and quantity so that one loop can test them alike. An
    // id of 0 or less marks an empty slot: {0, 5} asks for nothing, while {120, 5} needs five of
    // item 120. OnPromoteConfirmed builds the same table to take the items, so the slots and the
    // skip rule must stay equal in both places, or the player would pay for something that was not
    // checked.
    const std::pair<int32_t, int32_t> needs[] = {{slots->get_Slot2(), slots->get_Slot2Qty()},
                                                 {slots->get_Slot3(), slots->get_Slot3Qty()},
                                                 {slots->get_Slot4(), slots->get_Slot4Qty()},
                                                 {slots->get_Slot5(), slots->get_Slot5Qty()},
                                                 {slots->get_Slot6(), slots->get_Slot6Qty()}};
    for (const auto& [item, count] : needs)
        if (item > 0 && !Holds(player, static_cast<uint32_t>(item), count))
            return static_cast<int32_t>(promoteCondition::failMat);
    return static_cast<int32_t>(promoteCondition::success);
}

// Each gain is the next rank's value minus the current total, so this has to run while the unit is
// still on its old rank. OnPromoteButtonClicked therefore calls it before it opens the detail
// layer, and PromoteAnimateTask shows the stored lines after the icon move.
void UIUnitSquad::GetPromoteStatsValue()
{
    // A fresh list is made on each call, so the lines of an earlier click that was not confirmed
    // do not pile up.
    m_promoteStatValues = objrt::New<Texts>();
    Ref<Unit> u = m_currentUnit;
    const std::pair<int32_t, const char*> gains[] = {
        {u->GetNextPromoRankHP() - u->GetTotalHP(), LocalizationConstant::HP_TEXT},
        {u->GetNextPromoRankAtk() - u->GetTotalAttack(), LocalizationConstant::ATK_TEXT},
        {u->GetNextPromoRankDef() - u->GetTotalDefense(), LocalizationConstant::DEF_TEXT},
        {u->GetNextPromoRankDex() - u->GetTotalDex(), LocalizationConstant::DEX_TEXT},
        {u->GetNextPromoRankRec() - u->GetTotalRecovery(), LocalizationConstant::REC_TEXT}};
    // Only gains of at least 1 get a line: 1200 HP at the next rank against 1150 now gives "+50"
    // followed directly by the localized stat text. A difference of 0 or less is left out, so the
    // list can end up empty.
    for (const auto& [gain, key] : gains)
        if (gain >= 1)
            m_promoteStatValues->Add(String::NewUtf8(
                "+" + std::to_string(gain) +
                objrt::ToUtf8(LocalizationService::GetLocalizedText(String::NewUtf8(key), get_gameObject()))));
}

// The requirements are tested anew on each click. A refusal shows its popup and ends the method;
// success only opens the detail layer and hands it OnPromoteConfirmed as the callback, which is
// where the materials are taken.
void UIUnitSquad::OnPromoteButtonClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VantaEngine::GameObject> owner = get_gameObject();
    // Both lambdas capture locals by reference, so they may be used only while this method runs.
    // The delegate given to the detail layer is built from a Ref to the hub instead, because it is
    // called later.
    auto text = [&owner](const char* key) { return SqlText::LoadSqlText(String::NewUtf8(key), owner); };
    // All refusals go through this helper, so CheckUnitMaxed also runs after each of them.
    auto info = [&](Ref<String> title, Ref<String> message) {
        popups->ShowGeneralInfoPopup(title, message, String::Empty(), true, nullptr, false);
        CheckUnitMaxed();
    };
    switch (static_cast<promoteCondition>(CheckUnitPromoteRequirements()))
    {
    case promoteCondition::failLevel:
        info(text(LocalizationConstant::UNIT_EVOLVE_TEXT), text("UNIT_IS_NOT_MAX_LEVEL_TEXT"));
        return;
    case promoteCondition::failGold:
        info(text(LocalizationConstant::VILLAGE_INSUFFICIENT_GOLD_TEXT), text("NOT_ENOUGH_GOLD_TEXT"));
        return;
    case promoteCondition::failMat: info(text("INSUFFICIENT_MAT"), text("MAT_TEXT")); return;
    case promoteCondition::failRank:
        // These two texts are passed as they stand, while the other refusals look theirs up by key
        // through text().
        info(String::NewUtf8("Rank Error"), String::NewUtf8("Unit is Max Rank"));
        return;
    case promoteCondition::success: break;
    }
    GetPromoteStatsValue();
    popups->ShowUnitPromotionDetailLayer(m_currentUnit,
                                         objrt::NewDelegate<UlviAction>(Ref<UIUnitSquad>(this), &UIUnitSquad::OnPromoteConfirmed));
}

// The event arguments are read by position: the evolution material first, then a boxed uint32_t,
// then a boxed int32_t. Whoever raises the event must keep this order and box these exact types,
// since the unboxing names them.
void UIUnitSquad::OnRequiredItemClicked(Args values)
{
    UlviBase::Service::Get<PopupService>()->ShowMaterialsLocation(
        m_currentUnit, (*values)[0].Cast<MEvolutionMaterial>(), objrt::Unbox<uint32_t>((*values)[1]),
        objrt::Unbox<int32_t>((*values)[2]), true);
}

// After the details popup's yes raised the rank: the animation starts, then the
// materials the check counted are taken. They are those of the rank the unit left: the
// records of its new rank are the next promotion's.
void UIUnitSquad::OnPromoteConfirmed(Args)
{
    Ref<Unit> unit = m_currentUnit;
    VantaExtensions::CoroutineExtensions::StartTask(this, PromoteAnimateTask());
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The rank has already gone up by one when this runs. After a step from rank 3 to rank 4, left
    // is 3 and the records that the check read before the step are found again.
    const int32_t left = unit->rank - 1;
    if (Ref<MUnitPromoEvoMaterial> element = unit->GetPromoEvoMaterial(left))
    {
        Ref<MPlayerUnitData> meta = unit->getMetaUnitData();
        // Nothing is counted again here. The amounts rely on the check made at the button click,
        // which also refused units whose element code lies outside 3 to 8.
        player->DeductItem(ElementMaterial(element, meta ? meta->get_Element() : 0), element->get_Qty());
    }
    if (Ref<MUnitPromoMaterial> slots = unit->GetPromoMaterial(left))
    {
        // This table must list the same slots as the one in CheckUnitPromoteRequirements, with the
        // same rule that an id of 0 or less is an empty slot.
        const std::pair<int32_t, int32_t> needs[] = {{slots->get_Slot2(), slots->get_Slot2Qty()},
                                                     {slots->get_Slot3(), slots->get_Slot3Qty()},
                                                     {slots->get_Slot4(), slots->get_Slot4Qty()},
                                                     {slots->get_Slot5(), slots->get_Slot5Qty()},
                                                     {slots->get_Slot6(), slots->get_Slot6Qty()}};
        for (const auto& [item, count] : needs)
            if (item > 0)
                player->DeductItem(static_cast<uint32_t>(item), count);
    }
}

// Runs the whole promotion show in order: set up the icons, wait for the icon move, wait for the
// success effect with the stat texts running beside it, then refresh the hub and tell the
// listeners. The views of the new rank are redrawn only after both waits, so the new values do not
// appear ahead of the effect.
objrt::Coro UIUnitSquad::PromoteAnimateTask()
{
    // The material icons, listed in the entries' order 0, 1, 4, 2, 3, 5.
    std::vector<uint32_t> ids;
    // Without a material list ids stays empty, and the icon and texture loops below then have
    // nothing to do.
    if (PromoAlive(m_materialList) && m_materialList->m_evolveList)
    {
        Ref<UnitEvolutionMaterialList::Materials> entries = m_materialList->m_evolveList;
        // Place i in ids is later paired with place i of m_mats and m_evolveItem, so this order
        // has to match theirs: ids[2] comes from entry 4 and ids[3] from entry 2. A missing entry
        // is stored as 0, which keeps the later places aligned and hides its icon.
        for (int32_t at : {0, 1, 4, 2, 3, 5})
            ids.push_back(at < entries->get_Count() && PromoAlive(entries->get_Item(at)) ? entries->get_Item(at)->m_itemid
                                                                                         : 0u);
    }
    if (PromoAlive(m_EvolveMaterial))
        m_EvolveMaterial->SetActive(false);
    // The matching call after the two waits passes true as its second argument. An early exit
    // added between them would skip that call.
    DisableButton(false, false);
    if (PromoAlive(m_PromoteAnimation))
    {
        m_PromoteAnimation->SetActive(true);
        // The array is replaced only when it is absent or too short, so later promotions reuse it.
        // Its length is at least that of ids, which keeps the write at index i in range.
        if (!m_initPos || m_initPos->Length() < static_cast<int32_t>(ids.size()))
            m_initPos = Positions::New(static_cast<int32_t>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
        {
            // m_mats may be shorter than ids; a place past its end gives null and is skipped by
            // the next test.
            GameObjectRef icon = m_mats && static_cast<int32_t>(i) < m_mats->Length() ? (*m_mats)[static_cast<int32_t>(i)]
                                                                                     : nullptr;
            if (!PromoAlive(icon))
                continue;
            icon->SetActive(ids[i] != 0);
            // A position is stored only for an icon that is shown; the place of a hidden one keeps
            // what it held before.
            if (ids[i] != 0)
                (*m_initPos)[static_cast<int32_t>(i)] = icon->get_transform()->get_position();
        }
    }
    // The loop ends at the shorter of the two lists, so either may have fewer places than the
    // other.
    if (m_mats && m_evolveItem)
        for (size_t i = 0; i < ids.size() && static_cast<int32_t>(i) < m_evolveItem->Length(); ++i)
            MorvaCommon::SetItemIconTexture((*m_evolveItem)[static_cast<int32_t>(i)], ids[i], true);
    // Yielding until the nested task is done keeps the success phase from starting while the icons
    // are still moving.
    co_yield UlviBase::Task::Create(this, PromoteAnimateIconMove(), true)->get_UntilDone();

    // This task is started but not waited for, so the stat texts run beside the success effect.
    // They are the lines that GetPromoteStatsValue stored at the button click.
    VantaExtensions::CoroutineExtensions::StartTask(this, ShowStatDiplays(m_promoteStatValues, 0.5f, 1.0f));
    co_yield UlviBase::Task::Create(this, PromoteAnimateSuccess(), true)->get_UntilDone();

    if (PromoAlive(m_EvolveSuccessFx))
        m_EvolveSuccessFx->SetActive(false);
    if (PromoAlive(m_unitDisplay))
    {
        // The unit already carries its new rank here, so the preview is drawn again from it before
        // the rank label is animated.
        m_unitDisplay->InitUnitPreview(m_currentUnit, false, false);
        if (GameObjectRef rank = m_unitDisplay->get_GetRankLABEL(); PromoAlive(rank))
            if (Ref<TweenScale> pop = rank->GetComponent<TweenScale>(); PromoAlive(pop))
            {
                // The tween is reset before it is enabled, so that one left finished by an earlier
                // promotion plays from its start again.
                pop->Reset();
                pop->set_enabled(true);
            }
    }
    UpdateUnitEvolveLevel();
    PopulateUnitSkillData();
    // Listeners are told only after the hub's own evolve level and skill rows are up to date, so a
    // handler that reads the hub finds the new state. Both events carry an empty argument array.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitPromoted, objrt::Array<Ref<System::Object>>::New(0));
    DisableButton(false, true);
    if (S().OnEvolveUnitComplete)
        S().OnEvolveUnitComplete->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    CheckUnitMaxed();
    if (PromoAlive(m_PromoteAnimation))
        m_PromoteAnimation->SetActive(false);
}

// The flight itself is the animation object's; this waits for its last icon.
objrt::Coro UIUnitSquad::PromoteAnimateIconMove()
{
    PromoSound("ui_Promote");
    const int32_t n = m_evolveItem ? m_evolveItem->Length() : 0;
    // The wait is the duration listed for the last icon: with six items n is 6 and index 5 is
    // read. No items, no duration table or a table that is too short gives a wait of 0.
    const float wait = m_moveAnimateDuration && n >= 1 && n - 1 < m_moveAnimateDuration->Length()
                           ? (*m_moveAnimateDuration)[n - 1]
                           : 0.0f;
    co_yield objrt::New<VantaEngine::WaitForSeconds>(wait);
}

// Only switches the success effect on and holds for 0.8 seconds; PromoteAnimateTask switches it
// off again once this task is done.
objrt::Coro UIUnitSquad::PromoteAnimateSuccess()
{
    if (PromoAlive(m_EvolveSuccessFx))
        m_EvolveSuccessFx->SetActive(true);
    PromoSound("ui_Evo_Success");
    co_yield objrt::New<VantaEngine::WaitForSeconds>(0.8f);
}

// Each star below the unit's rarity tier not yet shown lights in turn.
objrt::Coro UIUnitSquad::PromoteAnimateUpdateStars()
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // Without a manager, a current unit or a stats record the tier becomes 0, and then no star is
    // lit.
    Ref<MUnit> stats = manager && m_currentUnit
                           ? manager->GetMetaObject(m_currentUnit->unit_id, String::NewUtf8("unit_stats")).As<MUnit>()
                           : nullptr;
    const int32_t tier = stats ? stats->get_RarityTier() : 0;
    for (int32_t i = 0; m_objStar && i < m_objStar->Length(); ++i)
    {
        GameObjectRef star = (*m_objStar)[i];
        if (!PromoAlive(star))
        {
            D::Error(String::NewUtf8("unit star is null"), false);
            co_return;
        }
        // A star that is already lit is passed over without a delay. With tier 4 and three stars
        // lit, indexes 0 to 2 are skipped, index 3 lights up, and index 4 ends the coroutine at
        // the tier test.
        if (star->get_activeSelf())
            continue;
        if (i >= tier)
            co_return;
        star->SetActive(true);
        HashTween::PunchScale(star, star->get_transform()->get_localScale() * 4.0f, starUpdateDuration);
        // The wait equals the length of the punch, so one star's motion is over before the next
        // star starts.
        co_yield objrt::New<VantaEngine::WaitForSeconds>(starUpdateDuration);
        // The star is tested again because it may have been destroyed during the wait.
        if (PromoAlive(star))
            if (Ref<UISprite> sprite = star->GetComponent<UISprite>(); PromoAlive(sprite))
                sprite->set_color(VantaEngine::Color::get_white());
    }
}

// One icon arrived: its effect shows while its fade lasts.
objrt::Coro UIUnitSquad::PromoteItemMoveComplete(Ref<VantaEngine::Object> icon)
{
    // The icon arrives as a plain engine object; anything that is not a live game object ends the
    // step at once, without a wait.
    GameObjectRef go = icon.As<VantaEngine::GameObject>();
    if (!PromoAlive(go))
        co_return;
    // The effect is found by the child name "FX". An icon without such a child still runs its fade
    // and the glow.
    Ref<VantaEngine::Transform> fxTransform = go->get_transform()->Find(String::NewUtf8("FX"));
    GameObjectRef fx = PromoAlive(fxTransform) ? fxTransform->get_gameObject() : nullptr;
    if (PromoAlive(fx))
    {
        SetEnableFxType(fx);
        fx->SetActive(true);
    }
    Ref<TweenAlpha> fade = go->GetComponent<TweenAlpha>();
    if (PromoAlive(fade))
        fade->set_enabled(true);
    if (PromoAlive(m_EvolveGlowFx))
    {
        SetEnableFxGlow(m_EvolveGlowFx);
        m_EvolveGlowFx->SetActive(true);
    }
    // The wait is taken from the fade itself, so a changed tween length needs no change here. An
    // icon without a fade waits 0 seconds, and its effect goes off right after this yield.
    co_yield objrt::New<VantaEngine::WaitForSeconds>(PromoAlive(fade) ? fade->duration : 0.0f);
    if (PromoAlive(fx))
        fx->SetActive(false);
}
}
