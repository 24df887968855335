// The first chapter's quests as a new player fights them: the starter squad (the Ember
// Knight, the Tide Warden and the Moss Scout at level 1, the tour's squad) in auto battle
// against the seed's enemies clears each kind of quest of the chapter (its three waves),
// each wave within 40 seconds of game time and the whole quest within 90.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include <gtest/gtest.h>

namespace quest_battle_test
{
namespace
{
class FirstChapterQuestTest : public QuestFixture, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(FirstChapterQuestTest, TheStarterSquadClearsItInAFewWavesTime)
{
    WriteFixturePlayer();
    SetUpQuest(20270103, GetParam());
    LoadQuestAssets();
    BuildManager(true);
    const size_t before = m_log->Messages().size();
    constexpr int kFrameRate = 60, kWaveLimit = 40 * kFrameRate, kQuestLimit = 90 * kFrameRate;
    int frames = 0, waveStart = 0, longestWave = 0, wave = 0;
    while (!(Control() && Control()->get_battleTask() && Ended()) && frames < 2 * kQuestLimit)
    {
        Frames(1);
        ++frames;
        const int now = Control() ? Control()->GetCurrentWave() : 0;
        if (now != wave)
        {
            longestWave = std::max(longestWave, frames - waveStart);
            waveStart = frames;
            wave = now;
        }
    }
    longestWave = std::max(longestWave, frames - waveStart);
    const bool cleared = !Lines({"Quest Cleared"}, before).empty();
    std::printf("quest %u: %s after %.1f s, longest wave %.1f s, waves %d\n", GetParam(),
                cleared ? "cleared" : "not cleared", frames / double(kFrameRate), longestWave / double(kFrameRate), wave);
    EXPECT_TRUE(Ended()) << "after " << frames << " frames";
    EXPECT_TRUE(cleared) << "the squad lost in wave " << wave;
    EXPECT_EQ(wave, 3);
    EXPECT_LE(frames, kQuestLimit);
    EXPECT_LE(longestWave, kWaveLimit);
}

// The quests of the first chapter of each kind of battle: the rats of the first, the
// bats and bone guards of the next ones, the boss wave of the eighth, an elite quest.
INSTANTIATE_TEST_SUITE_P(Chapter1, FirstChapterQuestTest, ::testing::Values(10001u, 10002u, 10008u, 20001u));
}
}
