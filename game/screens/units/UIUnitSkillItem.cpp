/*
 * Drives the rows of a unit's skill list and the list that holds them. The list handler gives a
 * row its index and record; the row then fills its labels from the record and works out whether
 * its plus button is enabled, capped or locked. Holding that button runs a coroutine that raises a
 * static level-up event per step and redraws the row, and the redraw can end the hold. A tap
 * raises a static selection event, through which the list closes the other rows while the tapped
 * one toggles itself. Rows and lists subscribe to these shared events on enable and must
 * unsubscribe on disable.
 */
#include "game/screens/units/UIUnitSkillItem.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitSkillObject.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/delegate.h"
#include "api/services/Time.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

#include <cstdio>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_skill_row
{
// The row's collider fitted to its widgets (added when the row has none).
void RefitRowCollider(const Ref<VE::GameObject>& row)
{
    if (Alive(row))
        WidgetTools::AddWidgetCollider(row);
}

Ref<String> RowText(const std::string& key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(String::NewUtf8(key), owner);
}

// The id is padded with zeros to five digits: "SKN_" with 42 gives "SKN_00042". A longer id keeps
// its digits, and the result is cut at 31 characters, so prefixes have to stay short.
std::string RowKey5(const char* prefix, int32_t id)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%05d", prefix, id);
    return buffer;
}

// A label that is absent or destroyed is skipped, so a row layout may leave some of them out.
void RowSetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(String::NewUtf8(text));
}

// Only the collider is switched: the button stays visible but stops taking touches. PopulateData
// relies on this to block presses on capped and locked rows.
void RowSetCollider(const Ref<VE::GameObject>& go, bool enabled)
{
    if (!Alive(go))
        return;
    if (Ref<VE::Collider> collider = go->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(enabled);
}

// Returns the address of the static event slot, not the delegate, so the caller sees who is
// subscribed at the moment it raises the event. The passive flag is tested first, in the same
// order as in PopulateData, and a passive record of none of the three kinds gives null.
Ref<UlviAction>* RowRowEvent(const Ref<UnitSkillObject>& r)
{
    auto& s = UIUnitSkillItem::S();
    if (r->m_isPassiveSkill)
    {
        if (r->m_isPassive1Skill)
            return &s.OnUnitPassive1SkillLevelUp;
        if (r->m_isPassive2Skill)
            return &s.OnUnitPassive2SkillLevelUp;
        if (r->m_isPassiveBuffSkill)
            return &s.OnUnitPassiveBuffSkillLevelUp;
        return nullptr;
    }
    // A record that is neither passive nor trigger counts as special.
    return r->m_isTriggerSkill ? &s.OnUnitTriggerSkillLevelUp : &s.OnUnitSpecialSkillLevelUp;
}
}
using namespace unit_skill_row;

// The base constructor runs first so that the values set here are the ones that remain. The two
// heights are used as y scales of the row's background, 80 closed and 240 open.
void UIUnitSkillItem::ctor()
{
    UIExpandListItem::ctor();
    m_levelUpDelay = 0.5f;
    m_expandedHeight = 240.0f;
    m_nonexpandedHeight = 80.0f;
    m_expandItemDuration = 0.3f;
}

// The lock overlay starts hidden; SetPlusState shows it when PopulateData finds the skill locked.
void UIUnitSkillItem::Awake()
{
    if (Alive(m_LabelSkillTitle))
        m_TitleInitPosX = m_LabelSkillTitle->get_transform()->get_localPosition().x;
    if (Alive(m_lockOverlay))
        m_lockOverlay->SetActive(false);
}

// Takes the record from the first element and ignores the others. A null array is logged and
// leaves the former record in place; an empty one clears the record, and PopulateData then returns
// without touching the labels.
void UIUnitSkillItem::SetData(Ref<ListRecycling::Data> values)
{
    if (!values)
    {
        D::Error(String::NewUtf8("--UIUnitSkillItem no data"), false);
        return;
    }
    m_unitSkillObject = values->Length() > 0 ? (*values)[0].As<UnitSkillObject>() : nullptr;
    PopulateData();
}

// Prepares the row for its place in the list and has to run before a tap, because
// OnUnitSkillClicked sends m_dataIndex as the row's identity.
void UIUnitSkillItem::InitItem(int32_t index)
{
    m_dataIndex = index;
    get_gameObject()->set_name(String::NewUtf8(std::to_string(index)));
    UIExpandListItem::InitItem(index);
    InitLocalizedText();
    // A closed row is put in its full closed state, with the collider refitted to the short form.
    // An open row is skipped, so refreshing the list does not collapse it.
    if (!m_isExpanded)
    {
        if (Alive(m_expandedPanel))
            m_expandedPanel->SetActive(false);
        PostClose();
    }
}

void UIUnitSkillItem::InitLocalizedText()
{
    if (Alive(m_LabelCost))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_LabelCost, String::NewUtf8("COST_TEXT"), true,
                                                              nullptr);
}

// The index counts from zero but the sprite names count from one: index 0 selects "icon_skill_1".
// The size is adjusted after the name is set so that it follows the new sprite.
void UIUnitSkillItem::SetIconSprite(int32_t index)
{
    if (!Alive(m_SkillIcon))
        return;
    m_SkillIcon->set_spriteName(String::NewUtf8("icon_skill_" + std::to_string(index + 1)));
    m_SkillIcon->MakePixelPerfect();
}

bool UIUnitSkillItem::get_IsSkillButtonColliderEnable()
{
    if (!Alive(m_PlusObj))
        return false;
    Ref<VE::Collider> collider = m_PlusObj->GetComponent<VE::Collider>();
    return Alive(collider) && collider->get_enabled();
}

// Splits at each semicolon and keeps empty parts: "a;;b" gives "a", "" and "b", and a trailing
// semicolon adds an empty last part. Null text gives one empty part, so the result has at least
// one element.
Ref<objrt::Array<Ref<String>>> UIUnitSkillItem::SplitString(Ref<String> text)
{
    std::string s = text ? objrt::ToUtf8(text) : std::string();
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(';', start)) != std::string::npos; start = at + 1)
        parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    auto out = objrt::Array<Ref<String>>::New(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        (*out)[static_cast<int32_t>(i)] = String::NewUtf8(parts[i]);
    return out;
}

// The sprite and name are taken by value because the coroutine still needs them after the wait,
// when the caller's variables are gone.
objrt::Coro UIUnitSkillItem::DelaySpriteChange(float delay, Ref<UISprite> sprite, Ref<String> spriteName)
{
    co_yield objrt::New<VE::WaitForSeconds>(delay);
    VantaExtensions::GeneralExtensions::SetSprite(sprite, spriteName, false, 0);
}

// Applies one of three button states: the collider changes at once, while the sprite mostly
// follows 0.15 seconds later through a coroutine. The two flags matter only for a capped button,
// where they choose between an immediate and a delayed grey sprite.
void UIUnitSkillItem::SetPlusState(PlusState state, bool trigger, bool special)
{
    auto later = [this](const char* name) {
        if (Alive(m_PlusSprite))
            VantaExtensions::CoroutineExtensions::StartTask(
                this, DelaySpriteChange(0.15f, m_PlusSprite, String::NewUtf8(name)));
    };
    auto now = [this] {
        if (Alive(m_PlusSprite))
            VantaExtensions::GeneralExtensions::SetSprite(m_PlusSprite, String::NewUtf8("btn_add_grey"), true, 0);
    };
    switch (state)
    {
    // This case returns early, past the release call at the end, so a hold goes on through the
    // redraw that follows each level-up.
    case PlusState::Enabled:
        RowSetCollider(m_PlusObj, true);
        later("btn_add");
        return;
    case PlusState::Capped:
        RowSetCollider(m_PlusObj, false);
        if (trigger)
        {
            // Grey is set now and once more after the delay. An Enabled state shortly before may
            // still have a delayed "btn_add" pending; the second change ends after it, so the
            // button settles on grey.
            now();
            later("btn_add_grey");
        }
        else if (special)
            now();
        else
            later("btn_add_grey");
        break;
    case PlusState::Locked:
        RowSetCollider(m_PlusObj, false);
        later("btn_add_grey");
        if (Alive(m_lockOverlay))
            m_lockOverlay->SetActive(true);
        break;
    }
    // Reached for capped and locked buttons only. It ends a running hold, which is how a row that
    // has just hit its limit stops levelling although the finger is still down.
    OnSkillLevelUpRelease();
}

// Redraws the row from its record, after SetData and again after each level-up. The record's flags
// pick one of three branches: passive, leader, or special for the rest. Without a record or with a
// skill id below 1 the row keeps its former content.
void UIUnitSkillItem::PopulateData()
{
    Ref<UnitSkillObject> r = m_unitSkillObject;
    if (!r || r->m_skillId < 1)
        return;
    Ref<VE::GameObject> owner = get_gameObject();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // True from player level 5 on. This number is separate from GetUnlockSkillLevel, which
    // OnSkillLevelUpPress checks, so changing one does not change the other.
    const bool ready = player->GetCurrentLevel() > 4;
    Ref<Unit> unit = r->m_unit;
    const int32_t unitLevel = unit->GetCurrentLevel();
    // The stored level is one lower than the level on screen: a stored 0 is shown as 1. The limits
    // below compare the shown value.
    const int32_t shown = r->m_skillLevel + 1;
    auto name = [&](int32_t id) { return objrt::ToUtf8(RowText(RowKey5("SKN_", id), owner)); };
    auto description = [&](int32_t id) {
        RowSetText(m_LabelSkillDescription, objrt::ToUtf8(RowText(RowKey5("SKD_", id), owner)));
    };
    auto levelText = [&] {
        RowSetText(m_LabelSkillLevel, objrt::ToUtf8(RowText("LV_TEXT", owner)) + " " + std::to_string(shown));
    };
    auto price = [&] {
        RowSetText(m_LabelSkillGold, std::to_string(r->m_skillCost));
        if (!Alive(m_LabelSkillGold))
            return;
        // Both amounts are widened to 64 bits so that the comparison does not depend on their own
        // types. Gold equal to the cost is enough: with a cost of 500, 499 gives a red price and
        // 500 a white one.
        const bool short_ = static_cast<int64_t>(player->GetGold()) < static_cast<int64_t>(r->m_skillCost);
        VE::Color c = short_ ? VE::Color::get_red() : VE::Color::get_white();
        c.a = 1.0f;
        m_LabelSkillGold->set_color(c);
    };
    if (r->m_isPassiveSkill)
    {
        RowSetText(m_LabelSkillTitle, name(r->m_skillId));
        description(r->m_skillId);
        RowSetText(m_LabelSkillType, "Passive Skill:");
        levelText();
        price();
        // Each passive kind has its own unlock rank and trails the unit's level by its own offset:
        // 0, 20 or 40. A passive record of no known kind gets its texts and price, but its button
        // and overlay are left alone.
        int32_t unlockRank = 0, offset = 0;
        if (r->m_isPassive1Skill)
            unlockRank = SKILL_UNLOCK_PASSIVE1;
        else if (r->m_isPassive2Skill)
            unlockRank = SKILL_UNLOCK_PASSIVE2, offset = 20;
        else if (r->m_isPassiveBuffSkill)
            unlockRank = SKILL_UNLOCK_PASSIVEBUFF, offset = 40;
        else
            return;
        // Rank and player level must both be reached, otherwise the button is locked and the
        // overlay shown.
        if (unit->rank >= unlockRank && ready)
        {
            if (Alive(m_lockOverlay))
                m_lockOverlay->SetActive(false);
            // With a unit at level 45 and the second passive, the limit is 45 - 20 = 25. A stored
            // level of 23 is shown as 24 and can still be raised; a stored 24 is shown as 25 and
            // is capped.
            SetPlusState(shown < unitLevel - offset ? PlusState::Enabled : PlusState::Capped, false, false);
        }
        else
            SetPlusState(PlusState::Locked, false, false);
        return;
    }
    if (r->m_isTriggerSkill)
    {
        Ref<MPlayerUnitData> meta = unit->getMetaUnitData();
        // The title uses the trigger skill from the unit's meta data when there is any, and the
        // record's own id otherwise. The cost and level come from the record in both cases.
        const int32_t leader = meta ? meta->get_TriggerSkill() : r->m_skillId;
        // The leader and special rows leave their description label as it stands: only a
        // passive row says what its skill does.
        RowSetText(m_LabelSkillTitle, name(leader));
        RowSetText(m_LabelSkillType, "Leader Skill:");
        RowSetText(m_LabelSkillGold, std::to_string(r->m_skillCost));
        // A leader skill has no rank condition and no locked state: below player level 5 its
        // button is merely capped, and the overlay is not touched.
        SetPlusState(shown < unitLevel && ready ? PlusState::Enabled : PlusState::Capped, true, false);
        levelText();
        price();
        return;
    }
    RowSetText(m_LabelSkillTitle, name(r->m_skillId));
    RowSetText(m_LabelSkillGold, std::to_string(r->m_skillCost));
    RowSetText(m_LabelSkillType, "Special Skill:");
    if (unit->rank >= SKILL_UNLOCK_SPECIAL && ready)
    {
        if (Alive(m_lockOverlay))
            m_lockOverlay->SetActive(false);
        // A special skill trails the unit by 60 levels. At unit level 80 the limit is 20, so a
        // stored 18, shown as 19, can be raised and a stored 19 is capped.
        SetPlusState(shown < unitLevel - 60 ? PlusState::Enabled : PlusState::Capped, false, true);
    }
    else
        SetPlusState(PlusState::Locked, false, true);
    levelText();
    price();
}

// Starts the repeating level-up while the button is held. The flag lets one coroutine run at a
// time: a second press before the release resets the hold time but starts nothing.
void UIUnitSkillItem::OnSkillLevelUpPress()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t unlock = GameUtility::GetUnlockSkillLevel();
    if (player->GetCurrentLevel() >= unlock)
    {
        m_holdtime = 0.0f;
        if (m_isLevelUpPress)
            return;
        m_isLevelUpPress = true;
        // The coroutine is started by name so that OnSkillLevelUpRelease can stop it by name. The
        // string must match there and in the registration below.
        StartCoroutine(String::NewUtf8("OnSkillLevelUpTask"));
        return;
    }
    // Below the unlock level the press only explains when the feature opens, and no hold begins.
    Ref<VE::GameObject> owner = get_gameObject();
    Popups()->ShowGeneralInfoPopup(
        RowText("FEATURE_LOCKED_TITLE", owner),
        LocalizationService::GetLocalizedFeatureLockDescription(FEATURE_TYPE::SKILL, owner), String::Empty(), true,
        nullptr, false);
}

// Levels up at once on the press and then once per m_levelUpDelay while the flag stays set. With a
// delay of 0.5, a hold of 1.2 seconds makes at most three steps, at 0, 0.5 and 1.0.
objrt::Coro UIUnitSkillItem::OnSkillLevelUpTask()
{
    while (m_isLevelUpPress)
    {
        // The record is read anew in each pass, since SetData may give the row another one during
        // the wait.
        Ref<UnitSkillObject> r = m_unitSkillObject;
        if (!r)
            co_return;
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        // Checked before each step, because the step before may have used up the gold. A shortage
        // offers the conversion popup and ends the repeat.
        if (static_cast<int64_t>(player->GetGold()) < static_cast<int64_t>(r->m_skillCost))
        {
            Popups()->ShowConvertGoldPopup();
            co_return;
        }
        // This is the general limit, the unit's own level, without the offsets of the passive and
        // special skills. Those lower limits take effect through PopulateData, which disables the
        // button and ends the hold.
        if (r->m_skillLevel + 1 >= r->m_unit->GetCurrentLevel())
            co_return;
        OnSkillLevelUp();
        co_yield objrt::New<VE::WaitForSeconds>(m_levelUpDelay);
    }
}

// Announces one level-up and plays its effects. It changes neither gold nor level itself: that is
// left to the event's subscribers, who get an empty argument array and so are not told which row
// it was.
void UIUnitSkillItem::OnSkillLevelUp()
{
    Ref<UnitSkillObject> r = m_unitSkillObject;
    if (!r)
        return;
    // A missing slot means the record has no level-up event and is logged. A slot without
    // subscribers is passed over silently. The effects and the redraw follow in either case.
    if (Ref<UlviAction>* event = RowRowEvent(r))
    {
        if (*event)
            (*event)->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    }
    else
        D::Log(String::NewUtf8("Called Here"), false);
    for (const Ref<UILabel>& label : {m_LabelSkillLevel, m_LabelSkillGold, m_LabelSkillDescription})
        if (Alive(label))
            HashTween::PunchScale(label->get_gameObject(),
                                  HashTween::HashOf("amount", VE::Vector3(10, 10, 10), "time", 0.5f, "easetype",
                                                    "linear"));
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8("ui_u_levelupUnit"), SoundOpt::None, false, 1.0f, 1.0f, 128);
    // Comes after the event so that the new level and price are drawn if a subscriber has updated
    // the record. It may also cap the button and thereby stop the coroutine that called this
    // method.
    PopulateData();
}

// Ends the hold in two ways: clearing the flag makes the loop exit at its next test and allows a
// new press, while stopping the coroutine cuts its wait short. SetPlusState calls this too, so
// drawing a capped or locked row also takes down a tooltip that is open.
void UIUnitSkillItem::OnSkillLevelUpRelease()
{
    m_isLevelUpPress = false;
    StopCoroutine(String::NewUtf8("OnSkillLevelUpTask"));
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    if (Ref<TooltipPopupHandler> tooltip = popups->m_tooltipPopup; Alive(tooltip))
    {
        tooltip->revertmsgonly();
        tooltip->HideToolTip();
        popups->DestroyTooltipPopup();
    }
}

// The events are static and outlive the row, so each handler added here needs its counterpart in
// OnDisable. Otherwise a disabled row would go on being called.
void UIUnitSkillItem::OnEnable()
{
    using Self = UIUnitSkillItem;
    auto ulvi = [this](void (Self::*method)(Ref<objrt::Array<Ref<System::Object>>>)) {
        return objrt::NewDelegate<UlviAction>(this, method);
    };
    objrt::SetHandler(true, MorvaPopupTooltip::S().OnTooltipReleaseEvent, ulvi(&Self::OnHideTooltip));
    objrt::SetHandler(true, MorvaPopupTooltip::S().OnTooltipDragEvent, ulvi(&Self::OnHideTooltip));
    objrt::SetHandler(true, UIUnitSquad::S().OnUnitPromoted, ulvi(&Self::CheckForNewSkill));
}

// Removes the handlers with delegates built from the same row and the same methods as in OnEnable;
// the two lists have to be kept in step.
void UIUnitSkillItem::OnDisable()
{
    using Self = UIUnitSkillItem;
    auto ulvi = [this](void (Self::*method)(Ref<objrt::Array<Ref<System::Object>>>)) {
        return objrt::NewDelegate<UlviAction>(this, method);
    };
    objrt::SetHandler(false, MorvaPopupTooltip::S().OnTooltipReleaseEvent, ulvi(&Self::OnHideTooltip));
    objrt::SetHandler(false, MorvaPopupTooltip::S().OnTooltipDragEvent, ulvi(&Self::OnHideTooltip));
    objrt::SetHandler(false, UIUnitSquad::S().OnUnitPromoted, ulvi(&Self::CheckForNewSkill));
}

// Toggles the row. The selection event goes out first, and the list handler answers it by closing
// the other rows but skipping this index, so the tapped row is resized only here.
void UIUnitSkillItem::OnUnitSkillClicked()
{
    auto values = objrt::Array<Ref<System::Object>>::New(1);
    (*values)[0] = objrt::Box(m_dataIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSkillSelected, values);
    // The resize is requested with the new state while m_isExpanded still holds the old one.
    // ExpandItem, CloseItem and the list handler keep the same order.
    ItemStartResize(!m_isExpanded);
    m_isExpanded = !m_isExpanded;
}

// Opens the row whatever its present state and raises no selection event, so other open rows stay
// open.
void UIUnitSkillItem::ExpandItem()
{
    ItemStartResize(true);
    m_isExpanded = true;
}

// The counterpart of ExpandItem: it closes without toggling and without telling the list.
void UIUnitSkillItem::CloseItem()
{
    ItemStartResize(false);
    m_isExpanded = false;
}

// Grows the background by tweening the y of its local scale, keeping x and z, and shows the
// details only when that is done. Without a background nothing happens.
objrt::Coro UIUnitSkillItem::ExpandItemCoroutine()
{
    if (!Alive(m_selectedBgObj))
        co_return;
    const VE::Vector3 now = m_selectedBgObj->get_transform()->get_localScale();
    const VE::Vector3 target(now.x, m_expandedHeight, now.z);
    TweenScale::Begin(m_selectedBgObj, m_expandItemDuration, target);
    // The detail tab takes no touches while the row changes size; PostExpand or PostClose switches
    // it on again.
    if (Alive(m_DetailTabCollider))
        m_DetailTabCollider->set_enabled(false);
    co_yield objrt::New<VE::WaitForSeconds>(m_expandItemDuration);
    // An interrupted or redirected tween leaves the row as it is.
    if (Alive(m_selectedBgObj) && m_selectedBgObj->get_transform()->get_localScale() == target)
        PostExpand();
}

// Works in the reverse order of opening: the details disappear before the background shrinks, so
// they are not left standing over a row that is too short for them. Unlike opening, it finishes
// without comparing the scale, and even when there is no background.
objrt::Coro UIUnitSkillItem::CloseItemCoroutine()
{
    if (Alive(m_selectedBgObj))
    {
        const VE::Vector3 now = m_selectedBgObj->get_transform()->get_localScale();
        TweenScale::Begin(m_selectedBgObj, m_closeItemDuration, VE::Vector3(now.x, m_nonexpandedHeight, now.z));
    }
    if (Alive(m_expandedPanel))
        m_expandedPanel->SetActive(false);
    if (Alive(m_DetailTabCollider))
        m_DetailTabCollider->set_enabled(false);
    co_yield objrt::New<VE::WaitForSeconds>(m_closeItemDuration);
    PostClose();
}

// The panel is activated before the collider is refitted, so that the fit can take in the widgets
// that have just appeared.
void UIUnitSkillItem::PostExpand()
{
    if (Alive(m_expandedPanel))
        m_expandedPanel->SetActive(true);
    RefitRowCollider(get_gameObject());
    if (Alive(m_DetailTabCollider))
        m_DetailTabCollider->set_enabled(true);
}

// The panel is hidden before the refit so that the collider shrinks with the row. InitItem also
// uses this to set up a closed row without an animation.
void UIUnitSkillItem::PostClose()
{
    if (Alive(m_expandedPanel))
        m_expandedPanel->SetActive(false);
    RefitRowCollider(get_gameObject());
    if (Alive(m_DetailTabCollider))
        m_DetailTabCollider->set_enabled(true);
}

// A wait left over from an earlier press is stopped first, so that two presses do not lead to two
// tooltips. The handle is kept for RemoveSkillToolTip.
void UIUnitSkillItem::OnUnitSkilledPressed()
{
    m_bIsSkillPressed = true;
    if (m_tooltipWait)
        StopCoroutine(m_tooltipWait);
    m_tooltipWait = StartCoroutine(Ref<System::Collections::IEnumerator>(OnShowToolTip(0.1f)));
}

// Waits in short steps until the accumulated time exceeds the threshold, shows the tooltip once
// and ends. The pressed flag is read again after each wait, so a release in between ends it with
// no tooltip.
objrt::Coro UIUnitSkillItem::OnShowToolTip(float holdTrigger)
{
    m_holdTime = 0.0f;
    for (;;)
    {
        if (!m_bIsSkillPressed)
            co_return;
        m_holdTime += VE::Time::get_deltaTime();
        if (holdTrigger >= m_holdTime)
        {
            co_yield objrt::New<VE::WaitForSeconds>(holdTrigger);
            continue;
        }
        Ref<PopupService> popups = Popups();
        Ref<TooltipPopupHandler> tooltip = popups ? popups->get_SkillTooltipPopup() : nullptr;
        if (Alive(tooltip))
        {
            Ref<SkillDataParser> parser = objrt::New<SkillDataParser>(m_unitSkillObject, get_gameObject());
            // The heading is the title already shown on the row, and the body is the text the
            // parser produces from the row's record.
            tooltip->ShowSkillTooltip(Alive(m_LabelSkillTitle) ? m_LabelSkillTitle->get_text() : String::Empty(),
                                      parser->GetProcessedValue(), 0.0f, 0.0f, 0.0f, 0.0f);
        }
        co_return;
    }
}

void UIUnitSkillItem::OnUnitSkillReleased()
{
    m_bIsSkillPressed = false;
    RemoveSkillToolTip();
}

// The pending wait is stopped before the tooltip is taken down; otherwise it could bring up a new
// one right afterwards.
void UIUnitSkillItem::RemoveSkillToolTip()
{
    if (m_tooltipWait)
    {
        StopCoroutine(m_tooltipWait);
        m_tooltipWait = nullptr;
    }
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    if (Ref<TooltipPopupHandler> tooltip = popups->m_tooltipPopup; Alive(tooltip))
    {
        tooltip->revertmsgonly();
        tooltip->HideToolTip();
        popups->DestroyTooltipPopup();
    }
}

// Until the tutorial is completed, releasing or dragging the tooltip does not close it. Releasing
// the skill itself still does, through OnUnitSkillReleased.
void UIUnitSkillItem::OnHideTooltip(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (TutorialService::isTutorialCompleted())
        RemoveSkillToolTip();
}

// Runs on each enabled row after a promotion and looks at the row's own unit, ignoring the event's
// arguments. Leader and special rows do not light up from here.
void UIUnitSkillItem::CheckForNewSkill(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (!Alive(m_containerGlow) || !m_unitSkillObject || !m_unitSkillObject->m_unit)
        return;
    const int32_t rank = m_unitSkillObject->m_unit->rank;
    const Ref<UnitSkillObject>& r = m_unitSkillObject;
    // The rank is compared for equality, so a passive glows at the promotion that reaches its
    // unlock rank and not again at later ones.
    if ((r->m_isPassive1Skill && rank == SKILL_UNLOCK_PASSIVE1) || (r->m_isPassive2Skill && rank == SKILL_UNLOCK_PASSIVE2) ||
        (r->m_isPassiveBuffSkill && rank == SKILL_UNLOCK_PASSIVEBUFF))
        m_containerGlow->SetActive(true);
    // A glow that is already on passes this test too, and its colour tween is started over from
    // the beginning.
    if (!m_containerGlow->get_activeSelf())
        return;
    if (Ref<TweenColor> glow = m_containerGlow->GetComponent<TweenColor>(); Alive(glow))
    {
        glow->Reset();
        glow->Play(true);
    }
}

// Switching the glow off matters beyond its look: CheckForNewSkill would otherwise find it active
// and replay it at the next promotion.
void UIUnitSkillItem::OnContainerGlowFinished()
{
    if (Alive(m_containerGlow))
        m_containerGlow->SetActive(false);
}

// ---------------------------------------------------------------------------

Ref<UIUnitSkillItem> SkillRowOf(const Ref<VE::GameObject>& row)
{
    // The argument true includes inactive children, so a row that is switched off is found as
    // well. The row itself must not be null, which the callers check beforehand.
    auto items = row->GetComponentsInChildren<UIUnitSkillItem>(true);
    return items && items->Length() > 0 ? (*items)[0] : nullptr;
}

// The record list starts out empty rather than null, so it can be queried before any data arrives.
void UIUnitSkillListHandler::ctor()
{
    UIExpandList::ctor();
    m_displayItemCnt = 6;
    m_unitSkillList = objrt::New<Records>();
}

// Fills one created row from the list's data. The first element of m_data holds the whole list of
// records, and the index selects both the row and its record.
void UIUnitSkillListHandler::RefreshListContent(int32_t index)
{
    if (m_data && m_data->Length() > 0)
        m_unitSkillList = (*m_data)[0].As<Records>();
    Ref<VE::GameObject> row = ListRecycling::At(m_createdItems, index);
    if (!Alive(row))
        return;
    Ref<UIUnitSkillItem> item = SkillRowOf(row);
    if (!Alive(item))
    {
        D::Error(String::NewUtf8("Trying to Refresh Skill List. Index " + std::to_string(index) + " is null."),
                 false);
        return;
    }
    // A row asks its owning list to open or close it.
    item->m_List = get_gameObject();
    // InitItem comes before SetData, so the index and the closed layout are in place when the
    // labels are filled.
    item->InitItem(index);
    auto values = ListRecycling::Data::New(1);
    // A row beyond the last record gets an array whose single entry is empty. That clears its
    // record, and the row shows nothing new.
    if (m_unitSkillList && index < m_unitSkillList->get_Count())
        (*values)[0] = m_unitSkillList->get_Item(index);
    item->SetData(values);
}

// Selection is a static event, so the handler is tied to the time this list is enabled and is
// removed again in OnDisable.
void UIUnitSkillListHandler::OnEnable()
{
    objrt::SetHandler(true, UIUnitSkillItem::S().OnUnitSkillSelected,
                      objrt::NewDelegate<UlviAction>(this, &UIUnitSkillListHandler::OnUnitItemSelected));
}

void UIUnitSkillListHandler::OnDisable()
{
    objrt::SetHandler(false, UIUnitSkillItem::S().OnUnitSkillSelected,
                      objrt::NewDelegate<UlviAction>(this, &UIUnitSkillListHandler::OnUnitItemSelected));
}

// Closes only rows marked as expanded, so closed ones do not run a needless animation.
void UIUnitSkillListHandler::CloseAllItems()
{
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            if (Ref<UIUnitSkillItem> item = SkillRowOf(row); Alive(item) && item->m_isExpanded)
            {
                item->ItemStartResize(false);
                item->m_isExpanded = false;
            }
}

// Expects the row index as a boxed int32, just as OnUnitSkillClicked sends it; changing the type
// there means changing it here. If no live row has that index, the other rows are left as they
// are.
void UIUnitSkillListHandler::OnUnitItemSelected(Ref<objrt::Array<Ref<System::Object>>> values)
{
    if (!values || values->Length() == 0)
        return;
    m_selectedItemIndex = objrt::Unbox<int32_t>((*values)[0]);
    Ref<VE::GameObject> tapped = ListRecycling::At(m_createdItems, m_selectedItemIndex);
    if (!Alive(tapped) || !Alive(SkillRowOf(tapped)))
        return;
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
    {
        // The tapped row is left out because it toggles itself once the event returns. Closing it
        // here would clear the flag and turn a tap meant to close it into one that opens it.
        if (i == m_selectedItemIndex)
            continue;
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            if (Ref<UIUnitSkillItem> item = SkillRowOf(row); Alive(item))
            {
                // The other rows are closed without testing their flag, so one that is already
                // closed runs its closing again.
                item->ItemStartResize(false);
                item->m_isExpanded = false;
            }
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// Registers members under the names by which they are looked up at run time. Entries marked
// NotSerialized hold state that is not stored with the object.
OBJRT_REGISTER(game::UIUnitSkillItem, "", "UIUnitSkillItem")
{
    using T = game::UIUnitSkillItem;
    c.StaticField("OnUnitSkillSelected", &T::Statics::OnUnitSkillSelected, Public);
    c.StaticField("OnUnitTriggerSkillLevelUp", &T::Statics::OnUnitTriggerSkillLevelUp, Public);
    c.StaticField("OnUnitSpecialSkillLevelUp", &T::Statics::OnUnitSpecialSkillLevelUp, Public);
    c.StaticField("OnUnitPassive1SkillLevelUp", &T::Statics::OnUnitPassive1SkillLevelUp, Public);
    c.StaticField("OnUnitPassive2SkillLevelUp", &T::Statics::OnUnitPassive2SkillLevelUp, Public);
    c.StaticField("OnUnitPassiveBuffSkillLevelUp", &T::Statics::OnUnitPassiveBuffSkillLevelUp, Public);
    c.Field("m_LabelSkillTitle", &T::m_LabelSkillTitle, Public);
    c.Field("m_LabelSkillLevel", &T::m_LabelSkillLevel, Public);
    c.Field("m_LabelSkillGold", &T::m_LabelSkillGold, Public);
    c.Field("m_LabelSkillType", &T::m_LabelSkillType, Public);
    c.Field("m_LabelSkillDescription", &T::m_LabelSkillDescription, Public);
    c.Field("m_LabelCost", &T::m_LabelCost, Public);
    c.Field("m_SkillIcon", &T::m_SkillIcon, Public);
    c.Field("m_PlusSprite", &T::m_PlusSprite, Public);
    c.Field("m_PlusObj", &T::m_PlusObj, Public);
    c.Field("m_lockOverlay", &T::m_lockOverlay, Public);
    c.Field("m_containerGlow", &T::m_containerGlow, Public);
    c.Field("m_expandedPanel", &T::m_expandedPanel, Public);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_DetailTabCollider", &T::m_DetailTabCollider, Public);
    c.Field("m_skillListHandler", &T::m_skillListHandler, Public | NotSerialized);
    c.Field("m_SkillTypeIcon", &T::m_SkillTypeIcon, Public | NotSerialized);
    c.Field("m_CoinObj", &T::m_CoinObj, Public | NotSerialized);
    c.Field("m_expandedList", &T::m_expandedList, Public | NotSerialized);
    c.Field("m_levelUpDelay", &T::m_levelUpDelay, Public);
    c.Field("m_expandedHeight", &T::m_expandedHeight, Public);
    c.Field("m_nonexpandedHeight", &T::m_nonexpandedHeight, Public);
    c.Field("m_expandItemDuration", &T::m_expandItemDuration, Public);
    c.Field("m_closeItemDuration", &T::m_closeItemDuration, Public);
    c.Field("m_unitSkillObject", &T::m_unitSkillObject, Private | NotSerialized);
    c.Field("m_isExpanded", &T::m_isExpanded, Private | NotSerialized);
    c.Field("m_isLevelUpPress", &T::m_isLevelUpPress, Private | NotSerialized);
    c.Field("m_bIsSkillPressed", &T::m_bIsSkillPressed, Private | NotSerialized);
    // This field and the next differ only in the case of one letter: this one times the tooltip
    // wait, the other is reset when the plus button is pressed.
    c.Field("m_holdTime", &T::m_holdTime, Private | NotSerialized);
    c.Field("m_holdtime", &T::m_holdtime, Private | NotSerialized);
    c.Field("m_isItemCollapsed", &T::m_isItemCollapsed, Private | NotSerialized);
    c.Field("m_TitleInitPosX", &T::m_TitleInitPosX, Private | NotSerialized);
    c.Field("m_tooltipWait", &T::m_tooltipWait, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetSelected", &T::SetSelected, Public);
    c.Method("SetIconSprite", &T::SetIconSprite, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnSkillLevelUpPress", &T::OnSkillLevelUpPress, Public);
    c.Method("OnSkillLevelUpRelease", &T::OnSkillLevelUpRelease, Public);
    // StartCoroutine and StopCoroutine use this string, so renaming it here alone would break the
    // hold.
    c.Method("OnSkillLevelUpTask", &T::OnSkillLevelUpTask, Private);
    c.Method("OnSkillLevelUp", &T::OnSkillLevelUp, Private);
    c.Method("DelaySpriteChange", &T::DelaySpriteChange, Private);
    c.Method("SplitString", &T::SplitString, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnUnitSkillClicked", &T::OnUnitSkillClicked, Public);
    c.Method("ExpandItem", &T::ExpandItem, Public);
    c.Method("CloseItem", &T::CloseItem, Public);
    c.Method("ExpandItemCoroutine", &T::ExpandItemCoroutine, Public | Virtual);
    c.Method("CloseItemCoroutine", &T::CloseItemCoroutine, Public | Virtual);
    c.Method("PostExpand", &T::PostExpand, Private);
    c.Method("PostClose", &T::PostClose, Private);
    c.Method("OnUnitSkilledPressed", &T::OnUnitSkilledPressed, Public);
    c.Method("OnUnitSkillReleased", &T::OnUnitSkillReleased, Public);
    c.Method("OnShowToolTip", &T::OnShowToolTip, Private);
    c.Method("RemoveSkillToolTip", &T::RemoveSkillToolTip, Public);
    c.Method("OnHideTooltip", &T::OnHideTooltip, Private);
    c.Method("CheckForNewSkill", &T::CheckForNewSkill, Private);
    c.Method("OnContainerGlowFinished", &T::OnContainerGlowFinished, Public);
    c.Property("GetSkillPlusButton", &T::get_GetSkillPlusButton, nullptr, Public);
    c.Property("IsSkillButtonColliderEnable", &T::get_IsSkillButtonColliderEnable, nullptr, Public);
    c.Property("IsExpanded", &T::get_IsExpanded, &T::set_IsExpanded, Public);
    c.Property("IsItemCollapsed", &T::get_IsItemCollapsed, &T::set_IsItemCollapsed, Public);
}

// The record list and the selected index are left out of serialization because RefreshListContent
// and OnUnitItemSelected set them while running.
OBJRT_REGISTER(game::UIUnitSkillListHandler, "", "UIUnitSkillListHandler")
{
    using T = game::UIUnitSkillListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_unitSkillList", &T::m_unitSkillList, Private | NotSerialized);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CloseAllItems", &T::CloseAllItems, Public);
    c.Method("OnUnitItemSelected", &T::OnUnitItemSelected, Public);
    c.Method("GetCreatedItems", &T::GetCreatedItems, Public);
}
