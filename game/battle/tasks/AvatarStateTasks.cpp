/*
 * Runs a unit's portrait button in battle as a chain of state tasks. A waiting state sets up the
 * portrait when its flow starts, then yields once a frame until Done turns true. Events such as
 * selection, KO or leaving battle end the state and queue the next one on the avatar's handler.
 * Ways into and out of the selected state pass through a transition, which scales and fades the
 * portrait in parallel and then queues m_nextTask; events arriving meanwhile replace that task.
 * The cooldown is a task beside these states, which they see through the handler's
 * isUnderCooldown.
 */
#include "game/battle/tasks/AvatarStateTasks.h"

#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/ComboIndicatorHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UIFilledSprite.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::Color;
using VantaEngine::GameObject;

namespace
{
using Button = Ref<PlayerAvatarPushButtonHandler>;

// Missing and destroyed objects are skipped, so callers need no test of their own.
void Show(const Ref<GameObject>& object, bool show)
{
    if (Alive(object))
        object->SetActive(show);
}

Color White()
{
    return Color(1.0f, 1.0f, 1.0f, 1.0f);
}

Color DisableColor()
{
    return MorvaConstant::S().PLAYER_AVATAR_DISABLE_COLOR;
}

// A null color keeps the tint and changes the shader alone; the shader is set either way.
void SetPortrait(const Button& button, const Color* color, bool greyscale)
{
    Ref<UITexture> portrait = button->get_playerPortraitTexture();
    if (!Alive(portrait))
        return;
    if (color)
        portrait->set_color(*color);
    portrait->set_shader(greyscale ? button->get_greyscaleShader() : button->get_normalShader());
}

void SetPortraitColor(const Button& button, Color color, bool greyscale)
{
    SetPortrait(button, &color, greyscale);
}

void SetPortraitShader(const Button& button, bool greyscale)
{
    SetPortrait(button, nullptr, greyscale);
}

// Needs a label that is not null, which ClearCooldownDisplay tests first. A null text counts as
// empty.
bool LabelEmpty(const Ref<UILabel>& label)
{
    Ref<String> text = label->get_text();
    return !text || text->Length() == 0;
}

// Clears the text alone and leaves the combo indicator as it is, unlike ClearCooldownDisplay.
void EmptyLabel(const Button& button)
{
    if (Ref<UILabel> label = button->get_cooldownLabel())
        label->set_text(String::Empty());
}

// Without unit data the answer is false, here and in UnitDisabled, so a button without a unit
// drops out of a disabled state on the first pass of its flow.
bool UnitStunned(const Button& button)
{
    Ref<BattleUnitData> unit = button->get_unitData();
    return unit && unit->get_isStunned();
}

// Wider than UnitStunned: a silenced unit is disabled without being stunned, a difference
// AvatarDisabledStateTask uses for the grey.
bool UnitDisabled(const Button& button)
{
    Ref<BattleUnitData> unit = button->get_unitData();
    return unit && (unit->get_isStunned() || unit->get_isSilenced());
}

Task::Host ServiceHost()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}
}

// ---- AvatarStateTask

void AvatarStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    UlviBase::LinkListTask::ctor(ServiceHost());
    m_avatarHandler = avatarHandler;
    // The battle UI is looked up once, at construction, and may be null; ClearComboIndicator tests
    // it before use.
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    m_battleUI = battle ? battle->get_battleUI() : nullptr;
}

// The colour a transition fades to on its way into this state. The selected and exit-battle states
// override it with the disable colour.
Color AvatarStateTask::getTargetColor()
{
    return White();
}

void AvatarStateTask::LogEnter(const char* start, const char* end)
{
    Ref<GameObject> object = m_avatarHandler->get_gameObject();
    std::string line = start;
    line += object ? objrt::ToUtf8(object->ToString()) : std::string("null");
    line += end;
    D::Log(String::NewUtf8(line.c_str()), false);
}

// Hands the task to the avatar's handler rather than adding it to this task, so it follows this
// state instead of becoming one of its steps.
void AvatarStateTask::Queue(Ref<AvatarStateTask> next)
{
    m_avatarHandler->addTask(Ref<Task>(next));
}

void AvatarStateTask::ClearComboIndicator()
{
    if (!Alive(m_battleUI))
        return;
    if (Ref<ComboIndicatorHandler> indicator = m_battleUI->get_comboIndicator())
        if (Alive(indicator))
            indicator->clearIndicator();
}

// The combo indicator is cleared only if the label held text, so repeated calls, as in the KO
// loop, leave the indicator alone once the text is gone.
void AvatarStateTask::ClearCooldownDisplay()
{
    Ref<UILabel> label = m_avatarHandler->get_cooldownLabel();
    if (!label || LabelEmpty(label))
        return;
    label->set_text(String::Empty());
    ClearComboIndicator();
}

void AvatarWaitingStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    AvatarStateTask::ctor(avatarHandler);
    m_changeState = false;
}

// A destroyed handler ends the state as well. The flows test this after each yield, before they go
// on using the handler.
bool AvatarWaitingStateTask::Done()
{
    return m_changeState || !Alive(m_avatarHandler);
}

// ---- AvatarUnSelectedStateTask

void AvatarUnSelectedStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHander)
{
    AvatarWaitingStateTask::ctor(avatarHander);
    // The portrait is set up in the flow and not in the constructor, so a state can be built
    // early, as the successor of a transition, without changing what is on screen.
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarUnSelectedStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarUnSelectedStateTask->onEnterFlow: on ", " enter  unselected state.");
    // Read before the loop, so that the loop can notice when the cooldown ends. Until then the
    // swipe stays off.
    bool underCooldown = m_avatarHandler->isUnderCooldown();
    SetPortraitColor(m_avatarHandler, White(), false);
    ClearCooldownDisplay();
    m_avatarHandler->enableSwipe(!underCooldown);
    for (;;)
    {
        if (Done())
            co_return;
        // Turns the swipe on once; lowering the flag keeps the call from repeating in later
        // frames.
        if (underCooldown && !m_avatarHandler->isUnderCooldown())
        {
            m_avatarHandler->enableSwipe(true);
            underCooldown = false;
        }
        co_yield nullptr;
    }
}

// The selected state is built now but runs after the transition, which takes its target colour
// from it: the portrait fades to the disable colour while it scales.
void AvatarUnSelectedStateTask::onSelect(int32_t index)
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarSelectTransStateTask>(m_avatarHandler,
                                                 objrt::New<AvatarSelectedStateTask>(m_avatarHandler, index)));
}

// Plays the selection and goes straight back: select transition, unselect transition, then a fresh
// unselected state. The chain is built from its end, because a transition takes its successor at
// construction.
void AvatarUnSelectedStateTask::onVoidClick()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Ref<AvatarStateTask> back = objrt::New<AvatarUnSelectTransStateTask>(
        m_avatarHandler, objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler));
    Queue(objrt::New<AvatarSelectTransStateTask>(m_avatarHandler, back));
}

void AvatarUnSelectedStateTask::onUnselect()
{
    Ref<GameObject> object = m_avatarHandler->get_gameObject();
    std::string line = "[INFO]AvatarUnSelectedStateTask->onUnSelect: on ";
    line += object ? objrt::ToUtf8(object->ToString()) : std::string("null");
    D::Log(String::NewUtf8(line.c_str()), false);
    // Cancels a transition an event of the same frame queued: this state goes on.
    m_changeState = false;
    // Takes back the enableAvatar(false) made by the event that had queued the transition.
    m_avatarHandler->enableAvatar(true);
    m_avatarHandler->resetTask();
}

// The effect stays on until something hides it, such as the start of AvatarCooldownTask or a KO in
// the selected state.
void AvatarUnSelectedStateTask::onComboFormed()
{
    Show(m_avatarHandler->get_selectedEffect(), true);
}

// An unselected portrait has no selection to play back, so this and the two handlers below go to
// the next state without a transition.
void AvatarUnSelectedStateTask::onExistBattle()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarExitBattleStateTask>(m_avatarHandler));
}

void AvatarUnSelectedStateTask::onPlayerKO()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarKOStateTask>(m_avatarHandler));
}

void AvatarUnSelectedStateTask::onPlayerDisabled()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarDisabledStateTask>(m_avatarHandler));
}

// ---- AvatarSelectedStateTask

void AvatarSelectedStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler, int32_t index)
{
    AvatarWaitingStateTask::ctor(avatarHandler);
    m_index = index;
    addTask(Task::Enumerator(onEnterFlow()));
}

// The same colour that onEnterFlow sets, so the fade into this state ends without a jump.
Color AvatarSelectedStateTask::getTargetColor()
{
    return DisableColor();
}

Coro AvatarSelectedStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarSelectedStateTask->onEnterFlow: on ", " enter AvatarSelectedState.");
    // Without a cooldown the swipe opens right away, otherwise in the loop once the cooldown has
    // ended.
    const bool underCooldown = m_avatarHandler->isUnderCooldown();
    m_avatarHandler->enableSwipe(!underCooldown);
    SetPortraitColor(m_avatarHandler, DisableColor(), false);
    for (;;)
    {
        if (Done())
            co_return;
        if (underCooldown && !m_avatarHandler->isUnderCooldown())
            m_avatarHandler->enableSwipe(true);
        co_yield nullptr;
    }
}

void AvatarSelectedStateTask::onComboFormed()
{
    Show(m_avatarHandler->get_selectedEffect(), true);
}

// With the label emptied here, the unselected state finds no text on entry and leaves the combo
// indicator alone, unless new text is written in between.
void AvatarSelectedStateTask::onUnselect()
{
    EmptyLabel(m_avatarHandler);
    Leave();
    Queue(objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                   objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler)));
}

// The cooldown starts before the way back is queued, so the unselected state can see it on entry
// and hold the swipe until it ends.
void AvatarSelectedStateTask::startCoolDown(float duration)
{
    EmptyLabel(m_avatarHandler);
    m_avatarHandler->startCoolDownTask(duration);
    Leave();
    Queue(objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                   objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler)));
}

// Glow and effect go off ahead of the transition. The KO state hides the glow again but not the
// selected effect, so that one has to be hidden here.
void AvatarSelectedStateTask::onPlayerKO()
{
    Leave();
    Show(m_avatarHandler->get_heroicRushGlow(), false);
    Show(m_avatarHandler->get_selectedEffect(), false);
    Queue(objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler, objrt::New<AvatarKOStateTask>(m_avatarHandler)));
}

void AvatarSelectedStateTask::onExistBattle()
{
    Leave();
    Show(m_avatarHandler->get_selectedEffect(), false);
    Queue(objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                   objrt::New<AvatarExitBattleStateTask>(m_avatarHandler)));
}

// Plays the unselect transition before the disabled state takes over; the selected effect is left
// as it is.
void AvatarSelectedStateTask::onPlayerDisabled()
{
    Leave();
    Queue(objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                   objrt::New<AvatarDisabledStateTask>(m_avatarHandler)));
}

// ---- AvatarDisabledStateTask

void AvatarDisabledStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    AvatarWaitingStateTask::ctor(avatarHandler);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarDisabledStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarDisableStateFlow->onEnterFlow: on ", " enter avatar disable state.");
    m_avatarHandler->enableAvatar(false);
    // Grey for a stun; a silenced unit keeps the normal shader. The tint is not touched, so it
    // stays as the last state or fade left it.
    SetPortraitShader(m_avatarHandler, UnitStunned(m_avatarHandler));
    bool isDisabled = UnitDisabled(m_avatarHandler);
    ClearCooldownDisplay();
    for (;;)
    {
        // There are two ways out. An event has already queued its own successor, so nothing is
        // added for it; when the unit is merely free again no event has done so, and the flow
        // queues the unselected state itself.
        if (Done() || !isDisabled)
        {
            if (!isDisabled)
                Queue(objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler));
            co_return;
        }
        // Read at the end of a pass and acted on in the next, so the state ends one frame after
        // the unit is free.
        isDisabled = UnitDisabled(m_avatarHandler);
        co_yield nullptr;
    }
}

void AvatarDisabledStateTask::onPlayerKO()
{
    Leave();
    Queue(objrt::New<AvatarKOStateTask>(m_avatarHandler));
}

void AvatarDisabledStateTask::onExistBattle()
{
    Leave();
    Queue(objrt::New<AvatarExitBattleStateTask>(m_avatarHandler));
}

// The normal shader comes back once the stun is gone, even if a silence still holds the state.
void AvatarDisabledStateTask::onPlayerOverTimeEffectRemove()
{
    if (!UnitStunned(m_avatarHandler))
        SetPortraitShader(m_avatarHandler, false);
}

// ---- AvatarKOStateTask

void AvatarKOStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    AvatarWaitingStateTask::ctor(avatarHandler);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarKOStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarKOStateTask->onEnterFlow: on ", " enter avatar KO state.");
    m_avatarHandler->enableAvatar(false);
    if (Ref<UISlider> mp = m_avatarHandler->get_mpSlider())
        mp->set_sliderValue(0.0f);
    Show(m_avatarHandler->get_heroicRushGlow(), false);
    // White takes off a tint left from the selected state, so the greyscale shader alone marks the
    // KO.
    SetPortraitColor(m_avatarHandler, White(), true);
    if (Ref<GameObject> death = m_avatarHandler->get_deathAnimationObj())
    {
        // Rewound before the object is shown, so a second KO after a revive plays from the start.
        if (Ref<UISpriteAnimation> animation = death->GetComponent<UISpriteAnimation>())
            animation->Reset();
        death->SetActive(true);
    }
    for (;;)
    {
        if (Done())
            co_return;
        // Repeated each frame, so cooldown text written during the KO is wiped again.
        ClearCooldownDisplay();
        co_yield nullptr;
    }
}

// Removes the death animation and the greyscale before the unselected state takes over. The mp
// slider, set to 0 on entry, is not refilled here.
void AvatarKOStateTask::onPlayerRevive()
{
    Leave();
    Show(m_avatarHandler->get_deathAnimationObj(), false);
    SetPortraitShader(m_avatarHandler, false);
    Queue(objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler));
}

// ---- AvatarExitBattleStateTask

void AvatarExitBattleStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    AvatarWaitingStateTask::ctor(avatarHandler);
    addTask(Task::Enumerator(onEnterFlow()));
}

Color AvatarExitBattleStateTask::getTargetColor()
{
    return DisableColor();
}

Coro AvatarExitBattleStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarExistBattleStateFlow->onEnterFlow: on ", " enter avatar exist battle state.");
    m_avatarHandler->enableAvatar(false);
    SetPortraitColor(m_avatarHandler, DisableColor(), false);
    for (;;)
    {
        if (Done())
            co_return;
        // Cleared each frame without the test for text that ClearCooldownDisplay makes, so a combo
        // indicator goes even when the label is already empty.
        EmptyLabel(m_avatarHandler);
        ClearComboIndicator();
        co_yield nullptr;
    }
}

// Going back through the unselected state sets the portrait to white and settles the swipe again
// from the cooldown.
void AvatarExitBattleStateTask::onEnterBattle()
{
    Leave();
    Queue(objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler));
}

// ---- AvatarPVPUnSelectedStateTask

void AvatarPVPUnSelectedStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    AvatarWaitingStateTask::ctor(avatarHandler);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarPVPUnSelectedStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarPVPUnSelectedStateTask->onEnterFlow: on ", " enter  unselected state.");
    // Closed once and not opened again by this flow, which does not watch the cooldown as
    // AvatarUnSelectedStateTask does.
    m_avatarHandler->enableSwipe(false);
    SetPortraitColor(m_avatarHandler, White(), false);
    while (!Done())
        co_yield nullptr;
}

void AvatarPVPUnSelectedStateTask::onExistBattle()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarExitBattleStateTask>(m_avatarHandler));
}

void AvatarPVPUnSelectedStateTask::onPlayerKO()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarKOStateTask>(m_avatarHandler));
}

// Leads to the PVP form of the disabled state. The other one returns to AvatarUnSelectedStateTask,
// which would open the swipe.
void AvatarPVPUnSelectedStateTask::onPlayerDisabled()
{
    m_avatarHandler->enableAvatar(false);
    Leave();
    Queue(objrt::New<AvatarPVPDisabledStateTask>(m_avatarHandler));
}

// ---- AvatarPVPDisabledStateTask

void AvatarPVPDisabledStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler)
{
    AvatarWaitingStateTask::ctor(avatarHandler);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarPVPDisabledStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarPVPDisabledStateTask->onEnterFlow: on ", " enter avatar disable state.");
    m_avatarHandler->enableAvatar(false);
    // Grey for a silence as well as a stun, unlike AvatarDisabledStateTask.
    SetPortraitShader(m_avatarHandler, true);
    bool isDisabled = UnitDisabled(m_avatarHandler);
    for (;;)
    {
        if (Done() || !isDisabled)
        {
            // Back to the PVP state, so the swipe stays closed.
            if (!isDisabled)
                Queue(objrt::New<AvatarPVPUnSelectedStateTask>(m_avatarHandler));
            co_return;
        }
        isDisabled = UnitDisabled(m_avatarHandler);
        co_yield nullptr;
    }
}

void AvatarPVPDisabledStateTask::onPlayerKO()
{
    Leave();
    Queue(objrt::New<AvatarKOStateTask>(m_avatarHandler));
}

void AvatarPVPDisabledStateTask::onExistBattle()
{
    Leave();
    Queue(objrt::New<AvatarExitBattleStateTask>(m_avatarHandler));
}

// Both stun and silence must be gone before the grey is taken off, in keeping with the shader set
// on entry.
void AvatarPVPDisabledStateTask::onPlayerOverTimeEffectRemove()
{
    if (!UnitDisabled(m_avatarHandler))
        SetPortraitShader(m_avatarHandler, false);
}

// ---- Transitions

void AvatarTransStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler, Ref<AvatarStateTask> nextTask)
{
    AvatarStateTask::ctor(avatarHandler);
    m_nextTask = nextTask;
    // Taken from the successor once. An event that swaps m_nextTask has to set this as well if the
    // running fade is to follow.
    m_targetColor = nextTask ? nextTask->getTargetColor() : White();
}

// Adds two steps: scale and fade side by side, then onExitFlow. In this order the next state waits
// until both have finished.
void AvatarTransStateTask::AppendAnimation(Ref<System::Collections::IEnumerator> scaleFlow)
{
    m_avatarHandler->enableAvatar(false);
    Ref<UlviBase::ParallelTasks> both = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    both->addTask(Task::Enumerator(scaleFlow));
    both->addTask(Task::Enumerator(colorChangeFlow()));
    addTask(Ref<Task>(both));
    addTask(Task::Enumerator(onExitFlow()));
}

// Fades from the colour the portrait has now, so a transition following an unfinished fade starts
// without a jump. With a duration of 1 s and frames of 0.25 s the fractions are 0, 0.25, 0.5 and
// 0.75; the last step to the target is left to a state that sets its colour on entry. A duration
// of 0 skips the loop and with it the division.
Coro AvatarTransStateTask::colorChangeFlow()
{
    Ref<UITexture> portrait = m_avatarHandler->get_playerPortraitTexture();
    const Color start = Alive(portrait) ? portrait->get_color() : White();
    const float duration = m_avatarHandler->get_scaleInfo().m_duration;
    float timeElapse = 0.0f;
    while (timeElapse < duration)
    {
        // The target is read at every step: an event may turn the fade.
        if (Alive(portrait))
            portrait->set_color(Color::Lerp(start, m_targetColor, timeElapse / duration));
        timeElapse += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

Coro AvatarTransStateTask::onExitFlow()
{
    // m_nextTask is read after this extra frame, so an event arriving in it can still change the
    // successor.
    co_yield nullptr;
    if (m_nextTask)
        Queue(m_nextTask);
}

void AvatarSelectTransStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler,
                                      Ref<AvatarStateTask> nextTask)
{
    AvatarTransStateTask::ctor(avatarHandler, nextTask);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarSelectTransStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarSelectTransStateTask->onEnterFlow: on ", " enter avatar select transition state.");
    // The animation is added when the transition runs, not when it is built, because a transition
    // may be built well before its turn, as in onVoidClick.
    AppendAnimation(Task::Enumerator(m_avatarHandler->selectedScaleFlow()));
    co_return;
}

// The select animation plays to its end and the successor alone changes, to a transition back. The
// state that was waiting there is dropped without having run.
void AvatarSelectTransStateTask::onUnselect()
{
    m_nextTask = objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                          objrt::New<AvatarUnSelectedStateTask>(m_avatarHandler));
}

void AvatarSelectTransStateTask::onPlayerKO()
{
    m_nextTask =
        objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler, objrt::New<AvatarKOStateTask>(m_avatarHandler));
}

void AvatarSelectTransStateTask::onPlayerDisabled()
{
    m_nextTask = objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                          objrt::New<AvatarDisabledStateTask>(m_avatarHandler));
}

void AvatarSelectTransStateTask::onExistBattle()
{
    m_nextTask = objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler,
                                                          objrt::New<AvatarExitBattleStateTask>(m_avatarHandler));
    // Turns the running fade to white. The unselect transition that follows then fades from there
    // to the disable colour of the exit state.
    m_targetColor = White();
}

void AvatarUnSelectTransStateTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler,
                                        Ref<AvatarStateTask> nextTask)
{
    AvatarTransStateTask::ctor(avatarHandler, nextTask);
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarUnSelectTransStateTask::onEnterFlow()
{
    LogEnter("[INFO]AvatarUnSelectTransStateTask->onEnterFlow: on ", " enter avatar unselect transition state.");
    AppendAnimation(Task::Enumerator(m_avatarHandler->unselectedScaleFlow()));
    co_return;
}

void AvatarUnSelectTransStateTask::onPlayerKO()
{
    m_nextTask =
        objrt::New<AvatarUnSelectTransStateTask>(m_avatarHandler, objrt::New<AvatarKOStateTask>(m_avatarHandler));
    // The new successor decides the colour, and the fade under way turns to it at its next step.
    m_targetColor = m_nextTask->getTargetColor();
}

// The portrait is already on its way back, so the disabled state follows without another
// transition. That state leaves the tint alone, so this fade has to bring it to white.
void AvatarUnSelectTransStateTask::onPlayerDisabled()
{
    m_nextTask = objrt::New<AvatarDisabledStateTask>(m_avatarHandler);
    m_targetColor = White();
}

// The disable colour is also what the exit state sets on entry, so nothing jumps when it takes
// over.
void AvatarUnSelectTransStateTask::onExistBattle()
{
    m_nextTask = objrt::New<AvatarExitBattleStateTask>(m_avatarHandler);
    m_targetColor = DisableColor();
}

// ---- AvatarCooldownTask

void AvatarCooldownTask::ctor(Ref<PlayerAvatarPushButtonHandler> avatarHandler, float duration)
{
    // Built on the task list directly and not on AvatarStateTask, so the countdown goes on while
    // the states change.
    UlviBase::LinkListTask::ctor(ServiceHost());
    m_avatarHandler = avatarHandler;
    m_coolDownDuration = duration;
    m_resetCooldown = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro AvatarCooldownTask::onEnterFlow()
{
    Show(m_avatarHandler->get_selectedEffect(), false);
    float remaining = m_coolDownDuration;
    Ref<UIFilledSprite> mask = m_avatarHandler->get_cooldownMaskSprite();
    if (Alive(mask))
        mask->get_gameObject()->SetActive(true);
    while (remaining >= 0.0f && !m_resetCooldown)
    {
        // The fill runs from 1 down to 0: with a duration of 4 s and 3 s left it is 0.75. A
        // duration of 0 still gets one pass, where the test prevents a division by zero.
        if (Alive(mask))
            mask->set_fillAmount(m_coolDownDuration > 0.0f ? remaining / m_coolDownDuration : 0.0f);
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // Effect and mask are cleared whether the countdown ran out or was reset. The flash and
    // coolDownFinished below follow only when it ran out.
    m_avatarHandler->resetEffect();
    if (Alive(mask))
        mask->get_gameObject()->SetActive(false);
    if (!m_resetCooldown)
    {
        // The flash is a separate task and not a further step of this one, so coolDownFinished
        // does not wait for its 0.6 s.
        Task::Create(get_riziClass(), Task::Enumerator(flashFlow()), true);
        m_avatarHandler->coolDownFinished();
    }
    co_yield nullptr;
}

// The countdown runs in a sub-task, so the pause has to reach m_current too, which may be null.
void AvatarCooldownTask::Pause()
{
    UlviBase::LinkListTask::Pause();
    if (m_current)
        m_current->Pause();
}

// Has to mirror Pause, or the sub-task would stay stopped after this task resumes.
void AvatarCooldownTask::UnPause()
{
    UlviBase::LinkListTask::UnPause();
    if (m_current)
        m_current->UnPause();
}

// Fades the overlay in for 0.3 s and out for 0.3 s; 0.15 s into the first half the alpha is 0.5.
// The overlay is tested at each step because it may be destroyed between frames, and the timing
// runs on without it.
Coro AvatarCooldownTask::flashFlow()
{
    Ref<UISprite> overlay = m_avatarHandler->get_flashOverlay();
    const float half = 0.3f;
    if (Alive(overlay))
        VantaExtensions::GeneralExtensions::setAlpha(Ref<UIWidget>(overlay), 0.0f);
    float timeElapse = 0.0f;
    while (half > timeElapse)
    {
        if (Alive(overlay))
            VantaExtensions::GeneralExtensions::setAlpha(Ref<UIWidget>(overlay), timeElapse / half);
        timeElapse += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    timeElapse = 0.0f;
    while (half > timeElapse)
    {
        if (Alive(overlay))
            VantaExtensions::GeneralExtensions::setAlpha(Ref<UIWidget>(overlay), 1.0f - timeElapse / half);
        timeElapse += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The last step of the fade stops short of 0, so the overlay is cleared explicitly.
    if (Alive(overlay))
        VantaExtensions::GeneralExtensions::setAlpha(Ref<UIWidget>(overlay), 0.0f);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AvatarStateTask, "", "AvatarStateTask")
{
    using T = game::AvatarStateTask;
    c.Field("m_avatarHandler", &T::m_avatarHandler, Family);
    c.Field("m_battleUI", &T::m_battleUI, Family);
    c.Ctor(&T::ctor);
    // The events are registered on the base as virtual, so the states below list none of their
    // overrides.
    c.Method("onPlayerKO", &T::onPlayerKO, Public | Virtual);
    c.Method("onPlayerDisabled", &T::onPlayerDisabled, Public | Virtual);
    c.Method("onPlayerOverTimeEffectRemove", &T::onPlayerOverTimeEffectRemove, Public | Virtual);
    c.Method("onPlayerRevive", &T::onPlayerRevive, Public | Virtual);
    c.Method("onSelect", &T::onSelect, Public | Virtual);
    c.Method("onUnselect", &T::onUnselect, Public | Virtual);
    c.Method("onEnterBattle", &T::onEnterBattle, Public | Virtual);
    c.Method("onExistBattle", &T::onExistBattle, Public | Virtual);
    c.Method("startCoolDown", &T::startCoolDown, Public | Virtual);
    c.Method("onHeroicRushQueued", &T::onHeroicRushQueued, Public | Virtual);
    c.Method("onHeroicRushCancelled", &T::onHeroicRushCancelled, Public | Virtual);
    c.Method("onHeroicRushReleased", &T::onHeroicRushReleased, Public | Virtual);
    c.Method("onHeroicRushFinished", &T::onHeroicRushFinished, Public | Virtual);
    c.Method("onComboFormed", &T::onComboFormed, Public | Virtual);
    c.Method("onVoidClick", &T::onVoidClick, Public | Virtual);
}

OBJRT_REGISTER(game::AvatarWaitingStateTask, "", "AvatarWaitingStateTask")
{
    using T = game::AvatarWaitingStateTask;
    c.Field("m_changeState", &T::m_changeState, Family);
    c.Ctor(&T::ctor);
}

// Serves states that register nothing beyond a constructor and onEnterFlow; #Name turns the class
// name into the registered name. A state with a field to register needs a full block, as
// AvatarSelectedStateTask has for m_index.
#define VANTA_AVATAR_STATE(Name)                                                                                       \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        using T = game::Name;                                                                                          \
        c.Ctor(&T::ctor);                                                                                              \
        c.Method("onEnterFlow", &T::onEnterFlow, Private);                                                             \
    }

VANTA_AVATAR_STATE(AvatarUnSelectedStateTask)
VANTA_AVATAR_STATE(AvatarDisabledStateTask)
VANTA_AVATAR_STATE(AvatarKOStateTask)
VANTA_AVATAR_STATE(AvatarExitBattleStateTask)
VANTA_AVATAR_STATE(AvatarPVPUnSelectedStateTask)
VANTA_AVATAR_STATE(AvatarPVPDisabledStateTask)
VANTA_AVATAR_STATE(AvatarSelectTransStateTask)
VANTA_AVATAR_STATE(AvatarUnSelectTransStateTask)

OBJRT_REGISTER(game::AvatarSelectedStateTask, "", "AvatarSelectedStateTask")
{
    using T = game::AvatarSelectedStateTask;
    c.Field("m_index", &T::m_index, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Private);
}

OBJRT_REGISTER(game::AvatarTransStateTask, "", "AvatarTransStateTask")
{
    using T = game::AvatarTransStateTask;
    // Events rewrite both fields while a transition runs, so neither keeps the value given at
    // construction.
    c.Field("m_nextTask", &T::m_nextTask, Private);
    c.Field("m_targetColor", &T::m_targetColor, Private);
    c.Ctor(&T::ctor);
    c.Method("colorChangeFlow", &T::colorChangeFlow, Private);
    c.Method("onExitFlow", &T::onExitFlow, Private);
}

OBJRT_REGISTER(game::AvatarCooldownTask, "", "AvatarCooldownTask")
{
    using T = game::AvatarCooldownTask;
    c.Field("m_coolDownDuration", &T::m_coolDownDuration, Private);
    c.Field("m_resetCooldown", &T::m_resetCooldown, Private);
    c.Field("m_avatarHandler", &T::m_avatarHandler, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Private);
    c.Method("flashFlow", &T::flashFlow, Private);
    // The cooldown does not inherit the events of AvatarStateTask, so the two it has are
    // registered here.
    c.Method("onPlayerKO", &T::onPlayerKO, Public);
    c.Method("onExistBattle", &T::onExistBattle, Public);
}
