/*
 * Supplies the fixture that HUD tests derive from, along with helpers to drive the HUD and read it
 * back. SetUp publishes a loader, starts the services and registers the avatar button prefab; a
 * test then makes a quest, builds a HUD over it and, when it needs live buttons, enters the
 * battle, in that order. Time advances only when a test steps frames, directly or through a helper
 * that waits or samples. The quest, HUD, loader and shaders are held in handles between frames,
 * and TearDown releases them after detaching the HUD from the battle service.
 */
#pragma once
// The battle HUD built in code the way its prefabs are made: the avatar button
// prefab entered in the resource table, the HUD with its avatar row, background,
// combo indicator, counters and chrome buttons, over a code-built quest (the
// flow demo's battle manager and units) in a running player.
#include "tests/popups/PopupsTestSupport.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/BuffIcons.h"
#include "game/battle/hud/ComboIndicatorHandler.h"
#include "game/battle/hud/HudPointers.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/battle/tasks/AvatarStateTasks.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/demo/FlowDemo.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UIFilledSprite.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hud_test
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

// Widths of the parts, in HUD units.
constexpr float kButtonWidth = 60.0f;
// Buff icons are made for the values 1 to 25 inclusive; 0 gets no icon.
constexpr int32_t kBuffKinds = 25;

// Remembers one quest and one HUD at a time: calling Quest or BuildHud again replaces the stored
// handle.
class HudFixture : public popups_test::PopupsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, since the prefab helpers and the resource table used below are
        // inherited from it.
        popups_test::PopupsFixture::SetUp();
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        // The loader gets its metadata manager before it becomes the instance, and becomes the
        // instance before Service::Init, so a service that asks for it during start-up finds it
        // filled that far. The game state manager is not set here; a test that needs it joins it
        // to the loader itself.
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        m_OwnLoader = objrt::Handle<UlviBase::GameLoader>(loader);
        UlviBase::Service::Init();
        // The time scale is global, so it is set to 1 here and again in TearDown; a test that
        // changes the speed then does not pass it on to the next one.
        VE::Time::set_timeScale(1.0f);
        // Capture begins at this point, so Logged counts nothing written by the set-up above.
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        InfoPrefab();
        Prefab("BattlePauseMenuLayer");
        Prefab("ComboSettingsPopup");
        // Both shaders must be stored before ButtonPrefab runs, because it copies them into the
        // button through NormalShader and GreyShader.
        m_normalShader = objrt::Handle<VE::Shader>(VE::Shader::Find(popups_test::S("Unlit/Transparent Colored")));
        m_greyShader = objrt::Handle<VE::Shader>(VE::Shader::Find(popups_test::S("Unlit/Depth Cutout")));
        ButtonPrefab();
        // A bundle's script registry names the tween component's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
    void TearDown() override
    {
        // The battle service lets go of the HUD first, while this fixture still holds it, so the
        // service is not left pointing at a HUD whose test has ended.
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
        VE::Time::set_timeScale(1.0f);
        m_quest.Reset();
        m_hudHandle.Reset();
        m_normalShader.Reset();
        m_greyShader.Reset();
        // The capture ends before the base is torn down, so messages from that stage are not
        // collected.
        m_log.reset();
        m_OwnLoader.Reset();
        popups_test::PopupsFixture::TearDown();
    }
    // Frames at 20 per second.
    void Step(int frames = 1) { Frames(frames, 3); }
    // The condition is tested before each frame, so one that already holds returns 0, and one that
    // turns true during the third frame returns 3. If it never holds, the result is the limit, by
    // default 400 frames or 20 seconds of game time. A result equal to the limit may also mean
    // success on the last frame, so a caller who must know tests the condition again.
    template <class P> int FramesUntil(P done, int limit = 400)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }

    // The avatar button prefab, entered under the path the HUD loads.
    void ButtonPrefab()
    {
        // Under an inactive shelf the prefab itself never wakes; its copies do.
        Ref<GameObject> shelf = Make("PrefabShelf");
        // The shelf is switched off before the root is made under it; the components added below
        // would otherwise be added to an active object.
        shelf->SetActive(false);
        Ref<GameObject> root = Make("PlayerAvatarPushButton", shelf);
        root->get_transform()->set_localPosition(Vector3(0.0f, -5000.0f, 0.0f));
        // The collider has to sit on the root beside the handler, because ColliderOn looks for it
        // on the button's own object.
        root->AddComponent<VE::BoxCollider>();
        Ref<game::PlayerAvatarPushButtonHandler> button = root->AddComponent<game::PlayerAvatarPushButtonHandler>();
        Ref<GameObject> portrait = Make("Portrait", root);
        portrait->get_transform()->set_localScale(Vector3(kButtonWidth, kButtonWidth, 1.0f));
        button->m_playerPortraitTexture = portrait->AddComponent<game::UITexture>();
        button->m_hpSlider = Make("HP", root)->AddComponent<game::UISlider>();
        button->m_mpSlider = Make("MP", root)->AddComponent<game::UISlider>();
        button->m_maxMpBar = Make("MaxMP", root);
        // MaxMP, the glow, the death portrait, the mask, the element effects, the buff icons and
        // the formation icon start inactive. The portrait, the sliders, the swipe arrow, the flash
        // and the label are left active.
        button->m_maxMpBar->SetActive(false);
        button->m_heroicRushGlow = Make("Glow", root);
        button->m_heroicRushGlow->SetActive(false);
        Ref<GameObject> death = Make("Death", root);
        death->AddComponent<game::UISprite>();
        death->AddComponent<game::UISpriteAnimation>();
        death->SetActive(false);
        button->m_deathPotrait = death;
        Ref<GameObject> swipe = Make("Swipe", root);
        swipe->AddComponent<game::UISlicedSprite>();
        Ref<game::SwipeArrowIndicator> arrow = swipe->AddComponent<game::SwipeArrowIndicator>();
        arrow->m_interval = 0.5f;
        arrow->m_offset = Vector3(0.0f, 10.0f, 0.0f);
        button->m_swipIndicator = swipe;
        Ref<GameObject> mask = Make("Mask", root);
        button->m_coolDownMaskSprite = mask->AddComponent<game::UIFilledSprite>();
        mask->SetActive(false);
        button->m_flashOverlay = Make("Flash", root)->AddComponent<game::UISprite>();
        button->m_coolDownLabel = Make("Label", root)->AddComponent<game::UILabel>();
        button->m_normalShader = NormalShader();
        button->m_deathShader = GreyShader();
        // The list order follows the names in the loop, from Earth at index 0 to Light at index 5.
        // Code that picks an effect by index depends on it, so a new element changes the indices
        // of those after it.
        button->m_selectedEffectList = objrt::New<game::PlayerAvatarPushButtonHandler::Objects>();
        for (const char* element : {"Earth", "Air", "Fire", "Water", "Dark", "Light"})
        {
            Ref<GameObject> effect = Make(element, root);
            effect->SetActive(false);
            button->m_selectedEffectList->Add(effect);
        }
        // These layout values go with the 10 by 10 scale given to the icons below: a row step of
        // 12 is more than one icon's height.
        button->m_maxBuffIconPerRow = 4;
        button->m_buffIconStartPos = Vector3(-20.0f, 40.0f, 0.0f);
        button->m_buffIconXInterval = 2.0f;
        button->m_buffIconYInterval = 12.0f;
        button->m_buffIconList = objrt::New<game::PlayerAvatarPushButtonHandler::Objects>();
        // Kinds count from 1 but the list counts from 0, so Buff1 is at index 0 and Buff25 at
        // index 24. The kind itself is stored in each icon's m_iconType and need not be worked out
        // from the position.
        for (int32_t kind = 1; kind <= kBuffKinds; ++kind)
        {
            Ref<GameObject> icon = Make(("Buff" + std::to_string(kind)).c_str(), root);
            icon->get_transform()->set_localScale(Vector3(10.0f, 10.0f, 1.0f));
            icon->AddComponent<game::BuffIconHandler>()->m_iconType = static_cast<game::Icon_Type>(kind);
            icon->SetActive(false);
            button->m_buffIconList->Add(icon);
        }
        Ref<GameObject> formation = Make("Formation", root);
        formation->AddComponent<game::UISprite>();
        formation->SetActive(false);
        button->m_formationBuffIcon1 = formation;
        // Emplacing alone would not replace an entry already stored under this key, so the old one
        // is erased first and the newest prefab is the one found. The table stores engine pointers
        // and not script references, which is why the root is looked up again by its instance id.
        m_Resources->m_Container.erase(Key("PlayerAvatarPushButton", "uielement/"));
        m_Resources->m_Container.emplace(Key("PlayerAvatarPushButton", "uielement/"),
                                         PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
    }

    // A chrome button: a collider and a toolkit button.
    static Ref<GameObject> ChromeButton(const char* name, const Ref<GameObject>& parent)
    {
        Ref<GameObject> object = Make(name, parent);
        object->AddComponent<VE::BoxCollider>();
        object->AddComponent<game::UIButton>();
        return object;
    }

    // The HUD (a BattleMenuHandler or one of its kinds) over the battle service's current manager.
    template <class Hud = game::BattleMenuHandler> Ref<Hud> BuildHud(int32_t indicatorIcons = 3)
    {
        Ref<GameObject> root = Make("BattleHUD");
        Ref<GameObject> row = Make("AvatarRow", root);
        Ref<GameObject> background = Make("RowBackground", root);
        background->get_transform()->set_localScale(Vector3(1.0f, 48.0f, 1.0f));
        Ref<GameObject> indicatorObject = Make("ComboIndicator", root);
        Ref<game::ComboIndicatorHandler> indicator = indicatorObject->AddComponent<game::ComboIndicatorHandler>();
        indicator->m_comboIndicationList = objrt::New<game::ComboIndicatorHandler::Objects>();
        // With indicatorIcons at 0 the loop adds nothing, and the handler still gets an empty list
        // and not a null one.
        for (int32_t i = 0; i < indicatorIcons; ++i)
        {
            Ref<GameObject> icon = Make(("Icon" + std::to_string(i)).c_str(), indicatorObject);
            icon->AddComponent<game::UISprite>();
            icon->AddComponent<game::ElementIconHandler>();
            icon->SetActive(false);
            indicator->m_comboIndicationList->Add(icon);
        }
        Ref<GameObject> gold = Make("GoldBar", root);
        // The label is a child of the bar. The HUD is handed the bar object, as with the unit bar
        // and the wave marker, and not the label.
        Label(gold, "Amount");
        Ref<GameObject> souls = Make("UnitBar", root);
        Label(souls, "Amount");
        Ref<GameObject> wave = Make("Wave", root);
        Label(wave, "Counter");
        Ref<Hud> hud = root->AddComponent<Hud>();
        // The fields are filled after AddComponent returns but before another frame is stepped, so
        // code that first runs in a later frame finds them set. A field added to the HUD should be
        // wired here too.
        hud->m_unitSlotBtnRootObj = row;
        hud->m_slotButtonBackGround = background;
        hud->m_comboIndicator = indicator;
        hud->m_goldBarObj = gold;
        hud->m_unitBarObj = souls;
        hud->m_waveMarkerObj = wave;
        hud->m_menuBtnObj = ChromeButton("MenuButton", root);
        hud->m_comboInfoButton = ChromeButton("ComboButton", root);
        hud->m_autoBtnObj = ChromeButton("AutoButton", root);
        hud->m_fastforwardBtnObj = ChromeButton("FastForwardButton", root);
        // These two and the proceed button are plain objects without a collider or UIButton,
        // unlike the four chrome buttons above. Only the proceed button starts inactive.
        hud->m_tempautoBtnObj = Make("TempAuto_button", root);
        hud->m_tempfastforwardBtnObj = Make("TempFastForward_button", root);
        hud->m_proceedButton = Make("Proceed", root);
        hud->m_proceedButton->SetActive(false);
        hud->m_avatarScaleInfo.m_normalScale = Vector3(1.0f, 1.0f, 1.0f);
        hud->m_avatarScaleInfo.m_selectedScale = Vector3(1.2f, 1.2f, 1.0f);
        hud->m_avatarScaleInfo.m_duration = 0.2f;
        m_hudHandle = objrt::Handle<GameObject>(root);
        return hud;
    }

    // A quest manager of `players` units (the flow demo's elements by slot) and
    // its waves; the manager's components start on the next frame.
    Ref<GameObject> Quest(int32_t players = 6, std::vector<int32_t> waves = {3, 3, 3})
    {
        // The wave sizes are copied in order into the list type BuildQuest takes. Quest(2) gives
        // two player units and three waves of size 3, while Quest(2, {1, 4}) gives two waves, of
        // sizes 1 and 4.
        Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
        for (int32_t size : waves)
            sizes->Add(size);
        Ref<GameObject> manager = game::FlowDemo::BuildQuest(5, players, sizes);
        m_quest = objrt::Handle<GameObject>(manager);
        return manager;
    }
    static Ref<game::FlowDemoUnitHandler> UnitsOf(const Ref<GameObject>& manager)
    {
        // Unit calls straight through this result, so the manager passed in must carry a
        // FlowDemoUnitHandler, as one made by Quest does.
        return manager->GetComponent<game::FlowDemoUnitHandler>();
    }
    // A player unit at a slot with an element, made on the manager.
    static Ref<GameObject> Unit(const Ref<GameObject>& manager, int32_t slot, game::ELEMENT_TYPE element,
                                int32_t mp = 100)
    {
        // One argument grows with the slot, so units at different slots can be told apart: slot 0
        // passes 10 and slot 3 passes 13. The other numbers are the same for each unit unless the
        // caller changes mp.
        return UnitsOf(manager)->MakeUnit(game::UNIT_SIDE::PLAYER, slot, 500, mp, 10, 10 + slot,
                                          static_cast<int32_t>(element));
    }
    static Ref<game::BattleMenuHandler::Units> List(std::initializer_list<Ref<GameObject>> units)
    {
        // Order and duplicates are kept as given, and no units yields an empty list, not null.
        Ref<game::BattleMenuHandler::Units> list = objrt::New<game::BattleMenuHandler::Units>();
        for (const Ref<GameObject>& unit : units)
            list->Add(unit);
        return list;
    }
    static Ref<game::BattleUnitData> DataOf(const Ref<GameObject>& unit)
    {
        return unit->GetComponent<game::BattleUnitData>();
    }
    // The HUD's buttons for the units, entered into the battle (idle).
    void EnterBattle(const Ref<game::BattleMenuHandler>& hud, const Ref<game::BattleMenuHandler::Units>& units)
    {
        // The buttons are made first, and one frame passes before onEnterBattle so that the fresh
        // copies have started. The two frames at the end let the state change take effect before
        // the test looks.
        hud->initBattleUI(units, false, true);
        Step();
        // Each button is found by its unit's formation index, not by the unit's place in the list,
        // so the list may be in any order. Each unit needs its BattleUnitData and a button, as
        // neither result is tested for null.
        for (Ref<GameObject> unit : *units)
            hud->getPlayerAvatarPushButtonHandler(DataOf(unit)->get_formationIndex())->onEnterBattle();
        Step(2);
    }
    template <class State> static bool In(const Ref<game::PlayerAvatarPushButtonHandler>& button)
    {
        Ref<game::AvatarStateTask> state = button->get_currentStateTask();
        // The class must be exactly State: a task of a derived class does not count, and a button
        // without a task gives false.
        return state && state->klass() == State::StaticClass();
    }
    static std::string StateName(const Ref<game::PlayerAvatarPushButtonHandler>& button)
    {
        Ref<game::AvatarStateTask> state = button->get_currentStateTask();
        return state ? objrt::ToUtf8(state->GetType()->get_Name()) : std::string("none");
    }
    // The state names a button passes through until `frames` have run, without repeats.
    std::vector<std::string> States(const Ref<game::PlayerAvatarPushButtonHandler>& button, int frames)
    {
        // Sampling happens before each step, so the starting state is included and the state
        // reached by the last step is not. Only neighbouring repeats are dropped: samples A, A, B,
        // A give A, B, A. Samples of "none" are skipped, so A, none, A gives a single A. A state
        // that starts and ends within one step goes unseen.
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i)
        {
            const std::string name = StateName(button);
            if (name != "none" && (seen.empty() || seen.back() != name))
                seen.push_back(name);
            Step();
        }
        return seen;
    }
    static std::string LabelText(const Ref<game::PlayerAvatarPushButtonHandler>& button)
    {
        return Text(button->get_cooldownLabel());
    }
    static bool ColliderOn(const Ref<game::PlayerAvatarPushButtonHandler>& button)
    {
        return button->GetComponent<VE::BoxCollider>()->get_enabled();
    }
    // Counts messages, not occurrences: a message that contains the text twice adds one. The match
    // is a case-sensitive substring.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            if (message.text.find(text) != std::string::npos)
                ++count;
        return count;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    // These handles carry the objects across frames, beyond the local references of the helpers
    // that made them. TearDown resets each one, so a handle added here needs a reset there.
    objrt::Handle<GameObject> m_quest;
    objrt::Handle<GameObject> m_hudHandle;
    objrt::Handle<UlviBase::GameLoader> m_OwnLoader;
    objrt::Handle<VE::Shader> m_normalShader;
    objrt::Handle<VE::Shader> m_greyShader;
    // The two shader getters give a usable result only between SetUp, which fills the handles, and
    // TearDown, which empties them.
    Ref<VE::Shader> NormalShader() { return m_normalShader.Target(); }
    Ref<VE::Shader> GreyShader() { return m_greyShader.Target(); }
};
}
