// The shared seed tables of the master-data targets in a replay: checked once, after
// the last input, and that check still stops the replay for a change an earlier
// input made to a shared table.
#include "fuzz/support/ReplayRun.h"
#include "fuzz/support/SeededTables.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using vanta::fuzz::Replay;

const char* const kSeedTables[] = {"game_variables", "player_xp_data"};

const std::vector<std::string>& Seeds()
{
    static const std::vector<std::string> seeds = {
        R"({"data":{"1":{"_id":1,"v":"5"},"2":{"_id":2,"v":"10"}}})",
        R"({"data":{"1":{"_id":1,"xr":60,"xp":60,"st":21,"si":5}}})",
    };
    return seeds;
}

// One input of a target that rewrites "player_xp_data"; a faulty one also fills the
// shared "game_variables" again from its own text.
void RunInput(std::string_view text, std::string_view sharedText = {})
{
    objrt::Ref<game::GameMetaManager> manager =
        vanta::fuzz::InstallSeededTables(kSeedTables, Seeds(), "player_xp_data", text);
    if (!sharedText.empty())
        manager->PopulateTable(System::String::NewUtf8("game_variables"),
                               UlviBase::Json::Deserialize(sharedText).As<UlviBase::Dict>());
    UlviBase::GameLoader::set_Instance(nullptr);
    vanta::fuzz::CheckSeededTablesUnchanged();
}
} // namespace

TEST(SeededTablesReplayTest, ASharedTableChangedByAnEarlierInputStopsTheReplayAtItsEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Inputs that leave the shared table alone: one check for the whole replay, which passes.
    vanta::fuzz::BeginReplay();
    RunInput(R"({"data":{"1":{"_id":1,"xr":1,"xp":1,"st":1,"si":1}}})");
    RunInput("not a table");
    EXPECT_EQ(Replay().atEnd.size(), 1u);
    vanta::fuzz::EndReplay();
    EXPECT_FALSE(vanta::fuzz::InReplay());

    // The first input changes a shared record, the later ones do not: the end still sees it.
    vanta::fuzz::BeginReplay();
    RunInput("{}", R"({"data":{"1":{"_id":1,"v":"6"}}})");
    RunInput("{}");
    EXPECT_DEATH(vanta::fuzz::EndReplay(), "");
    Replay() = vanta::fuzz::ReplayRun{};
}
