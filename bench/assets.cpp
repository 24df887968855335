// Unloading unused assets: the pass over 50,000 live objects of which none is unused
// (game objects with a transform and a component that refers to a material, which
// refers to a texture), beside a naive mark of the same references into a
// std::unordered_set, measured in the same run.
#include "bench/support/RatioReporter.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectInstanceMap.h"
#include "runtime/serialize/RemapPPtrsTransfer.h"

#include <cstdarg>
#include <unordered_set>
#include <vector>

namespace
{
using namespace assets_test;

constexpr int kGroups = 10000; // five objects each

int Quiet(int, const char*, va_list)
{
    return 0;
}

struct Scene
{
    Scene()
    {
        StartAssetsEngine();
        SetConsoleHook(&Quiet);
        for (int i = 0; i < kGroups; ++i)
        {
            GameObject* gameObject = objects_test::NewGameObjectWithTransform("Holder");
            auto* component = MakeObject<ReferencingComponent>();
            gameObject->AddComponentInternal(component);
            auto* material = MakeObject<ReferencingAsset>();
            auto* texture = MakeObject<TextureStandIn>();
            component->references.push_back(PPtr<Object>(material));
            material->references.push_back(PPtr<Object>(texture));
        }
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

size_t LiveObjects()
{
    return GetObjectInstanceMap()->Size();
}

void BM_Pass(benchmark::State& state)
{
    GetScene();
    const size_t live = LiveObjects();
    for (auto _ : state)
        UnloadUnusedAssets(false);
    if (LiveObjects() != live)
        state.SkipWithError("the pass unloaded something");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(live));
}

// The same marking done plainly: ids in an unordered set, objects found through the
// instance-id map, references through each object's remapping transfer.
class NaiveMarker final : public GenerateIDFunctor
{
public:
    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        Mark(id);
        return id;
    }
    void Mark(InstanceID id)
    {
        if (id != 0 && m_Marked.insert(id).second)
            m_Stack.push_back(id);
    }
    size_t Run()
    {
        m_Marked.clear();
        RemapPPtrsTransfer visitor(0x2002000, false);
        visitor.SetGenerateIDFunctor(this);
        for (const auto& [id, object] : *GetObjectInstanceMap())
        {
            int classID = object->GetStoredClassID();
            if (!object->IsPersistent() && Object::IsDerivedFrom(classID, kClassComponent) &&
                classID != kClassTransform)
                Mark(id);
        }
        while (!m_Stack.empty())
        {
            InstanceID id = m_Stack.back();
            m_Stack.pop_back();
            Object* object = Object::FindByInstanceID(id);
            if (object && object->GetStoredClassID() != TextureStandIn::kClassID)
                object->TransferRemapPPtrs(visitor);
        }
        return m_Marked.size();
    }

private:
    std::unordered_set<InstanceID> m_Marked;
    std::vector<InstanceID> m_Stack;
};

void BM_NaiveUnorderedSetMark(benchmark::State& state)
{
    GetScene();
    const size_t live = LiveObjects();
    NaiveMarker marker;
    for (auto _ : state)
        benchmark::DoNotOptimize(marker.Run());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(live));
}
} // namespace

BENCHMARK(BM_Pass)->Name("UnloadUnusedAssets/Pass50000Live")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveUnorderedSetMark)->Name("UnloadUnusedAssets/NaiveUnorderedSetMark50000Live")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv, "Objects per second of the unused-asset pass relative to a naive mark in the same run:",
        {{"UnloadUnusedAssets/Pass50000Live", "UnloadUnusedAssets/NaiveUnorderedSetMark50000Live"}});
}
