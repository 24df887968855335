#pragma once
// The states of an avatar button on the battle HUD. Each state is a task list on
// the battle service whose first link is its entry coroutine: it sets the
// portrait up and waits; an event passed to it by the button decides the next
// state, which it appends to the button's state list before its own coroutine
// ends. Transitions between the normal and the selected look are states of
// their own. The cool-down task counts a cool-down down on the portrait beside
// the state list.
#include "api/values/Color.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class PlayerAvatarPushButtonHandler;
class BattleMenuHandler;

class AvatarStateTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(AvatarStateTask, UlviBase::LinkListTask)

public:
    objrt::Ref<PlayerAvatarPushButtonHandler> m_avatarHandler;
    objrt::Ref<BattleMenuHandler> m_battleUI;

    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);

    // Events; a state answers those it overrides and ignores the others.
    virtual void onPlayerKO() {}
    virtual void onPlayerDisabled() {}
    virtual void onPlayerOverTimeEffectRemove() {}
    virtual void onPlayerRevive() {}
    virtual void onSelect(int32_t /*index*/) {}
    virtual void onUnselect() {}
    virtual void onEnterBattle() {}
    virtual void onExistBattle() {}
    virtual void startCoolDown(float /*duration*/) {}
    virtual void onHeroicRushQueued() {}
    virtual void onHeroicRushCancelled() {}
    virtual void onHeroicRushReleased() {}
    virtual void onHeroicRushFinished() {}
    virtual void onComboFormed() {}
    virtual void onVoidClick() {}

    // The portrait colour a transition towards this state fades to.
    virtual VantaEngine::Color getTargetColor();

protected:
    // Writes "<start><button object><end>" as an information line.
    void LogEnter(const char* start, const char* end);
    // Appends a state to the button's list.
    void Queue(objrt::Ref<AvatarStateTask> next);
    // Empties a shown combo number and clears the HUD's combo indicator.
    void ClearCooldownDisplay();
    void ClearComboIndicator();
};

// A state that waits until an event makes it leave.
class AvatarWaitingStateTask : public AvatarStateTask
{
    OBJRT_CLASS(AvatarWaitingStateTask, AvatarStateTask)

public:
    objrt::Bool m_changeState;

    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);

protected:
    void Leave() { m_changeState = true; }
    // A waiting state ends when it is left, or when its avatar is gone with the battle's
    // scene (the states run on a service that outlives the scene).
    bool Done();
};

// PvE idle.
class AvatarUnSelectedStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarUnSelectedStateTask, AvatarWaitingStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHander);
    objrt::Coro onEnterFlow();
    void onSelect(int32_t index) override;
    void onVoidClick() override;
    void onUnselect() override;
    void onComboFormed() override;
    void onExistBattle() override;
    void onPlayerKO() override;
    void onPlayerDisabled() override;
};

// Picked for the combo being built.
class AvatarSelectedStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarSelectedStateTask, AvatarWaitingStateTask)

public:
    int32_t m_index;

    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler, int32_t index);
    objrt::Coro onEnterFlow();
    void onComboFormed() override;
    void onUnselect() override;
    void startCoolDown(float duration) override;
    void onPlayerKO() override;
    void onExistBattle() override;
    void onPlayerDisabled() override;
    VantaEngine::Color getTargetColor() override;
};

class AvatarDisabledStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarDisabledStateTask, AvatarWaitingStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);
    objrt::Coro onEnterFlow();
    void onPlayerKO() override;
    void onExistBattle() override;
    void onPlayerOverTimeEffectRemove() override;
};

class AvatarKOStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarKOStateTask, AvatarWaitingStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);
    objrt::Coro onEnterFlow();
    void onPlayerRevive() override;
};

// Before the first wave and between waves.
class AvatarExitBattleStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarExitBattleStateTask, AvatarWaitingStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);
    objrt::Coro onEnterFlow();
    void onEnterBattle() override;
    VantaEngine::Color getTargetColor() override;
};

// Arena idle: swipes only.
class AvatarPVPUnSelectedStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarPVPUnSelectedStateTask, AvatarWaitingStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);
    objrt::Coro onEnterFlow();
    void onExistBattle() override;
    void onPlayerKO() override;
    void onPlayerDisabled() override;
};

class AvatarPVPDisabledStateTask : public AvatarWaitingStateTask
{
    OBJRT_CLASS(AvatarPVPDisabledStateTask, AvatarWaitingStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler);
    objrt::Coro onEnterFlow();
    void onPlayerKO() override;
    void onExistBattle() override;
    void onPlayerOverTimeEffectRemove() override;
};

// A scale and colour animation, then the state it was given.
class AvatarTransStateTask : public AvatarStateTask
{
    OBJRT_CLASS(AvatarTransStateTask, AvatarStateTask)

public:
    objrt::Ref<AvatarStateTask> m_nextTask;
    VantaEngine::Color m_targetColor;

    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler, objrt::Ref<AvatarStateTask> nextTask);
    objrt::Coro colorChangeFlow();
    objrt::Coro onExitFlow();

protected:
    // The scale flow and the colour flow side by side, then the exit flow.
    void AppendAnimation(objrt::Ref<System::Collections::IEnumerator> scaleFlow);
};

class AvatarSelectTransStateTask : public AvatarTransStateTask
{
    OBJRT_CLASS(AvatarSelectTransStateTask, AvatarTransStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler, objrt::Ref<AvatarStateTask> nextTask);
    objrt::Coro onEnterFlow();
    void onUnselect() override;
    void onPlayerKO() override;
    void onPlayerDisabled() override;
    void onExistBattle() override;
};

class AvatarUnSelectTransStateTask : public AvatarTransStateTask
{
    OBJRT_CLASS(AvatarUnSelectTransStateTask, AvatarTransStateTask)

public:
    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler, objrt::Ref<AvatarStateTask> nextTask);
    objrt::Coro onEnterFlow();
    void onPlayerKO() override;
    void onPlayerDisabled() override;
    void onExistBattle() override;
};

// Counts a cool-down down on the portrait's mask, then flashes the overlay and
// reports the end; a knock-out or the end of the wave stops it without either.
class AvatarCooldownTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(AvatarCooldownTask, UlviBase::LinkListTask)

public:
    float m_coolDownDuration;
    objrt::Bool m_resetCooldown;
    objrt::Ref<PlayerAvatarPushButtonHandler> m_avatarHandler;

    void ctor(objrt::Ref<PlayerAvatarPushButtonHandler> avatarHandler, float duration);
    objrt::Coro onEnterFlow();
    objrt::Coro flashFlow();
    void onPlayerKO() { m_resetCooldown = true; }
    void onExistBattle() { m_resetCooldown = true; }
    // The countdown follows a pause at once, also in the frame it starts.
    void Pause() override;
    void UnPause() override;
};
}
