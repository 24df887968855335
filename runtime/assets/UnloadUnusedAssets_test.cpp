// Unloading unused assets over real engine objects: what roots keep, what goes, the
// console report, and the same results whichever way ids are looked up.
#include "runtime/assets/UnloadUnusedAssets.h"

#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetLoadingHooks.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/player/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace assets_test;

std::vector<InstanceID> g_WillUnload;
std::vector<InstanceID> g_ScriptHeld;

void* BeginFakeLiveness(int, void (*mark)(InstanceID id, void* userData), void* userData)
{
    // Script statics that hold engine objects.
    for (InstanceID id : g_ScriptHeld)
        mark(id, userData);
    return &g_ScriptHeld;
}
void AddFakeBehaviour(void*, Object*) {}
void EndFakeLiveness(void*) {}
void RecordWillUnload(Object* object)
{
    // Runs while the object still exists.
    ASSERT_EQ(Object::FindByInstanceID(object->GetInstanceID()), object);
    g_WillUnload.push_back(object->GetInstanceID());
}

// Hands out instance ids: run-time (negative) ids, or positive ids from a base.
class IDSource
{
public:
    explicit IDSource(InstanceID base) : m_Next(base) {}
    template <class T>
    T* Make(int hideFlags = 0)
    {
        InstanceID id = 0;
        if (m_Next > 0)
        {
            id = m_Next;
            m_Next += 2;
        }
        auto* object = static_cast<T*>(Object::Produce(T::kClassID, id, kMemBaseObject, kCreateObjectDefault));
        if (hideFlags)
            object->SetHideFlags(hideFlags);
        return object;
    }

private:
    InstanceID m_Next;
};

class UnloadUnusedAssetsTest : public ::testing::TestWithParam<InstanceID>
{
protected:
    void SetUp() override
    {
        StartAssetsEngine();
        AssetLoadingScriptHooks& hooks = GetAssetLoadingScriptHooks();
        hooks.beginLiveness = &BeginFakeLiveness;
        hooks.addBehaviour = &AddFakeBehaviour;
        hooks.endLiveness = &EndFakeLiveness;
        hooks.willUnloadScriptableObject = &RecordWillUnload;
        g_WillUnload.clear();
        g_ScriptHeld.clear();
        // Whatever earlier tests left unreferenced goes first.
        objects_test::LogCapture quiet;
        UnloadUnusedAssets(true);
    }
    void TearDown() override
    {
        GetAssetLoadingScriptHooks() = AssetLoadingScriptHooks{};
        for (InstanceID id : m_Cleanup)
            if (Object* object = Object::FindByInstanceID(id))
            {
                if (object->GetStoredClassID() == kClassGameObject)
                    objects_test::DestroyHierarchy(static_cast<GameObject*>(object));
                else
                    DestroyObjectNow(object);
            }
    }
    static bool Alive(Object* object, InstanceID id) { return Object::FindByInstanceID(id) == object; }

    std::vector<InstanceID> m_Cleanup;
};

TEST_P(UnloadUnusedAssetsTest, KeepsWhatRootsReachAndUnloadsTheRest)
{
    IDSource ids(GetParam());
    // A scene object whose component refers to an asset that refers to a texture.
    GameObject* holder = objects_test::NewGameObjectWithTransform("Holder");
    auto* component = ids.Make<ReferencingComponent>();
    holder->AddComponentInternal(component);
    auto* material = ids.Make<ReferencingAsset>();
    auto* usedTexture = ids.Make<TextureStandIn>();
    component->references.push_back(PPtr<Object>(material));
    material->references.push_back(PPtr<Object>(usedTexture));
    // Nothing refers to these.
    auto* unusedTexture = ids.Make<TextureStandIn>();
    auto* unusedMaterial = ids.Make<ReferencingAsset>();
    // What an object that must not be saved refers to stays.
    auto* keeper = ids.Make<ReferencingAsset>(kDontSave);
    auto* keptTexture = ids.Make<TextureStandIn>();
    keeper->references.push_back(PPtr<Object>(keptTexture));
    // A bundle stays, but its tables keep nothing.
    auto* bundle = ids.Make<AssetBundle>();
    auto* preloaded = ids.Make<TextureStandIn>();
    auto* contained = ids.Make<ReferencingAsset>();
    bundle->m_PreloadTable.push_back(PPtr<Object>(preloaded));
    bundle->m_Container.emplace("assets/contained.mat", AssetInfo{0, 1, PPtr<Object>(contained)});
    // A run-time asset held by a script field.
    auto* scriptHeld = ids.Make<ReferencingAsset>();
    auto* scriptHeldTexture = ids.Make<TextureStandIn>();
    scriptHeld->references.push_back(PPtr<Object>(scriptHeldTexture));
    g_ScriptHeld.push_back(scriptHeld->GetInstanceID());
    // A scriptable object nothing refers to.
    auto* scriptable = ids.Make<ScriptComponentStandIn>();

    struct Expectation
    {
        const char* what;
        Object* object;
        InstanceID id;
        bool kept;
    };
    std::vector<Expectation> expectations = {
        {"holder", holder, holder->GetInstanceID(), true},
        {"component", component, component->GetInstanceID(), true},
        {"material", material, material->GetInstanceID(), true},
        {"usedTexture", usedTexture, usedTexture->GetInstanceID(), true},
        {"unusedTexture", unusedTexture, unusedTexture->GetInstanceID(), false},
        {"unusedMaterial", unusedMaterial, unusedMaterial->GetInstanceID(), false},
        {"keeper", keeper, keeper->GetInstanceID(), true},
        {"keptTexture", keptTexture, keptTexture->GetInstanceID(), true},
        {"bundle", bundle, bundle->GetInstanceID(), true},
        {"preloaded", preloaded, preloaded->GetInstanceID(), false},
        {"contained", contained, contained->GetInstanceID(), false},
        {"scriptHeld", scriptHeld, scriptHeld->GetInstanceID(), true},
        {"scriptHeldTexture", scriptHeldTexture, scriptHeldTexture->GetInstanceID(), true},
        {"scriptable", scriptable, scriptable->GetInstanceID(), false},
    };
    int expectedGone = 0;
    for (const Expectation& e : expectations)
    {
        m_Cleanup.push_back(e.id);
        expectedGone += e.kept ? 0 : 1;
    }

    objects_test::LogCapture log;
    UnloadUnusedAssets(true);
    for (const Expectation& e : expectations)
        EXPECT_EQ(Alive(e.object, e.id), e.kept) << e.what;
    EXPECT_EQ(g_WillUnload, std::vector<InstanceID>{expectations.back().id});

    const std::string console = log.ConsoleText();
    const std::string line = "Unloading " + std::to_string(expectedGone) + " unused Assets to reduce memory usage.";
    EXPECT_NE(console.find(line), std::string::npos) << console;
    EXPECT_NE(console.find("Total: "), std::string::npos);
    EXPECT_NE(console.find("ms  DeleteObjects: "), std::string::npos);
    // Both summary lines are plain console lines, shown on standard output.
    EXPECT_EQ(log.ConsoleLevelOf(line), kConsolePlain);
    EXPECT_EQ(log.ConsoleLevelOf("Total: "), kConsolePlain);

    // Once nothing refers to the asset any more, it and its texture go too.
    component->references.clear();
    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(material, expectations[2].id));
    EXPECT_FALSE(Alive(usedTexture, expectations[3].id));
    EXPECT_TRUE(Alive(holder, expectations[0].id));
}

// Run-time ids only (hash map), small positive ids (flat array) and ids around 70,000
// (hash map for all).
INSTANTIATE_TEST_SUITE_P(IDs, UnloadUnusedAssetsTest, ::testing::Values(0, 20000, 70000));

TEST(UnloadUnusedAssetsPass, WithoutScriptObjectsAScriptHeldAssetGoes)
{
    StartAssetsEngine();
    objects_test::LogCapture log;
    UnloadUnusedAssets(false);
    auto* asset = MakeObject<ReferencingAsset>();
    InstanceID id = asset->GetInstanceID();
    UnloadUnusedAssets(false);
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}
} // namespace
