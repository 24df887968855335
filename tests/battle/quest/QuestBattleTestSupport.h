#pragma once
// The quest battle's tests: a running player on the virtual clock against the
// development server in-process on 127.0.0.1, with every table of the server's
// seed master data, the new player's saved state as the fixture quest expects
// it, and a battle manager carrying the components of the "BattleScene" level.
// Unit prefabs are built in code (animation player, view, collider) and stand in
// the loaded battle assets under the display ids of the quest's units.
#include "tests/popups/PopupsTestSupport.h"

#include "Classes/Vanta/ShellBindings.h"
#include "api/Physics.h"
#include "api/bindings/ApiBindings.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/DropItemHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/PVEUnitHandler.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TreasureBoxHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/demo/FlowDemo.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quest_battle_test
{
using game::UNIT_SIDE;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
namespace VE = VantaEngine;
using popups_test::S;

constexpr uint32_t kFixtureQuest = 4504;

class QuestFixture : public popups_test::PopupsFixture
{
protected:
    void SetUp() override
    {
        popups_test::PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        InstallSeedMasterData();
        // The result popup's widget camera reads the touches.
        RegisterShellDisplayAndTouchBindings();
        UlviBase::Service::Init();
        VE::Time::set_timeScale(1.0f);
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        game::BattleMenuHandler::S() = game::BattleMenuHandler::Statics{};
        InfoPrefab();
        Prefab("BattleRewardSceneNew_2");
        Prefab("BattleRetryLayer");
        m_prefabs = objrt::Handle<Prefabs>(objrt::New<Prefabs>());
        DropPrefabs();
    }
    // The coin and the treasure box of the resources.
    void DropPrefabs()
    {
        // Active, as the game's are: a drop runs its fall on itself.
        Ref<GameObject> coin = Make("Coin");
        coin->AddComponent<game::CoinDrop>();
        Resource("uielement/coin", coin);
        Ref<GameObject> box = Make("TreasureBox");
        box->AddComponent<game::TreasureDrop>();
        Resource("uielement/treasurebox", box);
    }
    void Resource(const std::string& key, const Ref<GameObject>& object)
    {
        m_Resources->m_Container.erase(key);
        m_Resources->m_Container.emplace(key, PPtr<Object>(Object::FindByInstanceID(object->GetInstanceID())));
    }
    void TearDown() override
    {
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
        VE::Time::set_timeScale(1.0f);
        game::BattleMenuHandler::S() = game::BattleMenuHandler::Statics{};
        m_manager.Reset();
        m_prefabs.Reset();
        m_player.Reset();
        m_log.reset();
        popups_test::PopupsFixture::TearDown();
    }

    // Every table of the development server's seed that the manager holds (the seed also
    // has the shop's age brackets).
    static void InstallSeedMasterData()
    {
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        for (const auto& entry : std::filesystem::directory_iterator(VANTA_DEVSERVER_SEEDS "/masterdata"))
            if (entry.path().extension() == ".json" && manager->tables->ContainsKey(S(entry.path().stem().string())))
            {
                const std::string table = entry.path().stem().string();
                manager->PopulateTable(S(table), game_test::MasterDataFixture(table, VANTA_DEVSERVER_SEEDS "/masterdata"));
            }
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
    }

    // The new player's state for the fixture quest: units 1, 2 and 3 in slots 0
    // to 2 of the squad in use, unit 1 its leader, and the quest's entry under
    // "curr-level"; written to the state file by the saver.
    void WriteFixturePlayer()
    {
        // A new player each time: a run changes the one before.
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        m_player = objrt::Handle<game::GamePlayer>(player);
        player->RunDefaultStateScript();
        Saver()->set_GamePlayer(player);
        AddFixture(player);
        Saver()->PersistData();
    }
    static void AddFixture(const Ref<game::GamePlayer>& player)
    {
        const uint32_t kinds[] = {3901, 3902, 3913};
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>(kinds[i]);
            unit->set_ID(static_cast<uint32_t>(i + 1));
            unit->is_aquired = true;
            player->units->set_Item(S(std::to_string(i + 1)), unit);
        }
        Ref<game::GamePlayer::IntList> squad = player->formations->get_Item(player->curr_formation_id);
        for (int32_t slot = 0; slot < 6; ++slot)
            squad->set_Item(slot, slot < 3 ? slot + 1 : 0);
        player->curr_leader_unit->set_Item(player->curr_formation_id, 1u);
        // The quest map stands before the chapter's quests: the node moves on only
        // to a later one.
        player->m_curNormalNode = 4500;
        Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
        entry->Add(S(game::GameConstant::KEY_QUEST_ID), objrt::Box(kFixtureQuest));
        entry->Add(S(game::GameConstant::KEY_SELECTED_ALLY), S(""));
        player->SaveExtraInfo(S(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                              S(game::GameConstant::KEY_QUEST_BATTLE_TEMP_DATA), entry);
        player->set_IsDirty(true);
    }
    Ref<UlviBase::GameStateManager> Saver()
    {
        return UlviBase::GameLoader::get_Instance()->get_GameStateManager();
    }

    using Prefabs = System::Collections::Generic::List<Ref<GameObject>>;
    // A unit prefab: collider, view, and an animation player whose 2D parts
    // face the camera; a boss scale on its "hpbar" anchor when given.
    Ref<GameObject> UnitPrefab(const std::string& name, Vector3 bossScale = Vector3::get_one(), bool anchor = false)
    {
        Ref<GameObject> root = Make(name.c_str());
        root->SetActive(false);
        Ref<VE::BoxCollider> box = root->AddComponent<VE::BoxCollider>();
        box->set_size(Vector3(1.5f, 2.5f, 4));
        Ref<GameObject> parts = Make("2dParts", root);
        parts->AddComponent<game::alwaysFacingCamera>();
        Ref<GameObject> animator = Make("Animator", parts);
        if (anchor)
            Make("hpbar", animator)->get_transform()->set_localScale(bossScale);
        Ref<game::AnimationPlayer> player = root->AddComponent<game::AnimationPlayer>();
        player->m_2dParts = parts;
        player->m_animatorObject = animator;
        player->set_bossScale(bossScale);
        root->AddComponent<game::BattleUnitView>();
        m_prefabs.Target()->Add(root);
        return root;
    }
    // The prefab stands in the loaded battle assets under the display id.
    static void LoadedAsset(uint32_t display, const Ref<GameObject>& prefab)
    {
        Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
        if (!assets->m_battleUnitAssets)
            assets->m_battleUnitAssets = objrt::New<game::UnitAssetCollection>();
        assets->m_battleUnitAssets->setAsset(display, game::UNIT_ASSET_TYPE::PREFAB, prefab);
    }
    static void ForgetAssets()
    {
        Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
        if (assets->m_battleUnitAssets)
            assets->m_battleUnitAssets->clear();
    }

    // The quest's battle set up from the player's state and the loading
    // service's unit lists filled, on the engine's generator seeded.
    Ref<game::BattleData> SetUpQuest(uint32_t seed, uint32_t quest = kFixtureQuest)
    {
        ::ReseedScriptRandomForTests(seed);
        Ref<game::BattleData> battle = Player()->GetBattleForQuest(quest, false);
        UlviBase::Service::Get<game::PVEAssetLoadingService>()->generateLoadingTask();
        return battle;
    }
    // Prefabs for every unit of the loading service's lists, by display id;
    // the boss's with the boss scale on its anchor.
    void LoadQuestAssets()
    {
        Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
        auto load = [&](const Ref<game::UnitData>& data) {
            const uint32_t display = static_cast<uint32_t>(data->get_assetID());
            const bool boss = data->get_mobType() == game::MobType::BOSS;
            LoadedAsset(display, UnitPrefab("p" + std::to_string(display), boss ? Vector3(2, 2, 1) : Vector3::get_one(),
                                            boss));
        };
        for (Ref<game::UnitData> data : *loading->get_playerUnits())
            load(data);
        for (Ref<game::BattleAssetLoadingService::UnitDataList> wave : *loading->get_mobUnits())
            for (Ref<game::UnitData> data : *wave)
                load(data);
    }

    // The battle manager of the "BattleScene" level: the flow demo's terrain
    // (one stop per wave and the start), the quest's handlers and controller;
    // the controller starts the battle when its components start.
    Ref<GameObject> BuildManager(bool autoBattle = true, bool withControl = true)
    {
        Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
        for (int32_t i = 0; i < 3; ++i)
            sizes->Add(6);
        Ref<GameObject> demo = game::FlowDemo::BuildQuest(1, 6, sizes);
        Ref<GameObject> terrain = demo->GetComponent<game::TerrainHandler>()->get_TerrainPrefab();
        VE::Object::DestroyImmediate(demo);
        m_prefabs.Target()->Add(terrain);

        Ref<GameObject> manager = Make("BattleManager");
        manager->AddComponent<game::TaskPool>();
        manager->AddComponent<game::StageHandler>();
        manager->AddComponent<game::TerrainHandler>()->set_TerrainPrefab(terrain);
        manager->AddComponent<game::PVEUnitHandler>();
        manager->AddComponent<game::TreasureBoxHandler>();
        manager->AddComponent<game::CoinHandler>();
        manager->AddComponent<game::CameraHandler>();
        manager->AddComponent<game::ShopPeddlerHandler>();
        manager->AddComponent<game::PlayerStatisticData>();
        manager->AddComponent<game::BattlePrefabPool>();
        manager->AddComponent<game::NonLoopResourcePool>();
        manager->AddComponent<game::PVEAutoBattleHandler>()->set_enabled(autoBattle);
        if (withControl)
            manager->AddComponent<game::PVEControl>();
        m_manager = objrt::Handle<GameObject>(manager);
        return manager;
    }
    Ref<GameObject> Manager() { return m_manager.Target(); }
    Ref<game::PVEControl> Control() { return Manager()->GetComponent<game::PVEControl>(); }
    Ref<game::PVEUnitHandler> Units() { return Manager()->GetComponent<game::PVEUnitHandler>(); }
    bool Ended()
    {
        Ref<UlviBase::LinkListTask> battle = Control()->get_battleTask();
        return battle && !battle->get_Running();
    }
    template <class P> int FramesUntil(P done, int limit)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // The log's lines holding any of the texts, in order.
    std::vector<std::string> Lines(const std::vector<std::string>& texts, size_t from = 0) const
    {
        std::vector<std::string> lines;
        const auto& messages = m_log->Messages();
        for (size_t i = from; i < messages.size(); ++i)
            for (const auto& text : texts)
                if (messages[i].text.find(text) != std::string::npos)
                {
                    // The message without the stack that follows it.
                    lines.push_back(messages[i].text.substr(0, messages[i].text.find('\n')));
                    break;
                }
        return lines;
    }
    int Logged(const std::string& text) const { return static_cast<int>(Lines({text}).size()); }
    static std::string Name(const Ref<GameObject>& unit) { return objrt::ToUtf8(unit->get_name()); }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<GameObject> m_manager;
    objrt::Handle<Prefabs> m_prefabs;
    objrt::Handle<game::GamePlayer> m_player;
};
}
