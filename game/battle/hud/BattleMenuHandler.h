#pragma once
// The battle HUD of the current battle: the wave counter and its announcements,
// the proceed, menu and combo-list buttons, the gold and unit counters, the auto
// and fast-forward toggles, the row of avatar buttons along the bottom and the
// combo indicator. The flow states call it at fixed points of a battle; taps on
// its buttons become calls on the battle control. It registers itself on the
// battle service as battleUI when it wakes.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleControl;
class ComboIndicatorHandler;

class BattleMenuHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleMenuHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // The battle's counters the HUD shows: gold and souls collected.
        int32_t UserCurrentGold;
        int32_t UserCurrentSoul;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleMenuHandler>(); }

    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Buttons = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<VantaEngine::GameObject>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<VantaEngine::GameObject> m_waveMarkerObj;
    objrt::Ref<VantaEngine::GameObject> m_bossMakerObj;
    objrt::Ref<VantaEngine::GameObject> m_readyObj;
    objrt::Ref<VantaEngine::GameObject> m_goObj;
    objrt::Ref<VantaEngine::GameObject> m_victoryObj;
    objrt::Ref<VantaEngine::GameObject> m_proceedButton;
    objrt::Ref<VantaEngine::GameObject> m_menuBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_comboInfoButton;
    objrt::Ref<VantaEngine::GameObject> m_goldBarObj;
    objrt::Ref<VantaEngine::GameObject> m_unitBarObj;
    objrt::Ref<VantaEngine::GameObject> m_coinCollectionPoint;
    objrt::Ref<VantaEngine::GameObject> m_boxCollectionPoint;
    objrt::Ref<VantaEngine::GameObject> m_autoButtonSelectedEffect;
    objrt::Ref<VantaEngine::GameObject> m_fastForwardSelectedEffect;
    objrt::Bool m_isAutoAttackOnToggle;
    objrt::Bool m_isFastForward;
    objrt::Bool m_isPause;
    objrt::Ref<System::String> waveText;
    objrt::Ref<VantaEngine::GameObject> m_unitSlotBtnRootObj;
    objrt::Ref<VantaEngine::GameObject> m_slotButtonBackGround;
    objrt::Ref<VantaEngine::GameObject> m_autoBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_tempautoBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_fastforwardBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_tempfastforwardBtnObj;
    AvatarScaleInfo m_avatarScaleInfo;
    HashTween::EaseType m_avatarScaleEaseType;
    objrt::Ref<VantaEngine::GameObject> m_bottomBar;
    objrt::Ref<VantaEngine::GameObject> m_topBar;
    objrt::Ref<ComboIndicatorHandler> m_comboIndicator;
    objrt::Ref<Buttons> m_buttons;
    // The buttons' handlers by slot, found once for a version of the buttons' table:
    // the units' HP and MP events come every frame.
    using Handlers = objrt::Array<objrt::Ref<PlayerAvatarPushButtonHandler>>;
    objrt::Ref<Handlers> m_buttonHandlers;
    objrt::Ref<Buttons> m_handlersTable;
    int32_t m_handlersVersion;
    objrt::Ref<BattleControl> m_battleControl;
    objrt::Bool m_isStageCleared;
    // The last icon mask handed to a button, and the unit it was for.
    int32_t m_lastAvatarMask;
    objrt::Ref<VantaEngine::GameObject> m_lastAvatarUnit;
    // The subscriptions, made once.
    objrt::Ref<UlviAction> m_onPressed;
    objrt::Ref<UlviAction> m_onSwipUp;
    objrt::Ref<UlviAction> m_onHpChanged;
    objrt::Ref<UlviAction> m_onMPChanged;
    objrt::Ref<UlviAction> m_onUnitDisabled;
    objrt::Ref<UlviAction> m_onUnitOverTimeEffectRemoved;
    objrt::Ref<System::Action<>> m_onBack;
    objrt::Ref<UlviAction> m_onMenuClosed;
    objrt::Ref<UlviAction> m_onShowTooltip;
    objrt::Ref<UlviAction> m_onHideTooltip;
    objrt::Ref<UlviAction> m_onGameFinished;
    objrt::Ref<UlviAction> m_onAssignTutorialUI;
    objrt::Ref<UlviAction> m_onComboInfoClosed;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();

    // The flow's calls.
    virtual void showUI();
    virtual void hideUI();
    // Shows the counters again (gold with thousands separators).
    virtual void updateTopUI();
    virtual void initBattleUI(objrt::Ref<Units> playerUnits, bool isTutorial, bool isStageCleared);
    virtual void onBattleStart();
    virtual void enableProceedButton(bool enable);
    virtual objrt::Coro updateWaveInfoFlow();
    virtual objrt::Coro onEnterBattleFlow(objrt::Ref<Units> livingPlayers);
    virtual void onExitBattle(objrt::Ref<Units> comboUnits, bool battleEnd);
    objrt::Coro victoryFlow();
    void updateWaveInfo();
    void onContinue();

    // Chrome buttons.
    void enableMenuButton(bool enable);
    void enableComboInfoButton(bool enable);
    void enableAutoButton(bool enable);
    void enableFastForwardButton(bool enable);
    void toggleAutoButton();
    void toggleFastForwardButton();
    void onAutoBattleIsClicked();
    void onFastForwardClicked();
    void OnMenuButtonPressed();
    void OnBackButtonClicked();
    void OffMenuButton(Args args);
    // The running tutorial sequence asks for the battle's HUD, control and manager.
    void onAssignTutorialUI(Args args);
    void onComboInfoButtonPressed();
    void onComboInfoClosed(Args args);
    void onProceedClick();
    objrt::Coro proceedClickFlow();
    void onEquipSlotClicked() {}
    void onPlayerAvatarPressed(Args args);
    void onSwipUp(Args args);
    // The locked auto and fast-forward stand-ins' tooltips, held down; the reward
    // scene's start ends them.
    void OnShowToolTip(Args args);
    void OnHideToolTip(Args args);
    void onGameFinished(Args args);

    objrt::Ref<ComboIndicatorHandler> get_comboIndicator() { return m_comboIndicator; }
    objrt::Ref<VantaEngine::GameObject> get_getMainMenuBtn() { return m_menuBtnObj; }
    objrt::Ref<VantaEngine::GameObject> get_GetComboInfoButton() { return m_comboInfoButton; }
    // The coin and box counters' collection points on the screen, through the
    // camera above the HUD; the origin without the point or a camera (see
    // HasCollectionPoint).
    VantaEngine::Vector3 get_coinCollectionPointScreenPos();
    VantaEngine::Vector3 get_boxCollectionPointToScreenPos();
    // The point (box or coin) and a camera above the HUD are there.
    bool HasCollectionPoint(bool box);
    bool get_isPause() { return m_isPause; }

    // The avatar row.
    void initPlayerAvatars(objrt::Ref<Units> players);
    bool isValidFormationID(int32_t slot);
    objrt::Ref<VantaEngine::GameObject> getPlayerAvatarButton(int32_t slot);
    objrt::Ref<PlayerAvatarPushButtonHandler> getPlayerAvatarPushButtonHandler(int32_t slot);
    virtual void selectPlayerAvatar(int32_t formationIndex, int32_t order);
    virtual void unSelectePlayerAvatar(int32_t formationIndex);
    virtual void onVoidClick(int32_t formationIndex);
    virtual void onComboFormed(int32_t formationIndex);
    virtual bool isUnderCooldown(int32_t formationIndex);
    virtual bool canCancelSelectedAvatar(int32_t formationIndex);
    virtual void onHeroicRushQueued(objrt::Ref<VantaEngine::GameObject> unit);
    virtual void onCancelHeroicRush(objrt::Ref<VantaEngine::GameObject> unit);
    virtual void onHeroicRushReleased(objrt::Ref<VantaEngine::GameObject> unit);
    virtual void onHeroicRushFinished(objrt::Ref<VantaEngine::GameObject> unit);
    virtual void onPlayerKO(objrt::Ref<VantaEngine::GameObject> unit);
    virtual void onPlayerRevive(objrt::Ref<VantaEngine::GameObject> unit);
    void onPlayerPoisonCured(objrt::Ref<VantaEngine::GameObject> unit);
    objrt::Coro startAvatarCoolDownFlow(objrt::Ref<VantaEngine::GameObject> unit, float cooldownDuration);
    // Hands the icon mask to the avatar button of the unit's formation slot.
    objrt::Coro startAvatarBuff(int32_t nextBuffIconMask, objrt::Ref<VantaEngine::GameObject> unit);
    virtual void onCancelCombo(objrt::Ref<Units> units);
    virtual void clearComboIndicator();
    // A played combo is over (its layers restored and its mask off).
    virtual void onComboFinished();
    void pauseAllAvatar(bool pause);
    void onHpChanged(Args args);
    void onMPChanged(Args args);
    void onUnitDisabled(Args args);
    void onUnitOverTimeEffectRemoved(Args args);

private:
    // The button of a player unit named in an event's first argument.
    objrt::Ref<PlayerAvatarPushButtonHandler> PlayerButtonOf(Args args);
    // The kept handler of a slot while the table and its version are those it was found
    // for (false when the lookup must answer), and that lookup.
    bool KeptButtonHandler(int32_t slot, objrt::Ref<PlayerAvatarPushButtonHandler>& handler);
    objrt::Ref<PlayerAvatarPushButtonHandler> FindButtonHandler(int32_t slot);
    objrt::Ref<PlayerAvatarPushButtonHandler> ButtonOfUnit(objrt::Ref<VantaEngine::GameObject> unit,
                                                           bool playersOnly);
    int32_t SlotOfButton(Args args);
    // The HUD's camera stays off while the battle's terrain is not built (the level
    // opens on the battle camera's bare clear behind the loading screen) and comes on
    // with the field.
    objrt::Coro ShowWithFieldFlow(objrt::Ref<VantaEngine::Camera> camera);
};
}
