// The game bundle's drop, projectile and path prefabs as the battle loads them:
// sizes measured from their sprites, bounces landing where they should, the box's
// opening trigger, the projectiles' settings and the trail path registered by name.
#include "api/Animator.h"
#include "api/Sprites.h"
#include "api/Transform.h"
#include "api/bindings/ApiBindings.h"
#include "game/battle/hud/EffectPosition.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/BundlePrefabTestSupport.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"
#include "game/base/CompositeTasks.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "runtime/scripting/RiziScript.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/BattleAssetServices.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LootRecords.h"
#include "game/widgets/UITexture.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SoundAssetService.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/PersistentManager.h"

#include <cmath>
#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <sstream>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

// The engine classes the sprites, widgets and bundle assets need, entered before the
// object model starts: the program's first test starts it, whichever suite that is.
const bool kEngineClasses = [] {
    // Registration has to happen during static initialization, so the calls sit in the initializer
    // of a namespace constant; the bool itself carries no information.
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();

// Fixture that loads the bundle's prefabs and adds a resource manager of its own, so that code
// asking for the item drop by its resource path gets the bundle's prefab. Each test gets a fresh
// one, removed again in TearDown.
class BattleDropsPrefabsTest : public bundle_test::BundlePrefabFixture
{
protected:
    // The base SetUp comes first because the rest works on what the base provides, such as the
    // player's time and the bundle file.
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        ::ReseedScriptRandomForTests(20261231);
        // The box's tweens are added to their objects by class name.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        AddShader("sk2d/BlendVertexColor", bundle_test::FileText(VANTA_SPRITE_SHADERS "/BlendVertexColor.shader"));
        m_Player->time->SetMaximumDeltaTime(1.0f);
        m_Player->time->SetFixedDeltaTime(1.0f / 60.0f);
        // The prefab names must be read before the item drop is looked up in m_Roots below.
        ReadRoots();
        // The resource folders hold the drop the box lets out.
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        PPtr<Object> item;
        // The entry refers to the stored prefab by an instance ID made from the bundle file and
        // the prefab's local ID in it. No separate object is built for it.
        item.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, m_Roots["morvaitems/itemdrop"]));
        m_Resources->m_Container.emplace("morvaitems/itemdrop", item);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so that nothing can reach a dead
        // manager through it. The base is torn down last, the reverse of SetUp.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        BundlePrefabFixture::TearDown();
    }
    // An instance of the bundle's prefab stored under that resource path.
    Ref<VE::GameObject> Spawn(const std::string& name)
    {
        // Gives null when the bundle has no such prefab, which is why callers assert on the result
        // before using it. The stored prefab stays untouched; tests change only the copy.
        Ref<VE::GameObject> stored = Prefab(name);
        return stored ? VE::Object::Instantiate(stored).As<VE::GameObject>() : nullptr;
    }
    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    // Created in SetUp and destroyed in TearDown; the manager slot holds the same pointer in
    // between.
    ResourceManager* m_Resources = nullptr;
};
} // namespace

TEST_F(BattleDropsPrefabsTest, TheBoxMeasuresHalfItsSpriteAndOpensOnItsTrigger)
{
    Ref<VE::GameObject> box = Spawn("uielement/treasurebox");
    ASSERT_TRUE(box);
    Ref<game::TreasureDrop> drop = box->GetComponent<game::TreasureDrop>();
    ASSERT_TRUE(drop);
    // An engine sprite of 1.5 x 1.17 units (the chest's 72 x 56 pixels), measured at half.
    ASSERT_TRUE(box->GetComponent<VE::SpriteRenderer>());
    // The sprite has 48 pixels to the unit: 72 / 48 = 1.5 wide and 56 / 48 = 1.1667 high, so the
    // halves are 0.75 and 0.5833.
    const Vector3 size = drop->getSize();
    EXPECT_NEAR(size.x, 0.75f, 1e-4f);
    EXPECT_NEAR(size.y, 0.5833333f, 1e-4f);
    // An engine sprite's bounds are 0.2 deep, which the box keeps unhalved.
    EXPECT_NEAR(size.z, 0.2f, 1e-4f);
    Ref<VE::Animator> animator = box->GetComponent<VE::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->get_runtimeAnimatorController()) << "the box's opening waits on its controller";
    EXPECT_TRUE(box->GetComponent<game::alwaysFacingCamera>());
}

// Runs the bounce task of both drop kinds to its end and checks the number of bounces, the time
// taken and the resting place.
TEST_F(BattleDropsPrefabsTest, CoinsAndItemsBounceOntoTheirLandingPoints)
{
    struct
    {
        const char* name;
        float width;
    } cases[] = {{"uielement/coin", 0.5f}, {"morvaitems/itemdrop", 2.0f / 3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<VE::GameObject> object = Spawn(c.name);
        ASSERT_TRUE(object);
        Ref<game::DropItem> drop = object->GetComponent<game::DropItem>();
        ASSERT_TRUE(drop);
        // Unlike the treasure box, these drops report their full width and height, and a depth of
        // 0.
        ExpectNear(drop->getSize(), Vector3(c.width, c.width, 0.0f), 1e-4f);
        // There is one bounce per jump height, so an empty array would leave nothing to run. The
        // drop time must be above 0 for the same reason.
        ASSERT_TRUE(drop->get_jumpHeights() && drop->get_jumpHeights()->Length() > 0);
        EXPECT_GT(drop->get_dropDuration(), 0.0f);
        // Dropped by an owner at (2, 0, 0) to 1.5 on its right: the bounces end on
        // the ground at half the drop's height, in the drop time.
        Ref<VE::GameObject> owner = Make("Owner");
        owner->get_transform()->set_position(Vector3(2.0f, 0.0f, 0.0f));
        // The bare owner has no unit view, so the drop starts at the owner's own position, (2, 0,
        // 0).
        drop->init(owner, nullptr);
        // The landing point is an offset from the owner, not a world position: 2 + 1.5 gives the x
        // of 3.5 expected below.
        drop->set_endPos(Vector3(1.5f, 0.0f, 0.0f));
        // The count of 2 affects the volume of the landing sounds, not the number or the path of
        // the bounces.
        Ref<UlviBase::SeriesTasks> series = drop->generateTask(2);
        EXPECT_EQ(series->get_taskCnt(), drop->get_jumpHeights()->Length());
        series->Start();
        int frames = 0;
        // The limit of 600 frames, 10 seconds at 60 frames a second, keeps a series that never
        // finishes from hanging the test.
        while (series->get_Running() && frames < 600)
        {
            Frames(1, 1);
            ++frames;
        }
        EXPECT_FALSE(series->get_Running());
        // The tolerance is 8 frames, about 0.13 s, since a bounce can only be seen to end on a
        // whole frame and the series strings several together.
        EXPECT_NEAR(frames / 60.0f, drop->get_dropDuration(), 8.0f / 60.0f);
        // The drop rests with its centre half its height above the ground: y is 0.25 for the coin
        // and 0.3333 for the item drop.
        ExpectNear(drop->get_transform()->get_position(), Vector3(3.5f, c.width / 2.0f, 0.0f), 1e-3f);
    }
    Ref<VE::GameObject> coin = Spawn("uielement/coin");
    // The same value that CoinDrop::ctor sets, so the loaded prefab keeps the default.
    EXPECT_EQ(coin->GetComponent<game::CoinDrop>()->get_coinValue(), 10);
    EXPECT_TRUE(Spawn("morvaitems/itemdrop")->GetComponent<game::RewardDrop>());
}

// Counts the audio sources the sound service gains during a drop and checks their volume, once for
// a lone drop and once for one of four.
TEST_F(BattleDropsPrefabsTest, EachBounceOfOneOfNDropsSoundsAtAnNthOfTheVolume)
{
    auto* audio = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    audio->Reset();
    // The manager goes into its slot before PostLoad and before the sound service is first asked
    // for.
    SetManagerInSlot(kAudioManagerSlot, audio);
    audio->PostLoad(0);
    // The coin's drop sound, long enough to outlast the bounces.
    auto* clip = static_cast<::AudioClip*>(
        Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->SetName("coin_drop");
    clip->m_Type = kAudioTypeWAV;
    clip->m_3D = false;
    const std::vector<uint8_t> wav = audio_test::SineWav(4.0, 8000);
    clip->SetAudioData(wav.data(), wav.size());
    ASSERT_TRUE(clip->Reload());
    // Entered under its resource path so that the drop sound can be found by name while the
    // bounces run.
    m_Resources->m_Container.emplace("sounds/coin_drop", PPtr<Object>(clip));
    Ref<game::MorvaSoundService> sounds = UlviBase::Service::Get<game::MorvaSoundService>();
    ASSERT_TRUE(sounds);

    // With 1 drop each landing plays at volume 1, with 4 drops at 0.25, so that many drops landing
    // together don't add up to a louder sound.
    for (int count : {1, 4})
    {
        SCOPED_TRACE(count);
        Ref<VE::GameObject> coin = Spawn("uielement/coin");
        Ref<game::DropItem> drop = coin->GetComponent<game::DropItem>();
        drop->init(Make("Owner"), nullptr);
        drop->set_endPos(Vector3(1.0f, 0.0f, 0.0f));
        // The service's object may already carry sources, so only those from this index on are
        // taken as belonging to this drop.
        const int before = sounds->get_gameObject()->GetComponents<VE::AudioSource>()->Length();
        Ref<UlviBase::SeriesTasks> series = drop->generateTask(count);
        series->Start();
        for (int i = 0; i < 600 && series->get_Running(); ++i)
            Frames(1, 1);
        auto sources = sounds->get_gameObject()->GetComponents<VE::AudioSource>();
        ASSERT_EQ(sources->Length() - before, drop->get_jumpHeights()->Length()) << "one sound per bounce";
        for (int32_t i = before; i < sources->Length(); ++i)
            EXPECT_FLOAT_EQ((*sources)[i]->get_volume(), 1.0f / static_cast<float>(count));
        // Destroyed at once rather than at the end of the frame, so the next pass starts its count
        // without them. The array is a snapshot, so its indices stay valid while the components
        // go.
        for (int32_t i = before; i < sources->Length(); ++i)
            VE::Object::DestroyImmediate((*sources)[i]);
        sounds->clearUISound();
    }
    // Cleanup runs from users to what they use: the services go while the audio manager still
    // exists, the path entry goes before its clip, and the slot is emptied before the manager is
    // destroyed.
    UlviBase::Service::Remove<game::MorvaSoundService>();
    UlviBase::Service::Remove<game::SoundAssetService>();
    m_Resources->m_Container.erase("sounds/coin_drop");
    DestroyObjectNow(clip);
    SetManagerInSlot(kAudioManagerSlot, nullptr);
    DestroyObjectNow(audio);
}

TEST_F(BattleDropsPrefabsTest, ProjectilesAndTheTrailPathComeWithTheirSettings)
{
    Ref<VE::GameObject> arrow = Spawn("projectiles/arrow");
    ASSERT_TRUE(arrow && arrow->GetComponent<game::Arrow>());
    EXPECT_FLOAT_EQ(arrow->GetComponent<game::Arrow>()->get_speed(), 20.0f);
    EXPECT_FLOAT_EQ(arrow->GetComponent<game::Arrow>()->getAnimationOffset(), 0.3f);
    Ref<VE::GameObject> orb = Spawn("projectiles/magicorb");
    ASSERT_TRUE(orb && orb->GetComponent<game::MagicOrb>());
    EXPECT_FLOAT_EQ(orb->GetComponent<game::MagicOrb>()->m_speed, 12.0f);
    Ref<VE::GameObject> meteor = Spawn("projectiles/meteor");
    ASSERT_TRUE(meteor && meteor->GetComponent<game::Meteor>());
    EXPECT_EQ(meteor->GetComponent<game::Meteor>()->m_positionType, game::Unit_Relate_Pos_Type::WAIST);
    EXPECT_TRUE(arrow->GetComponent<game::Arrow>()->m_sprite) << "the arrow fades its sprite";
    for (const Ref<VE::GameObject>& p : {orb, meteor})
        EXPECT_TRUE(p->GetComponent<game::sk2dSprite>());

    // Enabled, the path object registers "trail1_pink".
    ASSERT_TRUE(Spawn("battle/hashtweenpath"));
    // Looked up by name alone, so the spawned path object must have registered itself first.
    Ref<objrt::Array<Vector3>> path = game::HashTweenPath::GetPath(System::String::NewUtf8("trail1_pink"));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->Length(), 3);
    ExpectNear((*path)[2], Vector3(1.0f, 1.0f, 0.0f), 1e-6f);
}

// Opens a box holding one item and follows it until the reward object appears, then lets the whole
// opening finish.
TEST_F(BattleDropsPrefabsTest, AnOpenedBoxLetsOutTheItemDropWithTheItemsIcon)
{
    auto loader = UlviBase::GameLoader::get_Instance();
    loader->set_MetaDataManager(objrt::New<game::GameMetaManager>());
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    // The opening ends by booking the reward into the stage result, so the player needs battle
    // data with a cleared result before the box is opened.
    player->battleData = objrt::New<game::BattleData>();
    player->battleData->ClearLastStageResult();
    loader->get_GameStateManager()->set_GamePlayer(player);
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    // Requests left from earlier would spoil the count of icon requests below.
    textures->m_loadingQueue->Clear();

    Ref<VE::GameObject> box = Spawn("uielement/treasurebox");
    ASSERT_TRUE(box);
    Ref<game::TreasureDrop> drop = box->GetComponent<game::TreasureDrop>();
    // The ID 3021 is also the name of the bundle the icon is requested from, which is what the
    // queue is searched for.
    Ref<game::RewardItem> item = objrt::New<game::RewardItem>(static_cast<int32_t>(game::ItemType::ITEM), 3021u);
    item->set_Quantity(1);
    drop->set_rewardItem(item);
    Ref<UlviBase::LinkListTask> open = drop->generateOpenBoxTask();
    open->Start();
    // The reward appears 0.8 s into the opening, about 48 frames at 60 a second, so the limit of
    // 600 is ample.
    for (int i = 0; i < 600 && !drop->m_rewardObject; ++i)
        Frames(1, 1);
    ASSERT_TRUE(drop->m_rewardObject);
    Ref<game::RewardDrop> reward = drop->m_rewardObject->GetComponent<game::RewardDrop>();
    ASSERT_TRUE(reward) << "the bundle's item drop";
    ASSERT_TRUE(reward->GetItemTexture());
    // The item's icon is requested onto the drop's picture.
    auto queued = textures->m_loadingQueue->ToArray();
    int found = 0;
    for (const Ref<game::TextureLoadInfo>& info : *queued)
        found += objrt::ToUtf8(info->m_bundleName) == "3021";
    EXPECT_EQ(found, 1);
    // The rest of the flow still uses the player and the metadata, so it has to finish before they
    // are taken away below.
    for (int i = 0; i < 600 && open->get_Running(); ++i)
        Frames(1, 1);
    textures->m_loadingQueue->Clear();
    // These HUD counters are static and outlive the test, as do the loader's references, so both
    // are reset for the tests that follow.
    game::BattleMenuHandler::S().UserCurrentGold = 0;
    game::BattleMenuHandler::S().UserCurrentSoul = 0;
    loader->get_GameStateManager()->set_GamePlayer(nullptr);
    loader->set_MetaDataManager(nullptr);
}
