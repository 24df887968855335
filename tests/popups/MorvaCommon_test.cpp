// The pictures put on widgets: art ids, the loader's names and sources, the built-in
// item, reward and daily-quest icons with their "black" fallback, the battle
// thumbnail with the default unit's, and the element-coloured level label.
#include "api/Textures.h"
#include "game/base/D.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/UnitAssetService.h"
#include "game/ui/Extensions.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/events/UIEarlyBirdPromoList.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/io.h"
#include "tests/popups/PopupsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <set>

namespace
{
using namespace popups_test;
using game::MorvaCommon;
using game::REWARD_TYPE;

class MorvaCommonTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UlviBase::LocalPath::S()._dlcPath = nullptr;
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        game_test::InstallMasterData({"unit_data", "monster_data"}, VANTA_DEVSERVER_SEEDS "/masterdata");
        ClearTextureLoader();
    }
    void TearDown() override
    {
        UlviBase::LocalPath::S()._dlcPath = nullptr;
        PopupsFixture::TearDown();
    }
    // A texture widget under a root, with or without a script component on the root.
    Ref<game::UITexture> Widget(bool hosted)
    {
        Ref<VE::GameObject> root = Make("Root");
        if (hosted)
            root->AddComponent<game::MorvaCommon>();
        return Make("Icon", Make("Panel", root))->AddComponent<game::UITexture>();
    }
    static std::string Streaming() { return objrt::ToUtf8(game::GameUtility::get_StreamingAssetPath()); }
    static std::string Dlc() { return objrt::ToUtf8(UlviBase::LocalPath::get_DLCPath()); }

};

TEST_F(MorvaCommonTest, ArtIdsAndNumberTexts)
{
    EXPECT_EQ(MorvaCommon::GetAssetID(987654), 1);
    EXPECT_EQ(MorvaCommon::GetAssetID(Ref<game::MUnitData>(nullptr)), 1);
    EXPECT_EQ(MorvaCommon::GetAssetID(3901), 211);
    // A record whose model is that of display unit 205: its icon is "t205".
    Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    manager->PopulateTable(S("unit_data"), UlviBase::Json::Deserialize(std::string_view(
                                               R"({"key": "1", "data": {"4001": {"_id": 4001, "el": 5,
                                                   "_assets": {"ad": {"k": "u205", "i": "1"}, "td": {"k": "t205", "i": "1"}}}}})"))
                                               .As<UlviBase::Dict>());
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
    EXPECT_EQ(MorvaCommon::GetAssetID(4001), 205);
    EXPECT_EQ(MorvaCommon::GetAssetID(game::GameUtility::GetUnitData(4001)), 205);
    EXPECT_TRUE(MorvaCommon::SetUnitIconTexture(Widget(true), 4001, false));
    ASSERT_EQ(QueuedTextures().size(), 1u);
    EXPECT_EQ(std::get<1>(QueuedTextures()[0]), "t205");
    const std::pair<int32_t, const char*> texts[] = {{7, "0007"}, {12345, "12345"}, {0, "0000"}, {205, "0205"}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(objrt::ToUtf8(MorvaCommon::ConvertUnitIDToString(id)), text) << id;
}

TEST_F(MorvaCommonTest, UnitIconIsRequestedOnTheHostUnderTheArtId)
{
    Ref<game::UITexture> unhosted = Widget(false);
    unhosted->get_transform()->set_localScale(VE::Vector3{2, 3, 1});
    EXPECT_FALSE(MorvaCommon::SetUnitIconTexture(unhosted, 3901, true));
    EXPECT_EQ(unhosted->get_transform()->get_localScale().z, 1.0f);
    EXPECT_TRUE(QueuedTextures().empty());

    Ref<game::UITexture> icon = Widget(true);
    icon->get_transform()->set_localScale(VE::Vector3{2, 3, 1});
    EXPECT_TRUE(MorvaCommon::SetUnitIconTexture(icon, 3901, true));
    const VE::Vector3 scale = icon->get_transform()->get_localScale();
    EXPECT_EQ((std::vector<float>{scale.x, scale.y, scale.z}), (std::vector<float>{3, 3, 0}));
    auto queued = QueuedTextures();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(std::get<1>(queued[0]), "t211");
    EXPECT_FALSE(std::get<2>(queued[0]));
    EXPECT_FALSE(icon->get_enabled()); // no placeholder: hidden until it arrives

    // A unit without a record: the task ends without touching the widget.
    Ref<game::UITexture> unknown = Widget(true);
    EXPECT_TRUE(MorvaCommon::SetUnitIconTexture(unknown, 987654, false));
    EXPECT_EQ(QueuedTextures().size(), 1u);
    EXPECT_TRUE(unknown->get_enabled());

    // A picture of that name already loaded shows at once.
    Ref<VE::Texture2D> loaded = objrt::New<VE::Texture2D>(4, 4);
    loaded->set_name(S("t211"));
    game::TextureManager::get_Instance()->m_dictTexturePool->set_Item(S("t211"), loaded);
    Ref<game::UITexture> again = Widget(true);
    EXPECT_TRUE(MorvaCommon::SetUnitIconTexture(again, 3901, false));
    EXPECT_EQ(TextureName(again), "t211");
}

TEST_F(MorvaCommonTest, UnitIconByArtIdPrefersTheDownloadedFile)
{
    auto run = [&](int32_t artId) {
        Ref<objrt::CoroEnumerator> flow = MorvaCommon::SetUnitIconTextureFlow(Widget(false), artId).Enumerator();
        EXPECT_TRUE(flow->MoveNext()); // the request, then one frame
        EXPECT_FALSE(flow->MoveNext());
    };
    run(205);
    const std::string key = objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey());
    const std::string downloaded = Dlc() + "uniticon/" + key + "/t205";
    std::filesystem::create_directories(std::filesystem::path(downloaded).parent_path());
    std::ofstream(downloaded) << "bundle";
    run(205);
    auto queued = QueuedTextures();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0], std::make_tuple(Streaming() + "/UnitIcon/t205", std::string("t205"), false));
    EXPECT_EQ(queued[1], std::make_tuple("file:///" + downloaded, std::string("t205"), false));
}

TEST_F(MorvaCommonTest, ItemIconsAndCardPortraits)
{
    Ref<game::UITexture> none = Widget(false);
    none->get_transform()->set_localScale(VE::Vector3{2, 3, 1});
    EXPECT_FALSE(MorvaCommon::SetItemIconTexture(none, 0, true));
    EXPECT_EQ(none->get_transform()->get_localScale().x, 2.0f);

    Ref<game::UITexture> item = Widget(false);
    item->get_transform()->set_localScale(VE::Vector3{2, 3, 1});
    EXPECT_TRUE(MorvaCommon::SetItemIconTexture(item, 3021, true));
    const VE::Vector3 scale = item->get_transform()->get_localScale();
    EXPECT_EQ((std::vector<float>{scale.x, scale.y, scale.z}), (std::vector<float>{3, 3, 0}));
    const std::string downloaded = Dlc() + "/Items/3022";
    std::filesystem::create_directories(std::filesystem::path(downloaded).parent_path());
    std::ofstream(downloaded) << "bundle";
    EXPECT_TRUE(MorvaCommon::SetItemIconTexture(Widget(false), 3022u, false));

    Builtin("Unit/empty_portrait");
    Ref<game::UITexture> portrait = Widget(false);
    EXPECT_FALSE(MorvaCommon::SetUnitCardPortraitTexture(Widget(false), 987654, true));
    EXPECT_TRUE(MorvaCommon::SetUnitCardPortraitTexture(portrait, 3901, true));
    EXPECT_EQ(TextureName(portrait), "empty_portrait");
    EXPECT_FALSE(MorvaCommon::SetUnitCardPortraitTexture(Widget(false), Ref<game::MUnitData>(nullptr), false));
    EXPECT_TRUE(MorvaCommon::SetUnitCardPortraitTexture(Widget(false), game::GameUtility::GetUnitData(3902), false));

    auto queued = QueuedTextures();
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0], std::make_tuple(Streaming() + "/Items/3021", std::string("3021"), false));
    EXPECT_EQ(queued[1], std::make_tuple("file:///" + downloaded, std::string("3022"), false));
    EXPECT_EQ(std::get<1>(queued[2]), "o211");
    EXPECT_FALSE(std::get<2>(queued[2]));
    EXPECT_EQ(std::get<1>(queued[3]), "o212");
    EXPECT_TRUE(std::get<2>(queued[3]));
}

TEST_F(MorvaCommonTest, RewardIconsByKind)
{
    Builtin("black");
    struct Row
    {
        REWARD_TYPE kind;
        const char* path; // the built-in path looked up
    };
    const Row rows[] = {
        {REWARD_TYPE::DIAMOND, "ItemIcons/gem"},           {REWARD_TYPE::GOLDCOIN, "ItemIcons/gold"},
        {REWARD_TYPE::ENERGY, "ItemIcons/energy"},         {REWARD_TYPE::ARENA_COIN, "ItemIcons/arena_coin"},
        {REWARD_TYPE::MORVA_PASS, "ItemIcons/morva_pass"}, {REWARD_TYPE::EXP, "RewardIcons/icon_xp"},
        {REWARD_TYPE::ICON_SHARD, "RewardIcons/icon_soulShard"}, {REWARD_TYPE::EQUIPMENT, "RewardIcons/"},
        {REWARD_TYPE::UNIT, "RewardIcons/"},
    };
    for (const Row& row : rows)
    {
        Ref<game::UITexture> widget = Widget(false);
        EXPECT_FALSE(MorvaCommon::SetRewardIconTexture(widget, row.kind, false)) << row.path;
        EXPECT_EQ(TextureName(widget), "black") << row.path;
        Builtin(row.path);
        EXPECT_TRUE(MorvaCommon::SetRewardIconTexture(widget, row.kind, false)) << row.path;
        const std::string path = row.path;
        EXPECT_EQ(TextureName(widget), path.substr(path.rfind('/') + 1)) << row.path;
        m_Resources->m_Container.erase(Key(path, ""));
    }
}

TEST_F(MorvaCommonTest, DailyQuestIconsWarnWhenMissing)
{
    Builtin("black");
    vanta::test::LogCapture log;
    Ref<game::UITexture> widget = Widget(false);
    EXPECT_FALSE(MorvaCommon::SetDailyQuestTexture(widget, true, 12, false));
    EXPECT_EQ(TextureName(widget), "black");
    EXPECT_EQ(Logged(log, "Unable to find texture for Daily Quest ID: 12"), 1);
    Builtin("DailyQuest/icon_daily_quest_completed");
    Builtin("DailyQuest/12");
    EXPECT_TRUE(MorvaCommon::SetDailyQuestTexture(widget, true, 12, false));
    EXPECT_EQ(TextureName(widget), "icon_daily_quest_completed");
    EXPECT_TRUE(MorvaCommon::SetDailyQuestTexture(widget, false, 12, true));
    EXPECT_EQ(TextureName(widget), "12");
}

TEST_F(MorvaCommonTest, BattleThumbnailFallsBackToTheDefaultUnit)
{
    Ref<game::UnitAssetService> units = UlviBase::Service::Get<game::UnitAssetService>();
    if (!units->m_battleUnitAssets)
        units->m_battleUnitAssets = objrt::New<game::UnitAssetCollection>();
    Ref<VE::Texture2D> fallback = objrt::New<VE::Texture2D>(4, 4);
    fallback->set_name(S("t110"));
    Ref<VE::Texture2D> own = objrt::New<VE::Texture2D>(4, 4);
    own->set_name(S("t211"));
    units->m_battleUnitAssets->setAsset(game::MorvaConstant::S().DEFAULT_UNITID, game::UNIT_ASSET_TYPE::THUMB, fallback);
    Ref<game::UITexture> widget = Widget(false);
    EXPECT_FALSE(MorvaCommon::SetBattleUnitIconTexture(widget, 211, false));
    EXPECT_EQ(TextureName(widget), "t110");
    units->m_battleUnitAssets->setAsset(211, game::UNIT_ASSET_TYPE::THUMB, own);
    EXPECT_TRUE(MorvaCommon::SetBattleUnitIconTexture(widget, 211, false));
    EXPECT_EQ(TextureName(widget), "t211");
    units->m_battleUnitAssets->clear();
}

// A list row shows its entry's unit icon once the thumbnail is loaded; a row reused for
// another entry while the first entry's thumbnail still loads shows the second entry's
// icon, never the first's when its load ends later.
TEST_F(MorvaCommonTest, ARecycledRowKeepsTheIconOfTheEntryItShowsNow)
{
    Ref<game::UnitAssetService> units = UlviBase::Service::Get<game::UnitAssetService>();
    if (!units->m_unitAssets)
        units->m_unitAssets = objrt::New<game::UnitAssetCollection>();
    units->m_unitAssets->clear();
    const uint32_t slow = 3901, shown = 3902;
    const std::string slowName = "t" + std::to_string(MorvaCommon::GetAssetID(static_cast<int32_t>(slow)));
    const std::string shownName = "t" + std::to_string(MorvaCommon::GetAssetID(static_cast<int32_t>(shown)));
    ASSERT_NE(slowName, shownName);
    for (const std::string& name : {slowName, shownName})
    {
        Ref<VE::Texture2D> picture = objrt::New<VE::Texture2D>(4, 4);
        picture->set_name(S(name.c_str()));
        game::TextureManager::get_Instance()->m_dictTexturePool->set_Item(S(name.c_str()), picture);
    }
    // The second entry's thumbnail is loaded already.
    units->m_unitAssets->setAsset(static_cast<uint32_t>(MorvaCommon::GetAssetID(static_cast<int32_t>(shown))),
                                  game::UNIT_ASSET_TYPE::THUMB, objrt::New<VE::Texture2D>(4, 4));

    Ref<game::UITexture> icon = Widget(true);
    Ref<VE::RiziBehaviour> row = MorvaCommon::HostOf(icon);
    Ref<UlviBase::Task> rowLoad;
    uint64_t rowLoadKey = 0;
    MorvaCommon::ShowUnitThumbIcon(row, rowLoad, rowLoadKey, icon, slow, false);
    ASSERT_TRUE(rowLoad && rowLoad->get_Running()) << "the first entry's thumbnail loads";
    ASSERT_EQ(TextureName(icon), "(none)");
    Ref<UlviBase::Task> firstLoad = rowLoad;

    // The row refilled with the same entry keeps its load; turning the icon on is another load.
    MorvaCommon::ShowUnitThumbIcon(row, rowLoad, rowLoadKey, icon, slow, false);
    EXPECT_EQ(rowLoad.Raw(), firstLoad.Raw()) << "the same entry's load goes on";
    EXPECT_TRUE(firstLoad->get_Running());
    MorvaCommon::ShowUnitThumbIcon(row, rowLoad, rowLoadKey, icon, slow, true);
    ASSERT_TRUE(rowLoad && rowLoad->get_Running());
    EXPECT_NE(rowLoad.Raw(), firstLoad.Raw());
    EXPECT_FALSE(firstLoad->get_Running());
    firstLoad = rowLoad;

    icon->get_gameObject()->SetActive(false);
    MorvaCommon::ShowUnitThumbIcon(row, rowLoad, rowLoadKey, icon, shown, true);
    EXPECT_FALSE(rowLoad) << "a loaded thumbnail needs no task";
    EXPECT_FALSE(firstLoad->get_Running()) << "the earlier load is stopped";
    EXPECT_EQ(TextureName(icon), shownName);
    EXPECT_TRUE(icon->get_gameObject()->get_activeSelf());
    Frames(30);
    EXPECT_EQ(TextureName(icon), shownName) << "the first entry's icon never lands";
    units->m_unitAssets->clear();
}

TEST_F(MorvaCommonTest, LevelLabelFollowsTheElement)
{
    vanta::test::LogCapture log;
    Ref<game::UISprite> sprite = Make("Label")->AddComponent<game::UISprite>();
    sprite->set_spriteName(S("before"));
    MorvaCommon::SetUnitLevelThumb(sprite, 987654); // no record
    EXPECT_EQ(objrt::ToUtf8(sprite->get_spriteName()), "before");
    MorvaCommon::SetUnitLevelThumb(sprite, 3901); // fire
    EXPECT_EQ(objrt::ToUtf8(sprite->get_spriteName()), "thumbnail_lvl_label_fire");
    MorvaCommon::SetUnitLevelThumb(sprite, 3902); // water
    EXPECT_EQ(objrt::ToUtf8(sprite->get_spriteName()), "thumbnail_lvl_label_water");
    MorvaCommon::SetUnitLevelThumb(sprite, 3903); // earth
    EXPECT_EQ(objrt::ToUtf8(sprite->get_spriteName()), "thumbnail_lvl_label_earth");
    game::GameUtility::GetUnitData(3902).As<game::MPlayerUnitData>()->el = 0; // no element
    MorvaCommon::SetUnitLevelThumb(sprite, 3902);
    EXPECT_EQ(objrt::ToUtf8(sprite->get_spriteName()), "thumbnail_lvl_label_earth");
    EXPECT_EQ(Logged(log, "Element doesn't exist"), 1);
}
}

namespace
{
// Every named icon the helpers look up has a picture in the bundle's built-in icons.
TEST(PlaceholderIcons, TheBundleHoldsEveryNamedIcon)
{
    std::ifstream in(VANTA_DEVSERVER_SEEDS "/../game/icons.txt");
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  string m_Name \"", 0) == 0)
            names.insert(line.substr(17, line.size() - 18));
    // Beside the reward icons: the peddler's stand-in for an item without an icon and the icons of
    // the item groups its development offers sell.
    std::set<std::string> wanted = {"DailyQuest/icon_daily_quest_completed", "Unit/empty_portrait", "ItemIcons/10014",
                                    "ItemIcons/901", "ItemIcons/902", "ItemIcons/903"};
    // The seed's achievements' own icons (the achievements screen's rows).
    for (int32_t id = 3101; id <= 3106; ++id)
        wanted.insert("DailyQuest/" + std::to_string(id));
    for (int32_t kind = 0; kind <= 16; ++kind)
    {
        const std::string name = objrt::ToUtf8(MorvaCommon::RewardIconName(static_cast<REWARD_TYPE>(kind)));
        if (!name.empty())
            wanted.insert(objrt::ToUtf8(MorvaCommon::RewardIconFolder(static_cast<REWARD_TYPE>(kind))) + name);
    }
    EXPECT_EQ(names, wanted);
}
}

namespace
{
// The bundle's streaming unit icon arrives on the widget through the texture loader, as
// large as the squad slots draw it.
class ShippedUnitIconTest : public MorvaCommonTest
{
};

TEST_F(ShippedUnitIconTest, TheShippedUnitIconLoadsOntoTheWidget)
{
    const std::string data = objrt::ToUtf8(VE::Application::get_dataPath());
    std::filesystem::create_directories(data + "/Raw/UnitIcon");
    std::filesystem::copy_file(std::string(VANTA_GAME_BUNDLE_BUILD) + "/Data/Raw/UnitIcon/t211",
                               data + "/Raw/UnitIcon/t211", std::filesystem::copy_options::overwrite_existing);
    Ref<game::UITexture> icon = Widget(true);
    Ref<VE::RiziBehaviour> host = MorvaCommon::HostOf(icon);
    ASSERT_TRUE(host);
    VantaExtensions::CoroutineExtensions::StartTask(host, MorvaCommon::SetUnitIconTextureFlow(icon, 211));
    EXPECT_FALSE(icon->get_enabled());
    ASSERT_TRUE(StepUntil([&] { return icon->get_enabled() && TextureName(icon) == "t211"; }, 600));
    // The shipped thumbnail: 48 pixels painted; with the art set's portrait over its tile as
    // large as a squad slot draws it on a 2x screen (62 points), never scaled up there.
    const int width = icon->get_mainTexture()->get_width();
    EXPECT_TRUE(width == 48 || width >= 124) << width;
    EXPECT_TRUE(game::TextureManager::get_Instance()->m_dictTexturePool->ContainsKey(S("t211")));
}
}

namespace
{
// An early offer's row loads a unit's thumbnail before it shows the unit's icon: without
// one in the unit asset service it asks the service's single-unit load first; either way
// the row's icon is requested under the unit's art id and shows once the picture is there.
class EarlyBirdThumbnailTest : public MorvaCommonTest
{
protected:
    void SetUp() override
    {
        MorvaCommonTest::SetUp();
        m_WasLogging = D::S().s_enabled;
        D::S().s_enabled = true;
    }
    void TearDown() override
    {
        D::S().s_enabled = m_WasLogging;
        MorvaCommonTest::TearDown();
    }
    Ref<game::UIEarlyBirdPromoItem> Row()
    {
        Ref<VE::GameObject> row = Make("EarlyBirdRow");
        Ref<game::UIEarlyBirdPromoItem> item = row->AddComponent<game::UIEarlyBirdPromoItem>();
        item->m_texture = Make("Icon", row)->AddComponent<game::UITexture>();
        return item;
    }
    bool Load(const Ref<game::UIEarlyBirdPromoItem>& row, uint32_t unit)
    {
        Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartTask(
            row, Ref<System::Collections::IEnumerator>(row->LoadUnitThumbnail(unit)));
        return StepUntil([&] { return !task->get_Running(); }, 600);
    }
    bool m_WasLogging = false;
};

TEST_F(EarlyBirdThumbnailTest, TheThumbnailIsMadeSureOfBeforeTheIconIsSet)
{
    Ref<VE::Texture2D> loaded = objrt::New<VE::Texture2D>(4, 4);
    loaded->set_name(S("t211"));
    game::TextureManager::get_Instance()->m_dictTexturePool->set_Item(S("t211"), loaded);

    vanta::test::LogCapture log;
    Ref<game::UIEarlyBirdPromoItem> row = Row();
    ASSERT_TRUE(Load(row, 3901));
    EXPECT_EQ(TextureName(row->m_texture), "t211") << "the unit's icon under its art id";
    int missing = 0;
    for (const std::string& text : log.Texts())
        missing += text.find("asset for unit id 211 type THUMB is not loaded") != std::string::npos;
    EXPECT_EQ(missing, 1) << "asked once, then loaded through the service";

    // A unit the master data does not know: the load ends and leaves the icon alone.
    Ref<game::UIEarlyBirdPromoItem> unknown = Row();
    ASSERT_TRUE(Load(unknown, 987654));
    EXPECT_EQ(TextureName(unknown->m_texture), "(none)");
}

// A battle-item slot filled with an item shows that item's icon as every item picture
// is found: the streamed copy (or the downloaded one), named by the item's id.
class ItemSlotIconTest : public MorvaCommonTest
{
};

TEST_F(ItemSlotIconTest, AFilledSlotShowsTheItemsIconByItsId)
{
    Ref<game::ItemSlot> slot = objrt::New<game::ItemSlot>();
    slot->m_imgTexture = Widget(false);
    slot->setItemSlot(S("3031"), S("3031"), 2, true);
    // An id that is no master-data id asks for nothing.
    slot->setItemSlot(S("3032x"), S("3032x"), 2, true);
    auto queued = QueuedTextures();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], std::make_tuple(Streaming() + "/Items/3031", std::string("3031"), false));
}
}
