// A download over real HTTP whose answer takes seconds of real time, as on a crowded
// machine: the fixture's frames hold the game's time while the answer is on its way, so
// the download's own give-up (seconds of game time without progress) does not end it.
#include "game/base/Downloader.h"
#include "game/base/Task.h"
#include "tests/assets/GameAssetsTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using objrt::Ref;

class AssetsSlowAnswerTest : public assets_game_test::AssetsFixture
{
};

TEST_F(AssetsSlowAnswerTest, ADownloadWaitsForAnAnswerThatTakesLongerThanItsGameTimeOut)
{
    Serve("temp/slow.bin", "slow bytes");
    // The download gives up after 20 s of game time without progress (1,200 frames); the
    // answer takes 4 s of real time, in which more frames than that run when each only
    // sleeps a millisecond.
    AnswerSlowly("temp/slow.bin", 4000);
    vanta::test::TempDir folder;
    Ref<UlviBase::Downloader> downloader = objrt::New<UlviBase::Downloader>(
        S(m_Server.Url("/temp/slow.bin")), S(folder.Path() + "/"), S("slow.bin"), 1, nullptr);
    Ref<UlviBase::Task> task = downloader->StartDownload(false);
    const int before = m_Frame;
    ASSERT_TRUE(StepUntil([&] { return !task->get_Running(); }));
    EXPECT_EQ(Requested(), std::vector<std::string>{"temp/slow.bin"});
    const std::string path = objrt::ToUtf8(downloader->GetCompletePath());
    ASSERT_TRUE(std::filesystem::exists(path)) << "the download gave up after " << m_Frame - before << " frames";
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "slow bytes");
}
} // namespace
