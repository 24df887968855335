// The lookups every pass set-up makes: the program variant for the keywords in effect
// (warm: answered by the choice cache), a vector property answered by the global
// sheet and a property name's id from its text, each beside the plain container
// look-ups it replaces.
#include "bench/support/RatioReporter.h"

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/ShaderProgram.h"

#include <array>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using namespace ShaderLang;

namespace
{
// Times three kinds of look-up, each as a standard-container baseline and an engine call. Keys and
// orders come from generators with fixed seeds, so both rows of a pair follow the same sequence
// and runs repeat it. Filling containers, registering names and warming the cache happen before
// the timed loops. Every iteration makes kLookups look-ups, which is also the item count behind
// the ratios that main requests.
constexpr int kKeywordSets = 16;
constexpr int kLookups = 1024;

// The AND keeps every other byte of the random value: bits 0-7, 16-23, 32-39 and 48-55 can be set,
// the rest are 0.
std::vector<uint64_t> KeywordMasks()
{
    std::mt19937_64 random(7);
    std::vector<uint64_t> masks;
    for (int i = 0; i < kKeywordSets; ++i)
        masks.push_back(random() & 0x00FF00FF00FF00FFull);
    return masks;
}

// Gives 1,024 indices from 0 to 15. The remainder is used instead of a standard distribution,
// whose results may differ between libraries. The property rows also rely on this range for their
// key arithmetic.
std::vector<int> LookupOrder()
{
    std::mt19937 random(11);
    std::vector<int> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(static_cast<int>(random() % kKeywordSets));
    return order;
}

void BM_Baseline_UnorderedMapFind(benchmark::State& state)
{
    const std::vector<uint64_t> masks = KeywordMasks();
    const std::vector<int> order = LookupOrder();
    std::unordered_map<uint64_t, void*> map;
    // The map's own address is just a non-null value to fetch. Since every mask is inserted here,
    // the timed find can be dereferenced without a check against end().
    for (uint64_t mask : masks)
        map[mask] = &map;
    for (auto _ : state)
        for (int i : order)
            benchmark::DoNotOptimize(map.find(masks[static_cast<size_t>(i)])->second);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_GetMatchingSubProgram_Warm(benchmark::State& state)
{
    gfx_test::RecordingGfxDevice device(kGfxRendererAny); // keeps variants without real programs
    SetCurrentGfxDevice(&device);
    Program* program = new Program(4, kShaderVertex);
    // Adds four variants, each for a single keyword: 0, 8, 16 and 24. Of these, the masks can
    // contain only 0 and 16, because bits 8-15 and 24-31 are cleared in them.
    for (int i = 0; i < 4; ++i)
    {
        ShaderErrors errors;
        ShaderKeywordSet set;
        set.Enable(i * 8);
        program->AddSubProgram(new CompiledSubProgram("!!GLES", errors), set);
    }
    const std::vector<uint64_t> masks = KeywordMasks();
    const std::vector<int> order = LookupOrder();
    std::vector<ShaderKeywordSet> sets(masks.size());
    for (size_t i = 0; i < masks.size(); ++i)
    {
        // Splits the 64-bit mask into two 32-bit words, low half first: 0x0000000100000002 gives
        // bits[0] = 2 and bits[1] = 1.
        sets[i].bits[0] = static_cast<uint32_t>(masks[i]);
        sets[i].bits[1] = static_cast<uint32_t>(masks[i] >> 32);
        program->GetMatchingSubProgram(sets[i]); // warm the cache
    }
    for (auto _ : state)
        for (int i : order)
            benchmark::DoNotOptimize(program->GetMatchingSubProgram(sets[static_cast<size_t>(i)]));
    state.SetItemsProcessed(state.iterations() * kLookups);
    // The program is released while the device is still current. The current device is then reset,
    // because device is a local and the global pointer would dangle after the return.
    program->Release();
    SetCurrentGfxDevice(nullptr);
}

constexpr int kProperties = 64;

void BM_Baseline_TwoMapFinds(benchmark::State& state)
{
    // The material's map misses, the global map answers.
    std::map<int, float> own;
    std::map<int, std::array<float, 4>> global;
    for (int i = 0; i < kProperties; ++i)
    {
        // The material's map gets the odd keys 1 to 127 and the global map the even keys 0 to 126,
        // so no key is in both.
        own[i * 2 + 1] = 1.0f;
        global[i * 2] = {1, 2, 3, 4};
    }
    const std::vector<int> order = LookupOrder();
    for (auto _ : state)
        for (int i : order)
        {
            // A multiple of 4 is even, so it misses in own and is found in global, and the
            // unchecked dereference below holds. For i = 5 the key is 20; the largest i, 15, gives
            // 60.
            const int key = (i * 4) % (2 * kProperties);
            auto mine = own.find(key);
            benchmark::DoNotOptimize(mine);
            benchmark::DoNotOptimize(global.find(key)->second.data());
        }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_GetVectorLocation_Global(benchmark::State& state)
{
    // Has to run before GlobalProperties() is used below.
    InitializeGlobals();
    PropertySheet* sheet = new PropertySheet();
    std::vector<FastPropertyName> names;
    for (int i = 0; i < kProperties; ++i)
    {
        const std::string text = "_Bench" + std::to_string(i);
        names.push_back(FastPropertyName(text.c_str()));
        // Odd-numbered names go to the sheet as floats, even-numbered ones to the global sheet as
        // vectors. The timed loop asks for index (i * 2) % 64, which is even, so the sheet has no
        // entry and the global one answers: i = 5 looks up _Bench10.
        if (i % 2)
            sheet->SetFloat(names.back(), 1.0f);
        else
            GlobalProperties()->SetVector(names.back(), Vector4f(1, 2, 3, 4));
    }
    const std::vector<int> order = LookupOrder();
    for (auto _ : state)
        for (int i : order)
        {
            int source = 0;
            benchmark::DoNotOptimize(
                GetVectorLocation(sheet, names[static_cast<size_t>((i * 2) % kProperties)], source));
        }
    state.SetItemsProcessed(state.iterations() * kLookups);
    // Only the local sheet is released; the vectors set on the global sheet stay there.
    sheet->Release();
}
// Names as materials and programs use them: short ones, long ones past the small-string
// size, and built-in ones, all registered before the look-ups.
std::vector<std::string> PropertyNames()
{
    std::vector<std::string> names = {"_MainTex", "_Color", "_BumpMap", "_Cutoff", "_TintColor",
                                      "_MainTex_ST", "_Emission", "glstate_matrix_mvp", "_ProjectionParams",
                                      "vanta_LightColor0", "_WorldSpaceCameraPos", "vanta_FogColor"};
    // Tops up the 12 fixed names to 256. Every third one is long: i = 0 gives
    // _BenchPropertyWithALongerName0, i = 1 gives _BenchProperty1. The number at the end keeps
    // them distinct.
    for (int i = 0; names.size() < 256; ++i)
        names.push_back((i % 3 ? "_BenchProperty" : "_BenchPropertyWithALongerName") + std::to_string(i));
    return names;
}

// Indices lie in 0 to count - 1; count must not be 0, as it is the divisor.
std::vector<int> NameOrder(size_t count)
{
    std::mt19937 random(13);
    std::vector<int> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(static_cast<int>(random() % count));
    return order;
}

void BM_Baseline_NameMapFind(benchmark::State& state)
{
    // The ordered map of texts a registry without a look-up index searches.
    const std::vector<std::string> names = PropertyNames();
    std::map<std::string, int32_t> map;
    for (size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], static_cast<int32_t>(i));
    const std::vector<int> order = NameOrder(names.size());
    // find takes a std::string, so each look-up first builds one from the C text. That cost
    // belongs to the baseline, as the engine row also starts from C text.
    for (auto _ : state)
        for (int i : order)
            benchmark::DoNotOptimize(map.find(names[static_cast<size_t>(i)].c_str())->second);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_PropertyNameLookup(benchmark::State& state)
{
    const std::vector<std::string> names = PropertyNames();
    // Registers all names up front, so the timed loop looks up known names and adds none.
    for (const std::string& name : names)
        GetPropertyNameID(name.c_str());
    const std::vector<int> order = NameOrder(names.size());
    for (auto _ : state)
        for (int i : order)
        {
            // A new object for each look-up, so no id from an earlier round is carried over.
            FastPropertyName name;
            benchmark::DoNotOptimize(name.SetFromName(names[static_cast<size_t>(i)].c_str()));
        }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
} // namespace

BENCHMARK(BM_Baseline_UnorderedMapFind);
BENCHMARK(BM_GetMatchingSubProgram_Warm);
BENCHMARK(BM_Baseline_TwoMapFinds);
BENCHMARK(BM_GetVectorLocation_Global);
BENCHMARK(BM_Baseline_NameMapFind);
BENCHMARK(BM_PropertyNameLookup);

int main(int argc, char** argv)
{
    // Each pair names the engine row first, then the container row it is divided by; renaming a
    // benchmark function means changing its string here.
    return vanta::bench::RunWithBaselines(argc, argv,
                                          "Pass set-up look-ups relative to plain containers in the same run (higher "
                                          "is faster; targets 0.8x, 0.7x and 1x):",
                                          {
                                              {"BM_GetMatchingSubProgram_Warm", "BM_Baseline_UnorderedMapFind"},
                                              {"BM_GetVectorLocation_Global", "BM_Baseline_TwoMapFinds"},
                                              {"BM_PropertyNameLookup", "BM_Baseline_NameMapFind"},
                                          });
}
