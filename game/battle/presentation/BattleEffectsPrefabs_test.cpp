// The game bundle's floating-number prefabs and their fonts, loaded from the
// resource file into a blank scene and run on the virtual clock.
#include "game/battle/presentation/BundlePrefabTestSupport.h"

#include "api/Material.h"
#include "api/ParticleSystem.h"
#include "api/Renderer.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/bindings/ApiBindings.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace game;
using objrt::Ref;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

// The engine classes the widgets and bundle assets need, entered before the object
// model starts: the program's first test starts it, whichever suite that is.
const bool kEngineClasses = [] {
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAssetClasses);
    AddClassRegistration(&RegisterParticleClasses);
    return true;
}();

class SignPrefabTest : public bundle_test::BundlePrefabFixture
{
protected:
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        ReadRoots("battle/.+");
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(HashTween::StaticClass());
        UlviBase::Service::Init();
    }
    void TearDown() override
    {
        m_log.reset();
        BundlePrefabFixture::TearDown();
    }
    Ref<VE::GameObject> Spawn(const std::string& name)
    {
        Ref<VE::GameObject> prefab = Prefab(name);
        return prefab ? VE::Object::Instantiate(prefab).As<VE::GameObject>() : nullptr;
    }
    static std::string FontName(const Ref<UILabel>& label)
    {
        return label && label->get_font() ? objrt::ToUtf8(label->get_font()->get_name()) : std::string();
    }
    std::unique_ptr<vanta::test::LogCapture> m_log;
};

TEST_F(SignPrefabTest, TheSignsLoadWiredToTheirLabelsAndFonts)
{
    struct Case
    {
        const char* path;
        const char* font;
    } cases[] = {{"battle/damagenumber", "NormalFont"},
                 {"battle/criticalnumber", "CriticalFont"},
                 {"battle/recovernumber", "HealFont"},
                 {"battle/jumpingtext", "ManaFont"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Ref<VE::GameObject> sign = Spawn(c.path);
        ASSERT_TRUE(sign);
        EXPECT_EQ(sign->get_layer(), 25);
        Ref<UILabel> label = sign->GetComponentInChildren<UILabel>();
        ASSERT_TRUE(label);
        EXPECT_EQ(FontName(label), c.font);
        // A label's scale is the height of its line: about a third of a unit,
        // readable beside a unit some 1.5 units high.
        const float line = label->get_transform()->get_localScale().y;
        EXPECT_GT(line, 0.2f);
        EXPECT_LT(line, 1.0f);
        ASSERT_TRUE(label->get_font()->get_bmFont());
        if (Ref<JumpNumAnime> number = sign->GetComponent<JumpNumAnime>())
        {
            EXPECT_EQ(number->m_uiLabel.Raw(), label.Raw());
        }
    }
    Ref<DamageNumAnime> damage = Spawn("battle/damagenumber")->GetComponent<DamageNumAnime>();
    ASSERT_TRUE(damage);
    EXPECT_FLOAT_EQ(damage->totalTime(), 0.9f);
    ASSERT_TRUE(damage->m_jumpHeightRange && damage->m_floorHeightRatioRange && damage->m_xRange);
    EXPECT_FLOAT_EQ(damage->m_jumpHeightRange->m_min, 1.0f);
    EXPECT_FLOAT_EQ(damage->m_jumpHeightRange->m_max, 2.0f);
    EXPECT_FLOAT_EQ(damage->m_floorHeightRatioRange->m_max, 0.5f);
    EXPECT_FLOAT_EQ(damage->m_xRange->m_min, -1.0f);
    Ref<RecoverNumAnime> recover = Spawn("battle/recovernumber")->GetComponent<RecoverNumAnime>();
    ASSERT_TRUE(recover);
    EXPECT_FLOAT_EQ(recover->m_fadeDuration, 0.6f);
    // It grows from the prefab's own scale: mirrored in x, as the scale it grows to, so
    // that its first frame does not show it back to front, and smaller than its size.
    const Vector3 first = recover->get_transform()->get_localScale();
    EXPECT_LT(first.x, 0.0f);
    EXPECT_LT(first.y, recover->m_startScale);
    EXPECT_FLOAT_EQ(-first.x, first.y);
    for (const auto& message : m_log->Messages())
        EXPECT_EQ(message.text.find("serialization layout"), std::string::npos) << message.text;
}

TEST_F(SignPrefabTest, ADamageNumberFromThePrefabShowsItsValueInItsFontAndFades)
{
    Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(System::String::NewUtf8("BattleManager"));
    Ref<BattlePrefabPool> pool = manager->AddComponent<BattlePrefabPool>();
    Ref<VE::GameObject> fonts = Prefab("battle/numberfonts");
    ASSERT_TRUE(fonts);
    UlviBase::Service::Get<BattleService>()->set_battleManager(manager);
    Ref<VE::GameObject> target = objrt::New<VE::GameObject>(System::String::NewUtf8("Target"));
    target->AddComponent<BattleUnitView>();
    battle_unit_size_test::GiveSize(target, Vector3(1.0f, 1.5f, 0.0f));
    Ref<DamageNumAnime> damage = Spawn("battle/damagenumber")->GetComponent<DamageNumAnime>();
    Ref<UIFont> normal = damage->m_uiLabel->get_font();
    pool->m_normalFont = normal;
    Ref<UlviBase::Task> task =
        damage->generateTask(JumpingNumType::REFLECT, 1.0f, 1234, target, Vector3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(objrt::ToUtf8(damage->m_uiLabel->get_text()), "1234");
    EXPECT_EQ(damage->m_uiLabel->get_font().Raw(), normal.Raw());
    task->Start();
    int frames = 0;
    while (task->get_Running() && frames < 200)
    {
        Frames(1, 3);
        ++frames;
    }
    EXPECT_FALSE(task->get_Running());
    EXPECT_NEAR(damage->m_uiLabel->get_alpha(), 0.0f, 1e-3f);
}

// The heroic rush's aura and speed-line prefabs, one of each per element in the
// order of the handler's lists.
class RushPrefabTest : public bundle_test::BundlePrefabFixture
{
protected:
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        ReadRoots("battlefx/.+");
    }
    void TearDown() override
    {
        m_log.reset();
        BundlePrefabFixture::TearDown();
    }
    std::unique_ptr<vanta::test::LogCapture> m_log;
};

TEST_F(RushPrefabTest, EachElementHasAOneShotAuraAndScrollingSpeedLinesOfItsTexture)
{
    const char* elements[] = {"earth", "air", "fire", "water", "dark", "light"};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(elements[i]);
        Ref<VE::GameObject> aura = Prefab(std::string("battlefx/sayaneffect_") + elements[i]);
        ASSERT_TRUE(aura);
        // The handler plays the aura's particle system (with the art set it sits on a child at
        // the unit's waist; the stored prefab is not active, so inactive ones are searched) and
        // waits out its duration: a burst that ends.
        auto systems = aura->GetComponentsInChildren<VE::ParticleSystem>(true);
        ASSERT_TRUE(systems && systems->Length() == 1);
        Ref<VE::ParticleSystem> burst = (*systems)[0];
        EXPECT_FLOAT_EQ(burst->get_duration(), 1.5f);
        EXPECT_FALSE(burst->get_loop());
        EXPECT_FALSE(burst->get_isPlaying());
        Ref<VE::GameObject> lines = Prefab(std::string("battlefx/speedline_") + elements[i]);
        ASSERT_TRUE(lines);
        // Drawn by the 3D camera it hangs before.
        EXPECT_EQ(lines->get_layer(), 25);
        Ref<TextureAnimation> scroll = lines->GetComponent<TextureAnimation>();
        ASSERT_TRUE(scroll);
        EXPECT_FLOAT_EQ(scroll->m_scrollSpeed, 0.5f);
        Ref<VE::Renderer> sheet = lines->GetComponent<VE::Renderer>();
        ASSERT_TRUE(sheet && sheet->get_sharedMaterial());
        Ref<VE::Texture> texture = sheet->get_sharedMaterial()->get_mainTexture();
        ASSERT_TRUE(texture);
        EXPECT_EQ(objrt::ToUtf8(texture->get_name()), "HeroicRush_" + std::to_string(3 + i));
    }
    for (const auto& message : m_log->Messages())
        EXPECT_EQ(message.text.find("serialization layout"), std::string::npos) << message.text;
}

// The avatar button's full-MP bar carries its flash: two white overlays at the bar's size
// that grow past it and fade out each time the bar shows, back at rest when it hides.
TEST_F(RushPrefabTest, TheFullMpBarFlashesItsTwoOverlaysEachTimeItShows)
{
    ReadRoots("uielement/playeravatarpushbutton");
    Ref<VE::GameObject> button = Prefab("uielement/playeravatarpushbutton");
    ASSERT_TRUE(button);
    Ref<VE::Transform> stored = button->get_transform()->Find(System::String::NewUtf8("MaxMP"));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->get_gameObject()->get_activeSelf());
    // The bar alone, as the button would show it.
    Ref<VE::GameObject> bar = VE::Object::Instantiate(stored->get_gameObject()).As<VE::GameObject>();
    ASSERT_TRUE(bar);
    Ref<FlashingAnimator> flash = bar->GetComponent<FlashingAnimator>();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->m_maxMPBarSprite.Raw(), bar->GetComponent<UISprite>().Raw());
    ASSERT_TRUE(flash->m_whiteOverlay1 && flash->m_whiteOverlay2);
    for (const Ref<UISprite>& overlay : {flash->m_whiteOverlay1, flash->m_whiteOverlay2})
    {
        EXPECT_EQ(overlay->get_transform()->get_parent().Raw(), bar->get_transform().Raw());
        EXPECT_TRUE(overlay->get_transform()->get_localScale() == Vector3::get_one());
        EXPECT_EQ(overlay->get_alpha(), 1.0f);
    }
    EXPECT_GT(flash->m_interval, 0.0f);
    bar->SetActive(true);
    ASSERT_TRUE(flash->m_mainTask);
    for (int frames = 0; flash->m_mainTask->get_Running() && frames < 200; ++frames)
        Frames(1, 3);
    EXPECT_FALSE(flash->m_mainTask->get_Running());
    const struct
    {
        Ref<UISprite> overlay;
        Vector3 target;
    } grown[] = {{flash->m_whiteOverlay1, flash->m_whiteOverlay1TargetScale},
                 {flash->m_whiteOverlay2, flash->m_whiteOverlay2TargetScale}};
    for (const auto& one : grown)
    {
        EXPECT_GT(one.target.y, 1.0f);
        EXPECT_NEAR(one.overlay->get_transform()->get_localScale().y, one.target.y, 0.05f * one.target.y);
        EXPECT_NEAR(one.overlay->get_alpha(), 0.0f, 1e-3f);
    }
    bar->SetActive(false);
    for (const auto& one : grown)
    {
        EXPECT_TRUE(one.overlay->get_transform()->get_localScale() == Vector3::get_one());
        EXPECT_EQ(one.overlay->get_alpha(), 1.0f);
    }
    VE::Object::Destroy(bar);
    for (const auto& message : m_log->Messages())
        EXPECT_EQ(message.text.find("serialization layout"), std::string::npos) << message.text;
}

// The battle level's pools and handlers hold the bundle's floating-number and heroic-rush
// prefabs: the level's objects read from its file, their references into the resource file.
class BattleLevelWiringTest : public RushPrefabTest
{
protected:
    void SetUp() override
    {
        RushPrefabTest::SetUp();
        // The level names the resource file by its name in the bundle.
        GetPersistentManager().SetPathRemap("resources.assets", m_File);
    }
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                (path == m_Level || path == "resources.assets"))
                loaded.push_back(object->GetInstanceID());
        }
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        GetPersistentManager().UnloadStream(m_Level);
        GetPersistentManager().UnloadStream("resources.assets");
        GetPersistentManager().SetPathRemap("resources.assets", "");
        RushPrefabTest::TearDown();
    }
    template <class T>
    Ref<T> LevelComponent(int localID)
    {
        PPtr<Object> pointer;
        pointer.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_Level, localID));
        Object* object = pointer;
        return object ? Ref<System::Object>(GetScriptingWrapper(object)).As<T>() : nullptr;
    }
    static std::string Name(const Ref<VE::Object>& object)
    {
        return object ? objrt::ToUtf8(object->get_name()) : std::string("null");
    }
    // The BattleScene level (build index 4).
    const std::string m_Level = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/level3");
};

TEST_F(BattleLevelWiringTest, ThePrefabPoolAndTheRushHandlerHoldTheBundlesPrefabs)
{
    Ref<BattlePrefabPool> pool = LevelComponent<BattlePrefabPool>(112);
    ASSERT_TRUE(pool);
    EXPECT_EQ(Name(pool->m_normalFont), "NormalFont");
    EXPECT_EQ(Name(pool->m_damageFont), "CriticalFont");
    EXPECT_EQ(Name(pool->m_healFont), "HealFont");
    EXPECT_EQ(Name(pool->m_manaFont), "ManaFont");
    EXPECT_EQ(Name(pool->m_damageNumberPrefab), "DamageNumber");
    EXPECT_EQ(Name(pool->m_criticalNumberPrefab), "CriticalNumber");
    EXPECT_EQ(Name(pool->m_recoverNumberPrefab), "RecoverNumber");
    EXPECT_EQ(Name(pool->m_jumpingTextPrefab), "JumpingText");
    Ref<HeroicRushCameraHandler> rush = LevelComponent<HeroicRushCameraHandler>(109);
    ASSERT_TRUE(rush);
    ASSERT_TRUE(rush->m_sayanEffectPrefabList && rush->m_speedLineEffectPrefabList);
    ASSERT_EQ(rush->m_sayanEffectPrefabList->get_Count(), 6);
    ASSERT_EQ(rush->m_speedLineEffectPrefabList->get_Count(), 6);
    const char* elements[] = {"EARTH", "AIR", "FIRE", "WATER", "DARK", "LIGHT"};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(Name(rush->m_sayanEffectPrefabList->get_Item(i)), std::string("SayanEffect_") + elements[i]);
        EXPECT_EQ(Name(rush->m_speedLineEffectPrefabList->get_Item(i)), std::string("SpeedLine_") + elements[i]);
    }
}
}
