#pragma once
// One unit's avatar button on the battle HUD: portrait, HP and MP gauges, the
// max-MP bar and swipe arrow, the cool-down mask and flash, the combo number,
// the heroic-rush glow, the element's selection effect, buff icons in rows, the
// formation-buff icon and the rarity stars. Taps and upward swipes become the
// static events onPressed and onSwipUp; battle events go to the avatar state
// that runs at the head of the button's state list.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/KeptLookups.h"
#include "api/values/Vector.h"
#include "game/base/CompositeTasks.h"
#include "game/plugins/UlviAction.h"
#include "game/tween/HashTween.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class Shader;
}

namespace game
{
class SwipeArrowIndicator;
class UISlider;
class UITexture;
class UIFilledSprite;
class UISprite;
class UILabel;
class BattleUnitData;
class AvatarStateTask;
class AvatarCooldownTask;
class MPSliderHandler;

// The selected and normal scales of an avatar button and the length of the
// change between them (also the length of the portrait's colour change).
struct AvatarScaleInfo
{
    VantaEngine::Vector3 m_selectedScale;
    VantaEngine::Vector3 m_normalScale;
    float m_duration;
};

class PlayerAvatarPushButtonHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerAvatarPushButtonHandler, VantaEngine::RiziBehaviour)

public:
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using EaseType = HashTween::EaseType;

    struct Statics
    {
        objrt::Ref<UlviAction> onPressed;
        objrt::Ref<UlviAction> onSwipUp;
        objrt::Ref<UlviAction> onCooldownFinished;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PlayerAvatarPushButtonHandler>(); }

    objrt::Ref<UISlider> m_hpSlider;
    objrt::Ref<UISlider> m_mpSlider;
    objrt::Ref<VantaEngine::GameObject> m_maxMpBar;
    objrt::Ref<VantaEngine::GameObject> m_heroicRushGlow;
    objrt::Ref<UITexture> m_playerPortraitTexture;
    objrt::Ref<VantaEngine::GameObject> m_deathPotrait;
    objrt::Ref<VantaEngine::GameObject> m_swipIndicator;
    objrt::Ref<UIFilledSprite> m_coolDownMaskSprite;
    objrt::Ref<UISprite> m_flashOverlay;
    objrt::Ref<UILabel> m_coolDownLabel;
    objrt::Ref<VantaEngine::GameObject> m_handIndicator;
    objrt::Ref<VantaEngine::Shader> m_normalShader;
    objrt::Ref<VantaEngine::Shader> m_deathShader;
    objrt::Ref<VantaEngine::GameObject> m_hintEffect;
    objrt::Ref<VantaEngine::GameObject> m_comboReleaseEffect;
    objrt::Ref<VantaEngine::GameObject> m_releaseHeroichRushEffect;
    objrt::Ref<VantaEngine::GameObject> m_mpFullEffect;
    objrt::Ref<VantaEngine::GameObject> m_poisonCuredEffect;
    objrt::Ref<VantaEngine::GameObject> m_poisonEffect;
    objrt::Ref<BattleUnitData> m_unitData;
    objrt::Ref<Objects> m_selectedEffectList;
    float m_pressThredhold;
    float m_dragThredhold;
    int32_t m_maxBuffIconPerRow;
    VantaEngine::Vector3 m_buffIconStartPos;
    float m_buffIconXInterval;
    float m_buffIconYInterval;
    objrt::Ref<Objects> m_buffIconList;
    objrt::Ref<Objects> m_activeIconList;
    objrt::Ref<VantaEngine::GameObject> m_formationBuffIcon1;
    objrt::Ref<VantaEngine::GameObject> m_formationBuffIcon2;
    objrt::Ref<VantaEngine::GameObject> m_rarityStar;
    objrt::Ref<VantaEngine::GameObject> m_portraitStatusIcon;
    // The animated MP gauge the button drives, when the prefab has one.
    objrt::Ref<MPSliderHandler> m_mpGauge;
    objrt::Bool m_dragStarted;
    objrt::Bool m_listenForDrag;
    objrt::Bool m_isClicked;
    objrt::Bool m_swipeOnly;
    objrt::Ref<VantaEngine::GameObject> m_selectedEffect;
    // The swipe indicator's arrow component (none when it has none), kept while the
    // indicator and its components stay as they were: MP changes come every frame.
    VantaEngine::KeptComponent<SwipeArrowIndicator> m_keptArrow;
    objrt::Bool m_hasUnit;
    objrt::Bool m_isAlive;
    objrt::Bool m_isSelectedAnimationRunning;
    objrt::Bool m_isUnselectedAnimationRunning;
    objrt::Bool m_isSelected;
    objrt::Bool m_isHinted;
    // Declared with the button's state; the cool-down is read from the cool-down task and
    // the battle's end from the flow, so nothing drives these four.
    objrt::Bool m_isUnderCooldown;
    objrt::Bool m_resetCoolDown;
    objrt::Ref<UlviBase::LinkListTask> m_mainTask;
    objrt::Bool m_isBattleEnd;
    objrt::Ref<UlviBase::LinkListTask> m_stateTask;
    objrt::Ref<AvatarCooldownTask> m_cooldownTask;
    objrt::Bool m_isPaused;
    AvatarScaleInfo m_scaleInfo;
    EaseType m_easeType;

    void ctor();

    static void add_onPressed(objrt::Ref<UlviAction> handler);
    static void remove_onPressed(objrt::Ref<UlviAction> handler);
    static void add_onSwipUp(objrt::Ref<UlviAction> handler);
    static void remove_onSwipUp(objrt::Ref<UlviAction> handler);
    static void add_onCooldownFinished(objrt::Ref<UlviAction> handler);
    static void remove_onCooldownFinished(objrt::Ref<UlviAction> handler);

    // Set-up: binds the unit, then starts the state list at the knock-out or
    // exit-battle state (PvE) or at the arena idle state (PvP).
    void initPVE(objrt::Ref<BattleUnitData> unitData, AvatarScaleInfo scaleInfo, EaseType easeType);
    void initPVP(objrt::Ref<BattleUnitData> unitData, AvatarScaleInfo scaleInfo, EaseType easeType);
    void init(objrt::Ref<BattleUnitData> unitData, AvatarScaleInfo scaleInfo, EaseType easeType);

    // Display.
    void updateHP();
    void updateMP();
    // The indicator's arrow shown or hidden, when it has one.
    void setSwipeArrow(bool on);
    void onPlayerPoisionCured();
    void enablePoisonEffect(bool enable);
    void enableAvailableIndicator(bool enable);
    void updateBuffIcons(int32_t mask);
    void updateBuffIconPos();
    void updateFormationIcon();
    void updateRarity();

    // Battle events, handed to the current state.
    void select(int32_t index);
    void unSelect();
    void onVoidClick();
    void onComboFormed();
    void startCoolDown(float duration);
    void onPlayerDisabled();
    void onPlayerOverTimeEffectRemove();
    void onPlayerRevive();
    void onHeroicRushFinished();
    void onPlayerKO();
    void onHeroicRushCancelled();
    void onHeroicRushReleased();
    void onHeroichRushQueued();
    void onEnterBattle();
    void onExitBattle();

    void pause();
    void unPause();

    bool isUnderCooldown();
    bool canCancel();
    bool get_hasUnit() { return m_hasUnit; }
    bool get_isSelect() { return m_isSelected; }
    objrt::Ref<BattleUnitData> get_unitData() { return m_unitData; }
    objrt::Ref<VantaEngine::GameObject> get_heroicRushButton() { return nullptr; }

    // What the states use.
    objrt::Ref<AvatarStateTask> get_currentStateTask();
    void addTask(objrt::Ref<UlviBase::Task> task);
    void resetTask();
    void startCoolDownTask(float duration);
    void coolDownFinished();
    void resetEffect();
    void enableAvatar(bool on);
    void enableSwipe(bool tapsAllowed);
    objrt::Coro selectedScaleFlow();
    objrt::Coro unselectedScaleFlow();
    objrt::Ref<VantaEngine::GameObject> get_deathAnimationObj() { return m_deathPotrait; }
    objrt::Ref<UISlider> get_mpSlider() { return m_mpSlider; }
    objrt::Ref<UIFilledSprite> get_cooldownMaskSprite() { return m_coolDownMaskSprite; }
    objrt::Ref<UISprite> get_flashOverlay() { return m_flashOverlay; }
    objrt::Ref<UILabel> get_cooldownLabel() { return m_coolDownLabel; }
    objrt::Ref<VantaEngine::GameObject> get_heroicRushGlow() { return m_heroicRushGlow; }
    objrt::Ref<VantaEngine::GameObject> get_selectedEffect() { return m_selectedEffect; }
    objrt::Ref<VantaEngine::Shader> get_normalShader() { return m_normalShader; }
    objrt::Ref<VantaEngine::Shader> get_greyscaleShader() { return m_deathShader; }
    objrt::Ref<UITexture> get_playerPortraitTexture() { return m_playerPortraitTexture; }
    AvatarScaleInfo get_scaleInfo() { return m_scaleInfo; }

    // Touch input, sent by name by the widget toolkit.
    void OnPress(bool pressed);
    void OnClick();
    void OnDrag(VantaEngine::Vector2 delta);
    objrt::Coro pressedFlow();
    void onSelectedAnimationFinished() { m_isSelectedAnimationRunning = false; }
    void onUnselectedAnimationFinished() { m_isUnselectedAnimationRunning = false; }

    objrt::Coro heroicRushReleaseEffectFlow();
    void OnDestroy();
    // A check of the buff icons: masks 2, 0, 6, 32766 and 0, two seconds apart.
    objrt::Coro testFlow();
    // The item-use target choice needs no answer from the button: the item menu acts on it.
    void onItemUseTargetSelected() {}

private:
    void Raise(objrt::Ref<UlviAction> event, objrt::Ref<VantaEngine::GameObject> argument);
};
}
