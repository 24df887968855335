/*
 * Fills a unit detail panel with names, stars, stats, equipment and progress bars, and runs the
 * animated model shown in it. InitUnitPreview is the entry point: it stores the unit in the static
 * m_unitData before calling the update methods, which read it from there. On a reload it also
 * starts the tasks that fetch the model and the portrait. Once the model is in place, its load
 * starts an idle loop that plays the special animation at random intervals, while taps start a
 * separate attack task. Both animation paths share m_unitObj and the m_isPlayingAnim flag. Widgets
 * are mostly optional and are tested with Alive before use.
 */
#include "game/screens/units/UnitSoloDisplay.h"

#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "game/base/D.h"
#include "game/base/ManagedText.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/sprites/sk2dSprite.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;

namespace
{
Ref<String> Str(const std::string& s)
{
    return String::NewUtf8(s);
}
// A label that is absent or destroyed is skipped, so callers can pass optional widgets without
// testing them first.
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(Str(text));
}
void Localize(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Str(key), true, nullptr);
}
// Recursive, because setting the layer on one object is not relied on to reach its children. The
// transform passed in must not be null.
void SetLayerDeep(const Ref<VE::Transform>& t, int32_t layer)
{
    t->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerDeep(t->GetChild(i), layer);
}
// Takes the handle by reference and clears it, so the field no longer refers to a stopped task. An
// empty or finished task only has its handle cleared, which makes repeated calls harmless.
void KillTask(Ref<UlviBase::Task>& task)
{
    if (task && task->get_Running())
        task->Kill();
    task = nullptr;
}
// One row of the element lookup: the id compared with the record's element, the sprite name for
// the symbol, and the resource path of the background texture.
struct ElementArt
{
    int32_t element;
    const char* symbol;
    const char* background;
};
// Ids outside 3 to 8 have no row. That includes 0, which SetElementImage uses when the unit has no
// record.
constexpr ElementArt kElements[] = {
    {3, "icon_symbol_earth", "Textures/Element/bg_element_earth"},
    {4, "icon_symbol_air", "Textures/Element/bg_element_air"},
    {5, "icon_symbol_fire", "Textures/Element/bg_element_fire"},
    {6, "icon_symbol_water", "Textures/Element/bg_element_water"},
    {7, "icon_symbol_dark", "Textures/Element/bg_element_dark"},
    {8, "icon_symbol_light", "Textures/Element/bg_element_light"},
};
}

// Chooses the prefab that can be animated. One that already has an AnimationPlayer, or is not a
// live game object, comes back unchanged. Otherwise a resource of the same name under "units/"
// replaces it, so a prefab named "abc" is looked up as "units/abc". If that load fails the
// original is returned, so the result is null only when the argument was.
Ref<VE::Object> UnitSoloDisplay::PlayableModel(Ref<VE::Object> prefab)
{
    Ref<VE::GameObject> go = prefab.As<VE::GameObject>();
    if (!Alive(go) || Alive(go->GetComponent<AnimationPlayer>()))
        return prefab;
    Ref<VE::Object> own =
        VE::Resources::Load(Str("units/" + objrt::ToUtf8(go->get_name())), objrt::TypeOf<VE::GameObject>());
    return Alive(own) ? own : prefab;
}

void UnitSoloDisplay::ctor()
{
    VE::RiziBehaviour::ctor();
    // Bounds in seconds for the random pause between idle specials; see
    // PlayRandomUnitSpecialAnimation.
    m_minAnimationTime = 5.0f;
    m_maxAnimationTime = 10.0f;
    // The three stat arrays share one index order: 0 HP, 1 attack, 2 defense, 3 recovery.
    // UpdateUserStat and CalculateFinalStat rely on the length of 4.
    m_baseStats = Ints::New(4);
    m_bonusStats = Ints::New(4);
    m_bonusPercent = Ints::New(4);
    // The animations a tap can pick from. PlayAttackAnimation draws an index from 0 to 2, so a
    // change in length must be matched there.
    m_anim = Anims::New(3);
    (*m_anim)[0] = UnitAnimName::ATTACK;
    (*m_anim)[1] = UnitAnimName::RUN;
    (*m_anim)[2] = UnitAnimName::SPECIAL;
    // No animation picked yet. As -1 equals no valid index, the first tap may choose any of the
    // three.
    m_curranim = -1;
}

void UnitSoloDisplay::InitLocalizedText()
{
    Localize(m_levelLabel, "UNIT_LEVEL_TEXT");
    Localize(m_hpLabel, "HP_TEXT");
    Localize(m_attackLabel, "ATK_TEXT");
    Localize(m_defLabel, "DEF_TEXT");
    Localize(m_recLabel, "REC_TEXT");
    Localize(m_promoteLabel, "UNIT_PROMOTE_HEADER_TEXT");
}

// Redraws the panel for a unit; a null unit leaves the panel and the stored unit untouched. With
// reload the old model is destroyed and the model, portrait and element art are fetched again,
// while without it only the texts, bars and icons change. showStars controls just the star row,
// not the rarity shown beside the portrait.
void UnitSoloDisplay::InitUnitPreview(Ref<Unit> unit, bool reload, bool showStars)
{
    if (!unit)
        return;
    if (Alive(m_shardAnimation))
        m_shardAnimation->SetActive(false);
    m_fullscreen = false;
    m_curranim = -1;
    // Must come before the Update calls at the end, which take no argument and read the unit from
    // here.
    S().m_unitData = unit;
    InitLocalizedText();
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    if (texts && Alive(m_unitPortraitNameLabel))
        texts->SetLocalizedUnitName(m_unitPortraitNameLabel, unit->unit_id, true);
    if (Alive(m_unitPortraitStar))
        m_unitPortraitStar->SetRarity(unit->GetRarity(), true);
    // Stops loads begun for the previous unit. Otherwise a late one could finish after this call
    // and attach its model to the panel of the new unit.
    KillTask(m_unitPrefabLoadingTask);
    KillTask(m_unitPortraitTask);
    if (reload)
    {
        if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
            assets->releaseUnitAsset();
        if (Alive(m_unitObj))
            VE::Object::Destroy(m_unitObj);
        // Stays null until the new model is ready, and during that time the tap and special
        // coroutines return without playing anything.
        m_unitObj = nullptr;
        // The running loop belongs to the model just destroyed. LoadUnitCoroutine starts a new one
        // when the next model is in place.
        KillTask(m_idleTask);
        // The model and the portrait load only where the panel has a place for them.
        if (Alive(m_imgUnitAvatar))
            m_unitPrefabLoadingTask = UlviBase::Task::Create(
                this, Ref<System::Collections::IEnumerator>(LoadUnitCoroutine(unit->unit_id)), true);
        if (Alive(m_portrait))
            m_unitPortraitTask = UlviBase::Task::Create(
                this, Ref<System::Collections::IEnumerator>(LoadPortraitCoroutine(unit->getMetaUnitData())), true);
        SetElementImage(unit);
    }
    if (texts && Alive(m_labelUnitName))
        texts->SetLocalizedUnitName(m_labelUnitName, unit->unit_id, true);
    if (Alive(m_labelClassType) && unit->GetUnitClassType())
        m_labelClassType->get_gameObject()->SetActive(false);
    if (Alive(m_labelRank))
    {
        // Rank 1 is the unpromoted state and shows "-". Higher ranks show the promotions made, so
        // rank 3 gives "+2" preceded by the rank's colour code.
        if (unit->rank <= 1)
            SetText(m_labelRank, "-");
        else
        {
            Ref<String> color = unit->GetPromoRankColor();
            SetText(m_labelRank, Utf8(color) + "+" + std::to_string(unit->rank - 1));
        }
    }
    if (Alive(m_labelTotalPower))
    {
        Ref<String> caption = VantaExtensions::MorvaExtensions::LoadSqlText(Str("TOTAL_POWER_TEXT"), get_gameObject());
        // The bracketed hex codes are label colour markup: the caption takes the first colour and
        // the number the second.
        SetText(m_labelTotalPower, "[F6DF63]" + Utf8(caption) + ":[FFFFFF]" +
                                       std::to_string(unit->GetTotalPower()));
    }
    SetText(m_labelStatLevel, std::to_string(unit->GetCurrentLevel()));
    if (Alive(m_btnLevelUp))
    {
        Ref<MPlayerUnitData> record = unit->getMetaUnitData();
        // The button goes away once the base rarity reaches MAX_STAR. A unit without a record
        // keeps it.
        m_btnLevelUp->SetActive(!record || record->get_BaseRarity() < MAX_STAR);
    }
    if (showStars)
        SetUnitStar(unit->GetRarity());
    UpdateUserStat();
    UpdateUserEquip();
    UpdateUnitShardExpValue();
}

// Rebuilds everything for the stored unit, including the model. Does nothing if no unit has been
// stored.
void UnitSoloDisplay::Refresh()
{
    InitUnitPreview(S().m_unitData, true, true);
}

Ref<VE::GameObject> UnitSoloDisplay::get_GetRankLABEL()
{
    return Alive(m_labelRank) ? m_labelRank->get_gameObject() : Ref<VE::GameObject>(nullptr);
}

// Despite the general name, this tints only the class type label.
void UnitSoloDisplay::SetStatColor(VE::Color color)
{
    if (Alive(m_labelClassType))
        m_labelClassType->set_color(color);
}

// Tints the stars from first to last green, both ends included and counted from 0: (2, 3) colours
// the third and fourth. The range is clipped to the array, and SetUnitStar turns the colour back
// to white.
void UnitSoloDisplay::ShowEvolveStar(int32_t first, int32_t last)
{
    if (!m_objStar)
        return;
    for (int32_t i = std::max(0, first); i <= last && i < m_objStar->Length(); ++i)
        if (Ref<VE::GameObject> star = (*m_objStar)[i]; Alive(star))
            if (Ref<UISprite> sprite = star->GetComponent<UISprite>(); Alive(sprite))
                sprite->set_color(VE::Color::get_green());
}

// Sets the symbol and, where the panel has one, the background for the unit's element. An element
// without a row in kElements logs a warning and leaves the images as they were.
void UnitSoloDisplay::SetElementImage(Ref<Unit> unit)
{
    if (!Alive(m_imgElement) || !unit)
        return;
    Ref<MPlayerUnitData> record = unit->getMetaUnitData();
    const int32_t element = record ? record->get_Element() : 0;
    const ElementArt* art = nullptr;
    for (const ElementArt& e : kElements)
        if (e.element == element)
            art = &e;
    if (!art)
    {
        D::Warn(Str("Element Not Exist"), false);
        return;
    }
    m_imgElement->set_spriteName(Str(art->symbol));
    if (Alive(m_imgBackgroundElement))
    {
        Ref<VE::Texture> background =
            VE::Resources::Load(Str(art->background), objrt::TypeOf<VE::Texture>()).As<VE::Texture>();
        if (Alive(background))
            VantaExtensions::GeneralExtensions::SetTexture(m_imgBackgroundElement, background, false);
    }
    if (m_showElementFx)
        CreateElementFx(unit);
}

// Shows the first count stars and hides the rest, so 3 leaves indexes 0 to 2 visible. A count of
// zero or less hides them all, and one above the array length shows them all.
void UnitSoloDisplay::SetUnitStar(int32_t count)
{
    if (!m_objStar)
        return;
    for (int32_t i = 0; i < m_objStar->Length(); ++i)
    {
        Ref<VE::GameObject> star = (*m_objStar)[i];
        if (!Alive(star))
        {
            // A dead entry ends the loop, so the stars after it keep their earlier state.
            D::Error(Str("unit star is null"), false);
            return;
        }
        star->SetActive(i < count);
        // Hidden stars are reset too, so a green tint from ShowEvolveStar does not reappear when
        // they are shown later.
        if (Ref<UISprite> sprite = star->GetComponent<UISprite>(); Alive(sprite))
            sprite->set_color(VE::Color::get_white());
    }
}

// Reads the four totals and the bonus of the stored unit, then derives the final values. Nothing
// is written to a label here.
void UnitSoloDisplay::UpdateUserStat()
{
    Ref<Unit> unit = S().m_unitData;
    if (!unit || !m_baseStats || m_baseStats->Length() < 4 || !m_bonusPercent || m_bonusPercent->Length() < 4)
        return;
    (*m_baseStats)[0] = unit->GetTotalHP();
    (*m_baseStats)[1] = unit->GetTotalAttack();
    (*m_baseStats)[2] = unit->GetTotalDefense();
    (*m_baseStats)[3] = unit->GetTotalRecovery();
    // The fusion bonus is a single percentage that applies equally to all four stats.
    for (int32_t i = 0; i < 4; ++i)
        (*m_bonusPercent)[i] = unit->get_FusionBonus();
    // The final stats are kept for the pages that show them; the captions stay captions.
    CalculateFinalStat();
}

// Adds the percentage bonus to the base and drops the fraction. A base of 1250 with a bonus of 15
// gives 187.5, cut to 187, so the final stat is 1437. It must run after m_baseStats and
// m_bonusPercent are filled, since only m_bonusStats is checked here.
void UnitSoloDisplay::CalculateFinalStat()
{
    if (!m_bonusStats || m_bonusStats->Length() < 4)
        return;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float base = static_cast<float>((*m_baseStats)[i]);
        (*m_bonusStats)[i] =
            (*m_baseStats)[i] + static_cast<int32_t>(static_cast<float>((*m_bonusPercent)[i]) / 100.0f * base);
    }
}

// All three slots must exist, or none is updated.
void UnitSoloDisplay::UpdateUserEquip()
{
    Ref<Unit> unit = S().m_unitData;
    if (!unit || !Alive(m_equipSlot1) || !Alive(m_equipSlot2) || !Alive(m_equipSlot3))
        return;
    // An empty slot hides its icon and passes item id 0; a filled slot is shown again, so
    // switching between units needs no separate reset.
    auto slot = [](const Ref<UITexture>& icon, const Ref<Equipment>& item) {
        icon->get_gameObject()->SetActive(static_cast<bool>(item));
        MorvaCommon::SetItemIconTexture(icon, item ? item->equipmentId : 0u, false);
    };
    slot(m_equipSlot1, unit->GetWeapon());
    slot(m_equipSlot2, unit->GetArmor());
    slot(m_equipSlot3, unit->GetAccessory());
}

void UnitSoloDisplay::UpdateUnitShardExpValue()
{
    Ref<Unit> unit = S().m_unitData;
    if (!unit)
        return;
    // The goal depends on ownership: an acquired unit collects shards for its next evolve, any
    // other for its summoning.
    const int32_t needed = unit->is_aquired ? unit->get_ShardNeededForNextEvolve() : unit->get_ShardToSummon();
    if (Alive(m_progressBarShard))
    {
        // With 30 of 40 shards the bar stands at 0.75, and 60 of 40 gives 1.5, which is capped to
        // 1 below. A goal of zero or less counts as full, which also avoids dividing by zero.
        const float value = needed > 0 ? static_cast<float>(unit->shard_count) / static_cast<float>(needed) : 1.0f;
        m_progressBarShard->set_sliderValue(std::min(value, 1.0f));
        // The text is not capped like the bar, so a surplus reads "60 / 40". It is written only
        // when the shard bar exists.
        if (Alive(m_shardValueLabel))
        {
            SetText(m_shardValueLabel, std::to_string(unit->shard_count) + " / " + std::to_string(needed));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_shardValueLabel, 0, 1);
        }
    }
    if (Alive(m_progressBarXp))
        m_progressBarXp->set_sliderValue(unit->GetCurrentExpPercent());
    // Turns on the effect that InitUnitPreview switched off, once the shards cover the goal. It
    // uses the same comparison as the bar, so a goal of zero turns it on as well.
    if (Alive(m_shardAnimation))
        m_shardAnimation->SetActive(unit->shard_count >= needed);
    if (Alive(m_xpValueLabel))
    {
        Ref<String> now = VantaExtensions::GeneralExtensions::Format(objrt::Box(unit->GetCurrentExp()));
        Ref<String> next = VantaExtensions::GeneralExtensions::Format(objrt::Box(static_cast<int32_t>(unit->GetNextLevelXP())));
        SetText(m_xpValueLabel, objrt::ToUtf8(now) + " / " + objrt::ToUtf8(next));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_xpValueLabel, 0, 1);
    }
}

void UnitSoloDisplay::CreateElementFx(Ref<Unit>)
{
    if (Alive(m_fxElement))
        VE::Object::Destroy(m_fxElement);
    m_fxElement = nullptr;
}

// Toggles the full-screen portrait. Going in hides the back button and side menu, enables the
// overlay's collider and plays the tweens forward; going out passes false to the same calls.
// Without a back button nothing changes, not even the mode.
void UnitSoloDisplay::OnCharPortraitClick(Ref<VE::GameObject> portrait)
{
    if (!Alive(m_backButton))
        return;
    const bool entering = !m_fullscreen;
    m_backButton->SetActive(!entering);
    // The side menu stays out of the way of the full-screen portrait.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowSideMenu(!entering);
    if (Alive(m_blackOverlay))
    {
        if (Ref<VE::Collider> c = m_blackOverlay->GetComponent<VE::Collider>(); Alive(c))
            c->set_enabled(entering);
        if (Ref<TweenColor> tween = m_blackOverlay->GetComponent<TweenColor>(); Alive(tween))
            tween->Play(entering);
    }
    if (Alive(portrait))
    {
        Ref<objrt::Array<Ref<UITweener>>> tweens = portrait->GetComponents<UITweener>();
        for (int32_t i = 0; i < tweens->Length(); ++i)
        {
            (*tweens)[i]->set_enabled(true);
            (*tweens)[i]->Play(entering);
        }
    }
    // Stored last, because entering was computed as the opposite of the old value.
    m_fullscreen = entering;
}

// Destroys the model with the panel. To get it back, InitUnitPreview has to run with reload.
void UnitSoloDisplay::OnDisable()
{
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    m_unitObj = nullptr;
    m_idleTask = nullptr;
    m_tapTask = nullptr;
    // A coroutine cut off in mid-animation never reaches its own reset, and a flag left true would
    // make PlaySpecialAnimation return at once from then on.
    m_isPlayingAnim = false;
}

// ---------------------------------------------------------------------------

Ref<String> UnitSoloDisplay::GetPassiveSkillText()
{
    // Collects the texts of two passive skills and the passive buff, one per line. No unit or no
    // record gives an empty string.
    Ref<Unit> unit = S().m_unitData;
    Ref<MPlayerUnitData> record = unit ? unit->getMetaUnitData() : Ref<MPlayerUnitData>(nullptr);
    if (!record)
        return String::Empty();
    std::string text;
    for (int32_t id : {record->get_PassiveSkill1(), record->get_PassiveSkill2(), record->get_PassiveBuff()})
    {
        // Zero or a negative id means the place is unused. It is skipped before the separator is
        // added, so no blank lines appear.
        if (id <= 0)
            continue;
        char key[32];
        // The id is padded to five digits: 42 becomes "SKN_00042". Even the largest 32-bit id
        // needs only 15 bytes with the terminator, well within the buffer.
        std::snprintf(key, sizeof key, "SKN_%05d", id);
        if (!text.empty())
            text += "\n";
        text += objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8(key), get_gameObject()));
    }
    return Str(text);
}

// Ends the loop that would otherwise run forever. It starts again only when a model is next
// loaded.
void UnitSoloDisplay::StopUnitSpecialAnimation()
{
    KillTask(m_idleTask);
}

// Gets the prefab, creates the model and mounts it under the avatar widget. m_imgUnitAvatar must
// exist, which InitUnitPreview checks before it starts this task.
objrt::Coro UnitSoloDisplay::LoadUnitCoroutine(uint32_t id)
{
    if (Alive(m_objLoading))
        m_objLoading->SetActive(true);
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    Ref<VE::Object> prefab = assets ? assets->getAsset(id, UNIT_ASSET_TYPE::PREFAB) : Ref<VE::Object>(nullptr);
    // An asset the service already holds is used directly. Otherwise the coroutine waits for the
    // download flow and then asks again, as the flow itself hands nothing back.
    if (assets && !Alive(prefab))
    {
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(
                                assets->loadSingleUnitFlow(id, static_cast<int32_t>(UNIT_ASSET_TYPE::PREFAB))))
            ->get_UntilDone();
        prefab = assets->getAsset(id, UNIT_ASSET_TYPE::PREFAB);
    }
    prefab = PlayableModel(prefab);
    Ref<VE::GameObject> model = Alive(prefab) ? VE::Object::Instantiate(prefab).As<VE::GameObject>() : nullptr;
    // The load can still come up empty, so the loading indicator is hidden on this exit as well as
    // at the normal end.
    if (!Alive(model))
    {
        if (Alive(m_objLoading))
            m_objLoading->SetActive(false);
        co_return;
    }
    // Stored at once, so OnDisable and the next reload can find the model and destroy it.
    m_unitObj = model;
    Ref<VE::Transform> t = model->get_transform();
    t->set_localPosition(Vector3(0, 0, 0));
    if (Ref<AnimationPlayer> player = model->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    if (Ref<VE::BoxCollider> box = model->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    model->AddComponent<ConstrainAnimatedUnit>();
    // The model takes the panel's layer throughout its hierarchy, so it is drawn with the panel
    // and not by the layer set in the prefab.
    SetLayerDeep(t, get_gameObject()->get_layer());
    Ref<objrt::Array<Ref<sk2dSprite>>> sprites = model->GetComponentsInChildren<sk2dSprite>(true);
    // Child sprites are raised by 0.4, inactive ones included. The root is left out because its
    // position is set separately below.
    for (int32_t i = 0; i < sprites->Length(); ++i)
        if (Ref<VE::Transform> st = (*sprites)[i]->get_transform(); st != t)
            st->set_localPosition(Vector3(0, 0.4f, 0));
    t->set_parent(m_imgUnitAvatar->get_transform());
    // Position and scale are relative to the parent, so they are set once more after the model has
    // been attached.
    t->set_localPosition(Vector3(0, 0, 0));
    t->set_localScale(Vector3(1, 1, 1));
    // Only one idle loop may drive the model, so an earlier one is ended before the new one
    // starts.
    KillTask(m_idleTask);
    m_idleTask =
        UlviBase::Task::Create(this, Ref<System::Collections::IEnumerator>(PlayRandomUnitSpecialAnimation()), true);
    if (Alive(m_objLoading))
        m_objLoading->SetActive(false);
}

// Finishes in a single step without waiting. Being a coroutine lets it run as a task that
// InitUnitPreview can stop like the model load.
objrt::Coro UnitSoloDisplay::LoadPortraitCoroutine(Ref<MUnitData> unit)
{
    if (Alive(m_portrait) && unit)
        MorvaCommon::SetUnitCardPortraitTexture(m_portrait, unit, false);
    co_return;
}

// Endless: waits a random time, by default 5 to 10 seconds, then plays the special and waits for
// it to end before drawing the next pause. It stops only when its task is killed.
objrt::Coro UnitSoloDisplay::PlayRandomUnitSpecialAnimation()
{
    for (;;)
    {
        co_yield objrt::New<VE::WaitForSeconds>(VE::Random::Range(m_minAnimationTime, m_maxAnimationTime));
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(PlaySpecialAnimation()))
            ->get_UntilDone();
    }
}

objrt::Coro UnitSoloDisplay::PlaySpecialAnimation()
{
    // While another animation is running this turn is skipped, and the idle loop simply draws a
    // new pause.
    if (m_isPlayingAnim || !Alive(m_unitObj))
        co_return;
    m_isPlayingAnim = true;
    Ref<AnimationPlayer> player = m_unitObj->GetComponent<AnimationPlayer>();
    if (!Alive(player))
        co_return;
    const float length = player->play(UnitAnimName::SPECIAL, true);
    // play returned the clip's length, which serves as the waiting time before the return to idle.
    co_yield objrt::New<VE::WaitForSeconds>(length);
    // Tested again because the model may have been destroyed during the wait.
    if (Alive(player))
        player->play(UnitAnimName::IDLE, true);
    else
        D::Warn(Str("Trying to play Special Animation. AnimationPlayer is null."), false);
    m_isPlayingAnim = false;
}

// Plays a random entry of m_anim and then returns to idle. Unlike PlaySpecialAnimation it does not
// look at m_isPlayingAnim, so a new tap can replace the animation of the previous one.
objrt::Coro UnitSoloDisplay::PlayAttackAnimation()
{
    if (!Alive(m_unitObj))
        co_return;
    m_isPlayingAnim = true;
    Ref<AnimationPlayer> player = m_unitObj->GetComponent<AnimationPlayer>();
    if (!Alive(player))
        co_return;
    int32_t index = VE::Random::Range(0, 3);
    // Draws again until the index differs from the last one, so no animation comes twice in a row:
    // after index 2 only 0 or 1 can follow. This needs at least two choices to end.
    while (index == m_curranim)
        index = VE::Random::Range(0, 3);
    const UnitAnimName anim = (*m_anim)[index];
    float duration = 0.0f;
    if (anim == UnitAnimName::RUN)
    {
        // Running is started by a call from which no length is taken, so a fixed 1.5 seconds is
        // used.
        duration = 1.5f;
        player->playRunningAnimation();
    }
    else
    {
        duration = player->play(anim, false);
        if (anim == UnitAnimName::SPECIAL)
        {
            // Only the special has a voice clip here; a model without a sound collection plays it
            // silently.
            Ref<UnitSoundCollection> sounds = m_unitObj->GetComponent<UnitSoundCollection>();
            Ref<MorvaSoundService> service = UlviBase::Service::Get<MorvaSoundService>();
            if (Alive(sounds) && service)
                service->playBattleSound(sounds->get_charactorVOClip(), SoundOpt::None, 1.0f, 1.0f, 12);
        }
    }
    m_curranim = index;
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    if (Alive(player))
        player->play(UnitAnimName::IDLE, true);
    else
        D::Warn(Str("Trying to play Attack Animation. AnimationPlayer is null."), false);
    m_isPlayingAnim = false;
}

// A tap during an animation stops the earlier tap's task and starts a new one. If only the idle
// special is running, there is at most a finished tap task to clear.
void UnitSoloDisplay::OnUnitImageClick()
{
    if (m_isPlayingAnim)
        KillTask(m_tapTask);
    m_tapTask = UlviBase::Task::Create(this, Ref<System::Collections::IEnumerator>(PlayAttackAnimation()), true);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// Publishes the members to the runtime under the given names, so renaming a member here changes
// the name it is found by.
OBJRT_REGISTER(game::UnitSoloDisplay, "", "UnitSoloDisplay")
{
    using T = game::UnitSoloDisplay;
    c.StaticField("m_unitData", &T::Statics::m_unitData, Public);
    c.Field("m_showElementFx", &T::m_showElementFx, Public);
    c.Field("m_showBonusPercent", &T::m_showBonusPercent, Public);
    c.Field("m_equipSlot1", &T::m_equipSlot1, Public);
    c.Field("m_equipSlot2", &T::m_equipSlot2, Public);
    c.Field("m_equipSlot3", &T::m_equipSlot3, Public);
    c.Field("m_portrait", &T::m_portrait, Public);
    c.Field("m_labelClassType", &T::m_labelClassType, Public);
    c.Field("m_labelStatLevel", &T::m_labelStatLevel, Public);
    c.Field("m_labelRank", &T::m_labelRank, Public);
    c.Field("m_labelTotalPower", &T::m_labelTotalPower, Public);
    c.Field("m_objStar", &T::m_objStar, Public);
    c.Field("m_labelUnitName", &T::m_labelUnitName, Public);
    c.Field("m_imgElement", &T::m_imgElement, Public);
    c.Field("m_imgBackgroundElement", &T::m_imgBackgroundElement, Public);
    c.Field("m_imgUnitAvatar", &T::m_imgUnitAvatar, Public);
    c.Field("m_unitObj", &T::m_unitObj, Public);
    c.Field("m_btnLevelUp", &T::m_btnLevelUp, Public);
    c.Field("m_backButton", &T::m_backButton, Public);
    c.Field("m_blackOverlay", &T::m_blackOverlay, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_hpLabel", &T::m_hpLabel, Public);
    c.Field("m_attackLabel", &T::m_attackLabel, Public);
    c.Field("m_defLabel", &T::m_defLabel, Public);
    c.Field("m_recLabel", &T::m_recLabel, Public);
    c.Field("m_rankLabel", &T::m_rankLabel, Public);
    c.Field("m_promoteLabel", &T::m_promoteLabel, Public);
    c.Field("m_minAnimationTime", &T::m_minAnimationTime, Public);
    c.Field("m_maxAnimationTime", &T::m_maxAnimationTime, Public);
    c.Field("m_shardValueLabel", &T::m_shardValueLabel, Public);
    c.Field("m_xpValueLabel", &T::m_xpValueLabel, Public);
    c.Field("m_progressBarShard", &T::m_progressBarShard, Public);
    c.Field("m_progressBarXp", &T::m_progressBarXp, Public);
    c.Field("m_objLoading", &T::m_objLoading, Public);
    c.Field("m_shardAnimation", &T::m_shardAnimation, Public);
    c.Field("m_unitPortraitNameLabel", &T::m_unitPortraitNameLabel, Public);
    c.Field("m_unitPortraitStar", &T::m_unitPortraitStar, Public);
    // From here to m_tapTask the fields are marked private and not serialized: they are working
    // state that the constructor, the previews and the coroutines fill at run time.
    c.Field("m_baseStats", &T::m_baseStats, Private | NotSerialized);
    c.Field("m_bonusStats", &T::m_bonusStats, Private | NotSerialized);
    c.Field("m_bonusPercent", &T::m_bonusPercent, Private | NotSerialized);
    c.Field("m_isPlayingAnim", &T::m_isPlayingAnim, Private | NotSerialized);
    c.Field("m_anim", &T::m_anim, Private | NotSerialized);
    c.Field("m_curranim", &T::m_curranim, Private | NotSerialized);
    c.Field("m_unitPrefabLoadingTask", &T::m_unitPrefabLoadingTask, Private | NotSerialized);
    c.Field("m_unitPortraitTask", &T::m_unitPortraitTask, Private | NotSerialized);
    c.Field("m_assetLoadingTask", &T::m_assetLoadingTask, Private | NotSerialized);
    c.Field("m_fxElement", &T::m_fxElement, Private | NotSerialized);
    c.Field("m_fullscreen", &T::m_fullscreen, Private | NotSerialized);
    c.Field("m_idleTask", &T::m_idleTask, Private | NotSerialized);
    c.Field("m_tapTask", &T::m_tapTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitUnitPreview", &T::InitUnitPreview, Public);
    c.Method("Refresh", &T::Refresh, Public);
    // Both properties are registered with nullptr in place of a setter, which makes them
    // read-only.
    c.Property("GetCurrentUnitDisplay", &T::get_GetCurrentUnitDisplay, nullptr, Public | Static);
    c.Property("GetRankLABEL", &T::get_GetRankLABEL, nullptr, Public);
    c.Method("SetStatColor", &T::SetStatColor, Public);
    c.Method("ShowEvolveStar", &T::ShowEvolveStar, Public);
    c.Method("SetElementImage", &T::SetElementImage, Public);
    c.Method("SetUnitStar", &T::SetUnitStar, Public);
    c.Method("UpdateUserStat", &T::UpdateUserStat, Public);
    c.Method("UpdateUserEquip", &T::UpdateUserEquip, Public);
    c.Method("UpdateUnitShardExpValue", &T::UpdateUnitShardExpValue, Public);
    c.Method("CreateElementFx", &T::CreateElementFx, Public);
    c.Method("OnCharPortraitClick", &T::OnCharPortraitClick, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("DisplayData", &T::DisplayData, Public);
    c.Method("StopUnitSpecialAnimation", &T::StopUnitSpecialAnimation, Public);
    c.Method("OnUnitImageClick", &T::OnUnitImageClick, Public);
    c.Method("GetUnitPrefab", &T::GetUnitPrefab, Public);
    c.Method("GetPassiveSkillText", &T::GetPassiveSkillText, Public);
}
