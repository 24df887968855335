// The battle as it is fought: the floating numbers, a wave through the quest's flow
// states, the fixture quest fought to its end and the HUD's unit events.
#include "bench/support/GameBenchSupport.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/hud/HudPointers.h"

#include <cstdio>

// A frame of 100 live damage numbers (each punching, staying, fading and flying
// to its landing point, a new one started when one ends), beside a frame in which
// 100 labels are moved, scaled and faded along the same time line by plain writes.
namespace bench_numbers
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
constexpr int kSigns = 100;
constexpr float kFrame = 1.0f / 60.0f;
using Labels = System::Collections::Generic::List<Ref<game::UILabel>>;
using Signs = System::Collections::Generic::List<Ref<game::DamageNumAnime>>;
using Tasks = System::Collections::Generic::List<Ref<UlviBase::Task>>;

Ref<GameObject> Manager()
{
    ThePlayer();
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("NumbersManager"));
    manager->AddComponent<game::BattlePrefabPool>();
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
    return manager;
}

Vector3 TargetOf(int i) { return Vector3(0.1f * static_cast<float>(i % 10), 0.0f, 0.1f * static_cast<float>(i / 10)); }
}

void BM_FloatingNumbers(benchmark::State& state)
{
    using bench_numbers::kSigns;
    using bench_numbers::TargetOf;
    using bench_numbers::Manager;
    using objrt::Ref;
    using VantaEngine::Vector3;
    using Signs = bench_numbers::Signs;
    using Tasks = bench_numbers::Tasks;
    objrt::Ref<VantaEngine::GameObject> manager = Manager();
    objrt::Ref<VantaEngine::GameObject> target = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Target"));
    objrt::Handle<Signs> signs(objrt::New<Signs>());
    objrt::Handle<Tasks> tasks(objrt::New<Tasks>());
    for (int i = 0; i < kSigns; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Damage"));
        Ref<game::DamageNumAnime> sign = object->AddComponent<game::DamageNumAnime>();
        sign->m_uiLabel = object->AddComponent<game::UILabel>();
        signs.Target()->Add(sign);
        tasks.Target()->Add(nullptr);
    }
    int64_t started = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        for (int i = 0; i < kSigns; ++i)
        {
            Ref<UlviBase::Task> task = tasks.Target()->get_Item(i);
            if (task && task->get_Running())
                continue;
            target->get_transform()->set_position(TargetOf(i));
            task = signs.Target()->get_Item(i)->generateTask(game::JumpingNumType::DAMAGE, 1.0f, 100 + i, target,
                                                             Vector3(0.0f, 1.5f, 0.0f));
            task->Start();
            tasks.Target()->set_Item(i, task);
            ++started;
        }
        ThePlayer().fixture->Frame();
    }
    for (Ref<UlviBase::Task> task : *tasks.Target())
        if (task)
            task->Kill();
    ThePlayer().fixture->Frame();
    for (Ref<game::DamageNumAnime> sign : *signs.Target())
        VantaEngine::Object::DestroyImmediate(sign->get_gameObject());
    VantaEngine::Object::DestroyImmediate(target);
    VantaEngine::Object::DestroyImmediate(manager);
    state.counters["started"] = static_cast<double>(started);
    state.SetItemsProcessed(state.iterations() * kSigns);
}

void BM_Baseline_FloatingNumbers(benchmark::State& state)
{
    using bench_numbers::kSigns;
    using bench_numbers::TargetOf;
    using bench_numbers::Manager;
    using objrt::Ref;
    using VantaEngine::Vector3;
    using Labels = bench_numbers::Labels;
    constexpr float kFrame = bench_numbers::kFrame;
    objrt::Ref<VantaEngine::GameObject> manager = Manager();
    objrt::Handle<Labels> labels(objrt::New<Labels>());
    for (int i = 0; i < kSigns; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Plain"));
        labels.Target()->Add(object->AddComponent<game::UILabel>());
    }
    // The default time line: punch 0.3 s, stay 0.5 s, fade 0.1 s, an arc of 1.5 up
    // to a point 0.5 aside over the 0.9 s.
    std::vector<float> clock(kSigns, 0.9f);
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        for (int i = 0; i < kSigns; ++i)
        {
            Ref<game::UILabel> label = labels.Target()->get_Item(i);
            Ref<VantaEngine::Transform> transform = label->get_transform();
            if (clock[i] >= 0.9f)
            {
                clock[i] = 0.0f;
                label->set_text(System::String::NewUtf8(std::to_string(100 + i).c_str()));
                label->set_alpha(1.0f);
            }
            const float t = clock[i];
            const Vector3 start = TargetOf(i) + Vector3(0.0f, 1.5f, 0.0f);
            const float u = t / 0.9f;
            transform->set_position(start + Vector3(0.5f * u, 6.0f * u * (1.0f - u) - 0.75f * u, 0.0f));
            const float s = t < 0.3f ? 1.5f - 0.7f * std::sin(3.14159265f * t / 0.3f) : 1.5f;
            transform->set_localScale(Vector3(-s, s, 1.0f));
            label->set_alpha(t < 0.8f ? 1.0f : 1.0f - (t - 0.8f) / 0.1f);
            clock[i] += kFrame;
        }
        ThePlayer().fixture->Frame();
    }
    for (Ref<game::UILabel> label : *labels.Target())
        VantaEngine::Object::DestroyImmediate(label->get_gameObject());
    VantaEngine::Object::DestroyImmediate(manager);
    state.SetItemsProcessed(state.iterations() * kSigns);
}

BENCHMARK(BM_FloatingNumbers)->Name("FloatingNumbers/100");
BENCHMARK(BM_Baseline_FloatingNumbers)->Name("Baseline/FloatingNumbers/100_labels_moved_scaled_faded_by_plain_writes");

namespace bench_battles
{
// A battle of a row is fought without a HUD: the battle service may still name the HUD
// of the kept scene another row built (the HUD row below), inactive
// while this row runs, and a task the battle started on it would never run, so the
// battle would never end.
void WithoutAKeptHud()
{
    if (objrt::Ref<game::BattleService> battle = UlviBase::Service::Get<game::BattleService>())
        battle->set_battleUI(nullptr);
}
}

namespace bench_flow
{
using objrt::Ref;
using VantaEngine::GameObject;

// One wave of 9 player units against 9 opponents, built in code.
// The benchmarks run interleaved in one process, the tutorial's among them: a quest here
// is an ordinary player's, past the tutorial, so its boss fight never takes it over.
void PastTutorial()
{
    if (Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer())
        player->SaveSetting(System::String::NewUtf8("tutorial_trigger_point_50"), 1);
}

Ref<GameObject> WaveOf18(uint32_t seed)
{
    ThePlayer();
    bench_battles::WithoutAKeptHud();
    // The loader first: run alone, no other row has made it yet.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    PastTutorial();
    if (!loader->m_metaDataManager)
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    Ref<game::FlowDemoUnitHandler::Counts> waves = objrt::New<game::FlowDemoUnitHandler::Counts>();
    waves->Add(9);
    Ref<GameObject> manager = game::FlowDemo::BuildQuest(seed, 9, waves);
    // Actions as long as the demo's (a step forward held for 12 frames).
    manager->GetComponent<game::FlowDemoUnitHandler>()->m_actionFrames = 12;
    ThePlayer().fixture->Frame(); // the components start
    return manager;
}

bool SideDown(const Ref<GameObject>& manager)
{
    Ref<game::BattleUnitHandler> units = manager->GetComponent<game::BattleUnitHandler>();
    return units->get_playerUnitsList()->get_Count() > 0 && units->get_opponentUnitsList()->get_Count() > 0 &&
           (units->areAllUnitsInKOState(game::UNIT_SIDE::PLAYER) ||
            units->areAllUnitsInKOState(game::UNIT_SIDE::OPPONENT));
}

void Finish(const Ref<GameObject>& manager)
{
    UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
    manager->GetComponent<game::BattleControl>()->StopAllCoroutines();
    for (Ref<GameObject> unit : *manager->GetComponent<game::BattleUnitHandler>()->get_allUnitsList())
        VantaEngine::Object::DestroyImmediate(unit);
    VantaEngine::Object::DestroyImmediate(manager);
    ThePlayer().fixture->Frame();
}

// The wave fought by the quest's flow states, from the entry state to the
// moment a side is wiped out.
void BM_QuestWave(benchmark::State& state)
{
    int64_t frames = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<GameObject> manager = WaveOf18(18);
        state.ResumeTiming();
        game::FlowDemo::StartQuest(manager);
        // A wave that ends in no side down within a minute of frames is a fault, not a figure.
        bool ended = true;
        for (int64_t waited = 0; !SideDown(manager); ++waited)
        {
            if (waited == 3600)
            {
                ended = false;
                break;
            }
            ThePlayer().fixture->Frame();
            ++frames;
        }
        state.PauseTiming();
        Finish(manager);
        state.ResumeTiming();
        // The timer must be running when the error ends the loop.
        if (!ended)
        {
            state.SkipWithError("the wave did not end");
            break;
        }
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // One item a wave: the ratio is waves per second against the plain action lists'.
    state.SetItemsProcessed(state.iterations());
}

// The same units' actions as plain task lists: each unit of the action order in
// turn, its action run to its end, until a side is wiped out.
objrt::Coro PlainActions(Ref<GameObject> manager)
{
    Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
    while (!SideDown(manager))
    {
        Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(control));
        if (Ref<GameObject> unit = control->generateNextUnit())
            if (Ref<UlviBase::Task> action = unit->GetComponent<game::BattleUnitControl>()->generateAction())
                list->addTask(action);
        list->Start();
        co_yield nullptr;
        while (list->get_Running())
            co_yield nullptr;
    }
}

void BM_Baseline_QuestWave(benchmark::State& state)
{
    int64_t frames = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<GameObject> manager = WaveOf18(18);
        state.ResumeTiming();
        Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
        control->m_unitHandler = manager->GetComponent<game::BattleUnitHandler>();
        control->m_stageHandler = manager->GetComponent<game::StageHandler>();
        Ref<game::FlowDemoUnitHandler> units = manager->GetComponent<game::FlowDemoUnitHandler>();
        UlviBase::Task::Enumerator(units->loadPlayerFlow())->MoveNext();
        UlviBase::Task::Enumerator(units->loadOpponentFlow(0))->MoveNext();
        control->StartCoroutine(UlviBase::Task::Enumerator(PlainActions(manager)));
        while (!SideDown(manager))
        {
            ThePlayer().fixture->Frame();
            ++frames;
        }
        state.PauseTiming();
        Finish(manager);
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // One item a wave: the ratio is waves per second against the plain action lists'.
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(bench_flow::BM_QuestWave)->Name("QuestWave/18")->Unit(benchmark::kMillisecond);
BENCHMARK(bench_flow::BM_Baseline_QuestWave)->Name("Baseline/QuestWave/18_plain_action_lists")
    ->Unit(benchmark::kMillisecond);

// ---- The fixture quest: three waves of the seed's mobs, a boss in the third,
// fought on auto by the new player's three units from the quest controller's
// start to its end, headless. The baseline plays as many frames of the same scene
// with the battle manager inactive: the ratio is the frames' share of the battle's
// wall time. Target 0.2 or more: the battle's own work (its tasks, the units' turns,
// skills, hits and their effects) costs at most four times the frames it runs in.

namespace bench_quest
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

constexpr uint32_t kQuest = 4504;

// A unit look: collider, view and an animation player whose parts face the camera.
Ref<GameObject> Look(const std::string& name)
{
    Ref<GameObject> root = objrt::New<GameObject>(System::String::NewUtf8(name));
    root->SetActive(false);
    root->AddComponent<VantaEngine::BoxCollider>();
    Ref<GameObject> parts = objrt::New<GameObject>(System::String::NewUtf8("2dParts"));
    parts->get_transform()->SetParent(root->get_transform(), false);
    parts->AddComponent<game::alwaysFacingCamera>();
    Ref<game::AnimationPlayer> player = root->AddComponent<game::AnimationPlayer>();
    player->m_2dParts = parts;
    player->set_bossScale(Vector3::get_one());
    root->AddComponent<game::BattleUnitView>();
    return root;
}

struct Fight
{
    std::vector<Ref<GameObject>> made;
    Ref<GameObject> manager;
};

// The player, the quest's battle and its unit looks, and the manager whose
// controller starts the battle with its components.
Fight SetUp(uint32_t seed)
{
    Fight fight;
    bench_battles::WithoutAKeptHud();
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // An ordinary player's quest, past the tutorial (the benchmarks run interleaved).
    player->SaveSetting(System::String::NewUtf8("tutorial_trigger_point_50"), 1);
    player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>(5);
    const uint32_t kinds[] = {3901, 3902, 3913};
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>(kinds[i]);
        unit->set_ID(static_cast<uint32_t>(i + 1));
        unit->is_aquired = true;
        player->units->Add(System::String::NewUtf8(std::to_string(i + 1)), unit);
    }
    for (int32_t slot = 0; slot < 6; ++slot)
        player->formations->get_Item(player->curr_formation_id)->set_Item(slot, slot < 3 ? slot + 1 : 0);
    player->isSaveDisable = true;
    ::ReseedScriptRandomForTests(seed);
    player->GetBattleForQuest(kQuest, false);
    Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    loading->generateLoadingTask();
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    assets->m_battleUnitAssets = objrt::New<game::UnitAssetCollection>();
    auto look = [&](const Ref<game::UnitData>& data) {
        Ref<GameObject> prefab = Look("p" + std::to_string(data->get_assetID()));
        fight.made.push_back(prefab);
        assets->m_battleUnitAssets->setAsset(static_cast<uint32_t>(data->get_assetID()), game::UNIT_ASSET_TYPE::PREFAB,
                                             prefab);
    };
    for (Ref<game::UnitData> data : *loading->get_playerUnits())
        look(data);
    for (Ref<game::BattleAssetLoadingService::UnitDataList> wave : *loading->get_mobUnits())
        for (Ref<game::UnitData> data : *wave)
            look(data);
    // The flow demo's terrain: a stop per wave and the start.
    Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
    for (int32_t i = 0; i < 3; ++i)
        sizes->Add(6);
    Ref<GameObject> demo = game::FlowDemo::BuildQuest(1, 6, sizes);
    Ref<GameObject> terrain = demo->GetComponent<game::TerrainHandler>()->get_TerrainPrefab();
    VantaEngine::Object::DestroyImmediate(demo);
    fight.made.push_back(terrain);
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("BattleManager"));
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
    manager->AddComponent<game::PVEAutoBattleHandler>()->set_enabled(true);
    manager->AddComponent<game::PVEControl>();
    fight.manager = manager;
    return fight;
}

bool Over(const Ref<GameObject>& manager)
{
    Ref<UlviBase::LinkListTask> battle = manager->GetComponent<game::BattleControl>()->get_battleTask();
    return battle && !battle->get_Running();
}

// The battle fought to its end; its frames.
int64_t FightOut(const Fight& fight)
{
    int64_t frames = 0;
    // A bound of ten minutes of clock time: a battle that never ends fails the run.
    while (!Over(fight.manager) && frames < 36000)
    {
        ThePlayer().fixture->Frame();
        ++frames;
    }
    if (!Over(fight.manager))
    {
        std::fprintf(stderr, "the quest battle did not end in %lld frames\n", static_cast<long long>(frames));
        std::abort();
    }
    return frames;
}

void TearDown(Fight& fight)
{
    UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
    fight.manager->GetComponent<game::BattleControl>()->StopAllCoroutines();
    for (Ref<GameObject> unit : *fight.manager->GetComponent<game::BattleUnitHandler>()->get_allUnitsList())
        if (VantaEngine::Object::op_Implicit(unit))
            VantaEngine::Object::DestroyImmediate(unit);
    VantaEngine::Object::DestroyImmediate(fight.manager);
    for (const Ref<GameObject>& object : fight.made)
        if (VantaEngine::Object::op_Implicit(object))
            VantaEngine::Object::DestroyImmediate(object);
    game::GameUtility::GetGamePlayer()->battleData = nullptr;
    ThePlayer().fixture->Frame();
}

void KeepAcrossLoads(System::Object*) {}

// Registered before any benchmark runs: the engine resolves an internal call once.
const bool kKeepAcrossLoadsRegistered = [] {
    objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
    return true;
}();

// The services the battle makes would stay across level loads: there are none to
// load headless.
void QuestBindings()
{
    static bool s_installed = [] {
        objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
        return true;
    }();
    (void)s_installed;
}

void BM_QuestBattle(benchmark::State& state)
{
    ThePlayer();
    QuestBindings();
    TablesScope scope(QuestTables::Get().manager.Target());
    int64_t frames = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        state.PauseTiming();
        Fight fight = SetUp(2026);
        state.ResumeTiming();
        frames += FightOut(fight);
        state.PauseTiming();
        TearDown(fight);
        state.ResumeTiming();
    }
    state.counters["clock_s"] = static_cast<double>(frames) / 60.0 / static_cast<double>(state.iterations());
    // Battles a second, against the baseline's frames of the same count a second.
    state.SetItemsProcessed(state.iterations());
}

// The same battle's frames without the battle: as many player frames as the battle
// takes (counted by fighting it first, untimed), of the same scene built the same way
// (the quest's data, the unit looks, the terrain, the battle manager and its
// components) with the battle manager inactive, so that only the frames' own work runs;
// wall time, as the row is measured. The ratio is what the battle's own work costs on
// top of the frames it runs in.
void BM_Baseline_QuestBattle(benchmark::State& state)
{
    ThePlayer();
    QuestBindings();
    TablesScope scope(QuestTables::Get().manager.Target());
    bench_game::LeaveKeptScenes();
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Fight fought = SetUp(2026);
        const int64_t battleFrames = FightOut(fought);
        TearDown(fought);
        Fight idle = SetUp(2026);
        idle.manager->SetActive(false);
        state.ResumeTiming();
        for (int64_t i = 0; i < battleFrames; ++i)
            ThePlayer().fixture->Frame();
        state.PauseTiming();
        frames += battleFrames;
        UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
        VantaEngine::Object::DestroyImmediate(idle.manager);
        for (const Ref<GameObject>& object : idle.made)
            if (VantaEngine::Object::op_Implicit(object))
                VantaEngine::Object::DestroyImmediate(object);
        game::GameUtility::GetGamePlayer()->battleData = nullptr;
        ThePlayer().fixture->Frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(bench_quest::BM_QuestBattle)->Name("QuestBattle/three_waves")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bench_quest::BM_Baseline_QuestBattle)->Name("Baseline/QuestBattle/three_waves_frames_without_the_battle")
    ->Unit(benchmark::kMillisecond)->Iterations(3);

namespace bench_hud
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

constexpr int kButtons = 6;

// Six units with their avatar buttons in the HUD's row, built in code.
struct HudRow
{
    objrt::Handle<GameObject> manager;
    objrt::Handle<game::BattleMenuHandler> hud;
    std::vector<objrt::Handle<game::BattleUnitData>> units;
    std::vector<objrt::Handle<game::PlayerAvatarPushButtonHandler>> buttons;
    bool built = false;

    HudRow() { Build(); }
    void Build()
    {
        if (built)
            return;
        built = true;
        ThePlayer();
        Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
        if (!loader->m_metaDataManager)
            loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        Ref<game::FlowDemoUnitHandler::Counts> waves = objrt::New<game::FlowDemoUnitHandler::Counts>();
        waves->Add(1);
        Ref<GameObject> quest = game::FlowDemo::BuildQuest(3, 0, waves);
        manager = objrt::Handle<GameObject>(quest);
        ThePlayer().fixture->Frame(); // the components start
        Ref<GameObject> root = objrt::New<GameObject>(System::String::NewUtf8("BattleHUD"));
        Ref<game::BattleMenuHandler> handler = root->AddComponent<game::BattleMenuHandler>();
        hud = objrt::Handle<game::BattleMenuHandler>(handler);
        handler->m_buttons = objrt::New<game::BattleMenuHandler::Buttons>();
        game::AvatarScaleInfo scale{Vector3(1.2f, 1.2f, 1.0f), Vector3(1.0f, 1.0f, 1.0f), 0.2f};
        for (int32_t slot = 0; slot < kButtons; ++slot)
        {
            Ref<GameObject> unit = quest->GetComponent<game::FlowDemoUnitHandler>()->MakeUnit(
                game::UNIT_SIDE::PLAYER, slot, 1000, 100, 10, 10, 5);
            Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8(std::to_string(slot).c_str()));
            object->get_transform()->set_parent(root->get_transform());
            Ref<game::PlayerAvatarPushButtonHandler> button = object->AddComponent<game::PlayerAvatarPushButtonHandler>();
            auto child = [&](const char* name) {
                Ref<GameObject> c = objrt::New<GameObject>(System::String::NewUtf8(name));
                c->get_transform()->set_parent(object->get_transform());
                return c;
            };
            button->m_hpSlider = child("HP")->AddComponent<game::UISlider>();
            button->m_mpSlider = child("MP")->AddComponent<game::UISlider>();
            button->m_maxMpBar = child("MaxMP");
            // The swipe indicator as the button's prefab has it: a sliced sprite and the
            // arrow that switches it and slides it.
            Ref<GameObject> swipe = child("Swipe");
            Ref<game::UISlicedSprite> arrowSprite = swipe->AddComponent<game::UISlicedSprite>();
            Ref<game::SwipeArrowIndicator> arrow = swipe->AddComponent<game::SwipeArrowIndicator>();
            arrow->m_interval = 0.4f;
            arrow->m_offset = Vector3(0.0f, 10.0f, 0.0f);
            arrow->m_sprite = arrowSprite;
            button->m_swipIndicator = swipe;
            button->initPVE(unit->GetComponent<game::BattleUnitData>(), scale, game::HashTween::EaseType::easeOutElastic);
            handler->m_buttons->Add(slot, object);
            units.emplace_back(unit->GetComponent<game::BattleUnitData>());
            buttons.emplace_back(button);
        }
        ThePlayer().fixture->Frame();
    }
};

HudRow& TheHudRow()
{
    static HudRow* s_Row = nullptr;
    return bench_game::EnterKeptScene(s_Row);
}

// Every button takes an HP and an MP change a frame through the units' events
// and the HUD's handlers.
void BM_HudUnitEvents(benchmark::State& state)
{
    HudRow& row = TheHudRow();
    // The units taken from their handles once, as the baseline takes its widgets (the
    // handles keep them alive).
    Ref<game::BattleUnitData> units[kButtons];
    for (int i = 0; i < kButtons; ++i)
        units[i] = row.units[i].Target();
    int32_t step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < kButtons; ++i)
        {
            units[i]->setHP(static_cast<int32_t>(1 + (step + i) % 1000));
            units[i]->setMP(static_cast<int32_t>((step * 7 + i) % 101));
        }
    }
    if (row.buttons[0].Target()->m_hpSlider->get_sliderValue() <= 0.0f)
        state.SkipWithError("the gauges did not move");
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}

// The same values written into the units and the same widgets set directly, as a
// hand-written HUD would: the widgets found once, the full-gauge bar and swipe sign
// touched only when the gauge becomes full or stops being full.
void BM_Baseline_HudUnitEvents(benchmark::State& state)
{
    HudRow& row = TheHudRow();
    struct Widgets
    {
        Ref<game::BattleUnitData> unit;
        Ref<game::UISlider> hp, mp;
        Ref<GameObject> maxMp;
        Ref<game::UISlicedSprite> swipe;
        bool full;
    };
    std::vector<Widgets> widgets;
    for (int i = 0; i < kButtons; ++i)
    {
        Ref<game::PlayerAvatarPushButtonHandler> button = row.buttons[i].Target();
        widgets.push_back({row.units[i].Target(), button->m_hpSlider, button->m_mpSlider, button->m_maxMpBar,
                           button->m_swipIndicator->GetComponent<game::UISlicedSprite>(),
                           button->m_mpSlider->get_sliderValue() >= 1.0f});
    }
    int32_t step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < kButtons; ++i)
        {
            Widgets& w = widgets[static_cast<size_t>(i)];
            w.unit->m_HP = 1 + (step + i) % 1000;
            w.unit->m_MP = (step * 7 + i) % 101;
            w.hp->set_sliderValue(static_cast<float>(w.unit->m_HP) / 1000.0f);
            w.mp->set_sliderValue(static_cast<float>(w.unit->m_MP) / 100.0f);
            const bool full = w.unit->m_MP >= 100;
            if (full != w.full)
            {
                w.full = full;
                w.maxMp->SetActive(full);
                w.swipe->set_enabled(full);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}
}

BENCHMARK(bench_hud::BM_HudUnitEvents)->Name("BattleHud/unit_events");
BENCHMARK(bench_hud::BM_Baseline_HudUnitEvents)->Name("Baseline/BattleHud/unit_events_widgets_set_directly");
