// Every battle scene the content build writes (each level text of content/game that holds a
// battle's number prefabs) draws its floating numbers and plays its sounds: the damage,
// recovery and critical number prefabs, the jumping text and the number fonts are set,
// every clip and clip list it holds is set and non-empty, and each reference names an
// object that exists (the level's own or one of the resource file's). The projectile
// prefabs the battles cast hold their clips too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path kContent = fs::path(VANTA_SOURCE_DIR) / "content/game";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The path ids of the objects a text defines ("object N Class").
void CollectIds(const std::string& text, std::set<long>& ids)
{
    static const std::regex object(R"(^object (\d+) )");
    for (const std::string& line : Lines(text))
        if (std::smatch m; std::regex_search(line, m, object))
            ids.insert(std::stol(m[1]));
}

// The objects of the resource file (file 2 of a level): resources.txt, the sounds and every prefab.
const std::set<long>& ResourceIds()
{
    static const std::set<long> ids = [] {
        std::set<long> found;
        CollectIds(ReadText(kContent / "resources.txt"), found);
        CollectIds(ReadText(kContent / "sounds.txt"), found);
        for (const auto& entry : fs::recursive_directory_iterator(kContent / "prefabs"))
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                CollectIds(ReadText(entry.path()), found);
        return found;
    }();
    return ids;
}

struct Fault
{
    int line;
    std::string text;
};

// The faults of one text's clip and prefab references: `own` the ids the text defines,
// `ownFile` the file number its own objects are reached by (0), `resourceFile` that of the
// resource file (2 for a level, 0 for a prefab of the resource file itself).
std::vector<Fault> ReferenceFaults(const std::string& text, int resourceFile)
{
    static const std::regex named(
        R"(^  pptr (m_(damage|recover|critical)NumberPrefab|m_jumpingTextPrefab|m_(damage|heal|mana|normal)Font|m_\w*[Cc]lip) (\d+) (\d+)$)");
    static const std::regex list(R"(^  int32 (m_\w*ClipList) (\d+)$)");
    static const std::regex element(R"(^  pptr data (\d+) (\d+)$)");
    std::set<long> own;
    CollectIds(text, own);
    std::vector<Fault> faults;
    const std::vector<std::string> lines = Lines(text);
    auto check = [&](int at, const std::string& what, int file, long id) {
        if (file == 0 && id == 0)
            faults.push_back({at, what + " is empty"});
        else if (file == resourceFile && !ResourceIds().count(id))
            faults.push_back({at, what + " names " + std::to_string(id) + ", which the resource file does not hold"});
        else if (file == 0 && resourceFile != 0 && !own.count(id))
            faults.push_back({at, what + " names " + std::to_string(id) + ", which the level does not hold"});
    };
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::smatch m;
        if (std::regex_match(lines[i], m, named))
            check(static_cast<int>(i + 1), m[1], std::stoi(m[4]), std::stol(m[5]));
        else if (std::regex_match(lines[i], m, list))
        {
            const int count = std::stoi(m[2]);
            if (count == 0)
                faults.push_back({static_cast<int>(i + 1), std::string(m[1]) + " holds no clip"});
            for (int k = 1; k <= count && i + k < lines.size(); ++k)
                if (std::smatch e; std::regex_match(lines[i + k], e, element))
                    check(static_cast<int>(i + k + 1), std::string(m[1]) + "[" + std::to_string(k - 1) + "]",
                          std::stoi(e[1]), std::stol(e[2]));
                else
                    faults.push_back({static_cast<int>(i + k + 1), std::string(m[1]) + " has fewer clips than its count"});
        }
    }
    return faults;
}

class BattleSceneReferencesTest : public ::testing::Test
{
};

TEST_F(BattleSceneReferencesTest, EveryBattleSceneHasItsNumberPrefabsFontsAndClips)
{
    std::set<std::string> battles;
    for (const auto& entry : fs::directory_iterator(kContent))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        const std::string text = ReadText(entry.path());
        if (text.find("\n  pptr m_damageNumberPrefab ") == std::string::npos)
            continue;
        const std::string name = entry.path().stem().string();
        battles.insert(name);
        for (const Fault& fault : ReferenceFaults(text, 2))
            ADD_FAILURE() << name << ".txt:" << fault.line << ": " << fault.text;
    }
    // The walk finds the battles the game fights: quests, the arena and the prologue's boss.
    for (const char* scene : {"BattleScene", "PVPScene", "BossFightTutorialScene"})
        EXPECT_TRUE(battles.count(scene)) << scene << " holds no battle's number prefabs";
}

TEST_F(BattleSceneReferencesTest, TheProjectilesTheBattlesCastHoldTheirClips)
{
    int walked = 0;
    for (const auto& entry : fs::directory_iterator(kContent / "prefabs/Projectiles"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        ++walked;
        for (const Fault& fault : ReferenceFaults(ReadText(entry.path()), 0))
            ADD_FAILURE() << entry.path().filename().string() << ":" << fault.line << ": " << fault.text;
    }
    EXPECT_GT(walked, 0);
}

// The walk itself: a level with an empty number prefab, an empty clip, an empty clip list
// and a reference to an object nowhere is reported line by line.
TEST_F(BattleSceneReferencesTest, TheWalkReportsEachEmptyOrDanglingReference)
{
    const std::string level = "object 5 RiziBehaviour\n"
                              "  pptr m_damageNumberPrefab 0 0\n"
                              "  pptr m_recoverNumberPrefab 2 47300\n"
                              "  pptr m_criticalNumberPrefab 2 999999\n"
                              "  pptr m_bgmClip 0 0\n"
                              "  int32 m_castingClipList 0\n"
                              "  int32 m_flyingClipList 1\n"
                              "  pptr data 0 77\n";
    const std::vector<Fault> faults = ReferenceFaults(level, 2);
    std::vector<std::string> shown;
    for (const Fault& f : faults)
        shown.push_back(std::to_string(f.line) + ": " + f.text);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "2: m_damageNumberPrefab is empty",
                         "4: m_criticalNumberPrefab names 999999, which the resource file does not hold",
                         "5: m_bgmClip is empty", "6: m_castingClipList holds no clip",
                         "8: m_flyingClipList[0] names 77, which the level does not hold"}));
}
}

namespace
{
// The battle header's wave counter is written when a wave starts ("Wave 1 / 3"): a battle
// without waves (the arena's) shows nothing there, never the bare word the prefab held.
class BattleWaveHeaderTest : public ::testing::Test
{
};

TEST_F(BattleWaveHeaderTest, NoBattleSceneShowsABareWaveWord)
{
    for (const char* scene : {"BattleScene", "PVPScene", "BossFightTutorialScene"})
    {
        const std::string text = ReadText(kContent / (std::string(scene) + ".txt"));
        ASSERT_FALSE(text.empty()) << scene;
        EXPECT_EQ(text.find("\n  string mText \"WAVE\"\n"), std::string::npos) << scene;
    }
}
}
