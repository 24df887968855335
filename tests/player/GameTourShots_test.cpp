// The game tour (content/input/tour.txt) in the game bundle, tried as scripts/run.sh
// --tour plays it: a new account's first run to the user's data, the tour's player
// merged into its saved state and every copy the server keeps, then one run through
// every screen. One run for all the checks: the run ends cleanly (the player fails a
// run whose awaited line never came); what the screens drew, from the game's lines (no
// text shown as its raw key, the chapter choice's areas, the gem shop's packs and a
// purchase, the rankings from Rank); each shot's screen from the line it logs of what it
// drew (game/ui/ScreenReport.h): its title, its rows, no raw key, no negative time
// where none belongs, no row hidden that cannot scroll, no panel without content, no
// picture without its texture where the screen's pictures are checked; from each
// screen's cells and look lines, no flat cell where a picture belongs, no built-in icon
// on its painted tile and no text cut by the view's, a fixed panel's or its cell's edge;
// no two units drawn on each other at their places in the battle (its formation lines);
// a shot per screen, none flat and no two equal; the contact sheet of the shots with one
// cell per shot; and the home screen and the gem shop in Japanese, every caption within
// its button. The checks of a screen's line are tried on broken lines first, without a
// run.
#include "tests/player/GameBundleShotsSupport.h"
#include "tests/player/TourTapChecks.h"
#include "tools/contactsheet/ContactSheet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include "tests/support/Regex.h"
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

// The shots the tour takes, in order.
std::vector<std::string> TourShots(const std::string& text)
{
    std::vector<std::string> shots;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find(" screenshot "); at != std::string::npos)
            shots.push_back(line.substr(at + 12));
    return shots;
}

// One screen's line of what it drew.
struct ScreenLine
{
    std::string name;
    std::string title;
    int rows = 0;
    int hidden = 0;
    int scrolling = 0;
    int pictures = 0;
    int emptyPictures = 0;
    // What a person sees wrong, when the line says (older lines do not): the icon cells
    // drawn, the value labels left blank, the captions wider than their buttons, the
    // buttons another layer takes or hides, the screens still open under this one.
    std::vector<std::string> icons;
    int blank = 0;
    std::string blankNames;
    int wide = 0;
    std::string wideNames;
    int covered = 0;
    std::string coveredNames;
    std::vector<std::string> over;
    std::vector<std::string> texts;
};

// A list of the line's "(a, b, c)" form.
std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');)
    {
        const size_t first = name.find_first_not_of(' ');
        if (first != std::string::npos)
            names.push_back(name.substr(first, name.find_last_not_of(' ') - first + 1));
    }
    return names;
}

std::optional<ScreenLine> ParseScreenLine(const std::string& line)
{
    static const vanta::test::Regex form("^Screen ([^ :]+): title \"([^\"]*)\"; rows ([0-9]+); hidden ([0-9]+) \\(([0-9]+) "
                                 "scrolling\\); pictures ([0-9]+) \\(([0-9]+) empty\\);(?: icons \\(([^)]*)\\); blank "
                                 "([0-9]+) \\(([^)]*)\\); wide ([0-9]+) \\(([^)]*)\\); covered ([0-9]+) \\(([^)]*)\\); "
                                 "over \\(([^)]*)\\);)? texts(.*)$");
    std::vector<std::string> m;
    if (!form.Match(line, &m))
        return std::nullopt;
    ScreenLine out;
    out.name = m[1];
    out.title = m[2];
    out.rows = std::stoi(m[3]);
    out.hidden = std::stoi(m[4]);
    out.scrolling = std::stoi(m[5]);
    out.pictures = std::stoi(m[6]);
    out.emptyPictures = std::stoi(m[7]);
    if (!m[9].empty())
    {
        out.icons = Names(m[8]);
        out.blank = std::stoi(m[9]);
        out.blankNames = m[10];
        out.wide = std::stoi(m[11]);
        out.wideNames = m[12];
        out.covered = std::stoi(m[13]);
        out.coveredNames = m[14];
        out.over = Names(m[15]);
    }
    const std::string texts = m[16];
    static const vanta::test::Regex quoted("\"([^\"]*)\"");
    for (const std::vector<std::string>& it : quoted.FindAll(texts))
        out.texts.push_back(it[1]);
    return out;
}

std::vector<ScreenLine> ScreenLines(const std::string& log)
{
    std::vector<ScreenLine> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (std::optional<ScreenLine> parsed = ParseScreenLine(line))
            lines.push_back(*parsed);
    return lines;
}

// The faults of the battle's formation lines (game/battle/presentation/FormationReport.h),
// logged as each wave's fight begins: units drawn on each other at their places, and a log
// with no such line (the battle was never seen at rest).
std::vector<std::string> FormationFaults(const std::string& log)
{
    static const vanta::test::Regex form("^Battle formation: units ([0-9]+) at their places; overlapping ([0-9]+) \\((.*)\\)$");
    std::vector<std::string> faults;
    size_t lines = 0;
    std::istringstream in(log);
    std::vector<std::string> m;
    for (std::string line; std::getline(in, line);)
        if (form.Match(line, &m))
        {
            ++lines;
            if (m[2] != "0")
                faults.push_back("units drawn on each other at their places: " + m[3]);
        }
    if (lines == 0)
        faults.push_back("the battle logged no formation line");
    return faults;
}

// What a shot's screen must show: the name its line carries, its title (empty: any), at
// least that many rows, every picture with its texture (when checked), and whether a
// negative time belongs there (no screen's does: an event past its end says it has ended).
struct ScreenExpect
{
    const char* shot;
    const char* screen;
    const char* title;
    int minRows;
    bool allPictures;
    bool negativeTime;
    // The icon cell of the currency its price is paid in, drawn beside the price (none: no
    // price on the screen to check).
    const char* currency = nullptr;
    // A moment of pictures alone (an animation) shows no words.
    bool wordless = false;
};

// The screens a screen may open over (besides the status bars, the headers and the home
// screen, under every screen): its own screen's popups and the layers it belongs to. A
// message popup opens over anything.
const std::map<std::string, std::set<std::string>>& Stacks()
{
    static const std::map<std::string, std::set<std::string>> stacks = {
        {"UnitDetail", {"UIUnitSquadNew"}},
        {"UnitSkills", {"UIUnitSquadNew", "UnitDetail"}},
        {"UnitStats", {"UIUnitSquadNew", "UnitDetail"}},
        {"GachaUnitPopup", {"GachaUnitDetail"}},
        {"ShopNewConfirmPopup", {"ShopUiPopupNew"}},
        {"ItemHouseLayerNew", {"VillageSceneNew"}},
        {"MaterialHouseLayer", {"VillageSceneNew"}},
        {"LeagueRewards", {"UIPVPRanking"}},
        {"SocialFriendInfoPopup", {"SocialFriendLayer"}},
        {"InboxLetterDetailPopup", {"InboxLayer"}},
        {"InboxRewardPopup", {"InboxLayer"}},
        {"AvatarSelectLayer", {"SettingProfileLayer"}},
        {"LanguageSettingsPopup", {"SettingProfileLayer"}},
        {"AchievementInfoPopup", {"AchievementLayer"}},
        {"ResourcePopup", {"VillageSceneNew"}},
        {"ResourceBuildingUpgradePopup", {"VillageSceneNew", "ResourcePopup"}},
        {"MaterialsLocationPopup", {"BlackSmithLayerNew"}},
        {"UINormalShopReplenishConfirm", {"UINormalShop"}},
        {"UIPVPReplenishConfirm", {"UIPVPShop"}},
        {"DailyLoginConfirmPopup", {"DailyLoginPopup"}},
        {"GachaUILayer", {"GachaScreenScene"}},
    };
    return stacks;
}

bool MayStack(const std::string& screen, const std::string& under)
{
    static const std::set<std::string> everywhere = {"StatusLayer", "StaminaBarLayer", "HeaderLayer", "SideMenu"};
    if (everywhere.count(under) || screen.rfind("General_", 0) == 0)
        return true;
    const auto found = Stacks().find(screen);
    return found != Stacks().end() && found->second.count(under) > 0;
}

// The faults of a screen's line against what it must show, each as a sentence. `pictured`
// names the interface cells that have a picture of the art set (or are drawn as a shape);
// empty, the icon cells are not checked.
std::vector<std::string> ScreenFaults(const ScreenLine& line, const ScreenExpect& expect,
                                      const std::set<std::string>& pictured = {})
{
    std::vector<std::string> faults;
    const std::string at = line.name + ": ";
    static const vanta::test::Regex notANumber("(^|[^A-Za-z])NaN");
    static const vanta::test::Regex emptyCount("(^|[^0-9])0/0([^0-9]|$)");
    std::vector<std::string> shown = line.texts;
    shown.push_back(line.title);
    for (const std::string& text : shown)
    {
        if (notANumber.Search(text))
            faults.push_back(at + "shows NaN in \"" + text + "\"");
        if (emptyCount.Search(text))
            faults.push_back(at + "shows the empty count \"" + text + "\"");
    }
    if (line.blank > 0)
        faults.push_back(at + std::to_string(line.blank) + " values are blank (" + line.blankNames + ")");
    if (line.wide > 0)
        faults.push_back(at + std::to_string(line.wide) + " captions are wider than their buttons (" + line.wideNames + ")");
    if (line.covered > 0)
        faults.push_back(at + std::to_string(line.covered) + " buttons are covered (" + line.coveredNames + ")");
    for (const std::string& under : line.over)
        if (!MayStack(line.name, under))
            faults.push_back(at + "opens over " + under + ", which it does not stack on");
    if (!pictured.empty())
        for (const std::string& icon : line.icons)
            if (!pictured.count(icon))
                faults.push_back(at + "draws the generated cell " + icon + " where a picture belongs");
    if (*expect.title && line.title != expect.title)
        faults.push_back(at + "the title is \"" + line.title + "\", not \"" + expect.title + "\"");
    static const vanta::test::Regex rawKey("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$");
    static const vanta::test::Regex negative("(^|[^0-9A-Za-z])-[0-9]+(:[0-9]{2}|[dhms]\\b)");
    for (const std::string& text : line.texts)
    {
        if (rawKey.Match(text))
            faults.push_back(at + "shows the raw key " + text);
        if (!expect.negativeTime && negative.Search(text))
            faults.push_back(at + "shows the negative time \"" + text + "\"");
    }
    if (line.hidden > line.scrolling)
        faults.push_back(at + std::to_string(line.hidden - line.scrolling) + " rows are hidden and cannot scroll");
    if (line.rows < expect.minRows)
        faults.push_back(at + std::to_string(line.rows) + " rows, fewer than " + std::to_string(expect.minRows));
    if (line.rows == 0 && line.texts.size() < 2 && !expect.wordless)
        faults.push_back(at + "the panel shows nothing beside its title");
    if (expect.currency && std::find(line.icons.begin(), line.icons.end(), expect.currency) == line.icons.end())
        faults.push_back(at + "shows its price without its " + expect.currency);
    if (expect.allPictures && line.emptyPictures > 0)
        faults.push_back(at + std::to_string(line.emptyPictures) + " pictures without their texture");
    return faults;
}

// Every shot of the tour and its screen.
const ScreenExpect kTourScreens[] = {
    {"early_bird", "EarlyBirdPopup", "Early bird offer", 3, false, false},
    {"home", "MainScreen", "", 0, false, false},
    {"units", "UIUnitSquadNew", "All Units", 10, false, false},
    {"units_scrolled", "UIUnitSquadNew", "All Units", 10, false, false},
    {"unit_detail", "UnitDetail", "", 0, false, false},
    {"unit_skills", "UnitSkills", "", 0, false, false},
    {"unit_stats", "UnitStats", "", 0, false, false},
    {"unit_stats_scrolled", "UnitStats", "", 0, false, false},
    // The browser's card grid lists the kinds not held as well, some without their art (as
    // the unit hub's grid does).
    {"unit_scene", "UnitScene", "View All Unit", 3, false, false},
    {"unit_scene_scrolled", "UnitScene", "View All Unit", 3, false, false},
    {"summon", "GachaUILayer", "Choose a summon", 2, false, false},
    {"summon_portal", "GachaPortal", "", 0, false, false, nullptr, true},
    {"summon_reveal", "GachaUnitPopup", "", 0, true, false},
    {"summon_result", "GachaUnitDetail", "Summon results", 0, false, false},
    {"dungeon_confirm", "DungeonConfirmLayer", "Woods Gate", 4, true, false},
    {"squad", "UnitSelectPopup", "Squad", 5, false, false},
    {"squad_next", "UnitSelectPopup", "Squad", 5, false, false},
    // The battle's header has no word until the first wave's announcement has played: the
    // wave counter is written after it, so the screen's first lines show its counters alone.
    {"battle_early", "BattleScene", "", 0, false, false, nullptr, true},
    {"battle_middle", "BattleScene", "", 0, false, false, nullptr, true},
    {"battle", "BattleScene", "", 0, false, false, nullptr, true},
    {"battle_drop", "BattleDrop", "", 0, false, false},
    {"battle_drop_item", "BattleDropItem", "", 0, false, false},
    {"battle_reward", "BattleRewardSceneNew_2", "", 3, false, false},
    {"events", "VortexScene", "Events", 3, false, false},
    {"events_scrolled", "VortexScene", "Events", 3, false, false},
    {"shop", "UINormalShop", "Shop", 4, true, false},
    {"peddler", "General_InfoPopup", "Shop Peddler", 0, false, false},
    {"gem_shop", "ShopUiPopupNew", "Gem Shop", 3, false, false},
    {"gem_confirm", "ShopNewConfirmPopup", "Confirm purchase", 0, false, false},
    {"gem_bought", "General_InfoPopup", "Purchase complete", 0, false, false},
    {"daily_login", "DailyLoginPopup", "Daily login rewards", 30, false, false},
    {"village", "VillageSceneNew", "", 0, false, false},
    {"storehouse", "ItemHouseLayerNew", "Storehouse", 5, true, false},
    {"storehouse_scrolled", "ItemHouseLayerNew", "Storehouse", 5, true, false},
    {"arena", "PVPArenaScene", "ARENA", 0, false, false},
    {"arena_rankings", "UIPVPRanking", "Arena rankings", 1, true, false},
    {"league_rewards", "LeagueRewards", "", 3, true, false},
    // The twelve friends in the pooled rows the list's clip holds (and one more).
    {"friends", "SocialFriendLayer", "Friends", 6, false, false},
    {"friends_scrolled", "SocialFriendLayer", "Friends", 6, false, false},
    {"friends_back", "SocialFriendLayer", "Friends", 6, false, false},
    {"friend_detail", "SocialFriendInfoPopup", "Cedric", 0, false, false},
    {"inbox", "InboxLayer", "Inbox", 3, false, false},
    {"letter", "InboxLetterDetailPopup", "Letter", 1, false, false},
    {"news", "NewsPopup", "", 0, false, false},
    {"settings", "SettingsMenuPopup", "Settings", 0, false, false},
    {"profile", "SettingProfileLayer", "", 11, false, false},
    {"avatar_choice", "AvatarSelectLayer", "Avatar", 10, true, false},
    {"avatar_choice_scrolled", "AvatarSelectLayer", "Avatar", 10, true, false},
    {"profile_records", "SettingProfileLayer", "", 11, false, false},
    {"language", "LanguageSettingsPopup", "", 0, false, false},
    {"side_menu", "SideMenu", "", 0, false, false},
    {"rankings", "UIPVPRanking", "Arena rankings", 1, true, false},
    {"world", "WorldLevelSelectionPopup", "World", 0, false, false},
    {"achievements", "AchievementLayer", "Daily Quests", 3, true, false},
    {"achievement_reward", "AchievementInfoPopup", "Quest Complete!", 0, true, false},
    {"achievements_claimed", "AchievementLayer", "Daily Quests", 3, true, false},
    {"area_select", "AreaSelect", "Whispering Woods", 1, true, false},
    {"dungeon_map", "DungeonSelect", "", 0, false, false},
    {"village_upgrade", "ResourceBuildingUpgradePopup", "Upgrade to level 2", 0, false, false, "icon_coin"},
    {"material_house", "MaterialHouseLayer", "Tool Shed", 4, true, false},
    {"recipes", "BlackSmithLayerNew", "Crafting", 2, false, false},
    // The small popups' block.
    {"materials_location", "MaterialsLocationPopup", "Materials", 0, false, false},
    {"merchant_refresh", "UINormalShopReplenishConfirm", "Refresh the goods", 0, false, false},
    {"arena_refresh", "UIPVPReplenishConfirm", "Refresh the arena shop", 0, false, false, "icon_coin_arena"},
    {"daily_claim", "DailyLoginConfirmPopup", "Collect", 0, false, false},
    {"nav_summon", "GachaUILayer", "Choose a summon", 2, false, false},
    {"battle_menu", "BattleMainMenuLayer", "Battle Menu", 0, false, false},
    {"battle_menu_units", "BattleMainMenuLayer", "Battle Menu", 0, false, false},
    {"allies", "FriendSelectionLayer", "", 5, false, false},
    {"allies_scrolled", "FriendSelectionLayer", "", 5, false, false},
    {"invite", "InviteFriendLayer", "INVITE FRIENDS", 3, true, false},
    {"debug_overlay", "MorvaCheatLayer", "CHEATS", 0, false, false},
};

const ScreenExpect* ExpectFor(const std::string& shot)
{
    for (const ScreenExpect& e : kTourScreens)
        if (shot == std::string("shots/tour/") + e.shot + ".png")
            return &e;
    return nullptr;
}

// The interface cells with a picture: the art table's rows (content/game/art/interface.txt)
// and the atlas cells that name a picture or are drawn as a shape (a star, an arrow).
std::set<std::string> PicturedCells(const std::string& sources)
{
    std::set<std::string> pictured;
    {
        std::ifstream table(sources + "/art/interface.txt");
        for (std::string line; std::getline(table, line);)
        {
            std::istringstream words(line);
            std::string atlas, sprite, file;
            if (!line.empty() && line[0] != '#' && (words >> atlas >> sprite >> file))
                pictured.insert(sprite);
        }
    }
    std::vector<std::filesystem::path> files = {sources + "/resources.txt"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources + "/prefabs"))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    for (const std::filesystem::path& file : files)
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
        {
            if (line.rfind("atlas ", 0) != 0 || line.find('"') == std::string::npos)
                continue;
            const std::string cells = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
            std::istringstream all(cells);
            for (std::string cell; std::getline(all, cell, ';');)
            {
                std::istringstream words(cell);
                std::string name, word;
                words >> name;
                bool picture = false;
                while (words >> word)
                    picture = picture || word == "image" || word == "tile" || word == "hex" || word == "star" ||
                              word.rfind("arrow", 0) == 0;
                if (picture)
                    pictured.insert(name);
            }
        }
    }
    return pictured;
}

// The cells a person reads as a stand-in: the atlases' painted caption cells ("label
// <text>") that take no picture of the art set (content/game/art/interface.txt) and are not
// kept as words (content/game/art/words.txt), by sprite name; a name that some atlas draws
// otherwise (a picture, a shape, a plain cell) is left out.
std::set<std::string> PaintedCaptionCells(const std::string& sources)
{
    std::set<std::pair<std::string, std::string>> pictured, kept;
    for (const char* table : {"/art/interface.txt", "/art/words.txt"})
    {
        std::ifstream in(sources + table);
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string atlas, sprite;
            if (!line.empty() && line[0] != '#' && (words >> atlas >> sprite))
                (std::string(table) == "/art/words.txt" ? kept : pictured).insert({atlas, sprite});
        }
    }
    std::set<std::string> captions, otherwise;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
        {
            const size_t open = line.find('"'), close = line.rfind('"');
            if (line.rfind("atlas ", 0) != 0 || open == std::string::npos || close <= open || open < 7)
                continue;
            const std::string atlas = line.substr(6, open - 7);
            std::istringstream all(line.substr(open + 1, close - open - 1));
            std::string cell;
            for (bool first = true; std::getline(all, cell, ';'); first = false)
            {
                if (first)
                    continue;
                std::istringstream words(cell);
                std::string name, word;
                words >> name;
                bool label = false, picture = false;
                while (words >> word)
                {
                    label = label || word == "label";
                    picture = picture || word == "image" || word == "tile" || word == "hex";
                }
                const bool painted = label && !picture && !pictured.count({atlas, name});
                if (painted && !kept.count({atlas, name}))
                    captions.insert(name);
                else if (!painted)
                    otherwise.insert(name);
            }
        }
    }
    for (const std::string& name : otherwise)
        captions.erase(name);
    return captions;
}

// The cells lines: each screen's name and the sprite cells its shown layers drew.
std::vector<std::pair<std::string, std::vector<std::string>>> CellsLines(const std::string& log)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
    static const vanta::test::Regex form("^Screen ([^ :]+) cells: \\(([^)]*)\\)$");
    std::istringstream in(log);
    std::vector<std::string> m;
    for (std::string line; std::getline(in, line);)
        if (form.Match(line, &m))
            lines.emplace_back(m[1], Names(m[2]));
    return lines;
}

// The painted caption cells a screen's layers drew, each as a sentence.
std::vector<std::string> CaptionFaults(const std::string& screen, const std::vector<std::string>& cells,
                                       const std::set<std::string>& captions)
{
    std::vector<std::string> faults;
    for (const std::string& cell : cells)
        if (captions.count(cell))
            faults.push_back(screen + ": draws the painted caption cell " + cell);
    return faults;
}

// The atlases' flat cells a person reads as a stand-in: a "flat" cell with no picture of
// its own or of the art table (content/game/art/interface.txt) that is not kept as plain
// colour (content/game/art/words.txt), by sprite name; a name some atlas draws otherwise
// is left out.
std::set<std::string> FlatStandInCells(const std::string& sources)
{
    std::set<std::pair<std::string, std::string>> pictured, kept;
    for (const char* table : {"/art/interface.txt", "/art/words.txt"})
    {
        std::ifstream in(sources + table);
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string atlas, sprite;
            if (!line.empty() && line[0] != '#' && (words >> atlas >> sprite))
                (std::string(table) == "/art/words.txt" ? kept : pictured).insert({atlas, sprite});
        }
    }
    std::set<std::string> flat, otherwise;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources))
    {
        if (!entry.is_regular_file() || (entry.path().extension() != ".txt" && entry.path().extension() != ".in"))
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
        {
            const size_t open = line.find('"'), close = line.rfind('"');
            if (line.rfind("atlas ", 0) != 0 || open == std::string::npos || close <= open || open < 7)
                continue;
            const std::string atlas = line.substr(6, open - 7);
            std::istringstream all(line.substr(open + 1, close - open - 1));
            std::string cell;
            for (bool first = true; std::getline(all, cell, ';'); first = false)
            {
                if (first)
                    continue;
                std::istringstream words(cell);
                std::string name, word;
                words >> name;
                bool isFlat = false, picture = false;
                while (words >> word)
                {
                    isFlat = isFlat || word == "flat";
                    picture = picture || word == "image" || word == "tile" || word == "hex";
                }
                const bool standIn = isFlat && !picture && !pictured.count({atlas, name});
                if (standIn && !kept.count({atlas, name}))
                    flat.insert(name);
                else if (!standIn)
                    otherwise.insert(name);
            }
        }
    }
    for (const std::string& name : otherwise)
        flat.erase(name);
    return flat;
}

// The textures of the built-in icons drawn as a picture over their painted tile
// (content/game/icons.txt: an atlas whose cell is "backed", then its texture's name).
std::set<std::string> TiledIconTextures(const std::string& icons)
{
    std::set<std::string> tiled;
    std::istringstream in(icons);
    bool backed = false;
    static const vanta::test::Regex named("^  string m_Name \"([^\"]+)\"$");
    std::vector<std::string> m;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("atlas ", 0) == 0)
            backed = line.find(" image ") != std::string::npos && line.find(" backed") != std::string::npos;
        else if (backed && named.Match(line, &m))
        {
            tiled.insert(m[1]);
            backed = false;
        }
    }
    return tiled;
}

// A screen's look line (game/ui/ScreenReport.h): the textures its pictures draw and the
// texts cut by an edge, each "<text> by <edge>".
struct LookLine
{
    std::string name;
    std::vector<std::string> textures, cut;
};

std::vector<LookLine> LookLines(const std::string& log)
{
    std::vector<LookLine> lines;
    static const vanta::test::Regex form("^Screen ([^ :]+) look: textures \\(([^)]*)\\); cut \\(([^)]*)\\)$");
    std::istringstream in(log);
    std::vector<std::string> m;
    for (std::string line; std::getline(in, line);)
        if (form.Match(line, &m))
            lines.push_back({m[1], Names(m[2]), Names(m[3])});
    return lines;
}

// The faults of a screen's look: a flat cell drawn where a picture belongs (`flat`, from
// its cells line), a built-in icon drawn on its painted tile (`tiled`), and a text cut by
// the view's edge, a fixed panel's or its own cell's (a list's rows pass its edge as it
// scrolls); each as a sentence.
std::vector<std::string> LookFaults(const std::string& screen, const std::vector<std::string>& cells,
                                    const LookLine& look, const std::set<std::string>& flat,
                                    const std::set<std::string>& tiled)
{
    std::vector<std::string> faults;
    for (const std::string& cell : cells)
        if (flat.count(cell))
            faults.push_back(screen + ": draws the flat cell " + cell + " where a picture belongs");
    for (const std::string& texture : look.textures)
        if (tiled.count(texture))
            faults.push_back(screen + ": draws the picture " + texture + " on a flat square");
    for (const std::string& cut : look.cut)
    {
        const size_t by = cut.rfind(" by ");
        const std::string text = by == std::string::npos ? cut : cut.substr(0, by);
        const std::string edge = by == std::string::npos ? std::string() : cut.substr(by + 4);
        if (edge == "screen")
            faults.push_back(screen + ": \"" + text + "\" is cut by the screen's edge");
        else if (edge == "panel")
            faults.push_back(screen + ": \"" + text + "\" is cut by its panel's edge");
        else if (edge == "cell")
            faults.push_back(screen + ": \"" + text + "\" runs out of its cell");
    }
    return faults;
}

// The tour's drags, each with the shots taken before and after it.
struct Drag
{
    std::string before, after;
};

std::vector<Drag> TourDrags(const std::string& text)
{
    std::vector<Drag> drags;
    std::string last;
    bool open = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (const size_t at = line.find(" screenshot "); at != std::string::npos)
        {
            const std::string shot = line.substr(at + 12);
            if (open)
                drags.back().after = shot;
            open = false;
            last = shot;
        }
        else if (line.find(" drag ") != std::string::npos && !open)
        {
            drags.push_back({last, ""});
            open = true;
        }
        else if (line.find(" tap ") != std::string::npos || line.find("load-level") != std::string::npos)
        {
            // The screen may have changed: the next drag has no shot before it to compare.
            if (!open)
                last.clear();
        }
    }
    return drags;
}

// The faults of the tour's drags: a shot after a drag equal to the one before it on a
// screen whose lines report scrolling rows (the list did not move), a drag without a
// shot after it, and a screen whose every line reports scrolling rows that the tour
// never moves (by a drag, or by turning its page: two shots of it in a row that differ).
std::vector<std::string> DragFaults(const std::vector<Drag>& drags, const std::vector<std::string>& names,
                                    const std::vector<std::vector<uint8_t>>& shots,
                                    const std::vector<ScreenLine>& screens)
{
    std::vector<std::string> faults;
    auto shotOf = [&](const std::string& name) -> const std::vector<uint8_t>* {
        for (size_t i = 0; i < names.size() && i < shots.size(); ++i)
            if (names[i] == name)
                return &shots[i];
        return nullptr;
    };
    std::map<std::string, int> fewest;
    for (const ScreenLine& line : screens)
    {
        auto [it, first] = fewest.emplace(line.name, line.scrolling);
        if (!first)
            it->second = std::min(it->second, line.scrolling);
    }
    std::set<std::string> dragged;
    for (const Drag& d : drags)
    {
        const ScreenExpect* e = d.before.empty() ? nullptr : ExpectFor(d.before);
        if (e)
            dragged.insert(e->screen);
        if (const ScreenExpect* shown = d.after.empty() ? nullptr : ExpectFor(d.after))
            dragged.insert(shown->screen);
        if (d.after.empty())
        {
            faults.push_back("the drag after " + (d.before.empty() ? std::string("a tap") : d.before) +
                             " has no shot after it");
            continue;
        }
        const std::vector<uint8_t>* a = d.before.empty() ? nullptr : shotOf(d.before);
        const std::vector<uint8_t>* b = shotOf(d.after);
        // A list whose rows all fit has nothing to move.
        const bool scrolls = e && fewest.count(e->screen) && fewest[e->screen] > 0;
        if (a && b && *a == *b && scrolls)
            faults.push_back(d.after + " is " + d.before + " again: its list did not move on the drag");
    }
    // A list turned by its buttons (a page at a time): two shots of its screen in a row
    // that differ.
    for (size_t i = 0; i + 1 < names.size() && i + 1 < shots.size(); ++i)
    {
        const ScreenExpect* a = ExpectFor(names[i]);
        const ScreenExpect* b = ExpectFor(names[i + 1]);
        if (a && b && std::string(a->screen) == b->screen && shots[i] != shots[i + 1])
            dragged.insert(a->screen);
    }
    std::set<std::string> shotScreens;
    for (const std::string& name : names)
        if (const ScreenExpect* e = ExpectFor(name))
            shotScreens.insert(e->screen);
    for (const auto& [screen, rows] : fewest)
        if (rows > 0 && shotScreens.count(screen) && !dragged.count(screen))
            faults.push_back(screen + " reports " + std::to_string(rows) + " scrolling rows and the tour never drags it");
    return faults;
}

// The checks find each fault on the line a broken screen logged (the screens as they
// were before their fixes), and none on the same screens finished.
TEST(GameTourScreenChecks, EachCheckFindsItsFaultOnABrokenScreensLine)
{
    const struct
    {
        const char* line;
        const char* shot;
        const char* fault; // empty: no fault
    } cases[] = {
        {"Screen AreaSelect: title \"AREA_1801\"; rows 1; hidden 0 (0 scrolling); pictures 0 (0 empty); texts "
         "\"AREA_1801\" \"Back\" \"Home\" \"Enter\"",
         "area_select", "shows the raw key AREA_1801"},
        {"Screen AreaSelect: title \"Whispering Woods\"; rows 1; hidden 0 (0 scrolling); pictures 0 (0 empty); texts "
         "\"Whispering Woods\" \"Back\" \"Home\" \"Enter\"",
         "area_select", ""},
        {"Screen AreaSelect: title \"Area selection\"; rows 0; hidden 0 (0 scrolling); pictures 0 (0 empty); texts "
         "\"Area selection\" \"Back\" \"Home\" \"AreaSelect\" \"Enter\"",
         "area_select", "0 rows, fewer than 1"},
        {"Screen AreaSelect: title \"Whispering Woods\"; rows 1; hidden 0 (0 scrolling); pictures 3 (3 empty); texts "
         "\"Whispering Woods\" \"Back\" \"Home\" \"Enter\"",
         "area_select", "3 pictures without their texture"},
        {"Screen DungeonConfirmLayer: title \"Woods Gate\"; rows 4; hidden 0 (0 scrolling); pictures 6 (2 empty); texts "
         "\"Woods Gate\" \"Enemies\" \"May Drop\"",
         "dungeon_confirm", "2 pictures without their texture"},
        {"Screen DungeonConfirmLayer: title \"Woods Gate\"; rows 4; hidden 0 (0 scrolling); pictures 6 (0 empty); texts "
         "\"Woods Gate\" \"Enemies\" \"May Drop\"",
         "dungeon_confirm", ""},
        {"Screen LeagueRewards: title \"Rank\"; rows 3; hidden 0 (0 scrolling); pictures 14 (14 empty); texts "
         "\"Rank\" \"Daily\" \"Season\" \"Gold\" \"Silver\" \"Bronze\" \"300x\"",
         "league_rewards", "14 pictures without their texture"},
        {"Screen UIPVPRanking: title \"Arena rankings\"; rows 1; hidden 0 (0 scrolling); pictures 1 (1 empty); texts "
         "\"Arena rankings\" \"Overall\" \"morva-Ziride\"",
         "rankings", "1 pictures without their texture"},
        {"Screen ItemHouseLayerNew: title \"Storehouse\"; rows 24; hidden 6 (0 scrolling); pictures 24 (0 empty); texts "
         "\"Storehouse\" \"All\"",
         "storehouse", "6 rows are hidden and cannot scroll"},
        {"Screen ItemHouseLayerNew: title \"Storehouse\"; rows 24; hidden 6 (6 scrolling); pictures 24 (0 empty); texts "
         "\"Storehouse\" \"All\"",
         "storehouse", ""},
        {"Screen AchievementLayer: title \"Daily Quests\"; rows 0; hidden 0 (0 scrolling); pictures 0 (0 empty); texts "
         "\"Daily Quests\"",
         "achievements", "the panel shows nothing beside its title"},
        {"Screen InboxLayer: title \"Inbox\"; rows 3; hidden 0 (0 scrolling); pictures 0 (0 empty); texts \"Inbox\" "
         "\"-3:12:09 left\"",
         "inbox", "shows the negative time \"-3:12:09 left\""},
        {"Screen VortexScene: title \"Events\"; rows 3; hidden 0 (0 scrolling); pictures 3 (0 empty); texts \"Events\" "
         "\"Air\" \"-01:00:-01\"",
         "events", "shows the negative time \"-01:00:-01\""},
        {"Screen InboxLayer: title \"Inbox\"; rows 3; hidden 0 (0 scrolling); pictures 0 (0 empty); texts \"Inbox\" "
         "\"23 hours left\" \"Lv-2\" \"1-1\"",
         "inbox", ""},
        {"Screen General_InfoPopup: title \"Quests\"; rows 0; hidden 0 (0 scrolling); pictures 0 (0 empty); texts "
         "\"Quests\" \"Close\"",
         "gem_bought", "the title is \"Quests\", not \"Purchase complete\""},
        // What a person sees: the debug tools' profiler without samples, a daily quest
        // counting nothing, the rankings' own rank left blank, the navigation captions
        // running out of their buttons, the area selection's Home under the energy panel,
        // the early-bird offer over the profile; then the same screens finished.
        {"Screen MorvaCheatLayer: title \"CHEATS\"; rows 0; hidden 0 (0 scrolling); pictures 0 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 0 (); over (); texts \"CHEATS\" \"Total  MS/frame  Calls/fra  MS/call  Label\" "
         "\"0.000%    0.000ms   0.000     NaNms     stretch\"",
         "debug_overlay", "shows NaN in \"0.000%    0.000ms   0.000     NaNms     stretch\""},
        {"Screen MorvaCheatLayer: title \"CHEATS\"; rows 0; hidden 0 (0 scrolling); pictures 0 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 0 (); over (); texts \"CHEATS\" \"Nan the trader\" \"Avg frame time: 33.3ms\"",
         "debug_overlay", ""},
        {"Screen AchievementLayer: title \"Daily Quests\"; rows 3; hidden 0 (0 scrolling); pictures 9 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 0 (); over (); texts \"Daily Quests\" \"Daily Hunt\" \"0/0\" \"CLAIM\"",
         "achievements", "shows the empty count \"0/0\""},
        {"Screen AchievementLayer: title \"Daily Quests\"; rows 3; hidden 0 (0 scrolling); pictures 9 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 0 (); over (); texts \"Daily Quests\" \"Daily Hunt\" \"0/10\" \"10/0\"",
         "achievements", ""},
        {"Screen UIPVPRanking: title \"Arena rankings\"; rows 1; hidden 0 (0 scrolling); pictures 1 (0 empty); icons (); "
         "blank 1 (Value); wide 0 (); covered 0 (); over (); texts \"Arena rankings\" \"Overall\" \"Your rank\"",
         "rankings", "1 values are blank (Value)"},
        {"Screen MainScreen: title \"Adventurer\"; rows 0; hidden 0 (0 scrolling); pictures 2 (0 empty); icons (); "
         "blank 0 (); wide 2 (Summon, Settings); covered 0 (); over (); texts \"Home\" \"Summon\" \"Settings\"",
         "home", "2 captions are wider than their buttons (Summon, Settings)"},
        {"Screen AreaSelect: title \"Whispering Woods\"; rows 1; hidden 0 (0 scrolling); pictures 1 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 1 (HomeButton under StaminaBarLayer/Background); over (StaminaBarLayer); "
         "texts \"Whispering Woods\" \"Back\" \"Home\" \"Enter\"",
         "area_select", "1 buttons are covered (HomeButton under StaminaBarLayer/Background)"},
        {"Screen AreaSelect: title \"Whispering Woods\"; rows 1; hidden 0 (0 scrolling); pictures 1 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 0 (); over (StaminaBarLayer); texts \"Whispering Woods\" \"Back\" \"Home\" "
         "\"Enter\"",
         "area_select", ""},
        {"Screen EarlyBirdPopup: title \"Early bird offer\"; rows 3; hidden 0 (0 scrolling); pictures 3 (0 empty); "
         "icons (); blank 0 (); wide 0 (); covered 0 (); over (StatusLayer, SettingProfileLayer); texts \"Early bird offer\"",
         "early_bird", "opens over SettingProfileLayer, which it does not stack on"},
        {"Screen EarlyBirdPopup: title \"Early bird offer\"; rows 3; hidden 0 (0 scrolling); pictures 3 (0 empty); "
         "icons (); blank 0 (); wide 0 (); covered 0 (); over (StatusLayer); texts \"Early bird offer\"",
         "early_bird", ""},
        {"Screen AvatarSelectLayer: title \"Avatar\"; rows 15; hidden 5 (5 scrolling); pictures 15 (0 empty); icons (); "
         "blank 0 (); wide 0 (); covered 0 (); over (StatusLayer, SettingProfileLayer); texts \"Avatar\" \"Choose\"",
         "avatar_choice", ""},
        // The village's upgrade confirmation with its cost and no coin, then with its coin;
        // the invitations' pictures drawn under their placeholders.
        {"Screen ResourceBuildingUpgradePopup: title \"Upgrade to level 2\"; rows 0; hidden 0 (0 scrolling); pictures 0 "
         "(0 empty); icons (); blank 0 (); wide 0 (); covered 0 (); over (StatusLayer, VillageSceneNew, ResourcePopup); "
         "texts \"Upgrade to level 2\" \"Upgrade Cost:\" \"1,200\"",
         "village_upgrade", "shows its price without its icon_coin"},
        {"Screen ResourceBuildingUpgradePopup: title \"Upgrade to level 2\"; rows 0; hidden 0 (0 scrolling); pictures 0 "
         "(0 empty); icons (icon_coin); blank 0 (); wide 0 (); covered 0 (); over (StatusLayer, VillageSceneNew, "
         "ResourcePopup); texts \"Upgrade to level 2\" \"Upgrade Cost:\" \"1,200\"",
         "village_upgrade", ""},
        {"Screen InviteFriendLayer: title \"INVITE FRIENDS\"; rows 3; hidden 0 (0 scrolling); pictures 3 (3 empty); "
         "icons (); blank 0 (); wide 0 (); covered 0 (); over (); texts \"INVITE FRIENDS\" \"X\" \"Gale Friend\"",
         "invite", "3 pictures without their texture"},
    };
    for (const auto& c : cases)
    {
        const std::optional<ScreenLine> line = ParseScreenLine(c.line);
        ASSERT_TRUE(line) << c.line;
        const ScreenExpect* expect = ExpectFor(std::string("shots/tour/") + c.shot + ".png");
        ASSERT_NE(expect, nullptr) << c.shot;
        EXPECT_EQ(line->name, expect->screen) << c.line;
        const std::vector<std::string> faults = ScreenFaults(*line, *expect);
        if (!*c.fault)
        {
            EXPECT_TRUE(faults.empty()) << c.line << ": " << (faults.empty() ? "" : faults[0]);
            continue;
        }
        EXPECT_NE(std::find(faults.begin(), faults.end(), line->name + ": " + c.fault), faults.end())
            << c.line << ": " << faults.size() << " faults, not " << c.fault;
    }
    // An icon cell painted as a square where the art set has a picture: the home's current
    // map node as the flat yellow cell, the same with its picture.
    {
        const std::optional<ScreenLine> line = ParseScreenLine(
            "Screen MainScreen: title \"Adventurer\"; rows 0; hidden 0 (0 scrolling); pictures 2 (0 empty); icons "
            "(icon_gem, map_indicator); blank 0 (); wide 0 (); covered 0 (); over (); texts \"Adventurer\" \"Home\"");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->icons, (std::vector<std::string>{"icon_gem", "map_indicator"}));
        const ScreenExpect* home = ExpectFor("shots/tour/home.png");
        const std::vector<std::string> faults = ScreenFaults(*line, *home, {"icon_gem", "map_node"});
        EXPECT_EQ(faults, (std::vector<std::string>{
                              "MainScreen: draws the generated cell map_indicator where a picture belongs"}));
        EXPECT_TRUE(ScreenFaults(*line, *home, {"icon_gem", "map_indicator"}).empty());
        // The content's own table: the map node's mark has its picture, and a cell the
        // table and the atlases leave painted is not listed.
        const std::set<std::string> pictured = PicturedCells(VANTA_GAME_CONTENT_SOURCES);
        EXPECT_TRUE(pictured.count("map_indicator"));
        EXPECT_TRUE(pictured.count("symG"));
        EXPECT_FALSE(pictured.count("panel_bg"));
    }
    // A painted caption cell in a screen's layers: the summon's portal as the content drew it
    // before its picture ("Portal" over a lavender square), the chest and the swirl; the same
    // layers with their pictures; the content's own set leaves out what the art set pictures
    // and the words it keeps.
    {
        const auto lines = CellsLines("Screen GachaPortal cells: (gacha_panel, portal_ring, portal_chest, card_fx)\n"
                                      "Screen GachaPortal: title \"\"; rows 0\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, "GachaPortal");
        const std::set<std::string> before = {"portal_ring", "portal_chest", "card_fx", "treasure_box"};
        EXPECT_EQ(CaptionFaults(lines[0].first, lines[0].second, before),
                  (std::vector<std::string>{"GachaPortal: draws the painted caption cell portal_ring",
                                            "GachaPortal: draws the painted caption cell portal_chest",
                                            "GachaPortal: draws the painted caption cell card_fx"}));
        EXPECT_TRUE(CaptionFaults(lines[0].first, lines[0].second, {"treasure_box"}).empty());
        const std::set<std::string> captions = PaintedCaptionCells(VANTA_GAME_CONTENT_SOURCES);
        for (const char* pictured : {"portal_ring", "portal_chest", "card_fx", "treasure_box", "item", "btn_english",
                                     "vortex_lock", "swipe_arrow", "gacha_panel"})
            EXPECT_FALSE(captions.count(pictured)) << pictured;
        // A word kept with its reason is no fault.
        EXPECT_FALSE(captions.count("btn_auto"));
    }
    EXPECT_FALSE(ParseScreenLine("Screen AreaSelect: gone"));
    EXPECT_FALSE(ParseScreenLine("queried value for key AREA_1801 is AREA_1801"));
}

// Two units' figures on each other at their places: the quest's first wave as the tour
// fought it before the formation was set (the merfolk on the drake), a wave of units apart,
// and a tour that logged no formation.
TEST(GameTourScreenChecks, UnitsDrawnOnEachOtherAtTheirPlacesAreAFault)
{
    EXPECT_EQ(FormationFaults("Battle formation: units 4 at their places; overlapping 3 (PlayerUnit0_211 and "
                              "PlayerUnit1_212 20 %, PlayerUnit0_211 and PlayerUnit2_313 9 %, PlayerUnit1_212 and "
                              "PlayerUnit2_313 11 %)\n"),
              (std::vector<std::string>{"units drawn on each other at their places: PlayerUnit0_211 and PlayerUnit1_212 "
                                        "20 %, PlayerUnit0_211 and PlayerUnit2_313 9 %, PlayerUnit1_212 and "
                                        "PlayerUnit2_313 11 %"}));
    EXPECT_TRUE(FormationFaults("Screen BattleScene: gone\nBattle formation: units 4 at their places; overlapping 0 ()\n").empty());
    EXPECT_EQ(FormationFaults("Screen BattleScene: gone\n"), (std::vector<std::string>{"the battle logged no formation line"}));
}

// A drag the list does not follow: the "All Units" grid's shot after its drag equal to
// the one before, a drag with no shot after it, a screen reporting scrolling rows that
// the tour never drags; none for a list that moves.
TEST(GameTourScreenChecks, ADragThatLeavesItsListWhereItWasIsAFault)
{
    const std::string script = "log:\"x\"+1 screenshot shots/tour/units.png\n+1 drag 300 270 300 120 20\n"
                               "+60 screenshot shots/tour/units_scrolled.png\n+1 drag 300 270 300 120 20\n";
    const std::vector<Drag> drags = TourDrags(script);
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].before, "shots/tour/units.png");
    EXPECT_EQ(drags[0].after, "shots/tour/units_scrolled.png");
    const std::vector<std::string> names = {"shots/tour/units.png", "shots/tour/units_scrolled.png",
                                            "shots/tour/unit_stats.png"};
    const std::vector<uint8_t> grid(16, 7), moved(16, 9);
    ScreenLine units, stats;
    units.name = "UIUnitSquadNew";
    units.scrolling = 12;
    stats.name = "UnitStats";
    stats.scrolling = 24;
    const std::vector<std::string> stuck = DragFaults(drags, names, {grid, grid, grid}, {units, stats});
    EXPECT_EQ(stuck, (std::vector<std::string>{
                         "shots/tour/units_scrolled.png is shots/tour/units.png again: its list did not move on the drag",
                         "the drag after shots/tour/units_scrolled.png has no shot after it",
                         "UnitStats reports 24 scrolling rows and the tour never drags it"}));
    EXPECT_TRUE(DragFaults({drags[0]}, names, {grid, moved, grid}, {units}).empty());
    // A drag after a tap has no shot before it: the shot after it names the screen dragged.
    const std::vector<Drag> afterTap =
        TourDrags("+1 screenshot shots/tour/units.png\n+1 tap 14 300\n+60 drag 420 260 420 110 20\n"
                  "+90 screenshot shots/tour/unit_stats.png\n");
    ASSERT_EQ(afterTap.size(), 1u);
    EXPECT_EQ(afterTap[0].before, "");
    EXPECT_TRUE(DragFaults(afterTap, names, {grid, grid, grid}, {stats}).empty());
    // The squads' row turned by its arrow: two shots of the squad screen that differ.
    ScreenLine squad;
    squad.name = "UnitSelectPopup";
    squad.scrolling = 4;
    const std::vector<std::string> pages = {"shots/tour/squad.png", "shots/tour/squad_next.png"};
    EXPECT_TRUE(DragFaults({}, pages, {grid, moved}, {squad}).empty());
    EXPECT_EQ(DragFaults({}, pages, {grid, grid}, {squad}),
              (std::vector<std::string>{"UnitSelectPopup reports 4 scrolling rows and the tour never drags it"}));
}

// The moment the tour's server stands at and the player's calendar starts from, as
// scripts/run.sh --tour gives them: the tour's answers and dates repeat from run to run.
constexpr const char* kTourMoment = "1767268800";
// What a person reads as unfinished: the battle menu's wave path as a flat tan square, the
// daily login's coins and gems on their painted tiles, the daily quests' counts on their
// icons' lower edges and a count past the screen's top; none on the same screens finished,
// and none left in the content's own atlases and icons.
TEST(GameTourLookChecks, FlatCellsPicturesOnFlatSquaresAndCutTextsAreFaults)
{
    const std::string log =
        "Screen BattleMainMenuLayer cells: (panel_bg, path, btn_common_green_3Parts)\n"
        "Screen BattleMainMenuLayer look: textures (); cut ()\n"
        "Screen DailyLoginPopup look: textures (RewardIcons/icon_coin, 4801, RewardIcons/icon_gem); cut ()\n"
        "Screen AchievementLayer look: textures (4802); cut (x500 by cell, x300 by cell, 2208 by screen, Elowen by "
        "list, Total by panel)\n";
    const auto cells = CellsLines(log);
    const auto looks = LookLines(log);
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[2].cut.size(), 5u);
    const std::string icons =
        "atlas icon_RewardIcons_icon_coin \"64 64; icon 0 0 64 64 240 200 40 255 edge 3 label C image "
        "items/gold-coins-small.png pad 0 backed\"\nobject 9709 Texture2D\n  string m_Name \"RewardIcons/icon_coin\"\n"
        "atlas icon_RewardIcons_icon_gem \"64 64; icon 0 0 64 64 60 200 255 255 edge 3 label G image "
        "items/ball-blue.png pad 0 backed\"\nobject 9710 Texture2D\n  string m_Name \"RewardIcons/icon_gem\"\n"
        "atlas icon_ItemIcons_10014 \"64 64; icon 0 0 64 64 150 150 170 255 edge 3 label ? image items/box.png pad 0 "
        "trim\"\nobject 9716 Texture2D\n  string m_Name \"ItemIcons/10014\"\n";
    const std::set<std::string> tiled = TiledIconTextures(icons);
    EXPECT_EQ(tiled, (std::set<std::string>{"RewardIcons/icon_coin", "RewardIcons/icon_gem"}));
    EXPECT_EQ(LookFaults(cells[0].first, cells[0].second, looks[0], {"path", "map_path"}, tiled),
              (std::vector<std::string>{"BattleMainMenuLayer: draws the flat cell path where a picture belongs"}));
    EXPECT_EQ(LookFaults(looks[1].name, {}, looks[1], {}, tiled),
              (std::vector<std::string>{"DailyLoginPopup: draws the picture RewardIcons/icon_coin on a flat square",
                                        "DailyLoginPopup: draws the picture RewardIcons/icon_gem on a flat square"}));
    EXPECT_EQ(LookFaults(looks[2].name, {}, looks[2], {}, tiled),
              (std::vector<std::string>{"AchievementLayer: \"x500\" runs out of its cell",
                                        "AchievementLayer: \"x300\" runs out of its cell",
                                        "AchievementLayer: \"2208\" is cut by the screen's edge",
                                        "AchievementLayer: \"Total\" is cut by its panel's edge"}));
    // Finished: the path a picture, the icons their pictures alone, the counts in their cells.
    EXPECT_TRUE(LookFaults(cells[0].first, cells[0].second, looks[0], {"map_path"}, {}).empty());
    EXPECT_TRUE(LookFaults(looks[1].name, {}, looks[1], {}, {}).empty());
    LookLine clear = looks[2];
    clear.cut = {"Elowen by list"};
    EXPECT_TRUE(LookFaults(clear.name, {}, clear, {}, {}).empty());
    // The content's own: no flat stand-in among the atlases, no built-in icon on its tile.
    const std::set<std::string> flat = FlatStandInCells(VANTA_GAME_CONTENT_SOURCES);
    EXPECT_TRUE(flat.empty()) << *flat.begin();
    EXPECT_TRUE(TiledIconTextures(vanta::test::ReadFile(std::string(VANTA_GAME_CONTENT_SOURCES) + "/icons.txt")).empty());
    EXPECT_FALSE(ParseScreenLine("Screen AchievementLayer look: textures (); cut ()"));
}

// The tour's taps against the press lines: a tap on a control passes; one that pressed
// nothing, a hidden control, or no line at all is named with its line of the input (a
// drag may start on a hidden area that hands it to its list, and a finger marked as no
// control's is left out); a tap held on a side of the screen is looked for there. A
// screen's buttons past its edges are named from its outside line.
TEST(GameTourScreenChecks, ATapOnNothingOrOffTheScreenIsAFault)
{
    const std::string script = "0 view 568x320\n"
                               "+1 tap 284 160\n"
                               "+1 tap 100 100\n"
                               "+0 view 568x320 right\n"
                               "+1 tap 540 30\n"
                               "+0 view 568x320\n"
                               "+1 drag 300 270 300 110 20\n"
                               "+1 tap 200 50\n"
                               "# Not a control: the profiler's window.\n"
                               "+1 tap 15 15\n"
                               "+1 tap 400 300\n";
    // A 4:3 screen of 1024 x 768 points at scale 1: the view is 2.4 times as large, 71 points in.
    const tour_taps::Screen screen{1024.0f, 768.0f, 1.0f};
    const std::vector<tour_taps::InputTap> taps = tour_taps::InputTaps(script, screen);
    ASSERT_EQ(taps.size(), 6u);
    EXPECT_EQ(taps[0].x, 512.0f);
    EXPECT_EQ(taps[0].y, 384.0f);
    EXPECT_EQ(taps[2].x, 1024.0f - 28.0f * 2.4f) << "held on the right side";
    const std::string log = "Press at (512, 384): MainScreen/Panel/Home/WorldButton\n"
                            "Press at (69, 528): nothing\n"
                            "Press at (957, 696): VillageSceneNew/UI Root/Panel/CloseButton\n"
                            "Press at (550, 120): UIUnitSquadNew/UI Root/Panel/TouchBlocker (hidden)\n"
                            "Press at (310, 648): UnitDetail/Panel/Frame (hidden)\n";
    EXPECT_EQ(tour_taps::TapFaults(taps, log),
              (std::vector<std::string>{"tour.txt:3: \"+1 tap 100 100\" is a tap on nothing",
                                        "tour.txt:8: \"+1 tap 200 50\" pressed UnitDetail/Panel/Frame, which is not "
                                        "shown",
                                        "tour.txt:11: \"+1 tap 400 300\" pressed nothing the game saw"}));
    // The same taps centred on the screen miss the close held on the right side.
    const std::vector<tour_taps::InputTap> centred =
        tour_taps::InputTaps("0 view 568x320\n+1 tap 540 30\n", screen);
    EXPECT_EQ(tour_taps::TapFaults(centred, log),
              (std::vector<std::string>{"tour.txt:2: \"+1 tap 540 30\" pressed nothing the game saw"}));
    EXPECT_EQ(tour_taps::OutsideFaults("Screen VillageSceneNew outside: (CloseButton)\nScreen MainScreen outside: ()\n"),
              (std::vector<std::string>{"VillageSceneNew: buttons outside the screen (CloseButton)"}));
    EXPECT_EQ(tour_taps::CutFaults("Screen UIFriends look: textures (a, b); cut (Town by screen, Lv 3 by cell)\n"
                                   "Screen MainScreen look: textures (); cut ()\n"
                                   "Screen UIArena look: textures (c); cut (Rank by panel, Gold Acquired by screen)\n"),
              (std::vector<std::string>{"UIFriends: \"Town\" cut by the screen's edge",
                                        "UIArena: \"Gold Acquired\" cut by the screen's edge"}));
}

// The code profiler's Mem button is laid out in the screen's pixels, so the tour's taps on
// it must land there on every built-in profile's screen at that profile's own scale (the
// runs below play at scale 1): a tap in the view held on the left misses it on the 4:3
// tablet at scale 2; the tour's own taps land at every shape.
TEST(GameTourProfilerTaps, TheProfilersTapsLandOnItsMemButtonAtEveryShapeAndScale)
{
    const std::vector<std::pair<std::string, tour_taps::Screen>> profiles = {
        {"phone-ios81", {568.0f, 320.0f, 2.0f}},
        {"phone6plus-ios82", {736.0f, 414.0f, 3.0f}},
        {"tablet-ios8", {1024.0f, 768.0f, 2.0f}},
        {"phone-ios7", {480.0f, 320.0f, 2.0f}},
    };
    const std::string leftView = "0 view 568x320 left\n# Not a control: the code profiler's window.\n+1 tap 15 15\n";
    EXPECT_EQ(tour_taps::ProfilerButtonFaults(tour_taps::InputTaps(leftView, profiles[2].second, true), profiles[2].second),
              (std::vector<std::string>{"tour.txt:3: \"+1 tap 15 15\" misses the code profiler's Mem button, "
                                        "landing at (72, 72) pixels"}));
    EXPECT_TRUE(tour_taps::InputTaps(leftView, profiles[2].second).empty()) << "not a control's tap";
    const std::string script = vanta::test::ReadFile(VANTA_TOUR_INPUT);
    for (const auto& [name, screen] : profiles)
    {
        const std::vector<tour_taps::InputTap> taps = tour_taps::InputTaps(script, screen, true);
        EXPECT_FALSE(taps.empty()) << name;
        EXPECT_EQ(tour_taps::ProfilerButtonFaults(taps, screen), std::vector<std::string>{}) << name;
    }
}

// The tour waits on the game's information lines, which the player prints only with a
// log level named (the test program's own environment is left as it was).
class GameTourShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        if (const char* level = std::getenv("VANTA_GAME_LOG"))
            m_Level = level;
        setenv("VANTA_GAME_LOG", "info", 1);
        StartTourServer();
    }
    void StartTourServer()
    {
        // The server credits the store stand-in's completed payments (its ledger in the
        // player's device folder), as scripts/run.sh starts it for the tour.
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--store-ledger",
                                           m_Temp / "run/device/store/completed.jsonl", "--clock", kTourMoment,
                                           "--key-seed", "tour", "--ready-file", m_Ready, "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
    // The tour's run with the store catalogue scripts/run.sh passes (on the profile's screen
    // at scale 1 when one is named).
    int RunTour(const std::string& input, int seconds, const std::vector<std::string>& extra = {})
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        std::vector<std::string> command{VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                         "--home", m_Temp / "home", "--scale", "1", "--seconds", std::to_string(seconds),
                                         "--store-config", VANTA_TOUR_STORE, "--input", script, "--url-map-file",
                                         m_Ready + ".url-map", "--calendar", kTourMoment};
        command.insert(command.end(), extra.begin(), extra.end());
        return vanta::test::RunProgram(command, m_Temp / "run.log");
    }
    // The tour on a screen of another shape: it plays to its end, takes every shot at the
    // screen's size, each of its taps lands on a shown control and no screen leaves a
    // button past the screen's edges or a text cut by them.
    void TourOn(const std::string& profile, const tour_taps::Screen& screen)
    {
        ASSERT_NO_FATAL_FAILURE(SignUp());
        MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
        const std::string script = vanta::test::ReadFile(VANTA_TOUR_INPUT);
        const std::vector<std::string> names = TourShots(script);
        ASSERT_GT(names.size(), 60u);
        ASSERT_EQ(RunTour(script, 900, {"--profile", profile, "--draw", "written"}), 0) << Log();
        const std::string log = WithoutPositions(Log());
        EXPECT_EQ(log.find("Exception"), std::string::npos);
        for (const std::string& name : names)
        {
            const Image shot = Shot(name);
            EXPECT_EQ(shot.width, static_cast<int>(screen.width)) << name;
            EXPECT_EQ(shot.height, static_cast<int>(screen.height)) << name;
        }
        for (const std::string& fault : tour_taps::TapFaults(tour_taps::InputTaps(script, screen), log))
            ADD_FAILURE() << profile << ": " << fault;
        for (const std::string& fault : tour_taps::OutsideFaults(log))
            ADD_FAILURE() << profile << ": " << fault;
        for (const std::string& fault : tour_taps::CutFaults(log))
            ADD_FAILURE() << profile << ": " << fault;
    }
    // As scripts/run.sh --tour signs up: a new account's first run to the user's data on
    // the tour's calendar (the tour's player, merged next, is past the tutorial).
    void SignUp() { ASSERT_EQ(RunTour("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 60), 0) << Log(); }
    void TearDown() override
    {
        GameBundleShotsTest::TearDown();
        if (m_Level)
            setenv("VANTA_GAME_LOG", m_Level->c_str(), 1);
        else
            unsetenv("VANTA_GAME_LOG");
    }
    std::optional<std::string> m_Level;
};

TEST_F(GameTourShotsTest, TheTourVisitsEveryScreenInOrderAndItsShotsMakeOneContactSheet)
{
    // As scripts/run.sh --tour: a new account's first run to the user's data on the tour's
    // calendar, then the tour's player (past the tutorial) merged into every copy.
    ASSERT_NO_FATAL_FAILURE(SignUp());
    MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
    const std::string script = vanta::test::ReadFile(VANTA_TOUR_INPUT);
    const std::vector<std::string> names = TourShots(script);
    ASSERT_GT(names.size(), 20u);
    // The player waits on each screen's line in turn and fails a run whose wait never
    // came, so a clean exit is the whole tour in order, ended by its quit.
    ASSERT_EQ(RunTour(script, 900), 0) << Log();
    const std::string log = WithoutPositions(Log());
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    // What the screens drew, from the game's own lines: every text a screen asked for has
    // its words, none shows its raw key (upper case with underscores).
    const vanta::test::Regex queried("^queried value for key ([A-Z0-9_]+) is (.*)$");
    const vanta::test::Regex rawKey("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$");
    std::map<std::string, std::string> texts;
    {
        std::istringstream lines(log);
        std::vector<std::string> match;
        for (std::string line; std::getline(lines, line);)
            if (queried.Match(line, &match))
            {
                texts[match[1]] = match[2];
                EXPECT_FALSE(rawKey.Match(match[2])) << match[1] << " is shown as its key";
            }
    }
    // The world door's chapter choice names its six chapters by their areas.
    for (const char* area : {"AREA_OLDHARTH_TEXT", "AREA_TAVIMOR_TEXT", "AREA_FENDLE_TEXT", "AREA_JORROW_TEXT",
                             "AREA_DROVIK_TEXT", "AREA_TORVEL_TEXT"})
        EXPECT_TRUE(texts.count(area)) << area << ": the chapter choice names its chapters";
    EXPECT_TRUE(texts.count("SHOP_COMING_SOON_TEXT")) << "the chapters ahead are locked with their caption";
    // The gem shop lists the store's packs and buys one.
    EXPECT_EQ(log.find("No bundle data available for shop!"), std::string::npos) << "the gem shop is empty";
    EXPECT_NE(log.find("AttemptToPurchaseIAP"), std::string::npos) << "a pack is bought";
    // The rankings open twice: from the arena's menu and from the home's Rank.
    size_t rankings = 0;
    for (size_t at = log.find("queried value for key ARENA_OVERALLRANKING_TEXT"); at != std::string::npos;
         at = log.find("queried value for key ARENA_OVERALLRANKING_TEXT", at + 1))
        ++rankings;
    EXPECT_GE(rankings, 2u) << "Rank opens the arena's rankings";

    // Each shot's screen, from the lines of what the screens drew: every shot has its
    // screen, which logged at least one line, and no line of it shows a fault.
    const std::vector<ScreenLine> screens = ScreenLines(log);
    const std::set<std::string> pictured = PicturedCells(VANTA_GAME_CONTENT_SOURCES);
    for (const std::string& name : names)
    {
        const ScreenExpect* expect = ExpectFor(name);
        if (!expect)
        {
            ADD_FAILURE() << name << " has no screen to check";
            continue;
        }
        // A screen that several shots show (the message popup) has any of their titles.
        std::set<std::string> titles;
        for (const ScreenExpect& e : kTourScreens)
            if (std::string(e.screen) == expect->screen && *e.title)
                titles.insert(e.title);
        size_t lines = 0;
        for (const ScreenLine& line : screens)
            if (line.name == expect->screen)
            {
                ++lines;
                const std::string otherTitle = line.name + ": the title is \"" + line.title + "\"";
                for (const std::string& fault : ScreenFaults(line, *expect, pictured))
                    if (fault.rfind(otherTitle, 0) != 0 || !titles.count(line.title))
                        ADD_FAILURE() << name << ": " << fault;
            }
        EXPECT_GT(lines, 0u) << name << ": " << expect->screen << " logged nothing of what it drew";
    }
    // No shot's layers draw a painted caption cell where a picture belongs.
    {
        const std::set<std::string> captions = PaintedCaptionCells(VANTA_GAME_CONTENT_SOURCES);
        const auto cells = CellsLines(log);
        std::set<std::string> checked;
        for (const std::string& name : names)
            if (const ScreenExpect* expect = ExpectFor(name); expect && checked.insert(expect->screen).second)
                for (const auto& [screen, drawn] : cells)
                    if (screen == expect->screen)
                        for (const std::string& fault : CaptionFaults(screen, drawn, captions))
                            ADD_FAILURE() << name << ": " << fault;
        EXPECT_GE(cells.size(), names.size() / 2) << "the screens logged what cells they drew";
    }
    // No shot's screen draws a flat cell where a picture belongs, a built-in icon on its
    // painted tile, or a text cut by an edge.
    {
        const std::set<std::string> flat = FlatStandInCells(VANTA_GAME_CONTENT_SOURCES);
        const std::set<std::string> tiled =
            TiledIconTextures(vanta::test::ReadFile(std::string(VANTA_GAME_CONTENT_SOURCES) + "/icons.txt"));
        const auto cells = CellsLines(log);
        const auto looks = LookLines(log);
        std::set<std::string> checked;
        for (const std::string& name : names)
            if (const ScreenExpect* expect = ExpectFor(name); expect && checked.insert(expect->screen).second)
            {
                for (const auto& [screen, drawn] : cells)
                    if (screen == expect->screen)
                        for (const std::string& fault : LookFaults(screen, drawn, LookLine{}, flat, tiled))
                            ADD_FAILURE() << name << ": " << fault;
                for (const LookLine& look : looks)
                    if (look.name == expect->screen)
                        for (const std::string& fault : LookFaults(look.name, {}, look, flat, tiled))
                            ADD_FAILURE() << name << ": " << fault;
            }
        EXPECT_GE(looks.size(), names.size() / 2) << "the screens logged their looks";
    }
    // Every wave's units stand apart at their places.
    for (const std::string& fault : FormationFaults(log))
        ADD_FAILURE() << "battle: " << fault;
    // Every tap of the tour lands on a shown control, and no screen leaves a button past
    // its edges.
    for (const std::string& fault : tour_taps::TapFaults(tour_taps::InputTaps(script, {}), log))
        ADD_FAILURE() << fault;
    for (const std::string& fault : tour_taps::OutsideFaults(log))
        ADD_FAILURE() << fault;
    // Nor a text the screen's edge cuts.
    for (const std::string& fault : tour_taps::CutFaults(log))
        ADD_FAILURE() << fault;
    // The rankings name the player as the game does, not the server's stand-in name.
    for (const ScreenLine& line : screens)
    {
        if (line.name != "UIPVPRanking")
            continue;
        EXPECT_EQ(std::count(line.texts.begin(), line.texts.end(), "Player"), 0) << "the rankings name \"Player\"";
    }

    // One shot per screen, named after it, none flat, no two equal.
    std::set<std::string> taken;
    for (const std::string& name : names)
    {
        EXPECT_EQ(name.rfind("shots/tour/", 0), 0u) << name;
        EXPECT_TRUE(taken.insert(name).second) << name << " is taken twice";
    }
    const std::vector<Image> shots = ReadableShots(names, 6);
    ASSERT_EQ(shots.size(), names.size());
    // Every list the tour drags moves, and every screen with scrolling rows is dragged.
    {
        std::vector<std::vector<uint8_t>> pixels;
        for (const Image& shot : shots)
            pixels.push_back(shot.rgba);
        for (const std::string& fault : DragFaults(TourDrags(script), names, pixels, screens))
            ADD_FAILURE() << fault;
    }
    for (size_t i = 0; i < shots.size(); ++i)
    {
        ASSERT_EQ(shots[i].width, 568) << names[i];
        for (size_t j = 0; j + 1 < i; ++j)
            EXPECT_NE(shots[i].rgba, shots[j].rgba) << names[i] << " equals " << names[j];
    }

    // The friend hub leaves the navigation bar shown: its Home (14, 300) is not the hub's
    // backdrop (300, 250).
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "shots/tour/friends.png")
        {
            const uint8_t* home = shots[i].AtRoot(14 - 284, 160 - 300);
            const uint8_t* backdrop = shots[i].AtRoot(300 - 284, 160 - 250);
            EXPECT_FALSE(Near(home, backdrop[0], backdrop[1], backdrop[2])) << "the friend hub hides the bar";
        }

    // The contact sheet as scripts/run.sh writes it: a cell per shot in the tour's order,
    // each cell the shot scaled down (its pixels' mean within a few levels of the
    // shot's) with its name written under it; no cell past the last shot.
    std::vector<std::string> command{VANTA_CONTACT_SHEET, "--out", m_Temp / "tour.png"};
    for (const std::string& name : names)
        command.push_back(m_Temp / ("run/out/" + name));
    ASSERT_EQ(vanta::test::RunProgram(command, m_Temp / "sheet.log"), 0) << vanta::test::ReadFile(m_Temp / "sheet.log");
    Image sheet;
    ASSERT_TRUE(vanta::test::DecodePng(m_Temp / "tour.png", sheet.width, sheet.height, sheet.rgba));
    const contactsheet::Layout layout;
    const int pictureHeight = layout.cellWidth * 320 / 568;
    const size_t rows = (shots.size() + layout.columns - 1) / layout.columns;
    EXPECT_EQ(sheet.width, layout.gap + layout.columns * (layout.cellWidth + layout.gap));
    EXPECT_EQ(sheet.height, layout.gap + static_cast<int>(rows) * (pictureHeight + layout.captionHeight + layout.gap));
    auto mean = [](const std::vector<uint8_t>& rgba, int width, int x0, int y0, int w, int h) {
        double sum[3] = {0, 0, 0};
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
        return std::array<double, 3>{sum[0] / (w * h), sum[1] / (w * h), sum[2] / (w * h)};
    };
    for (size_t i = 0; i < rows * layout.columns; ++i)
    {
        const contactsheet::Cell cell = contactsheet::CellAt(layout, pictureHeight, i);
        const std::array<double, 3> inCell = mean(sheet.rgba, sheet.width, cell.x, cell.y, cell.width, cell.pictureHeight);
        // The caption strip: light pixels where a name is written.
        int light = 0;
        for (int y = cell.y + cell.pictureHeight; y < cell.y + cell.pictureHeight + layout.captionHeight; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                light += sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4] > 160;
        if (i < shots.size())
        {
            const std::array<double, 3> inShot = mean(shots[i].rgba, shots[i].width, 0, 0, shots[i].width, shots[i].height);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(inCell[c], inShot[c], 4.0) << names[i] << " channel " << c;
            EXPECT_GT(light, 20) << names[i] << " has its name under it";
        }
        else
        {
            EXPECT_LT(inCell[0] + inCell[1] + inCell[2], 3 * 40.0) << "cell " << i << " is empty";
            EXPECT_EQ(light, 0) << "cell " << i << " has no name";
        }
    }
}

// Two tours of one build take the same shots, byte for byte: the server stands at one
// moment and makes its keys from one seed, the player's calendar starts at that moment
// and its time is the clock's. The debug overlay is the one exception: it shows the
// process's resident memory, which the system sets, not the run.
class GameTourTwiceTest : public GameTourShotsTest
{
};

TEST_F(GameTourTwiceTest, TwoToursTakeTheSameShotsByteForByte)
{
    const std::string script = vanta::test::ReadFile(VANTA_TOUR_INPUT);
    const std::vector<std::string> names = TourShots(script);
    ASSERT_GT(names.size(), 20u);
    std::vector<std::map<std::string, std::string>> tours;
    for (int tour = 0; tour < 2; ++tour)
    {
        if (tour > 0)
        {
            // A fresh server state and player for the second tour, on the same moment.
            vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
            for (const char* folder : {"state", "run", "home"})
                std::filesystem::remove_all(std::string(m_Temp / folder));
            StartTourServer();
        }
        ASSERT_NO_FATAL_FAILURE(SignUp());
        MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
        ASSERT_EQ(RunTour(script, 900), 0) << Log();
        std::map<std::string, std::string> bytes;
        for (const std::string& name : names)
            bytes[name] = vanta::test::ReadFile(m_Temp / ("run/out/" + name));
        tours.push_back(std::move(bytes));
    }
    for (const std::string& name : names)
    {
        ASSERT_FALSE(tours[0][name].empty()) << name;
        if (name == "shots/tour/debug_overlay.png")
            continue;
        EXPECT_TRUE(tours[0][name] == tours[1][name]) << name << " differs between two tours";
    }
}

// The tour's player in another language: the profile's Language turned to Japanese, the
// home screen and the gem shop shown again. Every caption fits its button there (wrapped
// where the toolkit's label wraps it), and the screens' texts are the chosen language's.
class GameTourLanguagesTest : public GameTourShotsTest
{
};

TEST_F(GameTourLanguagesTest, TheHomeScreenAndTheGemShopFitTheirCaptionsInJapanese)
{
    ASSERT_NO_FATAL_FAILURE(SignUp());
    MergeIntoEveryCopy({VANTA_TOUR_PLAYER});
    // The early-bird offer closed at its corner (520, 50); home's Menu (536, 170) opens the
    // settings, whose profile (284, 280) and the profile block (110, 60) lead to the
    // profile; its Language (109, 295), the Japanese tile (188, 150) and the confirmation's
    // Confirm (180, 185); the gem shop from the status bar's gem plus (392, 14).
    const std::string input = "0 view 568x320\n"
                              "log:\"EarlyBirdPopup shown\"+120 tap 520 50\n"
                              "+121 tap 536 170\n"
                              "log:\"queried value for key PUSH_NOTIFICATION_TEXT\"+60 tap 284 280\n"
                              "+60 tap 110 60\n"
                              "log:\"queried value for key EDIT_NAME_TEXT\"+120 tap 109 295\n"
                              "log:\"Screen LanguageSettingsPopup:\"+10 tap 188 150\n"
                              "+60 tap 180 185\n"
                              "log:\"MainScreen is ready for input\"+120 screenshot shots/jp/home.png\n"
                              "+1 tap 392 14\n"
                              "log:\"SetupIAPPanel Function called\"+120 screenshot shots/jp/gem_shop.png\n"
                              "+1 quit\n";
    ASSERT_EQ(RunTour(input, 240), 0) << Log();
    const std::vector<ScreenLine> screens = ScreenLines(Log());
    // The English texts of the game's keys (a word of a key's text left on a Japanese
    // screen is a caption nothing looked up); a text marked in Japanese is not one of them.
    std::set<std::string> english;
    {
        std::ifstream texts(VANTA_GAME_TEXTS);
        ASSERT_TRUE(texts) << VANTA_GAME_TEXTS;
        for (std::string row; std::getline(texts, row);)
        {
            if (row.empty() || row[0] == '#' || row.rfind("TOKEN\t", 0) == 0)
                continue;
            std::istringstream cells(row);
            std::string key, text, japanese;
            if (std::getline(cells, key, '\t') && std::getline(cells, text, '\t') &&
                std::getline(cells, japanese, '\t') && !text.empty() && text != key && japanese != text)
                english.insert(text);
        }
    }
    ASSERT_TRUE(english.count("Home")) << "the texts were not read";
    std::map<std::string, int> translated;
    for (const ScreenLine& line : screens)
    {
        if (line.name != "MainScreen" && line.name != "ShopUiPopupNew")
            continue;
        const bool japanese = std::any_of(line.texts.begin(), line.texts.end(),
                                          [](const std::string& text) { return text.rfind("[JP] ", 0) == 0; });
        if (!japanese)
            continue;
        ++translated[line.name];
        EXPECT_EQ(line.wide, 0) << line.name << ": captions wider than their buttons: " << line.wideNames;
        std::string untranslated;
        for (const std::string& text : line.texts)
            if (english.count(text))
                untranslated += " \"" + text + "\"";
        EXPECT_EQ(untranslated, "") << line.name << ": texts left in English in Japanese";
    }
    EXPECT_GT(translated["MainScreen"], 0) << "the home screen was not shown in Japanese";
    EXPECT_GT(translated["ShopUiPopupNew"], 0) << "the gem shop was not shown in Japanese";
    const std::vector<Image> shots = ReadableShots({"shots/jp/home.png", "shots/jp/gem_shop.png"}, 6);
    EXPECT_EQ(shots.size(), 2u);
}

// The tour on the two built-in profiles that are not 16:9: a 4:3 tablet (1024 x 768) and a
// 3:2 phone (480 x 320, drawn with OpenGL ES 2).
class GameTourShapesTest : public GameTourShotsTest
{
};

TEST_F(GameTourShapesTest, TheTourPlaysThroughOnAFourByThreeScreen)
{
    TourOn("tablet-ios8", {1024.0f, 768.0f, 1.0f});
}

TEST_F(GameTourShapesTest, TheTourPlaysThroughOnAThreeByTwoScreen)
{
    TourOn("phone-ios7", {480.0f, 320.0f, 1.0f});
}
}
