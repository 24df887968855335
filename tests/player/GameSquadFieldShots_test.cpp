// The squad on the field, tried in the game bundle as a new user would: in the prologue
// fight of a first run and in the first zone battle (a player just past the tutorial
// summons), every card of the avatar row and the units standing on the player's side
// are the same units. A card shows its unit's icon (a tile of the colour the content
// build gives the icon "t<display id>", under its portrait with the art set); a field unit
// shows its battle model, whose frames carry the colours of the unit's prefab atlas (its
// flat colours, or the pictures' own); the shots are read for both.
#include "tests/player/GameBundleShotsSupport.h"
#include "tools/serialized/AtlasDescription.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;
using Rgb = std::array<int, 3>;

// The colour the content build gives a placeholder picture of the name (the unit icons).
Rgb PictureColour(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return {static_cast<int>(60 + hash % 180), static_cast<int>(60 + (hash >> 8) % 180),
            static_cast<int>(60 + (hash >> 16) % 180)};
}

// The display ids of the seed's player unit models ("ad" names like "u313"); monsters,
// which may stand on the player's side to attack, are left out.
std::set<std::string> DisplayIds()
{
    std::set<std::string> ids;
    for (const char* table : {"unit_data"})
    {
        const std::string json =
            vanta::test::ReadFile(std::string(VANTA_DEVSERVER_SEEDS) + "/masterdata/" + table + ".json");
        rapidjson::Document doc;
        doc.Parse(json.c_str(), json.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data"))
            continue;
        const rapidjson::Value& data = doc["data"];
        for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
        {
            const rapidjson::Value& r = record->value;
            if (!r.IsObject() || !r.HasMember("_assets") || !r["_assets"].IsObject() || !r["_assets"].HasMember("ad"))
                continue;
            const rapidjson::Value& ad = r["_assets"]["ad"];
            if (ad.IsObject() && ad.HasMember("k") && ad["k"].IsString() && ad["k"].GetStringLength() > 1)
                ids.insert(std::string(ad["k"].GetString()).substr(1));
        }
    }
    return ids;
}

// The frame colours of a unit's battle prefab (its atlas line), by display id: the flat
// colours of generated frames, or, where the frames are pictures of the art set, the
// colours of their opaque pixels (the set's side-colour shades in the unit's own colour)
// that no other unit's frames have (the battle draws the frames unfiltered, so those
// pixels keep their colours).
std::map<std::string, std::vector<Rgb>> ModelColours(const std::set<std::string>& ids)
{
    std::map<std::string, std::vector<Rgb>> colours;
    const vanta::test::Regex frame(R"(; [a-z0-9]+ \d+ \d+ \d+ \d+ (\d+) (\d+) (\d+) 255 edge)");
    const vanta::test::Regex picture(
        R"(; [a-z0-9_]+ \d+ \d+ 72 72 \d+ \d+ \d+ 255 flat image (units/\S+\.png) tc (\d+) (\d+) (\d+))");
    std::map<uint32_t, std::set<std::string>> pictureColours;
    for (const std::string& id : ids)
    {
        const std::string text = vanta::test::ReadFile(std::string(VANTA_UNIT_PREFABS) + "/p" + id + ".txt");
        const size_t atlas = text.find("\natlas unit");
        if (atlas == std::string::npos)
            continue;
        const std::string line = text.substr(atlas, text.find('\n', atlas + 1) - atlas);
        for (const std::vector<std::string>& it : frame.FindAll(line))
            colours[id].push_back({std::stoi(it[1]), std::stoi(it[2]), std::stoi(it[3])});
        for (const std::vector<std::string>& it : picture.FindAll(line))
        {
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            if (!vanta::test::DecodePng(std::string(VANTA_ART_DIR) + "/" + it[1], w, h, rgba))
                continue;
            // The shades of the unit's own colour where the set marks a side's colour.
            const uint8_t own[3] = {static_cast<uint8_t>(std::stoi(it[2])), static_cast<uint8_t>(std::stoi(it[3])),
                                    static_cast<uint8_t>(std::stoi(it[4]))};
            for (size_t i = 0; i + 3 < rgba.size(); i += 4)
                if (rgba[i + 3] == 255)
                {
                    serialized::ApplyTeamColour(&rgba[i], own);
                    pictureColours[uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]].insert(id);
                }
        }
    }
    for (const auto& [rgb, owners] : pictureColours)
        if (owners.size() == 1)
            colours[*owners.begin()].push_back(
                {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255), static_cast<int>(rgb & 255)});
    return colours;
}

bool Same(const uint8_t* p, const Rgb& c, int tolerance)
{
    return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance &&
           std::abs(p[2] - c[2]) <= tolerance;
}

// Whether the units' frames are pictures of the art set (their colours then match
// exactly): the build has an art folder only when it uses the art set.
bool PictureFrames()
{
    return std::string(VANTA_ART_DIR).size() > 0;
}

// The ids whose colours cover at least `least` pixels of the shot's rectangle (pixels,
// y down), by the colours each id may show.
std::set<std::string> Shown(const Image& shot, int x0, int y0, int x1, int y1,
                            const std::map<std::string, std::vector<Rgb>>& colours, int least, int tolerance = 2)
{
    std::map<std::string, int> count;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = shot.rgba.data() + 4 * (static_cast<size_t>(y) * shot.width + x);
            for (const auto& [id, list] : colours)
                for (const Rgb& c : list)
                    if (Same(p, c, tolerance))
                    {
                        ++count[id];
                        break;
                    }
        }
    std::set<std::string> shown;
    for (const auto& [id, n] : count)
        if (n >= least)
            shown.insert(id);
    return shown;
}

class GameSquadFieldShotsTest : public GameBundleShotsTest
{
protected:
    // The cards' units (the avatar row, y 268 to 280 of the 320-point view) and the
    // units on the player's side of the field (their lower halves, below the dialogue
    // box, x 0 to 290, y 200 to 235: the field's camera shows them at a card portrait's
    // size) of a battle shot. The art set's figures are wider than
    // the generated frames: in a column of the formation the front unit may hide the one
    // behind it from that band (`hiddenAtMost` such cards then), and no unit shows that is
    // not a card's.
    void ExpectCardsMatchField(const std::string& name, size_t hiddenAtMost = 0)
    {
        const Image shot = Shot(name);
        ASSERT_EQ(shot.width, 568) << name;
        ASSERT_EQ(shot.height, 320) << name;
        const std::set<std::string> ids = DisplayIds();
        std::map<std::string, std::vector<Rgb>> icons;
        for (const std::string& id : ids)
            icons[id] = {PictureColour("t" + id)};
        const std::map<std::string, std::vector<Rgb>> models = ModelColours(ids);
        ASSERT_FALSE(models.empty()) << "no unit prefab under " << VANTA_UNIT_PREFABS;
        const std::set<std::string> cards = Shown(shot, 0, 268, 460, 280, icons, 40);
        const std::set<std::string> field = Shown(shot, 0, 200, 290, 235, models, 20, PictureFrames() ? 0 : 2);
        EXPECT_FALSE(cards.empty()) << name << " shows no card";
        if (!PictureFrames() || hiddenAtMost == 0)
        {
            EXPECT_EQ(field, cards) << name << ": the field's units are not the cards' units";
            return;
        }
        for (const std::string& id : field)
            EXPECT_TRUE(cards.count(id)) << name << ": " << id << " stands on the field without a card";
        EXPECT_GE(field.size() + hiddenAtMost, cards.size()) << name << ": more cards' units missing than can hide";
    }
};

TEST_F(GameSquadFieldShotsTest, EveryCardsUnitStandsOnTheFieldInThePrologueAndTheZoneBattle)
{
    // The prologue fight: the rush shot, the cards lit, the units standing in their slots.
    ASSERT_EQ(Run(vanta::test::ReadFile(VANTA_FIRST_RUN_INPUT), 900), 0) << Log();
    // Under the dialogue box of the rush, the drake in front hides the unit behind it.
    ExpectCardsMatchField("shots/rush.png", 1);

    // The first zone battle with the squad the player picks on the confirmation.
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/zone_battle.json"});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run(vanta::test::ReadFile(VANTA_ZONE_BATTLE_INPUT), 300), 0) << Log();
    ExpectCardsMatchField("shots/battle.png");
}
}

namespace
{
// The development unit viewer, on a player past the first run's tutorial: its level
// loaded once the home screen has settled (its loading layer gone) looks the typed unit's
// model (unit 3913) up by its project path, which answers nothing here: it logs the path
// not found and draws no unit's colours.
TEST_F(GameSquadFieldShotsTest, TheUnitViewerLevelLooksTheTypedModelUpByItsPathAndShowsNone)
{
    PassTutorial();
    if (HasFatalFailure())
        return;
    // The game's log lines reach the console only with a level named.
    const char* level = std::getenv("VANTA_GAME_LOG");
    const std::string before = level ? level : "";
    setenv("VANTA_GAME_LOG", "info", 1);
    const int status = Run("log:\"MainScreen is loaded successfully!\"+600 load-level UnitPrefabTestScene\n"
                           "+180 screenshot viewer.png\n+1 quit\n",
                           90);
    if (level)
        setenv("VANTA_GAME_LOG", before.c_str(), 1);
    else
        unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(status, 0) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("Unit prefab not found at path = Assets/ToBundle/Units/prefabs/p3913.prefab"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const Image shot = Shot("viewer.png");
    ASSERT_EQ(shot.width, 568);
    const std::map<std::string, std::vector<Rgb>> models = ModelColours(DisplayIds());
    EXPECT_EQ(Shown(shot, 0, 0, shot.width, shot.height, models, 100, PictureFrames() ? 0 : 2),
              std::set<std::string>{});
}
}
