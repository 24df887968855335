// Sprite collections and the kit's settings: platform variants resolved
// through the resources, the name lookup, valid ids, material ids rebuilt from
// materials, materials copied per run with atlases decoded from PNG bytes, and
// the collection size's scales.
#include "game/sprites/SpriteTestSupport.h"

#include "api/Resources.h"
#include "game/sprites/sk2dCamera.h"
#include "game/sprites/sk2dSystem.h"
#include "runtime/assets/ResourceManager.h"

#include <cctype>

namespace sprites_test
{
using game::sk2dAssetPlatform;
using game::sk2dResource;
using game::sk2dSpriteCollectionData;
using game::sk2dSpriteCollectionSize;
using game::sk2dSpriteDefinition;
using game::sk2dSystem;

// Gives each test its own ResourceManager, the container that GUID look-ups read. `Variant` stores
// a collection there, and `Proxy` builds the collection whose GUID list points at it.
class SpriteCollectionTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // The manager has to sit in its slot before a test stores or loads anything by path.
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so nothing can reach a dangling
        // manager while the base fixture tears down.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        SpriteFixture::TearDown();
    }
    // Stores `object` in the resources at `path` (the container keeps its keys
    // in lower case).
    void AddResource(std::string path, const Ref<VE::Object>& object)
    {
        // `std::tolower` is undefined for negative values, so each char goes through `unsigned
        // char` first.
        for (char& ch : path)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The container points at native objects, so the native half is taken from behind the
        // script object. The assertion leaves only this helper on failure; the calling test runs
        // on.
        auto* native = static_cast<Object*>(object->m_VantaRuntimeReferenceData.cachedPtr);
        ASSERT_NE(native, nullptr);
        m_Resources->m_Container.emplace(path, PPtr<Object>(native));
    }
    // A platform variant named `name` with one sprite, stored under its GUID.
    Ref<sk2dSpriteCollectionData> Variant(const std::string& guid, const std::string& sprite)
    {
        // Returns the collection itself, not its wrapper, so tests can compare it by identity with
        // what `get_inst` answers.
        Ref<sk2dSpriteCollectionData> c = Collection({sprite});
        Ref<sk2dResource> wrapper = VE::ScriptableObject::CreateInstance<sk2dResource>();
        wrapper->objectReference = c;
        // With the GUID "G1" the key becomes "sk2d/sk2d_g1", while proxies go on naming "G1"; the
        // look-up has to match across that difference in case.
        AddResource(std::string("sk2d/sk2d_") + guid, wrapper);
        return c;
    }
    Ref<sk2dSpriteCollectionData> Proxy(std::vector<std::pair<std::string, std::string>> platforms)
    {
        Ref<sk2dSpriteCollectionData> proxy = Make("Proxy")->AddComponent<sk2dSpriteCollectionData>();
        proxy->hasPlatformData = true;
        // The two arrays are parallel: entry i of the GUIDs belongs to entry i of the platform
        // names, so both take the same length.
        proxy->spriteCollectionPlatforms = objrt::Array<Ref<String>>::New(static_cast<int32_t>(platforms.size()));
        proxy->spriteCollectionPlatformGUIDs = objrt::Array<Ref<String>>::New(static_cast<int32_t>(platforms.size()));
        for (size_t i = 0; i < platforms.size(); ++i)
        {
            (*proxy->spriteCollectionPlatforms)[static_cast<int32_t>(i)] = S(platforms[i].first);
            (*proxy->spriteCollectionPlatformGUIDs)[static_cast<int32_t>(i)] = S(platforms[i].second);
        }
        return proxy;
    }
    ResourceManager* m_Resources = nullptr;
};

// Most expectations build a new proxy because a proxy holds on to the variant it first resolved.
// The current platform is static state of `sk2dSystem`, so each value set here stays in force for
// the lines after it.
TEST_F(SpriteCollectionTest, ProxiesResolveTheCurrentPlatformsVariantOrTheFirst)
{
    Ref<sk2dSpriteCollectionData> one = Variant("G1", "one");
    Ref<sk2dSpriteCollectionData> two = Variant("G2", "two");
    // A second variant for "2x" under another GUID. It must lose to G2, because the first entry
    // matching the platform wins.
    [[maybe_unused]] Ref<sk2dSpriteCollectionData> twoAgain = Variant("G2b", "two again");

    // Nothing sets the platform: the first variant.
    EXPECT_EQ(Proxy({{"1x", "G1"}, {"2x", "G2"}})->get_inst().Get(), one.Get());
    sk2dSystem::set_CurrentPlatform(S("2x"));
    EXPECT_EQ(Proxy({{"1x", "G1"}, {"2x", "G2"}, {"2x", "G2b"}})->get_inst().Get(), two.Get());
    // Unknown platform, or a known one with an empty GUID: the first variant.
    sk2dSystem::set_CurrentPlatform(S("3x"));
    EXPECT_EQ(Proxy({{"1x", "G1"}, {"2x", "G2"}})->get_inst().Get(), one.Get());
    sk2dSystem::set_CurrentPlatform(S("2x"));
    EXPECT_EQ(Proxy({{"1x", "G1"}, {"2x", ""}})->get_inst().Get(), one.Get());

    // A proxy keeps its variant until its platform data is reset.
    Ref<sk2dSpriteCollectionData> proxy = Proxy({{"1x", "G1"}, {"2x", "G2"}});
    // The platform is still "2x" from the step above, so this first access fixes the proxy on G2.
    EXPECT_EQ(proxy->get_inst().Get(), two.Get());
    sk2dSystem::set_CurrentPlatform(S("1x"));
    EXPECT_EQ(proxy->get_inst().Get(), two.Get());
    proxy->ResetPlatformData();
    EXPECT_EQ(proxy->get_inst().Get(), one.Get());
    // The names are looked up in the resolved variant, not in the proxy's own data. The default of
    // -1 tells a real hit at id 0 from a miss.
    EXPECT_EQ(proxy->GetSpriteIdByName(S("one"), -1), 0);
    EXPECT_EQ(ToUtf8(proxy->GetSpriteDefinition(S("one"))->name), "one");

    // A collection without platform data is its own resolved form.
    Ref<sk2dSpriteCollectionData> plain = Collection({"a"});
    EXPECT_EQ(plain->get_inst().Get(), plain.Get());
    EXPECT_TRUE(plain->materialInsts);
}

// A failed load must leave the proxy usable: it resolves to itself, counts no sprites and rejects
// every id asked for.
TEST_F(SpriteCollectionTest, AVariantThatCannotLoadIsOneErrorAndAnEmptyCollection)
{
    vanta::test::LogCapture log;
    Ref<sk2dSpriteCollectionData> proxy = Proxy({{"1x", "missing"}});
    EXPECT_EQ(proxy->get_inst().Get(), proxy.Get());
    EXPECT_EQ(proxy->get_Count(), 0);
    // Here 0 is the default for an unknown name, not a sprite, which is why id 0 is also checked
    // to be invalid.
    EXPECT_EQ(proxy->GetSpriteIdByName(S("x")), 0);
    EXPECT_FALSE(proxy->IsValidSpriteId(0));
    // The proxy has been used several times by now, so a count of one shows that the failure is
    // not logged again on each access.
    EXPECT_EQ(CountContaining(log, "Unable to load the sprite collection variant missing"), 1);
    // A resource wrapping something else is no collection either.
    Ref<sk2dResource> wrapper = VE::ScriptableObject::CreateInstance<sk2dResource>();
    // The entry exists and loads, but what it wraps is another `sk2dResource`. Asking for a
    // collection yields none, while asking for the real type succeeds, so it is the type that
    // decides.
    wrapper->objectReference = VE::ScriptableObject::CreateInstance<sk2dResource>();
    AddResource("sk2d/sk2d_other", wrapper);
    EXPECT_FALSE(sk2dSystem::LoadResourceByGUID<sk2dSpriteCollectionData>(S("other")));
    EXPECT_TRUE(sk2dSystem::LoadResourceByGUID<sk2dResource>(S("other")));
}

// The order matters: both look-ups that must not create come before `get_inst`, which makes the
// settings that every later call shares.
TEST_F(SpriteCollectionTest, SettingsArePlatformsLoadedOrCreatedOnce)
{
    // No settings asset in the resources: the look-up creates nothing.
    EXPECT_FALSE(sk2dSystem::GetAssetPlatform(S("2x")));
    EXPECT_FALSE(sk2dSystem::get_inst_NoCreate());
    Ref<sk2dSystem> created = sk2dSystem::get_inst();
    ASSERT_TRUE(created);
    EXPECT_EQ(sk2dSystem::get_inst().Get(), created.Get());
    EXPECT_EQ(sk2dSystem::get_inst_NoCreate().Get(), created.Get());
    Ref<sk2dAssetPlatform> two = sk2dSystem::GetAssetPlatform(S("2x"));
    ASSERT_TRUE(two);
    // Settings created on demand already know the "2x" platform, but not "3x".
    EXPECT_EQ(two->scale, 2.0f);
    EXPECT_FALSE(sk2dSystem::GetAssetPlatform(S("3x")));
    EXPECT_EQ(created->allResourceEntries->Length(), 0);
    EXPECT_FALSE(sk2dSystem::get_OverrideBuildMaterial());
}

// Ids are positions in the list, here 0 to 3. An entry with an empty name keeps its place and its
// id but is not valid, so a count is no proof that every id below it can be used.
TEST_F(SpriteCollectionTest, NamesIdsAndValidity)
{
    Ref<sk2dSpriteCollectionData> c = Collection({"a", "", "b", "a"});
    EXPECT_EQ(c->get_Count(), 4);
    EXPECT_EQ(c->GetSpriteIdByName(S("a")), 3); // the higher id wins
    EXPECT_EQ(c->GetSpriteIdByName(S("b")), 2);
    EXPECT_EQ(c->GetSpriteIdByName(S("")), 1); // counted and found, not valid
    // Without an explicit default a miss answers 0, which is also the id of the first sprite;
    // callers that must notice a miss pass -1.
    EXPECT_EQ(c->GetSpriteIdByName(S("zz")), 0);
    EXPECT_EQ(c->GetSpriteIdByName(S("zz"), -1), -1);
    // A null name is treated as a miss and does not throw.
    EXPECT_EQ(c->GetSpriteIdByName(nullptr, -1), -1);
    EXPECT_FALSE(c->GetSpriteDefinition(S("zz")));
    EXPECT_FALSE(c->IsValidSpriteId(-1));
    EXPECT_FALSE(c->IsValidSpriteId(1));
    EXPECT_TRUE(c->IsValidSpriteId(2));
    EXPECT_FALSE(c->IsValidSpriteId(c->get_Count()));
    EXPECT_EQ(c->get_FirstValidDefinitionIndex(), 0);
    // With nothing but nameless entries there is no valid index, so the answer is -1 and the
    // matching definition is none.
    EXPECT_EQ(Collection({"", ""})->get_FirstValidDefinitionIndex(), -1);
    EXPECT_FALSE(Collection({""})->get_FirstValidDefinition());
}

TEST_F(SpriteCollectionTest, MaterialIdsComeFromTheMaterialsOrTheFirstPresentOne)
{
    vanta::test::LogCapture log;
    Ref<sk2dSpriteCollectionData> c = Collection({"m1", "m2", "m3", "none"});
    Ref<VE::Material> m1 = NewMaterial(), m2 = NewMaterial(), m3 = NewMaterial();
    // Slot 0 stays null on purpose, so the first material present is at index 1 and the fallback
    // can be told from a plain 0.
    c->materials = objrt::Array<Ref<VE::Material>>::New(3);
    (*c->materials)[1] = m1;
    (*c->materials)[2] = m2;
    (*c->spriteDefinitions)[0]->material = m1;
    (*c->spriteDefinitions)[1]->material = m2;
    (*c->spriteDefinitions)[2]->material = m3;
    (*c->spriteDefinitions)[3]->material = nullptr;
    c->InitMaterialIds();
    EXPECT_EQ((*c->spriteDefinitions)[0]->materialId, 1);
    EXPECT_EQ((*c->spriteDefinitions)[1]->materialId, 2);
    // m3 is not in the table and the fourth sprite has no material; both fall back to index 1.
    EXPECT_EQ((*c->spriteDefinitions)[2]->materialId, 1);
    EXPECT_EQ((*c->spriteDefinitions)[3]->materialId, 1);
    EXPECT_TRUE(c->materialIdsValid);

    Ref<sk2dSpriteCollectionData> empty = Collection({"x"});
    // Two null slots leave nothing to fall back on. The ids stay marked invalid, so the second
    // call tries again and logs a second error.
    empty->materials = objrt::Array<Ref<VE::Material>>::New(2);
    empty->InitMaterialIds();
    empty->InitMaterialIds();
    EXPECT_FALSE(empty->materialIdsValid);
    EXPECT_EQ(CountContaining(log, "Init material ids failed."), 2);
}

TEST_F(SpriteCollectionTest, MaterialInstancesSampleTheDecodedAtlasTheirIdsName)
{
    // With the map, material 0 samples texture 1 and material 1 samples texture 0. Without it both
    // sample texture 0, not the texture at their own index.
    for (bool mapped : {true, false})
    {
        // A new collection for each pass, so the second does not start from instances the first
        // already made.
        Ref<sk2dSpriteCollectionData> c = Collection({"a", "b", "bad"});
        c->needMaterialInstance = true;
        c->materials = objrt::Array<Ref<VE::Material>>::New(2);
        (*c->materials)[0] = NewMaterial();
        (*c->materials)[1] = NewMaterial();
        (*c->spriteDefinitions)[1]->materialId = 1;
        (*c->spriteDefinitions)[2]->materialId = 7; // outside the materials: none
        c->pngTextures = objrt::Array<Ref<VE::TextAsset>>::New(2);
        (*c->pngTextures)[0] = PngAsset(2, 2);
        (*c->pngTextures)[1] = PngAsset(8, 4);
        if (mapped)
        {
            c->materialPngTextureId = objrt::Array<int32_t>::New(2);
            (*c->materialPngTextureId)[0] = 1;
            (*c->materialPngTextureId)[1] = 0;
        }
        // Set before `get_inst`, because the textures take their filter mode when they are made
        // there.
        c->textureFilterMode = VE::FilterMode::Point;
        Ref<sk2dSpriteCollectionData> inst = c->get_inst();
        ASSERT_EQ(inst->textureInsts->Length(), 2);
        // The two PNGs differ in size, so a width of 8 proves that texture 1 came from the second
        // asset.
        EXPECT_EQ((*inst->textureInsts)[1]->get_width(), 8);
        EXPECT_EQ((*inst->textureInsts)[0]->get_filterMode(), VE::FilterMode::Point);
        Ref<VE::Material> copy0 = (*inst->materialInsts)[0];
        Ref<VE::Material> copy1 = (*inst->materialInsts)[1];
        ASSERT_TRUE(copy0 && copy1);
        // The instance must be a copy; otherwise setting its texture would change the source
        // material.
        EXPECT_NE(copy0.Get(), (*c->materials)[0].Get());
        EXPECT_EQ(copy0->get_mainTexture().Get(), (*inst->textureInsts)[mapped ? 1 : 0].Get()) << mapped;
        EXPECT_EQ(copy1->get_mainTexture().Get(), (*inst->textureInsts)[0].Get()) << mapped;
        EXPECT_EQ((*c->spriteDefinitions)[1]->materialInst.Get(), copy1.Get());
        // An id of 7 with two materials gives no instance, not a read past the end of the array.
        EXPECT_FALSE((*c->spriteDefinitions)[2]->materialInst);
    }
}

TEST_F(SpriteCollectionTest, ATransientCollectionDestroysItsMaterialsButNotItsTextures)
{
    Ref<sk2dSpriteCollectionData> c = Collection({"a"});
    Ref<VE::Material> m = NewMaterial();
    Ref<VE::Texture2D> t = objrt::New<VE::Texture2D>(4, 4);
    m->set_mainTexture(t);
    c->materials = objrt::Array<Ref<VE::Material>>::New(1);
    (*c->materials)[0] = m;
    c->set_Transient(true);
    c->get_inst();
    // Destroyed at once, so the checks below already see the result. A reference to a destroyed
    // engine object tests false even though the test still holds it.
    VE::Object::DestroyImmediate(c->get_gameObject());
    EXPECT_FALSE(m);
    EXPECT_TRUE(t);
}

TEST_F(SpriteCollectionTest, SizesGiveTheGeneratorsScale)
{
    Ref<sk2dSpriteCollectionSize> ex = sk2dSpriteCollectionSize::Explicit(5, 480);
    EXPECT_EQ(ex->width, 480.0f);
    EXPECT_EQ(ex->height, 480.0f);
    // Twice the orthographic size over the target height is the world size of one pixel: 2 × 5 /
    // 480, about 0.0208. The default size gives 0.01, that is 100 pixels a metre.
    EXPECT_FLOAT_EQ(2 * ex->get_OrthoSize() / ex->get_TargetHeight(), 2.0f * 5 / 480);
    Ref<sk2dSpriteCollectionSize> ppm = sk2dSpriteCollectionSize::Default();
    EXPECT_FLOAT_EQ(2 * ppm->get_OrthoSize() / ppm->get_TargetHeight(), 0.01f);
    EXPECT_EQ(sk2dSpriteCollectionSize::ForTk2dCamera()->pixelsPerMeter, 1.0f);
    Ref<sk2dSpriteCollectionSize> legacy = objrt::New<sk2dSpriteCollectionSize>();
    legacy->CopyFromLegacy(false, 3, 320);
    EXPECT_EQ(legacy->type, sk2dSpriteCollectionSize::Type::Explicit);
    // The legacy form carries no width, so 960 is filled in.
    EXPECT_EQ(legacy->width, 960.0f);
    EXPECT_EQ(legacy->get_TargetHeight(), 320.0f);
    Ref<sk2dSpriteCollectionSize> copy = objrt::New<sk2dSpriteCollectionSize>();
    copy->CopyFrom(legacy);
    EXPECT_EQ(copy->orthoSize, 3.0f);
}
// A camera's settings root sizes a collection: perspective 100 pixels a metre, orthographic by
// size over the camera's own native height, orthographic in pixels a metre by that figure.
using CameraCollectionSizeTest = SpriteCollectionTest;

// `camera` inherits its settings from `root` but keeps its own native height. The heights 480 and
// 1024 differ so that the result shows which of the two was read.
TEST_F(CameraCollectionSizeTest, TheSizeFollowsTheSettingsRootOfTheCamera)
{
    using Settings = game::sk2dCameraSettings;
    Ref<game::sk2dCamera> root = Make("Root")->AddComponent<game::sk2dCamera>();
    Ref<game::sk2dCamera> camera = Make("Inheriting")->AddComponent<game::sk2dCamera>();
    camera->set_InheritConfig(root);
    camera->nativeResolutionHeight = 480;
    root->nativeResolutionHeight = 1024;
    Ref<Settings> settings = root->get_CameraSettings();
    ASSERT_TRUE(settings);
    settings->orthographicSize = 3;
    settings->orthographicPixelsPerMeter = 32;

    settings->projection = Settings::ProjectionType::Perspective;
    Ref<sk2dSpriteCollectionSize> size = sk2dSpriteCollectionSize::ForTk2dCamera(camera);
    EXPECT_EQ(size->type, sk2dSpriteCollectionSize::Type::PixelsPerMeter);
    // Perspective ignores both orthographic figures set above.
    EXPECT_EQ(size->pixelsPerMeter, 100.0f);

    settings->projection = Settings::ProjectionType::Orthographic;
    settings->orthographicType = Settings::OrthographicType::OrthographicSize;
    size = sk2dSpriteCollectionSize::ForTk2dCamera(camera);
    EXPECT_EQ(size->type, sk2dSpriteCollectionSize::Type::Explicit);
    EXPECT_EQ(size->orthoSize, 3.0f);
    // The size of 3 comes from the root, the height of 480 from the camera passed in.
    EXPECT_EQ(size->height, 480.0f);
    EXPECT_EQ(size->width, 960.0f);

    settings->orthographicType = Settings::OrthographicType::PixelsPerMeter;
    size = sk2dSpriteCollectionSize::ForTk2dCamera(camera);
    EXPECT_EQ(size->type, sk2dSpriteCollectionSize::Type::PixelsPerMeter);
    EXPECT_EQ(size->pixelsPerMeter, 32.0f);

    // A null camera throws; it does not fall back to the overload without arguments.
    EXPECT_ANY_THROW(sk2dSpriteCollectionSize::ForTk2dCamera(nullptr));
}
} // namespace sprites_test
