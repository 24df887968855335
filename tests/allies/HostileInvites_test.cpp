// The invitation list over a social network's answer of 10^5 friends: the layer reads the
// answer and shows it with cards only for what its clipped list shows, in a few megabytes
// beside the answer's own friends, and logs the answer by its first kilobytes.
#include "game/data/player/GamePlayer.h"
#include "game/online/FacebookHelper.h"
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "plat/net.h"
#include "plat/social.h"
#include "tests/support/GcStress.h"
#include "tests/allies/AlliesTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PeakMemory.h"
#include "tests/player/SanitizerBuild.h"

#include <cstdlib>

namespace
{
using namespace allies_test;
using game::InviteFriendLayerHandler;

using vanta::test::GcStressed;

class HostileInvitesTest : public AlliesFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        if (SetUpScreen({"uilayers/invitefriendlayer", "uilayers/general_infopopup", "persistent/blocking"}, false))
            MapGraphToServer();
    }
};

TEST_F(HostileInvitesTest, AHundredThousandFriendsToInviteShowWithCardsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 1000 : 100000;
    Popups()->ShowInviteFriendPopup(false);
    Ref<InviteFriendLayerHandler> layer;
    ASSERT_TRUE(StepUntil([&] {
        PopupService::GameObjectRef shown = OnlyLayer(Popups(), "InviteFriendLayer");
        layer = Alive(shown) ? shown->GetComponentInChildren<InviteFriendLayerHandler>() : nullptr;
        return Alive(layer) && layer->m_invitableFriends;
    }, 600));
    Step(5);
    // The graph's answer: that many friends who do not play.
    std::string answer = R"({"data": [)";
    for (int32_t i = 0; i < count; ++i)
        answer += (i ? "," : "") + std::string(R"({"id": ")") + std::to_string(i) + R"(", "name": "F)" +
                  std::to_string(i) + "\"}";
    answer += "]}";
    ASSERT_LT(answer.size(), plat::kMaxSocialGraphAnswerBytes);
    Ref<game::FBResult> result = objrt::New<game::FBResult>(S(answer), nullptr);
    ASSERT_TRUE(vanta::test::ResetPeakResident());
    const long before = vanta::test::ResidentKilobytes();
    vanta::test::LogCapture log;
    layer->GetFacebookFriendsData(result);
    Step(1);
    const long grown = vanta::test::PeakResidentKilobytes() - before;
    Ref<game::InviteFriendListHandler> list = layer->m_listHandler;
    EXPECT_EQ(layer->m_invitableFriends->get_Count(), count);
    EXPECT_EQ(list->m_dataCount, count);
    EXPECT_EQ(list->m_createdItems->get_Count(), InviteFriendLayerHandler::kRows);
    // The answer and the names are logged in bounded lines.
    size_t longest = 0;
    for (const auto& m : log.Messages())
        longest = std::max(longest, m.text.size());
    EXPECT_LT(longest, 16u * 1024u);
    std::printf("invites: %d friends, shown with %d cards, peak resident +%ld kB, longest log line %zu bytes\n",
                count, list->m_createdItems->get_Count(), grown, longest);
    // The list built again over the same friends: the cards' own cost.
    ASSERT_TRUE(vanta::test::ResetPeakResident());
    const long again = vanta::test::ResidentKilobytes();
    layer->FilterAndDisplayFriends();
    Step(1);
    const long rebuilt = vanta::test::PeakResidentKilobytes() - again;
    EXPECT_EQ(list->m_createdItems->get_Count(), InviteFriendLayerHandler::kRows);
    std::printf("invites: the list rebuilt over them, peak resident +%ld kB\n", rebuilt);
    if (!GcStressed())
    {
        // The answer's own friends (a record and two texts each) and the parse, not cards.
        // (Under a sanitizer the resident set is mostly the sanitizer's.)
#ifndef VANTA_SANITIZER_BUILD
        EXPECT_LT(grown, 64 * 1024) << "kB";
        EXPECT_LT(rebuilt, 4 * 1024) << "kB";
#endif
    }
}
}
