// The achievement information popup: rewards in their fixed order into as many
// slots as the prefab holds, the shard count with its symbol, and OK closing it.
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/popups/AchievementInfoPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;

// Opens the achievement information popup on a hand-made prefab and reads its reward slots. Open
// loads a table with the one achievement 7, builds the wanted number of slots, shows the popup
// through the popup service and returns the handler of the instance on top of the stack; Shown
// then lists the slots left active. The reward names are compared as real texts, so SetUp loads
// the bundle's texts after starting the server.
class AchievementInfoTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal assertion in StartServer returns from that call alone, so SetUp has to stop
        // itself here.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
    }
    // The popup with `slots` reward slots, each a name and a quantity label.
    Ref<game::AchievementInfoPopupHandler> Open(const std::string& record, int slots, bool icons = false)
    {
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        manager->PopulateTable(S("unit_data"), game_test::MasterDataFixture("unit_data", VANTA_DEVSERVER_SEEDS "/masterdata"));
        // The record is spliced in under the key 7, the number the popup is opened with below.
        manager->PopulateTable(S("achievement"), UlviBase::Json::Deserialize(
                                                     std::string_view(R"({"key": "1", "data": {"7": )" + record + "}}"))
                                                     .As<UlviBase::Dict>());
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
        // Open may run more than once in a test with other slot counts, so the earlier prefab of
        // this name is dropped first.
        Forget("AchievementInfoPopup");
        Ref<VE::GameObject> root = Prefab("AchievementInfoPopup");
        Ref<game::AchievementInfoPopupHandler> handler = root->AddComponent<game::AchievementInfoPopupHandler>();
        // Three parallel arrays: index i stands for the same slot in each, and their length is the
        // number of rewards that can show.
        handler->m_rewardItems = objrt::Array<Ref<VE::GameObject>>::New(slots);
        handler->m_rewardNames = objrt::Array<Ref<game::UILabel>>::New(slots);
        handler->m_rewardQuantities = objrt::Array<Ref<game::UILabel>>::New(slots);
        for (int i = 0; i < slots; ++i)
        {
            Ref<VE::GameObject> slot = Make(("Slot" + std::to_string(i)).c_str(), root);
            (*handler->m_rewardItems)[i] = slot;
            (*handler->m_rewardNames)[i] = Make("Name", slot)->AddComponent<game::UILabel>();
            (*handler->m_rewardQuantities)[i] = Make("Quantity", slot)->AddComponent<game::UILabel>();
            if (icons)
                Make("Icon", slot)->AddComponent<game::UITexture>();
        }
        Popups()->ShowAchievementInfoPopup(objrt::New<game::AchievementData>(7u), true, nullptr);
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<game::AchievementInfoPopupHandler>();
    }
    // Quantity and name of each shown slot.
    static std::vector<std::string> Shown(const Ref<game::AchievementInfoPopupHandler>& popup)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < popup->m_rewardItems->Length(); ++i)
            if ((*popup->m_rewardItems)[i]->get_activeSelf())
                shown.push_back(objrt::ToUtf8((*popup->m_rewardQuantities)[i]->get_text()) + " " +
                                objrt::ToUtf8((*popup->m_rewardNames)[i]->get_text()));
        return shown;
    }
};

TEST_F(AchievementInfoTest, RewardsFillTheSlotsInOrderAndTheRestStayHidden)
{
    EXPECT_EQ(Shown(Open(R"({"_id": 7, "cn": 500, "dm": 20})", 4)),
              (std::vector<std::string>{"500 Gold", "20 Gems"}));
    // Five rewards for three slots: coins, experience and gems come first, and both items fall
    // away.
    EXPECT_EQ(Shown(Open(R"({"_id": 7, "cn": 1, "xp": 2, "dm": 3, "item": {"a": {"i": 5, "q": 1}, "b": {"i": 6, "q": 2}}})", 3)),
              (std::vector<std::string>{"1 Gold", "2 Experience", "3 Gems"}));
    std::vector<std::string> shards = Shown(Open(R"({"_id": 7, "sq": 5, "si": 3901})", 3));
    ASSERT_EQ(shards.size(), 1u);
    // The shard name comes from the master data, so just the first five characters are compared:
    // the count 5, the symbol {S} and a space.
    EXPECT_EQ(shards[0].substr(0, 5), "5{S} ");
}

TEST_F(AchievementInfoTest, IconsFollowTheRewardKind)
{
    ClearTextureLoader();
    // The two built-in icons are applied at once and need no request; the loader's queue is
    // emptied before, so what it holds afterwards was asked for by this popup.
    Builtin("RewardIcons/icon_coin");
    Builtin("RewardIcons/icon_gem");
    Ref<game::AchievementInfoPopupHandler> popup =
        Open(R"({"_id": 7, "cn": 500, "dm": 20, "sq": 5, "si": 3901, "item": {"a": {"i": 3021, "q": 1}}, "unit": {"b": {"i": 3902, "q": 1}}})",
             5, true);
    std::vector<std::string> icons;
    for (int i = 0; i < 2; ++i)
        icons.push_back(TextureName((*popup->m_rewardItems)[i]->GetComponentInChildren<game::UITexture>()));
    EXPECT_EQ(icons, (std::vector<std::string>{"icon_coin", "icon_gem"}));
    // The shards' unit icon, the item's and the unit's are requested from the loader.
    std::vector<std::string> requested;
    for (const auto& request : QueuedTextures())
        requested.push_back(std::get<1>(request));
    EXPECT_EQ(requested, (std::vector<std::string>{"t211", "3021", "t212"}));
}

TEST_F(AchievementInfoTest, OkWithoutAnActionOnlyCloses)
{
    Ref<game::AchievementInfoPopupHandler> popup = Open(R"({"_id": 7, "cn": 500})", 2);
    popup->OnOkClicked();
    // The closing popup is given 30 frames to leave the stack.
    Step(30);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0);
}
}
