// The Game Center shell's score answer beside the records it produces, measured in the
// same run:
// - ScoreAnswer/100: 100 score records handed to a leaderboard load's SetScores the way
//   the shell does (the method found by name on the load's class, its argument checked,
//   the call through the invocation), which converts each into a Score and gives the
//   array to the script's leaderboard.
// - Baseline: the same 100 Score objects built in a plain loop from the same values.
// The ratio is the cost of the invocation, the method look-up and the array's wrapping.
#include "Classes/Vanta/GameCenter.h"
#include "api/CommonClasses.h"
#include "api/social/GameCenter.h"
#include "api/social/Social.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace VantaEngine::SocialPlatforms;
using VantaEngine::SocialPlatforms::GameCenter::GcLeaderboard;
using VantaEngine::SocialPlatforms::GameCenter::GcScoreData;
using Records = objrt::Array<objrt::Ref<GcScoreData>>;

constexpr int kScores = 100;

struct Scene
{
    objrt::Handle<GcLeaderboard> load;
    objrt::Handle<Impl::Leaderboard> board;
    objrt::Handle<System::Object> records;

    Scene()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll"});
        registry->PostLoad(0);
        objrt::Ref<Impl::Leaderboard> made = objrt::New<Impl::Leaderboard>();
        board = objrt::Handle<Impl::Leaderboard>(made);
        load = objrt::Handle<GcLeaderboard>(objrt::New<GcLeaderboard>(made));
        objrt::Ref<Records> array = Records::New(kScores);
        for (int i = 0; i < kScores; ++i)
        {
            auto record = objrt::New<GcScoreData>();
            record->m_Category = System::String::NewUtf8("demo.board");
            record->m_ValueLow = 1000 * i;
            record->m_ValueHigh = 0;
            record->m_Date = 1700000000 + i;
            record->m_FormattedValue = System::String::NewUtf8(std::to_string(1000 * i));
            record->m_PlayerID = System::String::NewUtf8("G:" + std::to_string(i));
            record->m_Rank = i + 1;
            (*array)[i] = record;
        }
        records = objrt::Handle<System::Object>(objrt::Ref<System::Object>::FromRaw(array.Raw()));
    }
};

Scene& TheScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_ScoreAnswer(benchmark::State& state)
{
    Scene& scene = TheScene();
    ScriptingObject* load = scene.load.Target().Raw();
    auto* records = reinterpret_cast<ScriptingArray*>(scene.records.Target().Raw());
    for (auto _ : state)
        InvokeSocialCallbackOn(load, "SetScores", records, true);
    if (scene.board.Target()->m_Scores->Length() != kScores)
        state.SkipWithError("the scores did not arrive");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_PlainScores(benchmark::State& state)
{
    objrt::Ref<Records> records = objrt::Ref<Records>::FromRaw(TheScene().records.Target().Raw());
    const System::DateTime epoch = System::DateTime::Make(1970, 1, 1);
    for (auto _ : state)
    {
        auto scores = objrt::Array<objrt::Ref<Impl::Score>>::New(kScores);
        for (int i = 0; i < kScores; ++i)
        {
            GcScoreData* r = (*records)[i].Get();
            (*scores)[i] = objrt::New<Impl::Score>(r->m_Category, static_cast<int64_t>(static_cast<uint32_t>(r->m_ValueLow)),
                                                   r->m_PlayerID, epoch.AddSeconds(r->m_Date), r->m_FormattedValue,
                                                   r->m_Rank);
        }
        benchmark::DoNotOptimize(scores.Raw());
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_ScoreAnswer)->Name("ScoreAnswer/100");
BENCHMARK(BM_Baseline_PlainScores)->Name("Baseline/plain_Score_loop_of_100");

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(argc, argv, "Answers per second relative to building the scores directly:",
                                          {{"ScoreAnswer/100", "Baseline/plain_Score_loop_of_100"}},
                                          vanta::bench::kInterleavedRepetitions);
}
