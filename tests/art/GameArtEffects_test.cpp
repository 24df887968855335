// The battle's looping effects the game bundle ships (Data/Raw/Effects/<name>), loaded by the
// effect asset service as the battle preloads them: with the art set an effect of the table
// content/game/art/effects.txt is a sprite whose animator loops the row's halo frames at its
// rate, from the first frame, drawn from an atlas of its own.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Textures.h"
#include "game/content/BattleAssetServices.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;

// These tests hold the effect table, the shipped effect bundles and the loaded effects to one
// another. The table is parsed into a map by effect name, which both tests read afresh. The first
// test compares that map with the bundle's file names and needs no running game. The second serves
// three bundles, runs the service's loading tasks to their end, then instantiates each prefab and
// steps the game while watching which sprite shows. Most of its checks apply only when an art
// folder is set.
struct EffectRow
{
    int fps = 0;
    std::vector<std::string> frames;
};

// Reads rows of a name, a rate and a comma-separated file list: "X 12 a.png,b.png" gives fps 12
// and two frames. A file that cannot be opened gives an empty map, and a repeated name keeps its
// last row.
std::map<std::string, EffectRow> ReadEffectTable()
{
    std::map<std::string, EffectRow> rows;
    std::ifstream in(std::string(VANTA_SOURCE_DIR) + "/content/game/art/effects.txt");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, files;
        EffectRow row;
        // If the rate is no number, the extraction leaves fps at 0 and files empty, so a malformed
        // row is still stored and fails the range and frame checks of the table test.
        words >> name >> row.fps >> files;
        std::stringstream list(files);
        for (std::string file; std::getline(list, file, ',');)
            row.frames.push_back(file);
        rows[name] = row;
    }
    return rows;
}

class GameArtEffectsTest : public content_test::ContentFixture
{
protected:
    void SetUp() override
    {
        content_test::ContentFixture::SetUp();
        game_test::InstallMasterData({});
    }
};
} // namespace

// Every effect the battle preloads has a row, every row names an effect the battle loads and
// files of the art folder.
TEST(GameArtEffectTable, EveryEffectTheBattlePreloadsHasARowOfHaloFramesOfTheArtFolder)
{
    const std::map<std::string, EffectRow> rows = ReadEffectTable();
    ASSERT_FALSE(rows.empty());
    const std::string art = VANTA_ART_DIR;
    const std::string bundle = std::string(VANTA_GAME_BUNDLE) + "/Data/Raw/Effects/";
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(bundle))
        shipped.insert(entry.path().filename().string());
    // The count is exact, so adding or removing a shipped effect means changing this number along
    // with the table.
    EXPECT_EQ(shipped.size(), 24u);
    for (const std::string& name : shipped)
        EXPECT_TRUE(rows.count(name)) << name << " has no row";
    for (const auto& [name, row] : rows)
    {
        EXPECT_TRUE(shipped.count(name)) << name << " is no effect the game ships";
        EXPECT_GE(row.fps, 1) << name;
        EXPECT_LE(row.fps, 30) << name;
        EXPECT_FALSE(row.frames.empty()) << name;
        EXPECT_LE(row.frames.size(), 13u) << name;
        for (const std::string& frame : row.frames)
        {
            // Without an art folder there is nothing to look the files up in, but the checks on
            // names, rates and frame counts still run.
            if (!art.empty())
            {
                EXPECT_TRUE(std::filesystem::exists(art + "/" + frame)) << name << ": " << frame;
            }
        }
    }
}

TEST_F(GameArtEffectsTest, AShippedEffectLoopsItsHaloFramesFromTheFirst)
{
    const std::map<std::string, EffectRow> rows = ReadEffectTable();
    const char* const names[] = {"FXw_Generic_ShieldFx", "FXw_HealFx", "FXw_BurnFx"};
    for (const char* name : names)
        Serve(std::string("raw/Effects/") + name,
              vanta::test::ReadFile(std::string(VANTA_GAME_BUNDLE) + "/Data/Raw/Effects/" + name));
    Ref<game::EffectAssetService> effects = UlviBase::Service::Get<game::EffectAssetService>();
    Ref<game::TaskList> preload = effects->generateLoadingTask();
    for (int i = 0; i < preload->get_Count(); ++i)
    {
        Ref<UlviBase::Task> task = preload->get_Item(i);
        task->Start();
        // This waits only for the task to stop running, not for it to succeed; a failed load of a
        // named effect shows up below as a missing prefab.
        ASSERT_TRUE(StepUntil([&] { return !task->get_Running(); }));
    }
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        Ref<VantaEngine::GameObject> prefab = effects->getPrefab(S(name)).As<VantaEngine::GameObject>();
        ASSERT_TRUE(prefab);
        EXPECT_EQ(objrt::ToUtf8(prefab->get_name()), name);
        Ref<VantaEngine::GameObject> effect = VantaEngine::Object::Instantiate(prefab).As<VantaEngine::GameObject>();
        Ref<game::sk2dSpriteAnimator> animator = effect->GetComponentInChildren<game::sk2dSpriteAnimator>();
        if (std::string(VANTA_ART_DIR).empty())
        {
            EXPECT_FALSE(animator) << "with the generated art an effect is a bare game object";
            continue;
        }
        ASSERT_TRUE(animator);
        const EffectRow& row = rows.at(name);
        Ref<game::sk2dSpriteAnimationClip> clip = animator->get_DefaultClip();
        ASSERT_TRUE(clip && clip->frames);
        EXPECT_EQ(objrt::ToUtf8(clip->name), "loop");
        EXPECT_EQ(clip->wrapMode, game::sk2dSpriteAnimationClip::WrapMode::Loop);
        EXPECT_EQ(clip->fps, static_cast<float>(row.fps));
        ASSERT_EQ(clip->frames->Length(), static_cast<int32_t>(row.frames.size()));
        // Its own atlas: one row of its 72-pixel frames, each with a pixel of margin, and no
        // more (a battle loads every effect again).
        Ref<VantaEngine::Renderer> renderer = animator->get_gameObject()->GetComponent<VantaEngine::Renderer>();
        ASSERT_TRUE(renderer && renderer->get_sharedMaterial());
        Ref<VantaEngine::Texture> atlas = renderer->get_sharedMaterial()->get_mainTexture();
        ASSERT_TRUE(atlas);
        // 74 is the 72-pixel frame plus one pixel on either side, so a row of five frames needs an
        // atlas of 370 x 74.
        EXPECT_EQ(atlas->get_width(), 74 * static_cast<int32_t>(row.frames.size()));
        EXPECT_EQ(atlas->get_height(), 74);
        // Played as it starts, through every frame and round again.
        Ref<game::sk2dSprite> sprite = animator->get_gameObject()->GetComponent<game::sk2dSprite>();
        ASSERT_TRUE(sprite);
        // Counting distinct ids works only while each frame of the clip has a sprite id of its
        // own.
        std::set<int32_t> shown;
        const int32_t first = (*clip->frames)[0]->spriteId;
        bool wrapped = false;
        // The 400 steps are an upper bound that keeps a stalled animation from hanging the test;
        // the loop ends at the first wrap.
        for (int i = 0; i < 400 && !wrapped; ++i)
        {
            Step();
            const int32_t id = sprite->get_spriteId();
            if (i == 0)
            {
                EXPECT_EQ(id, first) << "it starts on its first frame";
            }
            // Tested before the insert so that a one-frame clip needs a second step to count as
            // wrapped. With ids 5, 6, 7 the set reaches three at 7, and the next 5 sets the flag.
            wrapped = shown.size() == row.frames.size() && id == first;
            shown.insert(id);
        }
        EXPECT_EQ(shown.size(), row.frames.size());
        EXPECT_TRUE(wrapped) << "after its last frame it starts over";
        EXPECT_TRUE(animator->get_Playing());
        VantaEngine::Object::Destroy(effect);
    }
}
