// The native utility plugin's replies reach the game in a run of the game bundle: the
// device token it hands over is bound with the server, and a memory warning finds its
// receiver (the game object "PXUtilServiceManager").
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace game_bundle_test;

using GameUtilityRepliesTest = GameBundleShotsTest;

TEST_F(GameUtilityRepliesTest, TheDeviceTokenIsBoundAndAMemoryWarningFindsItsReceiver)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 lifecycle memory-warning\n+30 quit\n", 120), 0)
        << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("CurrentProgress Fetched_User_Data"), std::string::npos) << log;
    EXPECT_EQ(log.find("SendMessage: object PXUtilServiceManager"), std::string::npos) << log;
    const std::string requests = vanta::test::ReadFile(m_Temp / "state/requests.jsonl");
    const size_t bind = requests.find("/push_notification/bind_device/");
    ASSERT_NE(bind, std::string::npos) << "the device token was not bound";
    const size_t line = requests.find('\n', bind);
    EXPECT_NE(requests.substr(bind, line - bind).find("device_token="), std::string::npos);
}
}
