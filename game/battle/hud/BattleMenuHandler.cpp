/*
 * Runs the in-battle HUD: the bars, the buttons, the wave announcements and the row of player
 * avatars. OnEnable subscribes to unit, avatar, popup and tooltip events; unit events are resolved
 * to a formation slot and from there to that slot's button handler, while taps are turned into a
 * slot number and passed to BattleControl, which Start finds on the battle manager. initBattleUI
 * has to build the row before slot lookups can succeed, and the battle flow then calls in to
 * enable buttons, show waves and report combos. The slot table m_buttons is shared by all lookups,
 * with a cache of handlers checked against its version. The menu and the combo list share the one
 * pause flag m_isPause.
 */
#include "game/battle/hud/BattleMenuHandler.h"

#include "api/Camera.h"
#include "api/ParticleSystem.h"
#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/Debuff.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/hud/AvatarGauges.h"
#include "game/battle/hud/BattleLayers.h"
#include "game/battle/hud/ComboIndicatorHandler.h"
#include "game/battle/hud/HudPointers.h"
#include "game/battle/tasks/AvatarStateTasks.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/fmt.h"

#include <cstdlib>
#include <string>
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::Color;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// An object that is not alive is skipped, so HUD parts that were not assigned or are already gone
// cause no error.
void Show(const Ref<GameObject>& object, bool show)
{
    if (Alive(object))
        object->SetActive(show);
}

Color White()
{
    return Color(1.0f, 1.0f, 1.0f, 1.0f);
}

Color Grey()
{
    // 100 of 255 gives about 0.39 for each channel, at full opacity.
    return Color(100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 1.0f);
}

Ref<UIButton> ButtonOf(const Ref<GameObject>& object)
{
    return Alive(object) ? object->GetComponent<UIButton>() : nullptr;
}

void EnableButton(const Ref<GameObject>& object, bool enable, bool recolour)
{
    if (Ref<UIButton> button = ButtonOf(object))
        VantaExtensions::GeneralExtensions::SetButtonEnable(button, enable, recolour, White(),
                                                            recolour ? Grey() : White());
}

// Changes the toggle look, white or grey, and does not go through the call that enables or
// disables the button.
void Tint(const Ref<GameObject>& object, bool white)
{
    if (Ref<UIButton> button = ButtonOf(object))
        VantaExtensions::GeneralExtensions::SetButtonToggle(button, white, true, White(), Grey());
}

Ref<UILabel> LabelUnder(const Ref<GameObject>& object)
{
    return Alive(object) ? object->GetComponentInChildren<UILabel>() : nullptr;
}

void PlaySound(const char* name)
{
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playUISound(String::NewUtf8(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

// Gives null when the object is not alive or carries no particle system. Callers test for that, so
// a missing effect means no wait instead of an endless one.
Ref<Task> ParticleTaskOf(const Ref<VE::RiziBehaviour>& host, const Ref<GameObject>& object)
{
    Ref<VE::ParticleSystem> particles = Alive(object) ? object->GetComponent<VE::ParticleSystem>() : nullptr;
    if (!particles)
        return nullptr;
    return Ref<Task>(objrt::New<ParticleTask>(Task::Host(host), particles, Task::Enumerator(nullptr)));
}

// Slides only from the opposite state, so asking twice for the same one does nothing. A request
// made while the object is moving is dropped, not queued.
void Slide(const Ref<GameObject>& object, bool in)
{
    if (!Alive(object))
        return;
    Ref<GUIMenuSlide> slide = object->GetComponent<GUIMenuSlide>();
    if (!slide || slide->IsSliding())
        return;
    if (in && slide->IsHiding())
        slide->DoSlideIn(0.0f);
    else if (!in && !slide->IsHiding())
        slide->DoSlideOut(0.0f);
}


// The number a label shows, or -1 for an empty or non-numeric label.
int32_t LabelNumber(const Ref<UILabel>& label)
{
    if (!label)
        return -1;
    const std::string text = Utf8(label->get_text());
    // Nine characters are the limit because 999999999 still fits in 32 bits, while a ten-digit
    // number may not.
    if (text.empty() || text.size() > 9)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "3" gives 3, while "3s" stops at the s and gives -1.
    return end && *end == '\0' ? static_cast<int32_t>(value) : -1;
}

// The object as a BattleUnitData. Its own class, or one with BattleUnitData at that
// class's depth in its ancestor chain (a player's or a mob's unit), is answered inline;
// anything else takes the runtime's test.
[[gnu::always_inline]] inline Ref<BattleUnitData> UnitIn(const Ref<System::Object>& object)
{
    if (System::Object* const raw = object.Raw())
    {
        const objrt::ClassInfo* const unit = objrt::ClassOf<BattleUnitData>();
        const objrt::ClassInfo* const klass = raw->klass();
        const size_t depth = static_cast<size_t>(unit->depth);
        // The size test comes before the index because a class nearer the root has a shorter
        // ancestor list than the unit's depth.
        if (klass == unit || (depth < klass->ancestors.size() && klass->ancestors[depth] == unit)) [[likely]]
            return Ref<BattleUnitData>::FromRaw(raw);
    }
    // Also reached for a null object, which skips the inline test above.
    return object.As<BattleUnitData>();
}

// Resource path of the prefab that initPlayerAvatars copies for each occupied slot.
constexpr const char* kButtonPrefab = "UIElement/PlayerAvatarPushButton";
// Free space between two neighbouring avatar buttons, in the same units as their measured width.
constexpr float kButtonGap = 17.0f;
// Formation slots run from 0 to 5. Buttons are named by their slot and SlotOfButton reads a single
// digit, so this can't go above 10 without changing that method.
constexpr int32_t kSlots = 6;
}

void BattleMenuHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_isStageCleared = true;
    m_avatarScaleInfo.m_normalScale = Vector3(1.0f, 1.0f, 1.0f);
    // A selected avatar grows by 15 percent in x and y; z stays at 1.
    m_avatarScaleInfo.m_selectedScale = Vector3(1.15f, 1.15f, 1.0f);
    m_avatarScaleInfo.m_duration = 0.3f;
    m_avatarScaleEaseType = HashTween::EaseType::easeOutElastic;
}

// ---- Life cycle

void BattleMenuHandler::Awake()
{
    // When the HUD comes up without running services they are started here, since the lines below
    // ask for them.
    if (!UlviBase::Service::get_isAlive())
        GameUtility::InitializeGameServices();
    // Looked up once and kept, because updateWaveInfo puts it in front of the numbers at each
    // wave.
    waveText = LocalizationService::GetLocalizedText(String::NewUtf8("WAVE_TEXT"), m_waveMarkerObj);
    // Makes this HUD reachable through the battle service, which is also where onAssignTutorialUI
    // takes it from.
    if (Ref<BattleService> battle = UlviBase::Service::Get<BattleService>())
        battle->set_battleUI(this);
}

void BattleMenuHandler::OnEnable()
{
    using Me = BattleMenuHandler;
    // The delegates are made on the first enable and reused, so OnDisable hands back the same
    // objects that were added. m_onPressed stands for the whole set: a new delegate has to be made
    // in this block, added below and removed in OnDisable.
    if (!m_onPressed)
    {
        m_onPressed = objrt::NewDelegate<UlviAction>(this, &Me::onPlayerAvatarPressed);
        m_onSwipUp = objrt::NewDelegate<UlviAction>(this, &Me::onSwipUp);
        m_onHpChanged = objrt::NewDelegate<UlviAction>(this, &Me::onHpChanged);
        m_onMPChanged = objrt::NewDelegate<UlviAction>(this, &Me::onMPChanged);
        m_onUnitDisabled = objrt::NewDelegate<UlviAction>(this, &Me::onUnitDisabled);
        m_onUnitOverTimeEffectRemoved = objrt::NewDelegate<UlviAction>(this, &Me::onUnitOverTimeEffectRemoved);
        m_onBack = objrt::NewDelegate<System::Action<>>(this, &Me::OnBackButtonClicked);
        m_onMenuClosed = objrt::NewDelegate<UlviAction>(this, &Me::OffMenuButton);
        m_onShowTooltip = objrt::NewDelegate<UlviAction>(this, &Me::OnShowToolTip);
        m_onHideTooltip = objrt::NewDelegate<UlviAction>(this, &Me::OnHideToolTip);
        m_onGameFinished = objrt::NewDelegate<UlviAction>(this, &Me::onGameFinished);
        m_onAssignTutorialUI = objrt::NewDelegate<UlviAction>(this, &Me::onAssignTutorialUI);
        m_onComboInfoClosed = objrt::NewDelegate<UlviAction>(this, &Me::onComboInfoClosed);
    }
    objrt::AddHandler(ComboSettingsPopupHandler::S().onComboSettingPopupClosed, m_onComboInfoClosed);
    objrt::AddHandler(TutorialSeqState::S().onAssignUIHandler, m_onAssignTutorialUI);
    BattlePauseMenuLayerHandler::add_OnBattleMainMenuLayerClose(m_onMenuClosed);
    PXUtilServiceManager::add_onAndroidBackClicked(m_onBack);
    objrt::AddHandler(PlayerAvatarPushButtonHandler::S().onPressed, m_onPressed);
    objrt::AddHandler(PlayerAvatarPushButtonHandler::S().onSwipUp, m_onSwipUp);
    objrt::AddHandler(BattleUnitData::S().OnHPChanged, m_onHpChanged);
    objrt::AddHandler(BattleUnitData::S().OnMPChanged, m_onMPChanged);
    // Stun and silence share one handler, as the avatar button is told the same thing for both.
    objrt::AddHandler(StunDebuff::S().onStunned, m_onUnitDisabled);
    objrt::AddHandler(SilenceDebuff::S().onSilenced, m_onUnitDisabled);
    objrt::AddHandler(StunGroup::S().onStunRemoved, m_onUnitOverTimeEffectRemoved);
    objrt::AddHandler(SilenceGroup::S().onSilenceRemoved, m_onUnitOverTimeEffectRemoved);
    // Poison is in the list of removals but not among the disabling effects above.
    objrt::AddHandler(PoisonGroup::S().onPoisonRemoved, m_onUnitOverTimeEffectRemoved);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onShowTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_onHideTooltip);
    // A drag hides the tooltip just as a release does, so it does not stay up when the finger
    // slides off.
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_onHideTooltip);
    objrt::AddHandler(BattleRewardSceneNewHandler::S().OnStartedBattleReward, m_onGameFinished);
}

void BattleMenuHandler::OnDisable()
{
    // No delegates means OnEnable has not run, so there is nothing to remove.
    if (!m_onPressed)
        return;
    PXUtilServiceManager::remove_onAndroidBackClicked(m_onBack);
    objrt::RemoveHandler(TutorialSeqState::S().onAssignUIHandler, m_onAssignTutorialUI);
    objrt::RemoveHandler(ComboSettingsPopupHandler::S().onComboSettingPopupClosed, m_onComboInfoClosed);
    BattlePauseMenuLayerHandler::remove_OnBattleMainMenuLayerClose(m_onMenuClosed);
    objrt::RemoveHandler(PlayerAvatarPushButtonHandler::S().onPressed, m_onPressed);
    objrt::RemoveHandler(PlayerAvatarPushButtonHandler::S().onSwipUp, m_onSwipUp);
    objrt::RemoveHandler(BattleUnitData::S().OnHPChanged, m_onHpChanged);
    objrt::RemoveHandler(BattleUnitData::S().OnMPChanged, m_onMPChanged);
    objrt::RemoveHandler(StunDebuff::S().onStunned, m_onUnitDisabled);
    objrt::RemoveHandler(SilenceDebuff::S().onSilenced, m_onUnitDisabled);
    objrt::RemoveHandler(StunGroup::S().onStunRemoved, m_onUnitOverTimeEffectRemoved);
    objrt::RemoveHandler(SilenceGroup::S().onSilenceRemoved, m_onUnitOverTimeEffectRemoved);
    objrt::RemoveHandler(PoisonGroup::S().onPoisonRemoved, m_onUnitOverTimeEffectRemoved);
    // Takes off the three tooltip handlers. The arguments are ignored there, so null will do, and
    // the removals are simply repeated if the reward scene has already caused them.
    onGameFinished(nullptr);
    objrt::RemoveHandler(BattleRewardSceneNewHandler::S().OnStartedBattleReward, m_onGameFinished);
}

void BattleMenuHandler::onAssignTutorialUI(Args)
{
    // A finished tutorial has no step to hand the HUD to.
    if (TutorialService::isTutorialCompleted())
        return;
    Ref<TutorialSeqState> sequence = TutorialService::getCurSeqAs<TutorialSeqState>();
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    // Without both a current sequence and a battle service nothing is handed over.
    if (!sequence || !battle)
        return;
    Ref<VE::GameObject> manager = battle->get_battleManager();
    // The receiver gets the parts by position: the HUD, then the BattleControl, then the manager
    // object. The second entry is null when the manager is not alive.
    Args handlers = objrt::Array<Ref<System::Object>>::New(3);
    (*handlers)[0] = Ref<System::Object>(battle->get_battleUI());
    (*handlers)[1] = Alive(manager) ? Ref<System::Object>(manager->GetComponent<BattleControl>()) : nullptr;
    (*handlers)[2] = Ref<System::Object>(manager);
    sequence->assignMainUIHandler(handlers);
}

namespace
{
// The enabled camera that draws the HUD's layer, not the loading screen's.
Ref<VE::Camera> HudCamera(int32_t layer)
{
    Ref<Fade> cover = VE::Object::FindObjectOfType<Fade>();
    Ref<objrt::Array<Ref<VE::Camera>>> cameras = VE::Camera::get_allCameras();
    if (!cameras)
        return nullptr;
    // Turns the layer number into its bit in the culling mask: layer 8 gives 256. Masking with 31
    // keeps the shift inside the 32 bits.
    const uint32_t mask = 1u << (static_cast<uint32_t>(layer) & 31u);
    for (Ref<VE::Camera> camera : *cameras)
    {
        if (!Alive(camera) || !camera->get_enabled() || (static_cast<uint32_t>(camera->get_cullingMask()) & mask) == 0)
            continue;
        // Both the cover's own camera and the one behind its UI camera are passed over, so hiding
        // the HUD does not hide the loading screen.
        if (Alive(cover) && (camera == cover->m_camera ||
                             (Alive(cover->m_uiCamera) && camera == cover->m_uiCamera->get_cachedCamera())))
            continue;
        // The first camera that passes wins; later ones are not compared.
        return camera;
    }
    return nullptr;
}
}

void BattleMenuHandler::Start()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<GameObject> manager = battle ? battle->get_battleManager() : nullptr;
    // Stays null when the manager or the component is missing, which is why the methods below test
    // it before each use.
    m_battleControl = Alive(manager) ? manager->GetComponent<BattleControl>() : nullptr;
    // The totals are static and would otherwise carry over from the previous battle. They are
    // reset before updateTopUI writes them to the labels.
    S().UserCurrentGold = 0;
    S().UserCurrentSoul = 0;
    updateTopUI();
    // The buttons stay off until onEnterBattleFlow turns them on for the fight.
    enableAutoButton(false);
    enableMenuButton(false);
    enableComboInfoButton(false);
    enableFastForwardButton(false);
    // No frame shows the HUD over a field not yet built.
    Ref<TerrainHandler> terrain = Alive(manager) ? manager->GetComponent<TerrainHandler>() : nullptr;
    Ref<VE::Camera> camera = HudCamera(Alive(m_topBar) ? m_topBar->get_layer() : get_gameObject()->get_layer());
    // Hides the HUD only if there is a terrain handler to wait for and its terrain object does not
    // exist yet.
    if (terrain && !Alive(terrain->m_terrainObj) && Alive(camera) && camera->get_enabled())
    {
        camera->set_enabled(false);
        // The camera is handed to the coroutine because HudCamera skips disabled cameras and could
        // not find it again.
        StartCoroutine(ShowWithFieldFlow(camera));
    }
}

Coro BattleMenuHandler::ShowWithFieldFlow(Ref<VE::Camera> camera)
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<GameObject> manager = battle ? battle->get_battleManager() : nullptr;
    for (;;)
    {
        // Looked up again each frame, so the wait also ends when the manager or its terrain
        // handler goes away, and the camera comes back on in that case too.
        Ref<TerrainHandler> terrain = Alive(manager) ? manager->GetComponent<TerrainHandler>() : nullptr;
        if (!terrain || Alive(terrain->m_terrainObj))
            break;
        co_yield nullptr;
    }
    if (Alive(camera))
        camera->set_enabled(true);
}

// ---- The flow's calls

void BattleMenuHandler::showUI()
{
    // Each part is judged on its own by Slide, so a bar that is already out stays put while the
    // hidden ones come in.
    Slide(m_bottomBar, true);
    Slide(m_topBar, true);
    Slide(m_menuBtnObj, true);
    Slide(m_comboInfoButton, true);
    if (Alive(m_comboIndicator))
        Slide(m_comboIndicator->get_gameObject(), true);
}

void BattleMenuHandler::hideUI()
{
    Slide(m_bottomBar, false);
    Slide(m_topBar, false);
    Slide(m_menuBtnObj, false);
    Slide(m_comboInfoButton, false);
    // The indicator is held as a component, so the slide is looked for on its game object.
    if (Alive(m_comboIndicator))
        Slide(m_comboIndicator->get_gameObject(), false);
}

// The labels do not follow the static totals by themselves: code that changes the gold or soul
// count has to call this to show it. A bar without a label is skipped.
void BattleMenuHandler::updateTopUI()
{
    if (Ref<UILabel> gold = LabelUnder(m_goldBarObj))
    {
        gold->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(S().UserCurrentGold)));
        VantaExtensions::GeneralExtensions::ConstraintSize(gold, 0, 1);
    }
    if (Ref<UILabel> souls = LabelUnder(m_unitBarObj))
    {
        souls->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(S().UserCurrentSoul)));
        VantaExtensions::GeneralExtensions::ConstraintSize(souls, 0, 1);
    }
}

void BattleMenuHandler::initBattleUI(Ref<Units> playerUnits, bool /*isTutorial*/, bool isStageCleared)
{
    // Stored before anything else, as the lines below and the later enable calls for auto and
    // fast-forward depend on it.
    m_isStageCleared = isStageCleared;
    // The locked buttons' stand-ins show from the start of an uncleared stage.
    Show(m_tempautoBtnObj, !m_isStageCleared);
    Show(m_tempfastforwardBtnObj, !m_isStageCleared);
    // The auto button shows the battle's own state: a level may start in auto battle.
    if (Alive(m_battleControl))
        if (Ref<PVEAutoBattleHandler> autoBattle = m_battleControl->GetComponent<PVEAutoBattleHandler>())
            m_isAutoAttackOnToggle = autoBattle->get_enabled();
    // Brings sprite and effect in line with the flag just read; without a battle control or
    // auto-battle handler the flag keeps its earlier value.
    toggleAutoButton();
    // The row has to exist before the loop below can look up a button by formation index.
    initPlayerAvatars(playerUnits);
    if (!m_buttons || !playerUnits)
        return;
    for (Ref<GameObject> unit : *playerUnits)
    {
        if (!Alive(unit))
            continue;
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        if (!data)
            continue;
        // Ties the button to its unit's data and passes on the scaling used when it is selected. A
        // unit whose slot has no button is left out.
        if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(data->get_formationIndex()))
            button->initPVE(data, m_avatarScaleInfo, m_avatarScaleEaseType);
    }
}

void BattleMenuHandler::onBattleStart()
{
    enableProceedButton(true);
}

void BattleMenuHandler::enableProceedButton(bool enable)
{
    Show(m_proceedButton, enable);
}

Coro BattleMenuHandler::updateWaveInfoFlow()
{
    const int32_t current = m_battleControl ? m_battleControl->GetCurrentWave() : 0;
    const int32_t total = m_battleControl ? m_battleControl->GetTotalWave() : 0;
    Ref<Task> announcement = nullptr;
    // The last wave is tested before the first, so a battle with a single wave, 1 of 1, gets the
    // boss announcement and not the ready and go one.
    if (current == total)
    {
        announcement = ParticleTaskOf(this, m_bossMakerObj);
        if (announcement)
            announcement->Start();
        PlaySound("COMBAT_BOSS");
    }
    else if (current == 1)
    {
        // Ready and go run one after the other as a series; a part without a particle system is
        // left out of it.
        Ref<UlviBase::SeriesTasks> readyGo = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
        if (Ref<Task> ready = ParticleTaskOf(this, m_readyObj))
            readyGo->addTask(ready);
        if (Ref<Task> go = ParticleTaskOf(this, m_goObj))
            readyGo->addTask(go);
        announcement = readyGo;
        announcement->Start();
        PlaySound("COMBAT_INTRO");
    }
    // The wave label changes once the announcement is over. A middle wave such as 2 of 3 has none,
    // so its label changes at once.
    while (announcement && announcement->get_Running())
        co_yield nullptr;
    updateWaveInfo();
    co_yield nullptr;
}

void BattleMenuHandler::updateWaveInfo()
{
    Ref<UILabel> label = LabelUnder(m_waveMarkerObj);
    if (!label || !m_battleControl)
        return;
    // With the kept text "Wave", the second of five waves reads "Wave 2 / 5".
    const std::string text = Utf8(waveText) + " " + std::to_string(m_battleControl->GetCurrentWave()) + " / " +
                             std::to_string(m_battleControl->GetTotalWave());
    label->set_text(String::NewUtf8(text.c_str()));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 1);
}

Coro BattleMenuHandler::victoryFlow()
{
    Ref<Task> victory = ParticleTaskOf(this, m_victoryObj);
    if (victory)
        victory->Start();
    PlaySound("COMBAT_VICTORY");
    // Lets the caller wait until the effect has played out; without one the flow ends right after
    // starting the sound.
    while (victory && victory->get_Running())
        co_yield nullptr;
}

Coro BattleMenuHandler::onEnterBattleFlow(Ref<Units> livingPlayers)
{
    // In this tutorial battle the menu and auto buttons stay off, while the combo list and, on a
    // cleared stage, fast-forward are enabled as usual.
    if (TutorialService::IsOldharth_1_Battle_TutorialStage())
    {
        enableMenuButton(false);
        enableAutoButton(false);
    }
    else
    {
        enableMenuButton(true);
        if (m_isStageCleared)
            enableAutoButton(true);
    }
    enableComboInfoButton(true);
    if (m_isStageCleared)
        enableFastForwardButton(true);
    // Only the units passed in as living wake their button; the other slots stay as they are.
    if (livingPlayers)
        for (Ref<GameObject> unit : *livingPlayers)
            if (Alive(unit))
                if (Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>())
                    if (Ref<PlayerAvatarPushButtonHandler> button =
                            getPlayerAvatarPushButtonHandler(data->get_formationIndex()))
                        button->onEnterBattle();
    // Makes this function a coroutine although it does not wait for anything, so the battle flow
    // can run it like the other flows.
    co_return;
}

void BattleMenuHandler::onExitBattle(Ref<Units> /*comboUnits*/, bool /*battleEnd*/)
{
    enableAutoButton(false);
    enableMenuButton(false);
    enableComboInfoButton(false);
    if (!m_buttons)
        return;
    // Goes through all slots and not a list of units, so buttons of fallen units are told as well.
    for (int32_t slot = 0; slot < kSlots; ++slot)
        if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(slot))
            button->onExitBattle();
}

void BattleMenuHandler::onContinue()
{
    if (m_battleControl)
        m_battleControl->onContinue();
}

// ---- Chrome buttons

void BattleMenuHandler::enableMenuButton(bool enable)
{
    EnableButton(m_menuBtnObj, enable, true);
}

void BattleMenuHandler::enableComboInfoButton(bool enable)
{
    EnableButton(m_comboInfoButton, enable, true);
}

void BattleMenuHandler::enableAutoButton(bool enable)
{
    EnableButton(m_autoBtnObj, enable, false);
    Show(m_tempautoBtnObj, !m_isStageCleared);
}

void BattleMenuHandler::enableFastForwardButton(bool enable)
{
    EnableButton(m_fastforwardBtnObj, enable, false);
    // Sets the pictures again so that they match m_isFastForward whenever the button is switched
    // on or off.
    toggleFastForwardButton();
    Show(m_tempfastforwardBtnObj, !m_isStageCleared);
}

namespace
{
void ToggleSprites(const Ref<GameObject>& buttonObject, bool on, const char* normal, const char* pressed)
{
    if (!Alive(buttonObject))
        return;
    if (Ref<UIImageButton> image = buttonObject->GetComponent<UIImageButton>())
    {
        // While on, the pictures trade places: an active auto button rests on "btn_auto_press" and
        // shows "btn_auto" while it is held down.
        image->pressedSprite = String::NewUtf8(on ? normal : pressed);
        image->hoverSprite = String::NewUtf8(on ? pressed : normal);
        image->normalSprite = String::NewUtf8(on ? pressed : normal);
    }
    // The names above serve the button's states; this sets the sprite on view right now.
    if (Ref<UISlicedSprite> sprite = buttonObject->GetComponentInChildren<UISlicedSprite>())
        VantaExtensions::GeneralExtensions::SetSprite(Ref<UISprite>(sprite), String::NewUtf8(on ? pressed : normal),
                                                      true, 0);
}
}

void BattleMenuHandler::toggleAutoButton()
{
    ToggleSprites(m_autoBtnObj, m_isAutoAttackOnToggle, "btn_auto", "btn_auto_press");
    Show(m_autoButtonSelectedEffect, m_isAutoAttackOnToggle);
}

void BattleMenuHandler::toggleFastForwardButton()
{
    ToggleSprites(m_fastforwardBtnObj, m_isFastForward, "btn_fastForward", "btn_fastForward_press");
    Show(m_fastForwardSelectedEffect, m_isFastForward);
}

void BattleMenuHandler::onAutoBattleIsClicked()
{
    // The battle switches its own auto state and the HUD flips its flag separately. The two agree
    // because initBattleUI takes the starting value from the battle.
    if (m_battleControl)
        m_battleControl->onAutoAttackButtonClicked();
    m_isAutoAttackOnToggle = !m_isAutoAttackOnToggle;
    toggleAutoButton();
}

void BattleMenuHandler::onFastForwardClicked()
{
    m_isFastForward = !m_isFastForward;
    toggleFastForwardButton();
    // Speed 2 with fast-forward on and 1 with it off. The value goes into the player's settings
    // and, if there is a battle control, straight to the running battle.
    const int32_t speed = m_isFastForward ? 2 : 1;
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->SaveSetting(String::NewUtf8("battle_speed"), speed);
    if (m_battleControl)
        m_battleControl->setBattleSpeed(speed);
}

void BattleMenuHandler::OnMenuButtonPressed()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowBattlePauseMenuLayer();
    // One button both pauses and resumes, by the flag as it stands before this tap.
    if (m_isPause)
    {
        if (m_battleControl)
            m_battleControl->unPause();
        pauseAllAvatar(false);
    }
    else
    {
        if (m_battleControl)
            m_battleControl->pause();
        pauseAllAvatar(true);
    }
    // Uses the flag before it is flipped: a tap that pauses still has false here and turns the
    // button grey, one that resumes has true and turns it white.
    Tint(m_menuBtnObj, m_isPause);
    m_isPause = !m_isPause;
}

void BattleMenuHandler::OnBackButtonClicked()
{
    Ref<UIButton> menu = ButtonOf(m_menuBtnObj);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // Back counts as a tap on the menu button only while that button is enabled and no popup is
    // open, so with a popup up it does not touch the pause.
    if (!menu || !menu->get_isEnabled() || (popups && popups->HasPopup()))
        return;
    OnMenuButtonPressed();
}

// Answers the pause layer's close event. It sets the running state outright instead of toggling,
// so the result is the same whatever the flag was before.
void BattleMenuHandler::OffMenuButton(Args)
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        if (Alive(popups->GetBattleMainMenuLayerObj()))
            VE::Object::Destroy(Ref<VE::Object>(popups->GetBattleMainMenuLayerObj()));
    Tint(m_menuBtnObj, true);
    if (m_battleControl)
        m_battleControl->unPause();
    pauseAllAvatar(false);
    m_isPause = false;
}

void BattleMenuHandler::onComboInfoButtonPressed()
{
    // Shares m_isPause with the menu button, so whichever of the two is tapped, the next tap on
    // either takes the other branch.
    if (m_isPause)
    {
        if (m_battleControl)
            m_battleControl->unPause();
        pauseAllAvatar(false);
    }
    else
    {
        if (m_battleControl)
            m_battleControl->pause();
        pauseAllAvatar(true);
        // With its collider off the button takes no second tap while the list is open;
        // onComboInfoClosed turns it on again.
        if (Alive(m_comboInfoButton))
            if (Ref<VE::Collider> collider = m_comboInfoButton->GetComponent<VE::Collider>())
                collider->set_enabled(false);
    }
    m_isPause = !m_isPause;
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowComboListPopup();
}

void BattleMenuHandler::OnShowToolTip(Args args)
{
    Ref<GameObject> pressed = args && args->Length() > 0 ? (*args)[0].As<GameObject>() : nullptr;
    if (!Alive(pressed))
        return;
    // The object's name decides the text: "TempAuto_button" gets the auto-battle tip and any other
    // pressed object the fast-forward tip. Renaming that object would therefore change its tip.
    const char* key = objrt::ToUtf8(pressed->get_name()) == "TempAuto_button" ? "AUTO_BATTLE_TIP_TEXT"
                                                                              : "FAST_FORWARD_TIP_TEXT";
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<TooltipPopupHandler> tooltip = popups ? popups->get_SkillTooltipPopup() : nullptr;
    if (Alive(tooltip))
        tooltip->ShowSkillTooltip(String::Empty(), LocalizationService::GetLocalizedText(String::NewUtf8(key), pressed),
                                  -200.0f, 0.0f, 0.0f, 15.0f);
}

void BattleMenuHandler::OnHideToolTip(Args)
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // Release and drag both lead here, so a call may come when no tooltip popup exists; it then
    // does nothing.
    if (popups && Alive(popups->m_tooltipPopup))
        popups->HideTooltip();
}

void BattleMenuHandler::onGameFinished(Args)
{
    // From here on a press on a locked button brings up no tip. Runs when the battle reward
    // starts, and again from OnDisable.
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onShowTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_onHideTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_onHideTooltip);
}

void BattleMenuHandler::onComboInfoClosed(Args)
{
    // Undoes what onComboInfoButtonPressed set up: the battle and the avatars run again, the flag
    // is cleared and the button can be touched.
    Tint(m_comboInfoButton, true);
    if (m_battleControl)
        m_battleControl->unPause();
    pauseAllAvatar(false);
    m_isPause = false;
    if (Alive(m_comboInfoButton))
        if (Ref<VE::Collider> collider = m_comboInfoButton->GetComponent<VE::Collider>())
            collider->set_enabled(true);
}

void BattleMenuHandler::onProceedClick()
{
    // The click itself returns at once; the steps that take several frames run as a task on this
    // object.
    VantaExtensions::CoroutineExtensions::StartTask(this, Task::Enumerator(proceedClickFlow()));
}

Coro BattleMenuHandler::proceedClickFlow()
{
    // The battle hears of the click before the arrow animation, so it does not have to wait for
    // it.
    if (m_battleControl)
        m_battleControl->onProceedButtonClicked();
    Ref<PointingArrowAnimator> arrow =
        Alive(m_proceedButton) ? m_proceedButton->GetComponentInChildren<PointingArrowAnimator>() : nullptr;
    if (arrow)
    {
        Ref<Task> hide = VantaExtensions::CoroutineExtensions::StartTask(arrow, Task::Enumerator(arrow->HideArrow()));
        while (hide && hide->get_Running())
            co_yield nullptr;
    }
    // The button goes last because the arrow is one of its children: hiding it earlier would take
    // the arrow away in the middle of its animation.
    Show(m_proceedButton, false);
}

// Reads the slot back from the name that initPlayerAvatars gave the button: "3" gives 3. Missing
// arguments, a dead object or a name that is not one digit give -1, which both callers ignore.
int32_t BattleMenuHandler::SlotOfButton(Args args)
{
    if (!args || args->Length() < 1)
        return -1;
    Ref<GameObject> button = (*args)[0].As<GameObject>();
    if (!Alive(button))
        return -1;
    const std::string name = Utf8(button->get_name());
    if (name.size() != 1 || name[0] < '0' || name[0] > '9')
        return -1;
    return name[0] - '0';
}

void BattleMenuHandler::onPlayerAvatarPressed(Args args)
{
    const int32_t slot = SlotOfButton(args);
    // A tap asks the battle to handle the avatar of that slot; what it means, such as selecting or
    // cancelling, is decided there.
    if (slot >= 0 && m_battleControl)
        m_battleControl->onPlayerAvatarClicked(slot);
}

void BattleMenuHandler::onSwipUp(Args args)
{
    const int32_t slot = SlotOfButton(args);
    // A swipe up on the same button asks for a heroic rush instead.
    if (slot >= 0 && m_battleControl)
        m_battleControl->onTryHeroicRush(slot);
}

// ---- The avatar row

void BattleMenuHandler::initPlayerAvatars(Ref<Units> players)
{
    // With no players an existing row is kept as it is.
    if (!players || players->get_Count() == 0)
        return;
    Ref<Buttons> bySlot = objrt::New<Buttons>();
    for (Ref<GameObject> unit : *players)
    {
        if (!Alive(unit))
            continue;
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        // A unit without data gets -1 and drops out at the range test below.
        const int32_t slot = data ? data->get_formationIndex() : -1;
        // The first unit of a slot keeps it; a second one with the same index gets no button of
        // its own.
        if (slot >= 0 && slot < kSlots && !bySlot->ContainsKey(slot))
            bySlot->Add(slot, unit);
    }
    Ref<GameObject> prefab = VE::Resources::Load(String::NewUtf8(kButtonPrefab), objrt::TypeOf<GameObject>()).As<GameObject>();
    // A new table also retires the cached handlers, as the cache remembers which table it was made
    // for. It is set before the prefab test, so a missing prefab leaves an empty table and not
    // null.
    m_buttons = objrt::New<Buttons>();
    if (!prefab)
    {
        D::Error(String::NewUtf8("[BattleMenuHandler] PlayerAvatarPushButton prefab is missing"), false);
        return;
    }
    float width = 0.0f;
    float extent = 0.0f;
    for (int32_t slot = kSlots - 1; slot >= 0; --slot)
    {
        if (!bySlot->ContainsKey(slot))
            continue;
        Ref<GameObject> button = VE::Object::Instantiate(Ref<VE::Object>(prefab)).As<GameObject>();
        m_buttons->Add(slot, button);
        if (Alive(m_unitSlotBtnRootObj))
        {
            button->get_transform()->set_parent(m_unitSlotBtnRootObj->get_transform());
            // Drawn and touched by the camera of the row's layer.
            MorvaUtility::SetLayerRecursively(button, m_unitSlotBtnRootObj->get_layer());
        }
        // Set after the parent, since taking on a new parent can change the local scale, and
        // before the measuring below, which depends on it.
        button->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        // The slot digit in the name is what SlotOfButton reads when the button is tapped or
        // swiped.
        button->set_name(String::NewUtf8(std::to_string(slot).c_str()));
        // Half the button's width. The value of the last button made, the one in the lowest
        // occupied slot, is also used to place the whole row, which assumes copies of equal width.
        extent = WidgetMath::CalculateRelativeWidgetBounds(button->get_transform()).get_extents().x;
        width += 2.0f * extent;
    }
    const int32_t count = m_buttons->get_Count();
    if (count == 0)
        return;
    // There is one gap fewer than there are buttons.
    width += kButtonGap * static_cast<float>(count - 1);
    int32_t n = 0;
    for (int32_t slot = 0; slot < kSlots; ++slot)
    {
        Ref<GameObject> button = nullptr;
        if (!m_buttons->TryGetValue(slot, button))
            continue;
        // Places the row from right to left, the lowest slot at the right. Three buttons with an
        // extent of 50 give a width of 300 + 34 = 334 and x positions of 117, 0 and -117. Each
        // step also changes z by -10.
        button->get_transform()->set_localPosition(
            Vector3(width / 2.0f - extent - n * (2.0f * extent + kButtonGap), 60.0f, -10.0f * n));
        // Counts buttons and not slots, so an empty slot leaves no hole in the row.
        ++n;
    }
    if (Alive(m_slotButtonBackGround))
    {
        Ref<VE::Transform> background = m_slotButtonBackGround->get_transform();
        const Vector3 scale = background->get_localScale();
        // The background is sized through its x scale, a little wider than the row: 334 becomes
        // 347. Height and depth are kept.
        background->set_localScale(Vector3(width + 13.0f, scale.y, scale.z));
    }
}

// True for slots that were given a button; before the row is built every slot gives false.
bool BattleMenuHandler::isValidFormationID(int32_t slot)
{
    return m_buttons && m_buttons->ContainsKey(slot);
}

// Unlike isValidFormationID this also gives null for a button that is in the table but no longer
// alive.
Ref<GameObject> BattleMenuHandler::getPlayerAvatarButton(int32_t slot)
{
    Ref<GameObject> button = nullptr;
    if (!m_buttons || !m_buttons->TryGetValue(slot, button) || !Alive(button))
        return nullptr;
    return button;
}

// The kept array is kSlots long. A slot holds the handler found on its button, or null
// where there was none: that one is looked for again, as one may have been added since.
[[gnu::always_inline]] inline bool BattleMenuHandler::KeptButtonHandler(int32_t slot, Ref<PlayerAvatarPushButtonHandler>& handler)
{
    Buttons* table = m_buttons.Get();
    // The unsigned comparison rejects negative slots too, as -1 becomes a very large number. Table
    // and version both have to match, because a different table may happen to have the same
    // version.
    if (!table || static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kSlots) || !m_buttonHandlers.Raw() ||
        m_handlersTable.Get() != table || m_handlersVersion != table->Object()->_version)
        return false;
    handler = m_buttonHandlers->Data()[slot];
    // A kept null or a handler that has died counts as a miss, which sends the caller to the full
    // lookup.
    return VE::Object::ObjrtIsAlive(handler.Raw());
}

Ref<PlayerAvatarPushButtonHandler> BattleMenuHandler::getPlayerAvatarPushButtonHandler(int32_t slot)
{
    // The cached handler answers the usual case; FindButtonHandler does the component search and
    // refills the cache on a miss.
    Ref<PlayerAvatarPushButtonHandler> handler;
    if (KeptButtonHandler(slot, handler))
        return handler;
    return FindButtonHandler(slot);
}

Ref<PlayerAvatarPushButtonHandler> BattleMenuHandler::FindButtonHandler(int32_t slot)
{
    if (!m_buttons)
        return nullptr;
    // Slots outside 0 to 5 have no place in the kept array, so they are looked up directly and not
    // cached.
    if (slot < 0 || slot >= kSlots)
    {
        Ref<GameObject> button = nullptr;
        if (!m_buttons->TryGetValue(slot, button) || !Alive(button))
            return nullptr;
        return button->GetComponent<PlayerAvatarPushButtonHandler>();
    }
    Ref<PlayerAvatarPushButtonHandler> handler;
    if (KeptButtonHandler(slot, handler))
        return handler;
    // Every change to the buttons' table counts in its version: while the table and its
    // version are those of the cache, each slot holds the button its handler was found on.
    const int32_t version = m_buttons->Object()->_version;
    // A new array forgets all kept handlers at once; the table and version are noted with it so
    // that later calls can tell whether it still holds.
    if (!m_buttonHandlers || m_handlersTable.Get() != m_buttons.Get() || m_handlersVersion != version)
    {
        m_buttonHandlers = Handlers::New(kSlots);
        m_handlersTable = m_buttons;
        m_handlersVersion = version;
    }
    Ref<GameObject> button = nullptr;
    // The result is stored even when it is null. KeptButtonHandler does not accept a null, so the
    // next call for this slot searches again.
    handler = m_buttons->TryGetValue(slot, button) && Alive(button)
                  ? button->GetComponent<PlayerAvatarPushButtonHandler>()
                  : nullptr;
    (*m_buttonHandlers)[slot] = handler;
    return handler;
}

void BattleMenuHandler::selectPlayerAvatar(int32_t formationIndex, int32_t order)
{
    Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(formationIndex);
    if (!button)
        return;
    button->select(order);
    // Orders start at 1. Below that the button is selected without a number and the combo
    // indicator is not told.
    if (order < 1)
        return;
    // The number written here is the record of the unit's place in the combo: onCancelCombo reads
    // it back from this label.
    if (Ref<UILabel> label = button->get_cooldownLabel())
        label->set_text(String::NewUtf8(std::to_string(order).c_str()));
    if (Alive(m_comboIndicator) && button->get_unitData())
        m_comboIndicator->onComboUnitSelected(button->get_unitData()->get_elementType(), order);
}

void BattleMenuHandler::unSelectePlayerAvatar(int32_t formationIndex)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(formationIndex))
        button->unSelect();
}

void BattleMenuHandler::onVoidClick(int32_t formationIndex)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(formationIndex))
        button->onVoidClick();
}

void BattleMenuHandler::onComboFormed(int32_t formationIndex)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(formationIndex))
        button->onComboFormed();
}

bool BattleMenuHandler::isUnderCooldown(int32_t formationIndex)
{
    Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(formationIndex);
    // A slot without a button counts as not cooling down.
    return button && button->isUnderCooldown();
}

bool BattleMenuHandler::canCancelSelectedAvatar(int32_t formationIndex)
{
    Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(formationIndex);
    // Without a button there is nothing to cancel, so the answer is false.
    return button && button->canCancel();
}

Ref<PlayerAvatarPushButtonHandler> BattleMenuHandler::ButtonOfUnit(Ref<GameObject> unit, bool playersOnly)
{
    if (!Alive(unit))
        return nullptr;
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    // Units of the other side have formation indexes as well, and theirs would lead to a player's
    // button. With playersOnly false this is not tested, so those callers have to pass a player's
    // unit.
    if (!data || (playersOnly && data->get_unitSide() != UNIT_SIDE::PLAYER))
        return nullptr;
    return getPlayerAvatarPushButtonHandler(data->get_formationIndex());
}

void BattleMenuHandler::onHeroicRushQueued(Ref<GameObject> unit)
{
    // The four heroic rush calls ask for player units only, so a rush by the other side changes no
    // avatar.
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, true))
        button->onHeroichRushQueued();
}

void BattleMenuHandler::onCancelHeroicRush(Ref<GameObject> unit)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, true))
        button->onHeroicRushCancelled();
}

void BattleMenuHandler::onHeroicRushReleased(Ref<GameObject> unit)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, true))
        button->onHeroicRushReleased();
}

void BattleMenuHandler::onHeroicRushFinished(Ref<GameObject> unit)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, true))
        button->onHeroicRushFinished();
}

void BattleMenuHandler::onPlayerKO(Ref<GameObject> unit)
{
    // The knock-out, revive, poison, cool-down and buff calls accept any unit and go by its
    // formation index alone.
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, false))
        button->onPlayerKO();
}

void BattleMenuHandler::onPlayerRevive(Ref<GameObject> unit)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, false))
        button->onPlayerRevive();
}

void BattleMenuHandler::onPlayerPoisonCured(Ref<GameObject> unit)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, false))
        button->onPlayerPoisionCured();
}

Coro BattleMenuHandler::startAvatarCoolDownFlow(Ref<GameObject> unit, float cooldownDuration)
{
    for (;;)
    {
        Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, false);
        // The cool-down may begin only once the avatar is in its selected state, so the flow
        // checks each frame until then. It ends only when that state is reached, and the button is
        // looked up anew each time.
        if (button && button->get_currentStateTask().Is<AvatarSelectedStateTask>())
        {
            button->startCoolDown(cooldownDuration);
            co_return;
        }
        co_yield nullptr;
    }
}

Coro BattleMenuHandler::startAvatarBuff(int32_t nextBuffIconMask, Ref<GameObject> unit)
{
    // The last mask and unit are noted even if the unit has no button.
    m_lastAvatarMask = nextBuffIconMask;
    m_lastAvatarUnit = unit;
    if (Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, false))
        button->updateBuffIcons(nextBuffIconMask);
    co_yield nullptr;
}

bool BattleMenuHandler::HasCollectionPoint(bool box)
{
    Ref<GameObject> point = box ? m_boxCollectionPoint : m_coinCollectionPoint;
    // Tests the same two things as ScreenPosOf, so true here means that the position asked for
    // next is a real one and not the fallback.
    return VantaEngine::Object::op_Implicit(point) &&
           VantaEngine::Object::op_Implicit(GetComponentInParent<VantaEngine::Camera>());
}

namespace
{
VantaEngine::Vector3 ScreenPosOf(BattleMenuHandler& hud, const Ref<GameObject>& point)
{
    Ref<VantaEngine::Camera> camera = hud.GetComponentInParent<VantaEngine::Camera>();
    // The zero vector is also a possible screen position, so a caller can't tell the fallback by
    // its value and should ask HasCollectionPoint first.
    if (!VantaEngine::Object::op_Implicit(point) || !VantaEngine::Object::op_Implicit(camera))
        return VantaEngine::Vector3::get_zero();
    return camera->WorldToScreenPoint(point->get_transform()->get_position());
}
}

VantaEngine::Vector3 BattleMenuHandler::get_coinCollectionPointScreenPos()
{
    return ScreenPosOf(*this, m_coinCollectionPoint);
}

VantaEngine::Vector3 BattleMenuHandler::get_boxCollectionPointToScreenPos()
{
    return ScreenPosOf(*this, m_boxCollectionPoint);
}

void BattleMenuHandler::onCancelCombo(Ref<Units> units)
{
    if (!units)
        return;
    // One unit leaving a combo makes the later ones move up. With several units given, each is
    // just unselected and no number changes.
    const bool single = units->get_Count() == 1;
    for (Ref<GameObject> unit : *units)
    {
        Ref<PlayerAvatarPushButtonHandler> button = ButtonOfUnit(unit, false);
        if (!button)
            continue;
        // The order is read before unSelect is called on the button; an empty or non-numeric label
        // gives -1 and skips the renumbering.
        const int32_t order = LabelNumber(button->get_cooldownLabel());
        if (single && order >= 0)
        {
            if (Alive(m_comboIndicator))
                m_comboIndicator->onComboUnitUnSelected(order);
            for (int32_t slot = 0; slot < kSlots; ++slot)
            {
                Ref<PlayerAvatarPushButtonHandler> other = getPlayerAvatarPushButtonHandler(slot);
                if (!other)
                    continue;
                const int32_t shown = LabelNumber(other->get_cooldownLabel());
                // With 1, 2 and 3 on show and 2 cancelled, the 3 becomes 2 and the 1 stays. The
                // strict comparison leaves the cancelled button's own label alone, and a number
                // above order means the label exists.
                if (shown > order)
                    other->get_cooldownLabel()->set_text(String::NewUtf8(std::to_string(shown - 1).c_str()));
            }
        }
        button->unSelect();
    }
}

void BattleMenuHandler::clearComboIndicator()
{
    if (Alive(m_comboIndicator))
        m_comboIndicator->clearIndicator();
}

void BattleMenuHandler::onComboFinished()
{
    // Nothing is left on show by then: the combo's avatars went on cool-down and its
    // indicator was cleared when the combo left the formed list.
}

void BattleMenuHandler::pauseAllAvatar(bool pause)
{
    if (!m_buttons)
        return;
    // Slots without a button are passed over, so gaps in the formation need no special care.
    for (int32_t slot = 0; slot < kSlots; ++slot)
        if (Ref<PlayerAvatarPushButtonHandler> button = getPlayerAvatarPushButtonHandler(slot))
        {
            if (pause)
                button->pause();
            else
                button->unPause();
        }
}

// The units' HP and MP events come every frame: the kept handler's path is read in
// place, the rest left to the lookup.
[[gnu::always_inline]] inline Ref<PlayerAvatarPushButtonHandler> BattleMenuHandler::PlayerButtonOf(Args args)
{
    // The cheap tests come first; element 0 of the event's arguments is the unit it concerns.
    if (!m_buttons || !args || args->Length() < 1)
        return nullptr;
    Ref<BattleUnitData> data = UnitIn(args->Data()[0]);
    // The events are raised for units of both sides, and only a player's unit has an avatar here.
    // The unit may also be gone by the time its event is handled.
    if (!VE::Object::ObjrtIsAlive(data.Raw()) || data.Get()->get_unitSide() != UNIT_SIDE::PLAYER)
        return nullptr;
    const int32_t slot = data.Get()->get_formationIndex();
    Ref<PlayerAvatarPushButtonHandler> handler;
    if (KeptButtonHandler(slot, handler)) [[likely]]
        return handler;
    // A miss refills the cache for this slot, so the following events for the same unit take the
    // short path again.
    return FindButtonHandler(slot);
}

void BattleMenuHandler::onHpChanged(Args args)
{
    // The event brings the unit and not the value; the gauge update works from the button's
    // handler.
    if (Ref<PlayerAvatarPushButtonHandler> button = PlayerButtonOf(args))
        avatar_gauges::UpdateHP(*button.Get());
}

void BattleMenuHandler::onMPChanged(Args args)
{
    if (Ref<PlayerAvatarPushButtonHandler> button = PlayerButtonOf(args))
        avatar_gauges::UpdateMP(*button.Get());
}

void BattleMenuHandler::onUnitDisabled(Args args)
{
    // Reached from both the stun and the silence event; the button is not told which one it was.
    if (Ref<PlayerAvatarPushButtonHandler> button = PlayerButtonOf(args))
        button->onPlayerDisabled();
}

void BattleMenuHandler::onUnitOverTimeEffectRemoved(Args args)
{
    // Serves the end of stun, silence and poison alike, without saying which effect ended.
    if (Ref<PlayerAvatarPushButtonHandler> button = PlayerButtonOf(args))
        button->onPlayerOverTimeEffectRemove();
}
}

using namespace objrt::attrs;

// Ties the names known to the runtime to the members here. Public fields are the HUD parts and
// settings an asset can fill, while those marked NotSerialized get their value in code during the
// battle.
OBJRT_REGISTER(game::BattleMenuHandler, "", "BattleMenuHandler")
{
    using T = game::BattleMenuHandler;
    c.StaticField("UserCurrentGold", &T::Statics::UserCurrentGold, Public);
    c.StaticField("UserCurrentSoul", &T::Statics::UserCurrentSoul, Public);
    c.Field("m_waveMarkerObj", &T::m_waveMarkerObj, Public);
    c.Field("m_bossMakerObj", &T::m_bossMakerObj, Public);
    c.Field("m_readyObj", &T::m_readyObj, Public);
    c.Field("m_goObj", &T::m_goObj, Public);
    c.Field("m_victoryObj", &T::m_victoryObj, Public);
    c.Field("m_proceedButton", &T::m_proceedButton, Public);
    c.Field("m_menuBtnObj", &T::m_menuBtnObj, Public);
    c.Field("m_comboInfoButton", &T::m_comboInfoButton, Public);
    c.Field("m_goldBarObj", &T::m_goldBarObj, Public);
    c.Field("m_unitBarObj", &T::m_unitBarObj, Public);
    c.Field("m_coinCollectionPoint", &T::m_coinCollectionPoint, Public);
    c.Field("m_boxCollectionPoint", &T::m_boxCollectionPoint, Public);
    c.Field("m_autoButtonSelectedEffect", &T::m_autoButtonSelectedEffect, Public);
    c.Field("m_fastForwardSelectedEffect", &T::m_fastForwardSelectedEffect, Public);
    // The toggle and pause flags are state of the running battle, so they are not serialized with
    // the HUD object.
    c.Field("m_isAutoAttackOnToggle", &T::m_isAutoAttackOnToggle, Private | NotSerialized);
    c.Field("m_isFastForward", &T::m_isFastForward, Private | NotSerialized);
    c.Field("m_isPause", &T::m_isPause, Private | NotSerialized);
    c.Field("waveText", &T::waveText, Private | NotSerialized);
    c.Field("m_unitSlotBtnRootObj", &T::m_unitSlotBtnRootObj, Public);
    c.Field("m_slotButtonBackGround", &T::m_slotButtonBackGround, Public);
    c.Field("m_autoBtnObj", &T::m_autoBtnObj, Public);
    c.Field("m_tempautoBtnObj", &T::m_tempautoBtnObj, Public);
    c.Field("m_fastforwardBtnObj", &T::m_fastforwardBtnObj, Public);
    c.Field("m_tempfastforwardBtnObj", &T::m_tempfastforwardBtnObj, Public);
    c.Field("m_avatarScaleInfo", &T::m_avatarScaleInfo, Public);
    c.Field("m_avatarScaleEaseType", &T::m_avatarScaleEaseType, Public);
    c.Field("m_bottomBar", &T::m_bottomBar, Public);
    c.Field("m_topBar", &T::m_topBar, Public);
    c.Field("m_comboIndicator", &T::m_comboIndicator, Public);
    // The slot table and the three cache fields after it belong together: the kept handlers are
    // valid only for the table and version stored beside them.
    c.Field("m_buttons", &T::m_buttons, Private | NotSerialized);
    c.Field("m_buttonHandlers", &T::m_buttonHandlers, Private | NotSerialized);
    c.Field("m_handlersTable", &T::m_handlersTable, Private | NotSerialized);
    c.Field("m_handlersVersion", &T::m_handlersVersion, Private | NotSerialized);
    c.Field("m_battleControl", &T::m_battleControl, Private | NotSerialized);
    c.Field("m_isStageCleared", &T::m_isStageCleared, Private | NotSerialized);
    c.Field("m_lastAvatarMask", &T::m_lastAvatarMask, Private | NotSerialized);
    c.Field("m_lastAvatarUnit", &T::m_lastAvatarUnit, Private | NotSerialized);
    // The delegates are made in OnEnable, bound to this very object, so a stored copy would be of
    // no use.
    c.Field("m_onPressed", &T::m_onPressed, Private | NotSerialized);
    c.Field("m_onSwipUp", &T::m_onSwipUp, Private | NotSerialized);
    c.Field("m_onHpChanged", &T::m_onHpChanged, Private | NotSerialized);
    c.Field("m_onMPChanged", &T::m_onMPChanged, Private | NotSerialized);
    c.Field("m_onUnitDisabled", &T::m_onUnitDisabled, Private | NotSerialized);
    c.Field("m_onUnitOverTimeEffectRemoved", &T::m_onUnitOverTimeEffectRemoved, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Field("m_onMenuClosed", &T::m_onMenuClosed, Private | NotSerialized);
    c.Field("m_onShowTooltip", &T::m_onShowTooltip, Private | NotSerialized);
    c.Field("m_onHideTooltip", &T::m_onHideTooltip, Private | NotSerialized);
    c.Field("m_onGameFinished", &T::m_onGameFinished, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("startAvatarBuff", &T::startAvatarBuff, Public);
    c.Method("initPlayerAvatars", &T::initPlayerAvatars, Public);
    c.Method("isValidFormationID", &T::isValidFormationID, Public);
    c.Method("getPlayerAvatarButton", &T::getPlayerAvatarButton, Public);
    c.Method("getPlayerAvatarPushButtonHandler", &T::getPlayerAvatarPushButtonHandler, Public);
    c.Method("selectPlayerAvatar", &T::selectPlayerAvatar, Public);
    c.Method("unSelectePlayerAvatar", &T::unSelectePlayerAvatar, Public);
    c.Method("onVoidClick", &T::onVoidClick, Public);
    c.Method("onComboFormed", &T::onComboFormed, Public);
    c.Method("isUnderCooldown", &T::isUnderCooldown, Public);
    c.Method("canCancelSelectedAvatar", &T::canCancelSelectedAvatar, Public);
    c.Method("onHeroicRushQueued", &T::onHeroicRushQueued, Public);
    c.Method("onCancelHeroicRush", &T::onCancelHeroicRush, Public);
    c.Method("onHeroicRushReleased", &T::onHeroicRushReleased, Public);
    c.Method("onHeroicRushFinished", &T::onHeroicRushFinished, Public);
    c.Method("onPlayerKO", &T::onPlayerKO, Public);
    c.Method("onPlayerRevive", &T::onPlayerRevive, Public);
    c.Method("onPlayerPoisonCured", &T::onPlayerPoisonCured, Public);
    c.Method("startAvatarCoolDownFlow", &T::startAvatarCoolDownFlow, Public);
    c.Method("onCancelCombo", &T::onCancelCombo, Public);
    c.Method("clearComboIndicator", &T::clearComboIndicator, Public);
    c.Method("pauseAllAvatar", &T::pauseAllAvatar, Public);
    // The collection points are read-only properties, with null in the setter's place; each read
    // works out the screen position afresh.
    c.Property("coinCollectionPointScreenPos", &T::get_coinCollectionPointScreenPos, nullptr, Public);
    c.Property("boxCollectionPointToScreenPos", &T::get_boxCollectionPointToScreenPos, nullptr, Public);
    c.Method("hideUI", &T::hideUI, Public | Virtual);
    c.Method("showUI", &T::showUI, Public | Virtual);
    c.Method("updateTopUI", &T::updateTopUI, Public);
    c.Method("initBattleUI", &T::initBattleUI, Public);
    c.Method("onBattleStart", &T::onBattleStart, Public);
    c.Method("enableProceedButton", &T::enableProceedButton, Public);
    c.Method("updateWaveInfoFlow", &T::updateWaveInfoFlow, Public);
    c.Method("onEnterBattleFlow", &T::onEnterBattleFlow, Public);
    c.Method("onExitBattle", &T::onExitBattle, Public);
    c.Method("victoryFlow", &T::victoryFlow, Public);
    c.Method("enableMenuButton", &T::enableMenuButton, Public);
    c.Method("enableAutoButton", &T::enableAutoButton, Public);
    c.Method("enableComboInfoButton", &T::enableComboInfoButton, Public);
    c.Method("enableFastForwardButton", &T::enableFastForwardButton, Public);
    c.Property("comboIndicator", &T::get_comboIndicator, nullptr, Public);
    c.Property("getMainMenuBtn", &T::get_getMainMenuBtn, nullptr, Public);
    c.Property("GetComboInfoButton", &T::get_GetComboInfoButton, nullptr, Public);
    c.Method("onContinue", &T::onContinue, Public);
    c.Method("OnMenuButtonPressed", &T::OnMenuButtonPressed, Public);
    c.Method("onComboInfoButtonPressed", &T::onComboInfoButtonPressed, Public);
    c.Method("onAutoBattleIsClicked", &T::onAutoBattleIsClicked, Public);
    c.Method("onFastForwardClicked", &T::onFastForwardClicked, Public);
    c.Method("onProceedClick", &T::onProceedClick, Public);
    c.Method("onEquipSlotClicked", &T::onEquipSlotClicked, Public);
    c.Method("OffMenuButton", &T::OffMenuButton, Private);
    c.Method("onAssignTutorialUI", &T::onAssignTutorialUI, Private);
    c.Field("m_onAssignTutorialUI", &T::m_onAssignTutorialUI, Private);
    c.Field("m_onComboInfoClosed", &T::m_onComboInfoClosed, Private | NotSerialized);
    c.Method("onComboInfoClosed", &T::onComboInfoClosed, Private);
    c.Method("OnShowToolTip", &T::OnShowToolTip, Public);
    c.Method("OnHideToolTip", &T::OnHideToolTip, Public);
    c.Method("onGameFinished", &T::onGameFinished, Private);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Private);
    c.Method("onPlayerAvatarPressed", &T::onPlayerAvatarPressed, Private);
    c.Method("onSwipUp", &T::onSwipUp, Private);
    c.Method("onHpChanged", &T::onHpChanged, Private);
    c.Method("onMPChanged", &T::onMPChanged, Private);
    c.Method("onUnitDisabled", &T::onUnitDisabled, Private);
    c.Method("onUnitOverTimeEffectRemoved", &T::onUnitOverTimeEffectRemoved, Private);
}
