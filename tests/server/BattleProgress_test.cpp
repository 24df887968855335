// An event battle's wave step tells the development server of the progress
// without waiting: the wave moves on at once, and the request carries the
// mission, the event type and the wave finished.
#include "game/data/player/GamePlayer.h"
#include "tests/server/ServerTestSupport.h"

namespace game_test
{
namespace
{
using objrt::Ref;

class BattleProgressTest : public ServerFixture
{
};

TEST_F(BattleProgressTest, AnEventWaveStepSendsItsProgressUnawaited)
{
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    m_Loader->m_gameStateManager->set_GamePlayer(player);
    Ref<game::MEventStartData> start = objrt::New<game::MEventStartData>();
    start->event_mission_id = 4;
    start->event_type = 2;
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->event_data = start;
    battle->waves = objrt::New<game::Waves>();

    battle->WaveCompleted(1, nullptr);
    // The wave has moved on before any answer: the request may already have
    // reached the server (its sender runs on another thread), so only its
    // arrival is waited for.
    EXPECT_EQ(battle->curr_wave, 2);
    ASSERT_TRUE(UntilRecorded(1));
    rapidjson::Document record = ParseJson(Records()[0]);
    ASSERT_TRUE(record.IsObject());
    std::string path = record["path"].GetString();
    EXPECT_EQ(path.rfind("/base/event/progress/?", 0), 0u) << path;
    EXPECT_EQ(record["status"].GetInt(), 0);
    ASSERT_TRUE(record["body"].IsObject());
    EXPECT_EQ(Compact(record["body"]["UB_API_PARAMS"]), R"({"event_mission_id":4,"event_type":2,"current_wave":1})");
    m_Loader->m_gameStateManager->set_GamePlayer(m_GamePlayer);
}
}
}
