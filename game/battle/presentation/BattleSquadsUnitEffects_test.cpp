// The game bundle's unit prefabs in a battle: a unit's hit flash, played by the effect task
// as a strike lands, shows the frames of its row of the unit's effect sheet one after another
// and is hidden and handed back to the pool once they are over; a unit knocked out plays its
// death effect through its knock-out task, and the effect's particle is gone after it; a
// boss shows its aura with its clips until it dies, other units none; a heroic rush hangs
// its element's aura under the unit, which plays the element's halo frames from a sheet of
// its own (with the generated art, a burst in the element's colour) for the particle's time.
#include "api/Camera.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Textures.h"
#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BundlePrefabTestSupport.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/PlayerKOTask.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteCollectionData.h"
#include "game/data/player/BattleData.h"
#include "game/tests/MasterDataTestSupport.h"
#include "runtime/particles/ParticleSystem.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game;
using objrt::Ref;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

class UnitEffectsArtTest : public bundle_test::BundlePrefabFixture
{
protected:
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        // The player's loop simulates particles, as the game's does.
        InstallParticleServices();
        m_manager = objrt::Handle<GameMetaManager>(game_test::InstallMasterData({}, nullptr));
        ::ReseedScriptRandomForTests(20270102);
        AddShader("sk2d/BlendVertexColor", bundle_test::FileText(VANTA_SPRITE_SHADERS "/BlendVertexColor.shader"));
        AddShader("Custom/CharacterAdditive", bundle_test::FileText(VANTA_GAME_SHADERS "/CharacterAdditive.shader"));
        AddShader("Unlit/GreyScale", bundle_test::FileText(VANTA_GAME_SHADERS "/GreyScale.shader"));
        ReadRoots("units/.+");
        // A battle manager with the one-shot pool and the battle camera, as a battle has.
        Ref<VE::GameObject> cameraObject = Make("Camera");
        cameraObject->get_transform()->set_position(Vector3(0, 1, -10));
        Ref<VE::Camera> camera = cameraObject->AddComponent<VE::Camera>();
        m_battle = Make("BattleManager");
        m_pool = m_battle->AddComponent<NonLoopResourcePool>();
        m_battle->AddComponent<CameraHandler>()->set_camera3D(camera);
        UlviBase::Service::Init();
        m_battle->AddComponent<BattleControl>();
        UlviBase::Service::Get<BattleService>()->set_battleManager(m_battle);
    }
    void TearDown() override
    {
        m_manager.Reset();
        BundlePrefabFixture::TearDown();
    }
    Ref<VE::GameObject> Spawn(const std::string& name, Vector3 at, UNIT_SIDE side)
    {
        Ref<VE::GameObject> prefab = Prefab(name);
        if (!prefab)
            return nullptr;
        Ref<VE::GameObject> unit = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        unit->get_transform()->set_position(at);
        unit->AddComponent<BattleUnitData>()->set_unitSide(side);
        return unit;
    }
    static ::ParticleSystem* Native(const Ref<VE::ParticleSystem>& system)
    {
        return system ? static_cast<::ParticleSystem*>(::Object::FindByInstanceID(system->GetInstanceID())) : nullptr;
    }
    // The sheet tile the system's particle shows, or -1 without a particle.
    static int Tile(const Ref<VE::ParticleSystem>& system)
    {
        ::ParticleSystem* native = Native(system);
        if (!native || native->GetParticleCount() != 1)
            return -1;
        UVModule& sheet = native->GetUVModule();
        float frame = 0.0f;
        sheet.Update(native->GetParticles(), &frame, 0, 1);
        return static_cast<int>(std::floor(frame * static_cast<float>(sheet.tilesX * sheet.tilesY)));
    }
    // Frames of 1/60 s, recording the tile `system` shows after each, until it shows none
    // for a frame or `limit` frames have passed.
    std::vector<int> Watch(const Ref<VE::ParticleSystem>& system, int limit)
    {
        std::vector<int> tiles;
        for (int frame = 0; frame < limit; ++frame)
        {
            Frames(1);
            const int tile = Tile(system);
            if (tile < 0 && !tiles.empty())
                break;
            if (tile >= 0)
                tiles.push_back(tile);
        }
        return tiles;
    }
    // The frames of a row that the sheet's texture-sheet animation plays: its share of the row.
    static int RowFrames(const Ref<VE::ParticleSystem>& system)
    {
        UVModule& sheet = Native(system)->GetUVModule();
        EXPECT_TRUE(sheet.enabled) << "the effect animates through its sheet";
        return static_cast<int>(std::lround(sheet.frameOverTime.scalar * static_cast<float>(sheet.tilesX)));
    }

    objrt::Handle<GameMetaManager> m_manager;
    Ref<VE::GameObject> m_battle;
    Ref<NonLoopResourcePool> m_pool;
};

TEST_F(UnitEffectsArtTest, AHitFlashShowsItsRowsFramesInTurnAndIsHiddenAndHandedBackAfterThem)
{
    Ref<VE::GameObject> striker = Spawn("units/p211", Vector3(-2, 0, 0), UNIT_SIDE::PLAYER);
    Ref<VE::GameObject> struck = Spawn("units/p301", Vector3(2, 0, 0), UNIT_SIDE::OPPONENT);
    ASSERT_TRUE(striker && struck);
    Ref<UnitEffectCollection> effects = striker->GetComponent<UnitEffectCollection>();
    for (auto [prefab, row] : {std::pair{effects->get_normalImpactFXPrefab(), 0},
                               std::pair{effects->get_heroicImpactFXPrefab(), 1}})
    {
        ASSERT_TRUE(prefab);
        SCOPED_TRACE(objrt::ToUtf8(prefab->get_name()));
        Ref<VE::ParticleSystem> stored = prefab->GetComponent<VE::ParticleSystem>();
        ASSERT_TRUE(stored) << "a flash is a particle system";
        const int frames = RowFrames(stored);
        const int tilesX = Native(stored)->GetUVModule().tilesX;
        EXPECT_FALSE(stored->get_loop());
        // Drawn with the units' sprite shader from the unit's effect sheet.
        Ref<VE::Renderer> renderer = prefab->GetComponent<VE::Renderer>();
        ASSERT_TRUE(renderer && renderer->get_sharedMaterial());
        ASSERT_TRUE(renderer->get_sharedMaterial()->get_shader());
        EXPECT_EQ(objrt::ToUtf8(renderer->get_sharedMaterial()->get_shader()->get_name()), "sk2d/BlendVertexColor");
        EXPECT_TRUE(renderer->get_sharedMaterial()->get_mainTexture());
        // The unit's sprite collection holds the sheet's material and texture beside the
        // atlas's, as it holds what its sprites draw with: a downloaded model keeps them after
        // the game lets its bundle go (a material only a renderer refers to was unloaded with
        // the unused assets before the first strike and the flash drew with none).
        Ref<sk2dSpriteCollectionData> collection =
            striker->GetComponent<AnimationPlayer>()->m_animatorObject->GetComponent<sk2dSprite>()->get_Collection();
        ASSERT_TRUE(collection && collection->materials && collection->textures);
        bool listed = false, textured = false;
        for (int32_t i = 0; i < collection->materials->Length(); ++i)
            listed = listed || (*collection->materials)[i].Raw() == renderer->get_sharedMaterial().Raw();
        for (int32_t i = 0; i < collection->textures->Length(); ++i)
            textured = textured || (*collection->textures)[i].Raw() == renderer->get_sharedMaterial()->get_mainTexture().Raw();
        EXPECT_TRUE(listed && textured);
        // An instance waits in the pool, which hands it to the next strike.
        Ref<VE::GameObject> instance = m_pool->getResource(prefab);
        Ref<System::Collections::IEnumerator>(m_pool->enqueueIdleResourceFlow(instance, prefab->get_name()))->MoveNext();
        Ref<VE::ParticleSystem> shown = instance->GetComponent<VE::ParticleSystem>();
        EXPECT_EQ(Tile(shown), -1);
        // The strike lands: the effect task places the instance on the struck unit and plays it.
        Ref<EffectTask> task = objrt::New<EffectTask>(struck, prefab, struck->get_transform()->get_position(), false);
        task->Start();
        Frames(1);
        ASSERT_TRUE(instance->get_activeSelf()) << "the flash is not shown";
        const std::vector<int> tiles = Watch(shown, 120);
        ASSERT_FALSE(tiles.empty()) << "the flash showed no particle";
        // Its own row, from the row's first tile to its last frame, never going back.
        EXPECT_EQ(tiles.front(), row * tilesX);
        EXPECT_EQ(tiles.back(), row * tilesX + frames - 1);
        for (size_t i = 1; i < tiles.size(); ++i)
            EXPECT_LE(tiles[i - 1], tiles[i]) << "frame " << i;
        EXPECT_EQ(std::set<int>(tiles.begin(), tiles.end()).size(), static_cast<size_t>(frames))
            << "frames of 1/60 s see each of its frames";
        // After its frames the flash draws nothing (its particle is over) and is back in the
        // pool as it was (the pool does not switch it off), to be shown again at the next
        // strike from its first frame.
        Frames(2);
        EXPECT_FALSE(task->get_Running());
        EXPECT_TRUE(shown->get_gameObject()->get_activeSelf());
        EXPECT_EQ(Tile(shown), -1);
        Ref<VE::GameObject> again = m_pool->getResource(prefab);
        EXPECT_EQ(again.Raw(), instance.Raw());
        Ref<System::Collections::IEnumerator>(m_pool->enqueueIdleResourceFlow(again, prefab->get_name()))->MoveNext();
        Ref<EffectTask> next = objrt::New<EffectTask>(struck, prefab, struck->get_transform()->get_position(), false);
        next->Start();
        Frames(1);
        ASSERT_TRUE(instance->get_activeSelf()) << "the reused flash is not shown";
        const std::vector<int> shownAgain = Watch(shown, 120);
        ASSERT_FALSE(shownAgain.empty()) << "the reused flash showed no particle";
        EXPECT_EQ(shownAgain.front(), row * tilesX);
        EXPECT_EQ(shownAgain.back(), row * tilesX + frames - 1);
        Frames(2);
        EXPECT_FALSE(next->get_Running());
    }
}

TEST_F(UnitEffectsArtTest, AKnockedOutUnitPlaysItsDeathEffectOnceThroughItsKnockOutTask)
{
    Ref<VE::GameObject> unit = Spawn("units/p212", Vector3(0, 0, 0), UNIT_SIDE::PLAYER);
    ASSERT_TRUE(unit);
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<VE::GameObject> death = player->get_deathEffect();
    ASSERT_TRUE(death);
    // Standing by, shown but idle: nothing drawn until the unit falls.
    Ref<VE::ParticleSystem> system = death->GetComponent<VE::ParticleSystem>();
    ASSERT_TRUE(system && death->get_activeInHierarchy());
    Frames(3);
    EXPECT_EQ(Tile(system), -1);
    EXPECT_FALSE(system->get_isPlaying());
    // Its knock-out: the death task fades the unit and plays the effect's frames in its row.
    Ref<PlayerKOTask> ko = objrt::New<PlayerKOTask>(Ref<VE::GameObject>(), unit);
    ko->Start();
    const std::vector<int> tiles = Watch(system, 180);
    ASSERT_FALSE(tiles.empty()) << "the death showed no particle";
    const int tilesX = Native(system)->GetUVModule().tilesX;
    EXPECT_EQ(tiles.front(), 2 * tilesX);
    EXPECT_EQ(tiles.back(), 2 * tilesX + RowFrames(system) - 1);
    for (size_t i = 1; i < tiles.size(); ++i)
        EXPECT_LE(tiles[i - 1], tiles[i]) << "frame " << i;
    for (int i = 0; i < 60 && ko->get_Running(); ++i)
        Frames(1);
    EXPECT_FALSE(ko->get_Running());
    EXPECT_EQ(Tile(system), -1) << "the effect plays once";
}

TEST_F(UnitEffectsArtTest, ABossShowsItsAuraLoopingWithItsClipsUntilItDiesAndOtherUnitsShowNone)
{
    Ref<BattleUnitHandler> handler = m_battle->AddComponent<BattleUnitHandler>();
    Ref<VE::GameObject> boss = Spawn("units/p312", Vector3(2, 0, 0), UNIT_SIDE::OPPONENT);
    Ref<VE::GameObject> mob = Spawn("units/p301", Vector3(-2, 0, 0), UNIT_SIDE::OPPONENT);
    ASSERT_TRUE(boss && mob);
    handler->updateMob(boss, MobType::BOSS);
    handler->updateMob(mob, MobType::NORMAL);
    Ref<AnimationPlayer> bossPlayer = boss->GetComponent<AnimationPlayer>();
    Ref<AnimationPlayer> mobPlayer = mob->GetComponent<AnimationPlayer>();
    Ref<VE::GameObject> aura = bossPlayer->get_auraEffect();
    ASSERT_TRUE(aura);
    EXPECT_EQ(objrt::ToUtf8(aura->get_name()), "BossAura");
    Ref<VE::ParticleSystem> system = aura->GetComponent<VE::ParticleSystem>();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->get_loop());
    // An ordinary unit's aura is an empty object: shown with its clips, it draws nothing.
    EXPECT_EQ(objrt::ToUtf8(mobPlayer->get_auraEffect()->get_name()), "AuraEffect");
    EXPECT_FALSE(mobPlayer->get_auraEffect()->GetComponentInChildren<VE::Renderer>());
    // Shown with the idle clip, it plays its row over and over.
    bossPlayer->play(UnitAnimName::IDLE, false);
    mobPlayer->play(UnitAnimName::IDLE, false);
    EXPECT_TRUE(aura->get_activeInHierarchy());
    const int tilesX = Native(system)->GetUVModule().tilesX;
    std::set<int> seen;
    int starts = 0, last = -1;
    for (int frame = 0; frame < 120; ++frame)
    {
        Frames(1);
        const int tile = Tile(system);
        if (tile >= 0)
        {
            EXPECT_EQ(tile / tilesX, 1) << "the heroic row";
            starts += tile < last;
            seen.insert(tile);
            last = tile;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(RowFrames(system)));
    EXPECT_GE(starts, 1) << "the row starts over";
    // Its death hides it.
    bossPlayer->play(UnitAnimName::DEATH, false);
    EXPECT_FALSE(aura->get_activeInHierarchy());
    EXPECT_EQ(Tile(system), -1);
}

TEST_F(UnitEffectsArtTest, AHeroicRushHangsItsElementsAuraUnderTheUnitPlayingItsHaloFramesForTheParticlesTime)
{
    ReadRoots("battlefx/sayaneffect_[a-z]+");
    Ref<HeroicRushCameraHandler> rush = m_battle->AddComponent<HeroicRushCameraHandler>();
    rush->m_sayanEffectPrefabList = objrt::New<HeroicRushCameraHandler::Prefabs>();
    // The battle level's list, earth first, as the elements count.
    const std::pair<const char*, ELEMENT_TYPE> elements[] = {
        {"EARTH", ELEMENT_TYPE::EARTH}, {"AIR", ELEMENT_TYPE::AIR},   {"FIRE", ELEMENT_TYPE::FIRE},
        {"WATER", ELEMENT_TYPE::WATER}, {"DARK", ELEMENT_TYPE::DARK}, {"LIGHT", ELEMENT_TYPE::LIGHT}};
    for (const auto& [name, element] : elements)
    {
        std::string key = std::string("battlefx/sayaneffect_") + name;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        Ref<VE::GameObject> prefab = Prefab(key);
        ASSERT_TRUE(prefab) << key;
        rush->m_sayanEffectPrefabList->Add(prefab);
    }
    for (const auto& [name, element] : elements)
    {
        SCOPED_TRACE(name);
        battle_units_test::Stats stats;
        stats.element = element;
        Ref<VE::GameObject> unit = Make("rusher");
        unit->get_transform()->set_position(Vector3(1, 0, 0));
        unit->AddComponent<BattleUnitData>()->m_unitData = battle_units_test::Definition(stats);
        Ref<UlviBase::Task> task = rush->generateSayaEffectTask(unit, false);
        ASSERT_TRUE(task.Is<ParticleTask>());
        ASSERT_EQ(unit->get_transform()->get_childCount(), 1);
        Ref<VE::GameObject> aura = unit->get_transform()->GetChild(0)->get_gameObject();
        EXPECT_EQ(objrt::ToUtf8(aura->get_name()), std::string("SayanEffect_") + name + "(Clone)");
        Ref<VE::ParticleSystem> system = aura->GetComponentInChildren<VE::ParticleSystem>();
        ASSERT_TRUE(system);
        EXPECT_FALSE(system->get_loop());
        EXPECT_NEAR(system->get_duration(), 1.5f, 1e-4f);
        Ref<VE::Renderer> renderer = system->GetComponent<VE::Renderer>();
        ASSERT_TRUE(renderer && renderer->get_sharedMaterial());
        Ref<VE::Texture> sheet = renderer->get_sharedMaterial()->get_mainTexture();
        if (!VANTA_GAME_ART_SET)
        {
            // The generated burst: untextured, in the element's colour.
            EXPECT_FALSE(sheet);
            task->Start();
            int frames = 0;
            while (task->get_Running() && frames < 200)
            {
                Frames(1);
                ++frames;
            }
            EXPECT_NEAR(frames, 90, 3);
            continue;
        }
        // The element's own sheet, one row of its halo frames, drawn with the sprites' shader.
        ASSERT_TRUE(sheet);
        EXPECT_EQ(objrt::ToUtf8(sheet->get_name()), std::string("SayanEffect_") + name);
        ASSERT_TRUE(renderer->get_sharedMaterial()->get_shader());
        EXPECT_EQ(objrt::ToUtf8(renderer->get_sharedMaterial()->get_shader()->get_name()), "sk2d/BlendVertexColor");
        const int frames = RowFrames(system);
        EXPECT_GE(frames, 2) << "an animation, not a still";
        EXPECT_LE(frames, 8);
        EXPECT_EQ(sheet->get_width(), 64 * frames);
        EXPECT_EQ(sheet->get_height(), 64);
        // Started, the one particle runs through the row's frames, over again, at the unit's
        // waist, until the particle system's length is over; then the task ends, and the aura
        // stays under the unit.
        task->Start();
        std::set<int> seen;
        int starts = 0, last = -1, ticks = 0;
        while (task->get_Running() && ticks < 200)
        {
            Frames(1);
            ++ticks;
            const int tile = Tile(system);
            if (tile < 0)
                continue;
            EXPECT_LT(tile, frames) << "the row's frames alone";
            starts += tile < last;
            seen.insert(tile);
            last = tile;
        }
        EXPECT_NEAR(ticks, 90, 3) << "the task lasts the particle system's 1.5 s";
        EXPECT_EQ(seen.size(), static_cast<size_t>(frames));
        EXPECT_GE(starts, 1) << "the frames play more than once over the aura";
        EXPECT_EQ(aura->get_transform()->get_parent().Get(), unit->get_transform().Get());
        const Vector3 at = system->get_transform()->get_position();
        EXPECT_NEAR(at.x, 1.0f, 1e-4f);
        EXPECT_GT(at.y, 0.5f) << "at the unit's waist";
    }
}
} // namespace
