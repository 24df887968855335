// The managed object runtime: allocation of small managed objects beside
// glibc malloc/free, invocation through a method's invoker thunk beside a
// direct C++ virtual call, and UTF-8 string creation beside a std::u16string
// conversion. A summary at the end prints each figure as a ratio to its
// baseline from the same run.
#define OBJRT_IMAGE "objrt-bench.dll"
#include "objrt/gc.h"
#include "objrt/reflection.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench
{
// A small managed object: header plus 16 bytes of fields.
class Small : public System::Object
{
    OBJRT_CLASS(Small, System::Object)

public:
    int32_t m_A;
    int32_t m_B;
    objrt::Ref<Small> m_Next;

    // Out of line, as script code called from the engine always is.
    [[gnu::noinline]] virtual int32_t Add(int32_t v) { return m_A += v; }
    [[gnu::noinline]] virtual void Step(int32_t v) { m_B += v; }
};

// A second override of each method, so that a call through Small* has two
// possible targets and the compiler cannot guess one (no speculative
// devirtualization of the baseline).
class Larger : public Small
{
    OBJRT_CLASS(Larger, Small)

public:
    int32_t m_C;

    [[gnu::noinline]] int32_t Add(int32_t v) override { return m_C += 2 * v; }
    [[gnu::noinline]] void Step(int32_t v) override { m_C -= v; }
};
} // namespace bench

OBJRT_REGISTER(bench::Small, "Bench", "Small")
{
    using T = bench::Small;
    c.Field("m_A", &T::m_A);
    c.Field("m_B", &T::m_B);
    c.Field("m_Next", &T::m_Next);
    c.Method("Add", &T::Add, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("Step", &T::Step, objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(bench::Larger, "Bench", "Larger")
{
    using T = bench::Larger;
    c.Field("m_C", &T::m_C);
    c.Method("Add", &T::Add, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("Step", &T::Step, objrt::attrs::Public | objrt::attrs::Virtual);
}

namespace
{
constexpr int kBatch = 256;

// Allocation: a batch of small objects kept alive together (a short linked
// list), then dropped, as game code does with temporaries.
void BM_AllocManaged(benchmark::State& state)
{
    for (auto _ : state)
    {
        objrt::Ref<bench::Small> head = nullptr;
        for (int i = 0; i < kBatch; ++i)
        {
            objrt::Ref<bench::Small> s = objrt::New<bench::Small>();
            s->m_Next = head;
            head = s;
        }
        benchmark::DoNotOptimize(head.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

struct NativeSmall
{
    void* vptr;
    void* klass;
    int32_t a, b;
    NativeSmall* next;
};

void BM_AllocMalloc(benchmark::State& state)
{
    for (auto _ : state)
    {
        NativeSmall* head = nullptr;
        for (int i = 0; i < kBatch; ++i)
        {
            auto* s = static_cast<NativeSmall*>(std::calloc(1, sizeof(NativeSmall)));
            s->next = head;
            head = s;
        }
        benchmark::DoNotOptimize(head);
        while (head)
        {
            NativeSmall* next = head->next;
            std::free(head);
            head = next;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Invocation: the engine's way into script code versus a plain virtual call.
// A void method (engine messages), and one whose int result comes back boxed.
void BM_InvokeThunk(benchmark::State& state, const char* method)
{
    objrt::Ref<bench::Small> obj = objrt::New<bench::Small>();
    const objrt::MethodInfo* m = objrt::reflection::FindMethod(bench::Small::StaticClass(), method, 1);
    int32_t one = 1;
    void* args[] = {&one};
    for (auto _ : state)
    {
        System::Object* exc = nullptr;
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(m->invoker(m, obj.Raw(), args, &exc));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The same int method with its result unboxed (the invocation path of callers
// that know the signature, such as a coroutine step's boolean).
void BM_InvokeThunkInto(benchmark::State& state)
{
    objrt::Ref<bench::Small> obj = objrt::New<bench::Small>();
    const objrt::MethodInfo* m = objrt::reflection::FindMethod(bench::Small::StaticClass(), "Add", 1);
    int32_t one = 1;
    void* args[] = {&one};
    for (auto _ : state)
    {
        System::Object* exc = nullptr;
        for (int i = 0; i < kBatch; ++i)
        {
            int32_t result = 0;
            m->InvokeInto(obj.Raw(), args, &result, &exc);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Baseline: a virtual call of an out-of-line method through a pointer whose
// target the compiler cannot see (laundered each time, two possible overrides).
void BM_DirectVirtual(benchmark::State& state)
{
    objrt::Ref<bench::Small> obj = objrt::New<bench::Small>();
    bench::Small* p = obj.Get();
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            benchmark::DoNotOptimize(p);
            p->Step(1);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

const char kText[] = "Subscriber OnClick of Game.UI.MainMenu is fired";

void BM_StringNewUtf8(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(System::String::NewUtf8(kText).Raw());
    state.SetItemsProcessed(state.iterations());
}

void BM_U16StringFromAscii(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::u16string s(kText, kText + sizeof(kText) - 1);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations());
}

const std::map<std::string, std::string> kBaselines = {
    {"Alloc/managed", "Alloc/malloc"},
    {"Invoke/thunk-void", "Invoke/virtual"},
    {"Invoke/thunk-boxed-int", "Invoke/virtual"},
    {"Invoke/thunk-int", "Invoke/virtual"},
    {"String/NewUtf8", "String/u16string"},
};

} // namespace

int main(int argc, char** argv)
{
    objrt::InitOptions options;
    options.domainName = "objrt-bench";
    objrt::Init(options);

    // Wall time: the collector marks on helper threads, which CPU time of this thread misses.
    benchmark::RegisterBenchmark("Alloc/managed", &BM_AllocManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Alloc/malloc", &BM_AllocMalloc)->UseRealTime();
    benchmark::RegisterBenchmark("Invoke/thunk-void", &BM_InvokeThunk, "Step")->UseRealTime();
    benchmark::RegisterBenchmark("Invoke/thunk-boxed-int", &BM_InvokeThunk, "Add")->UseRealTime();
    benchmark::RegisterBenchmark("Invoke/thunk-int", &BM_InvokeThunkInto)->UseRealTime();
    benchmark::RegisterBenchmark("Invoke/virtual", &BM_DirectVirtual)->UseRealTime();
    benchmark::RegisterBenchmark("String/NewUtf8", &BM_StringNewUtf8)->UseRealTime();
    benchmark::RegisterBenchmark("String/u16string", &BM_U16StringFromAscii)->UseRealTime();

    std::vector<char*> args = vanta::bench::WithDefaultFlags(argc, argv, vanta::bench::kInterleavedRepetitions);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter("Throughput relative to the baseline in the same run (higher is faster):",
                                         vanta::bench::BaselinesFromTable(kBaselines));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
