// The game bundle's treasure box letting out a unit reward: the drop shows the
// reward unit's icon, requested by a task of the box once the drop exists.
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/BundlePrefabTestSupport.h"

#include "api/Textures.h"
#include "api/Transform.h"
#include "game/base/GameLoader.h"
#include "game/content/BattleAssetServices.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/LootRecords.h"
#include "game/widgets/UITexture.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/PersistentManager.h"

#include <string>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

class BattleDropsReadingPrefabsTest : public bundle_test::BundlePrefabFixture
{
protected:
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        m_Player->time->SetFixedDeltaTime(1.0f / 60.0f);
        ReadRoots();
        // The resource folders hold the drop the box lets out.
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        PPtr<Object> item;
        item.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, m_Roots["morvaitems/itemdrop"]));
        m_Resources->m_Container.emplace("morvaitems/itemdrop", item);
    }
    void TearDown() override
    {
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        BundlePrefabFixture::TearDown();
    }

    ResourceManager* m_Resources = nullptr;
};

TEST_F(BattleDropsReadingPrefabsTest, AUnitRewardsDropRequestsTheUnitsIconOntoItsPicture)
{
    auto loader = UlviBase::GameLoader::get_Instance();
    Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    loader->set_MetaDataManager(manager);
    // Unit 4001 shows display unit 205: its icon is "t205".
    manager->PopulateTable(System::String::NewUtf8("unit_data"),
                           units_test::Table(units_test::Rows(
                               {{4001, R"("_assets": {"ad": {"k": "u205", "i": "1"}, "td": {"k": "t205", "i": "1"}})"}})));
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    textures->m_loadingQueue->Clear();
    // The unit's thumbnail is loaded already: a request for it shows it at once.
    Ref<VE::Texture2D> thumbnail = objrt::New<VE::Texture2D>(4, 4);
    thumbnail->set_name(System::String::NewUtf8("t205"));
    textures->m_dictTexturePool->set_Item(System::String::NewUtf8("t205"), thumbnail);

    Ref<VE::GameObject> stored = Prefab("uielement/treasurebox");
    ASSERT_TRUE(stored);
    Ref<VE::GameObject> box = VE::Object::Instantiate(stored).As<VE::GameObject>();
    Ref<game::TreasureDrop> drop = box->GetComponent<game::TreasureDrop>();
    ASSERT_TRUE(drop);
    drop->set_rewardItem(objrt::New<game::RewardItem>(static_cast<int32_t>(game::ItemType::NONE), 4001u));
    Ref<VE::GameObject> reward = drop->createUnitRewardObject();
    ASSERT_TRUE(reward);
    Ref<game::RewardDrop> picture = reward->GetComponent<game::RewardDrop>();
    ASSERT_TRUE(picture) << "the bundle's item drop";
    ASSERT_TRUE(picture->GetItemTexture());
    // It starts small, like every material drop, ready to grow.
    EXPECT_FLOAT_EQ(reward->get_transform()->get_localScale().x, 0.01f);
    // The drop's picture shows the unit's thumbnail, not an item icon.
    Ref<game::UITexture> texture = picture->GetItemTexture();
    ASSERT_TRUE(texture->get_mainTexture());
    EXPECT_EQ(objrt::ToUtf8(texture->get_mainTexture()->get_name()), "t205");
    EXPECT_TRUE(texture->get_enabled());
    textures->m_dictTexturePool->Remove(System::String::NewUtf8("t205"));
    textures->m_loadingQueue->Clear();
    loader->set_MetaDataManager(nullptr);
}
}
