// The tutorial: story paging, a sequence's pending wait, the boss fight's steps and
// the summon lesson's target.
#include "bench/support/GameBenchSupport.h"

#include <functional>
#include <unordered_map>
#include <vector>

// Story paging: 200 dialogue texts of 60 to 400 characters cut into the guide's
// 70-character pages by the guide handler, managed strings in, a managed page list
// out.
std::vector<std::string> StoryTexts()
{
    std::vector<std::string> texts;
    uint32_t seed = 177;
    for (int i = 0; i < 200; ++i)
    {
        std::string text;
        size_t length = 60 + (i * 37) % 341;
        while (text.size() < length)
        {
            seed = seed * 1103515245u + 12345u;
            text.append(1 + (seed >> 16) % 11, static_cast<char>('a' + (seed >> 8) % 26));
            text += ' ';
        }
        text.resize(length);
        texts.push_back(text);
    }
    return texts;
}

void BM_StoryPaging(benchmark::State& state)
{
    ThePlayer();
    using Texts = System::Collections::Generic::List<objrt::Ref<System::String>>;
    objrt::Handle<Texts> texts(objrt::New<Texts>());
    for (const std::string& text : StoryTexts())
        texts.Target()->Add(System::String::NewUtf8(text));
    objrt::Handle<VantaEngine::GameObject> holder(
        objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("BenchGuide")));
    objrt::Handle<game::GuideTellingHandler> guide(holder.Target()->AddComponent<game::GuideTellingHandler>());
    int64_t pages = 0;
    for (auto _ : state)
    {
        objrt::Ref<Texts> list = texts.Target();
        objrt::Ref<game::GuideTellingHandler> handler = guide.Target();
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            handler->ProcessText(list->get_Item(i));
            pages += handler->m_animatedContentLists->get_Count();
        }
    }
    benchmark::DoNotOptimize(pages);
    // The guide would go on taking part in every later row's frames.
    VantaEngine::Object::DestroyImmediate(holder.Target());
    state.SetItemsProcessed(state.iterations() * 200);
}

// The same texts as std::string, each page cut at the last blank before 70.
void BM_Baseline_StoryPaging(benchmark::State& state)
{
    const std::vector<std::string> texts = StoryTexts();
    size_t pages = 0;
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            std::vector<std::string> out;
            std::string_view rest = text;
            while (rest.size() > 70)
            {
                size_t cut = rest.rfind(' ', 69);
                if (cut == std::string_view::npos || cut == 0)
                    cut = 70;
                out.emplace_back(rest.substr(0, cut));
                rest.remove_prefix(cut);
            }
            out.emplace_back(rest);
            pages += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    benchmark::DoNotOptimize(pages);
    state.SetItemsProcessed(state.iterations() * 200);
}

BENCHMARK(BM_StoryPaging)->Name("StoryPaging/200_texts");
BENCHMARK(BM_Baseline_StoryPaging)->Name("Baseline/StoryPaging/200_texts_std_string_split_at_last_blank_before_70");

// ---- Tutorial wait: one frame of a sequence's pending wait for a screen that is not
// there (a search of the live objects for its type) with 2000 objects alive, beside the
// same question put by a plain resumable step to an index of the 2000 objects by their
// class (the engine keeps its live objects by class, so a search no longer visits each
// object).

namespace bench_tutorial_wait
{
constexpr int kWaitObjects = 2000;

struct WaitScene
{
    std::vector<objrt::Ref<VantaEngine::GameObject>> objects;
    WaitScene()
    {
        ThePlayer();
        for (int i = 0; i < kWaitObjects; ++i)
            objects.push_back(objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Object")));
    }
    ~WaitScene()
    {
        for (auto& object : objects)
            VantaEngine::Object::DestroyImmediate(object);
    }
};

void BM_TutorialWait(benchmark::State& state)
{
    WaitScene scene;
    int runs = 0;
    objrt::Ref<UlviAction> action = objrt::NewDelegate<UlviAction>(
        [&runs](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++runs; });
    objrt::Ref<objrt::CoroEnumerator> wait =
        game::TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(action).Enumerator();
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
        benchmark::DoNotOptimize(wait->MoveNext());
    if (runs != 0)
        state.SkipWithError("the wait ended without its screen");
    state.SetItemsProcessed(state.iterations() * kWaitObjects);
}

void BM_Baseline_TutorialWait(benchmark::State& state)
{
    WaitScene scene;
    std::unordered_map<const objrt::ClassInfo*, std::vector<System::Object*>> byClass;
    for (auto& object : scene.objects)
        byClass[object->klass()].push_back(object.Raw());
    const objrt::ClassInfo* wanted = objrt::ClassOf<game::FadePopup>();
    // The wait's frame as a plain resumable step: a call that asks the index.
    std::function<bool()> step = [&] {
        auto found = byClass.find(wanted);
        return found != byClass.end() && !found->second.empty();
    };
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(wanted);
        benchmark::DoNotOptimize(step());
    }
    state.SetItemsProcessed(state.iterations() * kWaitObjects);
}
}

BENCHMARK(bench_tutorial_wait::BM_TutorialWait)->Name("TutorialWait/2000_objects");
BENCHMARK(bench_tutorial_wait::BM_Baseline_TutorialWait)->Name("Baseline/TutorialWait/2000_objects_plain_index_by_class");

// ---- Boss fight steps: the prologue fight's 18 steps prepared and handed out to the
// fight's script one by one through the tutorial service, beside creating the same 18
// tasks over the same step coroutines directly.

namespace bench_boss_fight_steps
{
constexpr int kFightSteps = 18;

// The bench's device holds no player secret (the tutorial's progress saves ask for it).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

objrt::Ref<game::BossFightBattleSeqState> EnterFight()
{
    ThePlayer();
    if (objrt::icalls::Resolve("UtilityBinding::_getPlayerSecret") == nullptr)
        objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
    objrt::Ref<game::TutorialService> service = UlviBase::Service::Get<game::TutorialService>();
    if (!game::TutorialService::getCurSeqAs<game::BossFightBattleSeqState>())
        service->changeCPState(1);
    return game::TutorialService::getCurSeqAs<game::BossFightBattleSeqState>();
}

void BM_BossFightSteps(benchmark::State& state)
{
    objrt::Ref<game::BossFightBattleSeqState> fight = EnterFight();
    if (!fight)
    {
        state.SkipWithError("no prologue fight sequence");
        return;
    }
    int handed = 0;
    for (auto _ : state)
    {
        fight->m_stepsPrepared = false;
        for (int i = 0; i < kFightSteps; ++i)
            handed += game::TutorialService::getCurrentTask() ? 1 : 0;
    }
    // The benchmarks run interleaved in one process: the tutorial leaves the fight.
    UlviBase::Service::Get<game::TutorialService>()->changeCPState(30);
    if (handed != static_cast<int>(state.iterations()) * kFightSteps)
        state.SkipWithError("a step was not handed out");
    state.SetItemsProcessed(state.iterations() * kFightSteps);
}

void BM_Baseline_BossFightSteps(benchmark::State& state)
{
    objrt::Ref<game::BossFightBattleSeqState> fight = EnterFight();
    if (!fight)
    {
        state.SkipWithError("no prologue fight sequence");
        return;
    }
    using UlviBase::Task;
    for (auto _ : state)
    {
        objrt::Ref<Task> tasks[kFightSteps] = {
            Task::Create(Task::Enumerator(fight->DoPreBattleDialogue()), false),
            Task::Create(Task::Enumerator(fight->DoExplain_ComboIntro()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateCombo1()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateCombo2()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateCombo3()), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Water()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(17, 0)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Tank()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(13, 1)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Healer()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(14, 5)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Archer()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(15, 4)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_DPS()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(16, 2)), false),
            Task::Create(Task::Enumerator(fight->DoPostBattleDialogue()), false),
            Task::Create(Task::Enumerator(fight->DoBattleEnd()), false),
            Task::Create(Task::Enumerator(fight->DoPreWakeupDialog()), false),
        };
        benchmark::DoNotOptimize(tasks);
    }
    state.SetItemsProcessed(state.iterations() * kFightSteps);
}
}

BENCHMARK(bench_boss_fight_steps::BM_BossFightSteps)->Name("BossFightSteps/assemble");
BENCHMARK(bench_boss_fight_steps::BM_Baseline_BossFightSteps)->Name("Baseline/BossFightSteps/18_tasks_created_directly");

// ---- Lesson target: the summon lesson's pick of the trigger unit's list item among
// 300 drag-list items (the last one holds it), beside a plain walk over the same items
// comparing their unit ids.

namespace bench_lesson_target
{
namespace VE = VantaEngine;
constexpr int kItems = 300;
constexpr uint32_t kTriggerUnit = 3911;

struct TargetList
{
    objrt::Ref<VE::GameObject> root;
    objrt::Ref<objrt::Array<objrt::Ref<game::UIUnitDragListItem>>> items;
    TargetList()
    {
        ThePlayer();
        root = objrt::New<VE::GameObject>(System::String::NewUtf8("LessonTargetBench"));
        for (int i = 0; i < kItems; ++i)
        {
            objrt::Ref<VE::GameObject> cell = objrt::New<VE::GameObject>(System::String::NewUtf8("Cell"));
            cell->get_transform()->set_parent(root->get_transform());
            objrt::Ref<game::UIUnitDragListItem> item = cell->AddComponent<game::UIUnitDragListItem>();
            const bool last = i == kItems - 1;
            item->m_unitID = last ? kTriggerUnit : 3901u + static_cast<uint32_t>(i % 10);
            item->m_unitData = objrt::New<game::Unit>(1u);
            item->m_unitData->shard_count = 1000;
            item->m_unitData->is_aquired = !last;
        }
        items = root->GetComponentsInChildren<game::UIUnitDragListItem>();
    }
    ~TargetList() { VE::Object::DestroyImmediate(root); }
};

void BM_LessonTarget(benchmark::State& state)
{
    TheListScene();
    // Unit kind 1's record (base rarity 1) answers the summon's shard count.
    TablesScope scope(bench_potion_hold::HoldTables::Get().manager.Target());
    TargetList list;
    for (auto _ : state)
    {
        objrt::Ref<game::UIUnitDragListItem> item =
            game::UnitSummonSeqState::SummonableItem(list.items, static_cast<int32_t>(kTriggerUnit));
        if (!item)
        {
            state.SkipWithError("the trigger unit's item was not found");
            break;
        }
        benchmark::DoNotOptimize(item.Get());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_Baseline_LessonTarget(benchmark::State& state)
{
    TheListScene();
    TablesScope scope(bench_potion_hold::HoldTables::Get().manager.Target());
    TargetList list;
    for (auto _ : state)
    {
        game::UIUnitDragListItem* found = nullptr;
        for (int32_t i = 0; i < list.items->Length(); ++i)
            if ((*list.items)[i]->GetUnitID() == kTriggerUnit)
            {
                found = (*list.items)[i].Get();
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
}

BENCHMARK(bench_lesson_target::BM_LessonTarget)->Name("LessonTarget/300_units");
BENCHMARK(bench_lesson_target::BM_Baseline_LessonTarget)->Name("Baseline/LessonTarget/300_units_plain_unit_id_walk");
