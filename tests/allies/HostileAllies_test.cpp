// The battle's ally choice over 10^5 strangers (as a server's strangers answer of any
// length leaves them): the player's data offer a bounded number of allies, and the choice
// opens with rows only for what its clipped list shows (the rows built are counted: a
// list that built a row an entry shows here, whatever the machine's load).
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/online/FacebookHelper.h"
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "plat/social.h"
#include "tests/support/GcStress.h"
#include "tests/allies/AlliesTestSupport.h"

#include <cstdlib>

namespace
{
using namespace allies_test;
using game::FriendMenuItemHandler;
using game::FriendSelectionLayerHandler;

using vanta::test::GcStressed;

class HostileAlliesTest : public AlliesFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        SetUpScreen({"uilayers/friendselectionlayer", "uilayers/general_infopopup", "persistent/blocking"});
    }
};

TEST_F(HostileAlliesTest, AHundredThousandStrangersOpenTheAllyChoiceWithRowsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 1000 : 100000;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(S("s" + std::to_string(i)));
        p->playerName = S("Stranger " + std::to_string(i));
        p->leaderCard = objrt::New<game::Unit>(3902u);
        Player()->socialData->AddStranger(p);
    }
    Popups()->ShowFriendUILayer();
    Ref<FriendSelectionLayerHandler> layer;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef shown = OnlyLayer(Popups(), "FriendSelectionLayer");
        layer = Alive(shown) ? shown->GetComponentInChildren<FriendSelectionLayerHandler>() : nullptr;
        return Alive(layer) && !Popups()->get_IsBlocking() && layer->m_friendListHandler->m_createdItems &&
               layer->m_friendListHandler->m_createdItems->get_Count() > 0;
    }, 600));
    Ref<game::FriendListHandler> list = layer->m_friendListHandler;
    const int32_t pool = list->PoolForClip(list->m_displayHeight + list->m_gapHeight, 64);
    // The player's data offer a bounded number of allies whatever the strangers' number.
    EXPECT_GT(list->m_dataCount, 0);
    EXPECT_LE(list->m_dataCount, 64);
    EXPECT_LE(list->m_createdItems->get_Count(), pool);
    std::printf("allies: %d candidates, opened with %d rows\n", list->m_dataCount, list->m_createdItems->get_Count());
}
}
