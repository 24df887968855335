// Every sound the battle, the quest screens and the prologue ask for by name is there: the
// names the game's code quotes to the sound service (and the names it builds from a
// pattern: the combo picks by element, the result's stars, the rushes' cries) are clips of
// the bundle's sounds, and the boss fight's music, which it reads from the downloaded
// content by its name, is a sound the seed's quests download.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The clips of the bundle's sound table, by name.
std::set<std::string> Clips()
{
    const std::string text = ReadText(VANTA_SOURCE_DIR "/content/game/sounds.txt");
    const std::regex name("string m_Name \"([^\"]+)\"");
    std::set<std::string> clips;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
        clips.insert((*it)[1]);
    return clips;
}

struct Asked
{
    std::string name, where;
    bool music; // played through the battle's music pool (downloaded), not the bundle
};

// The names the code of the battle's folders passes, as a literal, to the sound service.
std::vector<Asked> QuotedNames()
{
    const std::regex call("\\b(playUISound|playUISoundNonConcurrently|playBGM|playBattleBGM|playLoopingSound|"
                          "playBattleSound|PlaySound|PlayUISound|CombatUISound)\\(\\s*"
                          "(?:String::NewUtf8\\(|System::String::NewUtf8\\(|K\\(|Text\\(|S\\(|OBJRT_STR\\()?\"([A-Za-z0-9_]+)\"");
    std::vector<Asked> names;
    for (const char* folder : {"battle", "tutorial", "screens/battle", "screens/world", "screens/social", "content"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VANTA_SOURCE_DIR "/game/") + folder))
        {
            const std::string file = entry.path().filename().string();
            if (entry.path().extension() != ".cpp" || file.find("_test") != std::string::npos)
                continue;
            const std::string text = ReadText(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
                names.push_back({(*it)[2], std::string(folder) + "/" + file, (*it)[1] == "playBattleBGM"});
        }
    return names;
}
}

TEST(BattleSounds, EveryNameTheBattleAndThePrologueAskForIsASound)
{
    const std::set<std::string> clips = Clips();
    ASSERT_GT(clips.size(), 20u);
    std::vector<Asked> asked = QuotedNames();
    ASSERT_GT(asked.size(), 10u) << "the scan found the sound calls";
    // The names built from a pattern: the combo picks ("Combo_<element>_<n>": the first
    // picks 1, the prologue's second 2, a formed combo 3), the result's stars and the
    // rushes' cries, for every element (none 0, earth 3 to light 8).
    for (int element : {0, 3, 4, 5, 6, 7, 8})
    {
        for (int n = 1; n <= 3; ++n)
            asked.push_back({"Combo_" + std::to_string(element) + "_" + std::to_string(n), "combo picks", false});
        asked.push_back({"HeroicRush_" + std::to_string(element), "heroic rush", false});
    }
    for (const char* star : {"ui_battleresult_star_01", "ui_battleresult_star_02", "ui_battleresult_star_03"})
        asked.push_back({star, "result stars", false});
    // The names the tour's and the prologue's consoles could not find.
    for (const char* name : {"COMBAT_INTRO", "COMBAT_TREVASK", "COMBAT_VICTORY", "BGM_QUEST", "Neg_Combo_SFX"})
        asked.push_back({name, "the battle's chrome", false});

    // The sounds the seed's quests download (by their asset key "k"), of which the boss
    // fight's music is read by its name.
    const std::string dungeons = ReadText(VANTA_DEVSERVER_SEEDS "/masterdata/dungeon_stats.json");
    const std::regex music("\"(?:bb|nb)\": \\{\\s*\"k\": \"([^\"]+)\"");
    std::set<std::string> downloaded;
    for (auto it = std::sregex_iterator(dungeons.begin(), dungeons.end(), music); it != std::sregex_iterator(); ++it)
        downloaded.insert((*it)[1]);
    ASSERT_FALSE(downloaded.empty());

    bool bossMusic = false;
    for (const Asked& sound : asked)
    {
        SCOPED_TRACE(sound.where);
        if (sound.music)
        {
            bossMusic = bossMusic || sound.name == "BGM_BOSS";
            EXPECT_TRUE(downloaded.count(sound.name)) << sound.name << ": no quest downloads the music it plays";
        }
        else
            EXPECT_TRUE(clips.count(sound.name)) << "can't find sound " << sound.name;
    }
    EXPECT_TRUE(bossMusic) << "the boss fight plays its music by name";
}

namespace
{
// Every name the game's sources hand to a sound call as a literal (a function whose name
// holds "Sound" or "BGM", the literal bare or in one wrapping call such as K("...")), and
// every sound a prefab names in a sound field (a drop's sound, its collection's).
std::vector<Asked> NamesTheGameAsksFor()
{
    const std::regex call("\\b(\\w*(?:Sound|BGM)\\w*)\\(\\s*(?:[A-Za-z_:]+\\()?\"([A-Za-z0-9_]+)\"");
    const std::regex field("string (m_\\w*[Ss]ound\\w*) \"([^\"]+)\"");
    std::vector<Asked> names;
    const auto scan = [&](const std::filesystem::path& root, const std::regex& pattern, bool sources) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        {
            const std::string file = entry.path().filename().string(), extension = entry.path().extension().string();
            if (!entry.is_regular_file() || file.find("_test") != std::string::npos ||
                (sources ? extension != ".cpp" && extension != ".h" : extension != ".txt"))
                continue;
            // The demo's flows name their own stand-in music, which no bundle carries.
            if (sources && entry.path().parent_path().filename() == "demo")
                continue;
            const std::string text = ReadText(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
            {
                const std::string function = (*it)[1];
                // The downloaded music (the boss fight's, read by its name) is no clip of the bundle.
                const bool music = function == "playBattleBGM" || function == "loadSoundFlow";
                names.push_back({(*it)[2], std::filesystem::relative(entry.path(), VANTA_SOURCE_DIR).string(), music});
            }
        }
    };
    scan(VANTA_SOURCE_DIR "/game", call, true);
    scan(VANTA_SOURCE_DIR "/content/game", field, false);
    return names;
}
}

TEST(GameSounds, EveryNameTheGamesSourcesAndPrefabsAskForIsASound)
{
    const std::set<std::string> clips = Clips();
    const std::vector<Asked> asked = NamesTheGameAsksFor();
    // The unit screens', the craft building's and the battle drops' names are among them.
    std::set<std::string> names;
    for (const Asked& sound : asked)
        names.insert(sound.name);
    for (const char* name : {"ui_u_equipWeapon", "ui_u_unequip", "ui_u_levelupCoin", "ui_Promote", "ui_Evo_Success",
                             "ui_Evo_Material", "coin_collect", "treasure_drop", "BGM_VILLAGE", "COMBAT_VICTORY"})
        EXPECT_TRUE(names.count(name)) << "the scan missed " << name;
    for (const Asked& sound : asked)
        if (!sound.music)
        {
            EXPECT_TRUE(clips.count(sound.name)) << "can't find sound " << sound.name << " (" << sound.where << ")";
        }
}
