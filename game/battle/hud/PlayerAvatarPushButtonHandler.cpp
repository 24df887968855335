/*
 * Drives one avatar button from three sides: touch callbacks, battle events and display updates. A
 * press starts a flow that waits for a click or drag flag, and the result goes out through static
 * events shared by every button, with a game object as argument to tell the sender. Battle events
 * go to the state task now running in m_stateTask, while the cool-down runs beside it in
 * m_cooldownTask. initPVE or initPVP must run first, because until the state list exists and has
 * started, events for the state are dropped. The last part registers fields, methods and
 * properties by name with the object runtime.
 */
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"

#include "api/ParticleSystem.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/AvatarGauges.h"
#include "game/battle/hud/BuffIcons.h"
#include "game/battle/hud/HudPointers.h"
#include "game/battle/hud/MPSliderHandler.h"
#include "game/battle/tasks/AvatarStateTasks.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIFilledSprite.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/base/Alive.h"

#include <algorithm>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// The effect objects are optional, so one that is unset or already destroyed is skipped and
// callers need no check of their own.
void Show(const Ref<GameObject>& object, bool show)
{
    if (Alive(object))
        object->SetActive(show);
}

// Looks for the particle system on the object itself and does not activate the object first. An
// object without one is ignored.
void PlayParticles(const Ref<GameObject>& object)
{
    if (!Alive(object))
        return;
    if (Ref<VantaEngine::ParticleSystem> particles = object->GetComponent<VantaEngine::ParticleSystem>())
        particles->Play();
}

// The cast to unsigned makes the shift fill with zeros, so a negative mask reads correctly as
// well. The bit must lie in 0 to 31. For mask 6, bits 1 and 2 give 1 and bit 3 gives 0.
int32_t Bit(int32_t mask, int32_t bit)
{
    return (static_cast<uint32_t>(mask) >> bit) & 1u;
}
}

void PlayerAvatarPushButtonHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_pressThredhold = 0.1f;
    m_dragThredhold = 10.0f;
    m_maxBuffIconPerRow = 1;
    m_easeType = EaseType::easeOutElastic;
    // updateBuffIcons and updateBuffIconPos walk this list without a null check, so it has to
    // exist from construction on.
    m_activeIconList = objrt::New<Objects>();
}

// The events live in the class statics, not in the button: a handler added once hears all the
// buttons, and it must be removed again because destroying a button does not drop it.
void PlayerAvatarPushButtonHandler::add_onPressed(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().onPressed, handler);
}
void PlayerAvatarPushButtonHandler::remove_onPressed(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().onPressed, handler);
}
void PlayerAvatarPushButtonHandler::add_onSwipUp(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().onSwipUp, handler);
}
void PlayerAvatarPushButtonHandler::remove_onSwipUp(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().onSwipUp, handler);
}
void PlayerAvatarPushButtonHandler::add_onCooldownFinished(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().onCooldownFinished, handler);
}
void PlayerAvatarPushButtonHandler::remove_onCooldownFinished(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().onCooldownFinished, handler);
}

// Handlers take an object array, so the single argument is wrapped in an array of one. For
// onPressed and onSwipUp it is the button's object; for onCooldownFinished it is the unit's
// object.
void PlayerAvatarPushButtonHandler::Raise(Ref<UlviAction> event, Ref<GameObject> argument)
{
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = argument;
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
}

// ---- Set-up

void PlayerAvatarPushButtonHandler::initPVE(Ref<BattleUnitData> unitData, AvatarScaleInfo scaleInfo, EaseType easeType)
{
    // Binding comes before the state list, since the states receive this button and work on what
    // init has stored. unitData must not be null here, as its knock-out flag decides the first
    // state.
    init(unitData, scaleInfo, easeType);
    m_stateTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    if (unitData->get_isKOed())
        m_stateTask->addTask(Ref<Task>(objrt::New<AvatarKOStateTask>(Ref<PlayerAvatarPushButtonHandler>(this))));
    else
        m_stateTask->addTask(
            Ref<Task>(objrt::New<AvatarExitBattleStateTask>(Ref<PlayerAvatarPushButtonHandler>(this))));
    // Started only once the first state is queued. get_currentStateTask reports a state only while
    // it is running, so the events above all depend on this call.
    m_stateTask->Start();
}

void PlayerAvatarPushButtonHandler::initPVP(Ref<BattleUnitData> unitData, AvatarScaleInfo scaleInfo, EaseType easeType)
{
    init(unitData, scaleInfo, easeType);
    // No knock-out check is made here: a PvP button begins in the same state whatever the unit's
    // condition.
    m_stateTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    m_stateTask->addTask(Ref<Task>(objrt::New<AvatarPVPUnSelectedStateTask>(Ref<PlayerAvatarPushButtonHandler>(this))));
    m_stateTask->Start();
}

void PlayerAvatarPushButtonHandler::init(Ref<BattleUnitData> unitData, AvatarScaleInfo scaleInfo, EaseType easeType)
{
    m_scaleInfo = scaleInfo;
    m_easeType = easeType;
    get_transform()->set_localScale(m_scaleInfo.m_normalScale);
    // data stays null when there is no unit, and the steps below that need it are then skipped.
    Ref<UnitData> data = unitData ? unitData->get_unitData() : nullptr;
    if (Alive(m_playerPortraitTexture) && data)
    {
        // A unit with its own record gets its portrait directly by unit_id. One with only base
        // data gets it through a coroutine keyed by asset ID, so that portrait may appear later
        // than the rest of the set-up.
        if (Ref<Unit> record = data->get_unit())
            MorvaCommon::SetUnitIconTexture(m_playerPortraitTexture, record->unit_id, false);
        else if (data->get_unitBaseData())
            VantaExtensions::CoroutineExtensions::StartTask(
                this, Task::Enumerator(MorvaCommon::SetUnitIconTextureFlow(m_playerPortraitTexture, data->get_assetID())));
    }
    if (Alive(m_playerPortraitTexture))
    {
        m_playerPortraitTexture->get_gameObject()->SetActive(true);
        // The portrait starts in the disabled colour, in line with enableAvatar(false) below;
        // neither is undone in this method.
        m_playerPortraitTexture->set_color(MorvaConstant::S().PLAYER_AVATAR_DISABLE_COLOR);
    }
    if (Alive(m_coolDownMaskSprite))
        m_coolDownMaskSprite->get_gameObject()->SetActive(false);
    enableAvatar(false);
    // Stored before the calls below: updateFormationIcon reads m_unitData and returns early
    // without it, and the gauge updates are handed nothing but this button.
    m_unitData = unitData;
    updateHP();
    updateMP();
    // Cleared first so that a button bound again to another unit does not keep the former
    // element's effect.
    m_selectedEffect = nullptr;
    if (m_selectedEffectList && data && data->get_unitBaseData())
    {
        // ELEMENT_OFFSET turns the element type into a list position: a type equal to the offset
        // picks item 0, the next one item 1. Outside the list m_selectedEffect stays null, which
        // Show tolerates. The order of m_selectedEffectList must therefore follow the element
        // types.
        const int32_t index = static_cast<int32_t>(unitData->get_elementType()) - MorvaConstant::S().ELEMENT_OFFSET;
        if (index >= 0 && index < m_selectedEffectList->get_Count())
            m_selectedEffect = m_selectedEffectList->get_Item(index);
    }
    updateFormationIcon();
    if (Alive(m_portraitStatusIcon) && unitData)
        if (Ref<PotraitStatusIconHandler> status = m_portraitStatusIcon->GetComponent<PotraitStatusIconHandler>())
            status->init(Ref<VantaEngine::Component>(unitData));
    m_hasUnit = true;
    m_isAlive = true;
    m_isSelected = false;
    m_isHinted = false;
}

// ---- Display

void PlayerAvatarPushButtonHandler::updateHP()
{
    avatar_gauges::UpdateHP(*this);
}

void PlayerAvatarPushButtonHandler::updateMP()
{
    avatar_gauges::UpdateMP(*this);
}

void PlayerAvatarPushButtonHandler::setSwipeArrow(bool on)
{
    if (Ref<SwipeArrowIndicator> arrow = avatar_gauges::SwipeArrowOf(*this))
        arrow->enableIndicator(on);
}

void PlayerAvatarPushButtonHandler::onPlayerPoisionCured()
{
    // Plays the effect once per call; the lasting poison effect is a separate object, switched by
    // enablePoisonEffect.
    PlayParticles(m_poisonCuredEffect);
}

void PlayerAvatarPushButtonHandler::enablePoisonEffect(bool enable)
{
    Show(m_poisonEffect, enable);
}

void PlayerAvatarPushButtonHandler::enableAvailableIndicator(bool enable)
{
    Show(m_handIndicator, enable);
}

// Brings the shown icons in line with the mask by changing just those that differ. Bit i stands
// for item i - 1 of m_buffIconList, and bit 0 is ignored: mask 6 has bits 1 and 2, so it shows
// items 0 and 1. This holds only if the handler on item i - 1 reports icon type i.
void PlayerAvatarPushButtonHandler::updateBuffIcons(int32_t mask)
{
    if (!m_buffIconList)
        return;
    // The present state is rebuilt from the icon types of the active icons, so there is no stored
    // mask to keep in step. Every icon in the list needs a BuffIconHandler, because the component
    // is used without a check.
    int32_t current = 0;
    for (Ref<GameObject> icon : *m_activeIconList)
        if (Alive(icon))
            current |= static_cast<int32_t>(1u << (static_cast<uint32_t>(icon->GetComponent<BuffIconHandler>()->get_iconType()) % 32u));
    // Bit 31 is the highest in the mask, so with 40 icons in the list only the first 31 are
    // driven.
    const int32_t count = std::min(m_buffIconList->get_Count(), 31);
    for (int32_t i = 1; i <= count; ++i)
    {
        // Equal bits mean the icon is already as wanted. Going from mask 2 to mask 6 leaves item 0
        // alone and touches only item 1.
        if (Bit(mask, i) == Bit(current, i))
            continue;
        Ref<GameObject> icon = m_buffIconList->get_Item(i - 1);
        if (!Alive(icon))
            continue;
        // The direction of the change comes from the icon's own active flag, not from the mask.
        // That flag and membership of m_activeIconList must therefore agree, so icons should start
        // inactive and be switched only here.
        if (!icon->get_activeSelf())
        {
            icon->SetActive(true);
            // New icons go to the end, so the layout follows the order in which buffs appeared.
            // Icons added in one call follow the order of their bits.
            m_activeIconList->Add(icon);
        }
        else
        {
            icon->SetActive(false);
            m_activeIconList->Remove(icon);
        }
    }
    // Removing an icon leaves a gap, so the remaining ones are laid out again from the start
    // position.
    updateBuffIconPos();
}

void PlayerAvatarPushButtonHandler::updateBuffIconPos()
{
    // Kept at 1 or more, since the value divides below and a setting of 0 would otherwise divide
    // by zero.
    const int32_t perRow = std::max(1, m_maxBuffIconPerRow);
    // Counts only living icons, so a destroyed one leaves no hole in the grid.
    int32_t k = 0;
    for (Ref<GameObject> icon : *m_activeIconList)
    {
        if (!Alive(icon))
            continue;
        // Fills a row before starting the next: with 3 per row, the fifth icon has k = 4 and lands
        // in row 1, column 1. With the default of 1 per row, the icons form a single column.
        const int32_t row = k / perRow;
        const int32_t column = k % perRow;
        Ref<VantaEngine::Transform> transform = icon->get_transform();
        // The icon's local x scale serves as its width. With an interval of 2 and a scale of 30,
        // column 2 sits 64 to the right of the start. Rows use the y interval alone, so that value
        // has to include the icon's height.
        const float step = m_buffIconXInterval + transform->get_localScale().x;
        transform->set_localPosition(m_buffIconStartPos + Vector3::get_right() * (step * column) +
                                     Vector3::get_up() * (m_buffIconYInterval * row));
        ++k;
    }
}

void PlayerAvatarPushButtonHandler::updateFormationIcon()
{
    if (!m_unitData || !Alive(m_formationBuffIcon1))
        return;
    // Two neighbouring formation indexes share one icon: 0 and 1 give the first sprite, 2 and 3
    // the second, 4 and 5 the third. For an index of 6 or more the method returns and leaves the
    // icon as it was.
    const int32_t f = static_cast<int32_t>(m_unitData->get_formationIndex() * 0.5f);
    static const char* const kSprites[] = {"icon_ATK_up", "icon_DEFREC_up", "icon_DEF_up"};
    if (f < 0 || f > 2)
        return;
    if (Ref<UISprite> sprite = m_formationBuffIcon1->GetComponent<UISprite>())
        VantaExtensions::GeneralExtensions::SetSprite(sprite, String::NewUtf8(kSprites[f]), false, 0);
    m_formationBuffIcon1->SetActive(true);
}

void PlayerAvatarPushButtonHandler::updateRarity()
{
    if (!m_unitData || !Alive(m_rarityStar))
        return;
    // Only units whose data is PlayerData carry a rarity here; for other units the stars stay
    // untouched.
    Ref<PlayerData> player = m_unitData->get_unitData().As<PlayerData>();
    if (!player)
        return;
    // Bounded by the rarity table's highest grade.
    const int32_t rarity = std::min(player->rarity, 10);
    if (rarity <= 0)
        return;
    // Centres the row on x = 0 with 14 between stars. For rarity 3 the base x is 2 * 14 * 0.5 =
    // 14, and the stars land at 14, 0 and -14.
    const Vector3 base((rarity - 1) * 14 * 0.5f, -45.0f, 0.0f);
    Ref<VantaEngine::Transform> parent = m_rarityStar->get_transform()->get_parent();
    const Vector3 scale = m_rarityStar->get_transform()->get_localScale();
    for (int32_t i = 0; i < rarity; ++i)
    {
        // The template itself is the first star and only the others are cloned, so rarity 3 makes
        // two clones. The clones are not kept in a field, so call this once per button: another
        // call would add further clones.
        Ref<GameObject> star = m_rarityStar;
        if (i > 0)
        {
            star = VantaEngine::Object::Instantiate(Ref<VantaEngine::Object>(m_rarityStar)).As<GameObject>();
            // The parent is set before scale and position, because both are relative to it.
            star->get_transform()->set_parent(parent);
            star->get_transform()->set_localScale(scale);
        }
        // Stars run from right to left, and the forward vector moves each of them one unit along
        // z.
        star->get_transform()->set_localPosition(base + Vector3::get_left() * (14.0f * i) + Vector3::get_forward());
        star->SetActive(true);
    }
}

// ---- Battle events

Ref<AvatarStateTask> PlayerAvatarPushButtonHandler::get_currentStateTask()
{
    // Gives null before set-up, when nothing is running, or when the running task is not an avatar
    // state. Callers take null to mean that the event is to be ignored.
    if (!m_stateTask)
        return nullptr;
    Ref<UlviBase::LinkTask> current = m_stateTask->get_current();
    if (!current || !current->get_Running())
        return nullptr;
    return current->get_task().As<AvatarStateTask>();
}

// This and the forwarding methods below share one pattern: the state running at this moment gets
// the event, and without one it is lost, not queued for a later state.
void PlayerAvatarPushButtonHandler::select(int32_t index)
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onSelect(index);
}

void PlayerAvatarPushButtonHandler::unSelect()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onUnselect();
}

void PlayerAvatarPushButtonHandler::onVoidClick()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onVoidClick();
}

void PlayerAvatarPushButtonHandler::onComboFormed()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onComboFormed();
}

// This only passes the request to the state. The timer itself is created in startCoolDownTask.
void PlayerAvatarPushButtonHandler::startCoolDown(float duration)
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->startCoolDown(duration);
}

void PlayerAvatarPushButtonHandler::onPlayerDisabled()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onPlayerDisabled();
}

void PlayerAvatarPushButtonHandler::onPlayerOverTimeEffectRemove()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onPlayerOverTimeEffectRemove();
}

void PlayerAvatarPushButtonHandler::onPlayerRevive()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onPlayerRevive();
}

void PlayerAvatarPushButtonHandler::onHeroicRushFinished()
{
    if (Ref<AvatarStateTask> state = get_currentStateTask())
        state->onHeroicRushFinished();
}

void PlayerAvatarPushButtonHandler::onPlayerKO()
{
    Ref<AvatarStateTask> state = get_currentStateTask();
    if (!state)
        return;
    state->onPlayerKO();
    // Checked after the state has handled the knock-out, so a cool-down which that handler started
    // or ended is seen as it now is. The check also guarantees that m_cooldownTask is not null.
    if (isUnderCooldown())
        m_cooldownTask->onPlayerKO();
}

void PlayerAvatarPushButtonHandler::onHeroicRushCancelled()
{
    Ref<AvatarStateTask> state = get_currentStateTask();
    if (!state)
        return;
    // The glow goes off only when a state is there to take the event; onExitBattle, by contrast,
    // hides it in every case.
    Show(m_heroicRushGlow, false);
    state->onHeroicRushCancelled();
}

void PlayerAvatarPushButtonHandler::onHeroicRushReleased()
{
    Ref<AvatarStateTask> state = get_currentStateTask();
    if (!state)
        return;
    Show(m_heroicRushGlow, false);
    state->onHeroicRushReleased();
}

void PlayerAvatarPushButtonHandler::onHeroichRushQueued()
{
    Ref<AvatarStateTask> state = get_currentStateTask();
    if (!state)
        return;
    // The arrow gives way to the glow once the rush is queued. The visuals and sound come before
    // the state is told, so anything the state changes in its handler has the last word.
    setSwipeArrow(false);
    Show(m_heroicRushGlow, true);
    PlayParticles(m_mpFullEffect);
    PlayParticles(m_releaseHeroichRushEffect);
    // Without a sound service the rush is still queued, only silently.
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playUISound(String::NewUtf8("COMBAT_TREVASK"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    state->onHeroicRushQueued();
}

void PlayerAvatarPushButtonHandler::onEnterBattle()
{
    if (!m_unitData)
        return;
    Ref<AvatarStateTask> state = get_currentStateTask();
    if (!state)
        return;
    state->onEnterBattle();
    // The arrow means a full gauge: 1.0 shows it, 0.99 does not. Testing maxMP first keeps the
    // arrow off units without any MP, whatever their percentage says.
    if (m_unitData->get_maxMP() > 0 && m_unitData->get_MPPercent() >= 1.0f)
        setSwipeArrow(true);
}

void PlayerAvatarPushButtonHandler::onExitBattle()
{
    // Done before the checks, so the glow disappears even when no unit is bound or no state is
    // running.
    Show(m_heroicRushGlow, false);
    if (!m_unitData)
        return;
    Ref<AvatarStateTask> state = get_currentStateTask();
    if (!state)
        return;
    state->onExistBattle();
    if (isUnderCooldown())
        m_cooldownTask->onExistBattle();
    // Comes last, so an arrow switched on during the state's own exit handling is hidden too.
    setSwipeArrow(false);
}

void PlayerAvatarPushButtonHandler::pause()
{
    // Either task may not exist yet: the state list comes with set-up and the cool-down task with
    // the first cool-down.
    if (m_stateTask)
        m_stateTask->Pause();
    if (m_cooldownTask)
        m_cooldownTask->Pause();
    // Remembered because a cool-down can begin while the button is paused; startCoolDownTask reads
    // this flag.
    m_isPaused = true;
}

void PlayerAvatarPushButtonHandler::unPause()
{
    if (m_stateTask)
        m_stateTask->UnPause();
    if (m_cooldownTask)
        m_cooldownTask->UnPause();
    m_isPaused = false;
}

bool PlayerAvatarPushButtonHandler::isUnderCooldown()
{
    // The finished task stays in the field, so its presence alone does not mean a cool-down; it
    // must also be running.
    return m_cooldownTask && m_cooldownTask->get_Running();
}

bool PlayerAvatarPushButtonHandler::canCancel()
{
    // A choice can be taken back only while the selected state is the current one and no cool-down
    // has begun.
    return get_currentStateTask().Is<AvatarSelectedStateTask>() && !isUnderCooldown();
}

// ---- What the states use

void PlayerAvatarPushButtonHandler::addTask(Ref<Task> task)
{
    // Does nothing before set-up has created the list, and the task is then lost.
    if (m_stateTask)
        m_stateTask->addTask(task);
}

void PlayerAvatarPushButtonHandler::resetTask()
{
    if (m_stateTask)
        m_stateTask->removeTail();
}

void PlayerAvatarPushButtonHandler::startCoolDownTask(float duration)
{
    m_cooldownTask = objrt::New<AvatarCooldownTask>(Ref<PlayerAvatarPushButtonHandler>(this), duration);
    m_cooldownTask->Start();
    // A task begun during a pause is halted straight after its start and goes on when unPause is
    // called. Without this it would count down while the state list stands still.
    if (m_isPaused)
        m_cooldownTask->Pause();
}

void PlayerAvatarPushButtonHandler::coolDownFinished()
{
    // Sends the unit's object, or null without a unit, unlike the touch events, which send the
    // button's own object.
    Raise(S().onCooldownFinished, m_unitData ? m_unitData->get_gameObject() : nullptr);
}

void PlayerAvatarPushButtonHandler::resetEffect()
{
    Show(m_selectedEffect, false);
    Show(m_hintEffect, false);
    Show(m_comboReleaseEffect, false);
}

void PlayerAvatarPushButtonHandler::enableAvatar(bool on)
{
    // The collider is what receives touches, so disabling it blocks taps and swipes together.
    // m_swipeOnly is left alone, so switching back on restores the mode last chosen in
    // enableSwipe.
    if (Ref<VantaEngine::BoxCollider> collider = GetComponent<VantaEngine::BoxCollider>())
        collider->set_enabled(on);
    if (!on)
    {
        // Drops a gesture that is half done, so a drag or click begun before the switch-off does
        // not take effect afterwards.
        m_dragStarted = false;
        m_listenForDrag = false;
        m_isClicked = false;
    }
}

void PlayerAvatarPushButtonHandler::enableSwipe(bool tapsAllowed)
{
    // The collider is on in both modes. In swipe-only mode OnPress returns before it starts
    // pressedFlow, so onPressed is not raised for new presses while OnDrag still reports swipes.
    m_swipeOnly = !tapsAllowed;
    if (Ref<VantaEngine::BoxCollider> collider = GetComponent<VantaEngine::BoxCollider>())
        collider->set_enabled(true);
    if (!tapsAllowed)
    {
        // Forgets a tap in progress, because a pressedFlow that is already waiting would otherwise
        // still act on its click flag.
        m_dragStarted = false;
        m_listenForDrag = false;
        m_isClicked = false;
    }
}

Coro PlayerAvatarPushButtonHandler::selectedScaleFlow()
{
    // The tween reports its end by calling onSelectedAnimationFinished by name, and only that
    // clears the flag this flow waits on. If the method is renamed, this string and the registered
    // name must change with it, or the flow never ends.
    HashTween::ScaleTo(get_gameObject(),
                       HashTween::HashOf("scale", m_scaleInfo.m_selectedScale, "time", m_scaleInfo.m_duration,
                                         "easetype", EaseType::easeOutElastic, "oncomplete",
                                         "onSelectedAnimationFinished"));
    m_isSelectedAnimationRunning = true;
    while (m_isSelectedAnimationRunning)
        co_yield nullptr;
}

Coro PlayerAvatarPushButtonHandler::unselectedScaleFlow()
{
    // The effects belong to a selected or hinted button, so they go off before it starts to return
    // to its normal size.
    resetEffect();
    HashTween::ScaleTo(get_gameObject(),
                       HashTween::HashOf("scale", m_scaleInfo.m_normalScale, "time", m_scaleInfo.m_duration,
                                         "easetype", EaseType::easeOutElastic, "oncomplete",
                                         "onUnselectedAnimationFinished"));
    m_isUnselectedAnimationRunning = true;
    while (m_isUnselectedAnimationRunning)
        co_yield nullptr;
}

// ---- Touch input

void PlayerAvatarPushButtonHandler::OnPress(bool pressed)
{
    if (!pressed)
    {
        // Ends only the drag watch. pressedFlow is left running, so a click reported after the
        // release still counts.
        m_listenForDrag = false;
        return;
    }
    m_dragStarted = false;
    m_listenForDrag = true;
    // The drag watch is already set up at this point, so swipes work in swipe-only mode as well.
    if (m_swipeOnly)
        return;
    // OnClick sets the flag in swipe-only mode too, where nothing consumes it. Without this reset,
    // an old click would make the new flow raise onPressed at once.
    m_isClicked = false;
    VantaExtensions::CoroutineExtensions::StartTask(this, Task::Enumerator(pressedFlow()));
}

void PlayerAvatarPushButtonHandler::OnClick()
{
    // Only leaves a mark; pressedFlow raises the event, after it has ruled out a drag.
    m_isClicked = true;
}

void PlayerAvatarPushButtonHandler::OnDrag(VantaEngine::Vector2 delta)
{
    if (!m_listenForDrag)
        return;
    // Set for a drag in any direction and of any size, so even one too short for a swipe cancels
    // the tap.
    m_dragStarted = true;
    // Compares the upward part of this one delta, not a sum over the gesture. With the default of
    // 10, a delta of (3, 12) raises onSwipUp, while (0, 9) or (20, 0) does not.
    if (delta.y >= m_dragThredhold)
        Raise(S().onSwipUp, get_gameObject());
    // Only the first drag of a press is judged.
    m_listenForDrag = false;
}

Coro PlayerAvatarPushButtonHandler::pressedFlow()
{
    for (;;)
    {
        // The drag is tested first: if both flags are set in the same frame, the press counts as a
        // drag and onPressed is not raised.
        if (m_dragStarted)
        {
            m_dragStarted = false;
            m_isClicked = false;
            co_return;
        }
        if (m_isClicked)
        {
            // Closed before the event goes out, so the press that became a tap cannot also turn
            // into a swipe.
            m_listenForDrag = false;
            Raise(S().onPressed, get_gameObject());
            m_dragStarted = false;
            m_isClicked = false;
            co_return;
        }
        co_yield nullptr;
    }
}

Coro PlayerAvatarPushButtonHandler::testFlow()
{
    // Mask 2 shows item 0, and 6 shows items 0 and 1. Mask 32766 has bits 1 to 14 set, so it adds
    // items 2 to 13 as far as the list reaches. Each 0 clears all of them.
    for (int32_t mask : {2, 0, 6, 32766, 0})
    {
        updateBuffIcons(mask);
        co_yield objrt::New<VantaEngine::WaitForSeconds>(2.0f);
    }
}

Coro PlayerAvatarPushButtonHandler::heroicRushReleaseEffectFlow()
{
    Show(m_heroicRushGlow, false);
    Ref<VantaEngine::ParticleSystem> particles =
        Alive(m_releaseHeroichRushEffect) ? m_releaseHeroichRushEffect->GetComponent<VantaEngine::ParticleSystem>()
                                          : nullptr;
    if (!particles)
        co_return;
    // Counts the effect's duration down by frame time. With a duration of 1.0 and frames of 0.4
    // the rest goes 0.6, 0.2, -0.2, and Stop follows on the next resume. The explicit Stop also
    // ends a system set to loop.
    float remaining = particles->get_duration();
    particles->Play();
    while (remaining > 0.0f)
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    particles->Stop();
}

void PlayerAvatarPushButtonHandler::OnDestroy()
{
    // Both tasks were given a reference to this button, so they are killed here; otherwise they
    // could go on working on a destroyed object.
    if (m_stateTask)
        m_stateTask->Kill();
    if (m_cooldownTask)
        m_cooldownTask->Kill();
}
}

using namespace objrt::attrs;

// The strings are the names under which the runtime knows the members. Renaming a C++ member does
// not change them, so code or data that looks a field up by name depends on the string.
OBJRT_REGISTER(game::AvatarScaleInfo, "", "AvatarScaleInfo")
{
    using T = game::AvatarScaleInfo;
    c.Field("m_selectedScale", &T::m_selectedScale, Public);
    c.Field("m_normalScale", &T::m_normalScale, Public);
    c.Field("m_duration", &T::m_duration, Public);
}

OBJRT_REGISTER(game::PlayerAvatarPushButtonHandler, "", "PlayerAvatarPushButtonHandler")
{
    using T = game::PlayerAvatarPushButtonHandler;
    // The event fields are private; other code subscribes through the static add and remove
    // methods registered below.
    c.StaticField("onPressed", &T::Statics::onPressed, Private);
    c.StaticField("onSwipUp", &T::Statics::onSwipUp, Private);
    c.StaticField("onCooldownFinished", &T::Statics::onCooldownFinished, Private);
    c.Field("m_hpSlider", &T::m_hpSlider, Public);
    c.Field("m_mpSlider", &T::m_mpSlider, Public);
    c.Field("m_maxMpBar", &T::m_maxMpBar, Public);
    c.Field("m_heroicRushGlow", &T::m_heroicRushGlow, Public);
    c.Field("m_playerPortraitTexture", &T::m_playerPortraitTexture, Public);
    c.Field("m_deathPotrait", &T::m_deathPotrait, Public);
    c.Field("m_swipIndicator", &T::m_swipIndicator, Public);
    c.Field("m_coolDownMaskSprite", &T::m_coolDownMaskSprite, Public);
    c.Field("m_flashOverlay", &T::m_flashOverlay, Public);
    c.Field("m_coolDownLabel", &T::m_coolDownLabel, Public);
    c.Field("m_handIndicator", &T::m_handIndicator, Public);
    c.Field("m_normalShader", &T::m_normalShader, Public);
    c.Field("m_deathShader", &T::m_deathShader, Public);
    c.Field("m_hintEffect", &T::m_hintEffect, Public);
    c.Field("m_comboReleaseEffect", &T::m_comboReleaseEffect, Public);
    c.Field("m_releaseHeroichRushEffect", &T::m_releaseHeroichRushEffect, Public);
    c.Field("m_mpFullEffect", &T::m_mpFullEffect, Public);
    c.Field("m_poisonCuredEffect", &T::m_poisonCuredEffect, Public);
    c.Field("m_poisonEffect", &T::m_poisonEffect, Public);
    // NotSerialized marks state that is built at run time, as opposed to the public fields, which
    // hold the button's settings and linked objects.
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_selectedEffectList", &T::m_selectedEffectList, Public);
    c.Field("m_pressThredhold", &T::m_pressThredhold, Public);
    c.Field("m_dragThredhold", &T::m_dragThredhold, Public);
    c.Field("m_maxBuffIconPerRow", &T::m_maxBuffIconPerRow, Public);
    c.Field("m_buffIconStartPos", &T::m_buffIconStartPos, Public);
    c.Field("m_buffIconXInterval", &T::m_buffIconXInterval, Public);
    c.Field("m_buffIconYInterval", &T::m_buffIconYInterval, Public);
    // Order matters in this list: the item at position 0 answers to mask bit 1, the next to bit 2,
    // and so on.
    c.Field("m_buffIconList", &T::m_buffIconList, Public);
    c.Field("m_activeIconList", &T::m_activeIconList, Private | NotSerialized);
    c.Field("m_formationBuffIcon1", &T::m_formationBuffIcon1, Public);
    c.Field("m_formationBuffIcon2", &T::m_formationBuffIcon2, Public);
    c.Field("m_rarityStar", &T::m_rarityStar, Public);
    c.Field("m_portraitStatusIcon", &T::m_portraitStatusIcon, Public);
    c.Field("m_mpGauge", &T::m_mpGauge, Public);
    c.Field("m_dragStarted", &T::m_dragStarted, Private | NotSerialized);
    c.Field("m_listenForDrag", &T::m_listenForDrag, Private | NotSerialized);
    c.Field("m_isClicked", &T::m_isClicked, Private | NotSerialized);
    c.Field("m_swipeOnly", &T::m_swipeOnly, Private | NotSerialized);
    c.Field("m_selectedEffect", &T::m_selectedEffect, Private | NotSerialized);
    c.Field("m_hasUnit", &T::m_hasUnit, Private | NotSerialized);
    c.Field("m_isAlive", &T::m_isAlive, Private | NotSerialized);
    c.Field("m_isSelectedAnimationRunning", &T::m_isSelectedAnimationRunning, Private | NotSerialized);
    c.Field("m_isUnselectedAnimationRunning", &T::m_isUnselectedAnimationRunning, Private | NotSerialized);
    c.Field("m_isSelected", &T::m_isSelected, Private | NotSerialized);
    c.Field("m_isHinted", &T::m_isHinted, Private | NotSerialized);
    c.Field("m_isUnderCooldown", &T::m_isUnderCooldown, Private | NotSerialized);
    c.Field("m_resetCoolDown", &T::m_resetCoolDown, Private | NotSerialized);
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Field("m_isBattleEnd", &T::m_isBattleEnd, Private | NotSerialized);
    c.Field("m_stateTask", &T::m_stateTask, Private | NotSerialized);
    c.Field("m_cooldownTask", &T::m_cooldownTask, Private | NotSerialized);
    c.Field("m_isPaused", &T::m_isPaused, Private | NotSerialized);
    c.Field("m_scaleInfo", &T::m_scaleInfo, Private | NotSerialized);
    c.Field("m_easeType", &T::m_easeType, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("add_onPressed", &T::add_onPressed, Public | Static);
    c.Method("remove_onPressed", &T::remove_onPressed, Public | Static);
    c.Method("add_onSwipUp", &T::add_onSwipUp, Public | Static);
    c.Method("remove_onSwipUp", &T::remove_onSwipUp, Public | Static);
    c.Method("add_onCooldownFinished", &T::add_onCooldownFinished, Public | Static);
    c.Method("remove_onCooldownFinished", &T::remove_onCooldownFinished, Public | Static);
    c.Method("initPVE", &T::initPVE, Public);
    c.Method("initPVP", &T::initPVP, Public);
    c.Method("updateHP", &T::updateHP, Public);
    c.Method("updateMP", &T::updateMP, Public);
    c.Method("setSwipeArrow", &T::setSwipeArrow, Public);
    c.Method("updateBuffIcons", &T::updateBuffIcons, Public);
    c.Method("select", &T::select, Public);
    c.Method("unSelect", &T::unSelect, Public);
    c.Method("onPlayerKO", &T::onPlayerKO, Public);
    c.Method("onPlayerRevive", &T::onPlayerRevive, Public);
    c.Method("onEnterBattle", &T::onEnterBattle, Public);
    c.Method("onExitBattle", &T::onExitBattle, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("unPause", &T::unPause, Public);
    c.Method("isUnderCooldown", &T::isUnderCooldown, Public);
    c.Method("canCancel", &T::canCancel, Public);
    c.Method("selectedScaleFlow", &T::selectedScaleFlow, Public);
    c.Method("unselectedScaleFlow", &T::unselectedScaleFlow, Public);
    // The touch callbacks are called by name, so these strings must stay exactly as the widget
    // toolkit sends them.
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("pressedFlow", &T::pressedFlow, Private);
    // This name and the next must match the "oncomplete" strings in the two scale flows.
    c.Method("onSelectedAnimationFinished", &T::onSelectedAnimationFinished, Private);
    c.Method("onUnselectedAnimationFinished", &T::onUnselectedAnimationFinished, Private);
    c.Method("heroicRushReleaseEffectFlow", &T::heroicRushReleaseEffectFlow, Private);
    c.Method("testFlow", &T::testFlow, Private);
    c.Method("onItemUseTargetSelected", &T::onItemUseTargetSelected, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("init", &T::init, Public);
    c.Method("onPlayerPoisionCured", &T::onPlayerPoisionCured, Public);
    c.Method("enablePoisonEffect", &T::enablePoisonEffect, Public);
    c.Method("enableAvailableIndicator", &T::enableAvailableIndicator, Public);
    c.Method("updateBuffIconPos", &T::updateBuffIconPos, Public);
    c.Method("updateFormationIcon", &T::updateFormationIcon, Public);
    c.Method("updateRarity", &T::updateRarity, Public);
    c.Method("onVoidClick", &T::onVoidClick, Public);
    c.Method("onComboFormed", &T::onComboFormed, Public);
    c.Method("startCoolDown", &T::startCoolDown, Public);
    c.Method("onPlayerDisabled", &T::onPlayerDisabled, Public);
    c.Method("onPlayerOverTimeEffectRemove", &T::onPlayerOverTimeEffectRemove, Public);
    c.Method("onHeroicRushFinished", &T::onHeroicRushFinished, Public);
    c.Method("onHeroicRushCancelled", &T::onHeroicRushCancelled, Public);
    c.Method("onHeroicRushReleased", &T::onHeroicRushReleased, Public);
    c.Method("onHeroichRushQueued", &T::onHeroichRushQueued, Public);
    c.Method("addTask", &T::addTask, Public);
    c.Method("resetTask", &T::resetTask, Public);
    c.Method("startCoolDownTask", &T::startCoolDownTask, Public);
    c.Method("coolDownFinished", &T::coolDownFinished, Public);
    c.Method("resetEffect", &T::resetEffect, Public);
    c.Method("enableAvatar", &T::enableAvatar, Public);
    c.Method("enableSwipe", &T::enableSwipe, Public);
    // The null setter makes each of these properties read-only. Some names differ from their
    // fields: deathAnimationObj returns m_deathPotrait and greyscaleShader returns m_deathShader.
    c.Property("hasUnit", &T::get_hasUnit, nullptr, Public);
    c.Property("isSelect", &T::get_isSelect, nullptr, Public);
    c.Property("unitData", &T::get_unitData, nullptr, Public);
    // Its getter returns null for every button, so callers must be ready for that.
    c.Property("heroicRushButton", &T::get_heroicRushButton, nullptr, Public);
    c.Property("currentStateTask", &T::get_currentStateTask, nullptr, Public);
    c.Property("deathAnimationObj", &T::get_deathAnimationObj, nullptr, Public);
    c.Property("mpSlider", &T::get_mpSlider, nullptr, Public);
    c.Property("cooldownMaskSprite", &T::get_cooldownMaskSprite, nullptr, Public);
    c.Property("flashOverlay", &T::get_flashOverlay, nullptr, Public);
    c.Property("cooldownLabel", &T::get_cooldownLabel, nullptr, Public);
    c.Property("heroicRushGlow", &T::get_heroicRushGlow, nullptr, Public);
    c.Property("selectedEffect", &T::get_selectedEffect, nullptr, Public);
    c.Property("normalShader", &T::get_normalShader, nullptr, Public);
    c.Property("greyscaleShader", &T::get_greyscaleShader, nullptr, Public);
    c.Property("playerPortraitTexture", &T::get_playerPortraitTexture, nullptr, Public);
}
