// vanta-placeholders: writes the placeholder asset bundles of the game's content.
//
//   vanta-placeholders dlc <masterdata dir> <out dir>
//     For every file a master-data record names under a kind with a content-server
//     folder, its bundle at <out>/<folder>/<device key>/<name>.<version> (the name
//     alone for version 0), for both device keys "i" and "i_sd": a unit model holds
//     the prefab "p", the thumbnail "t" and the portrait "o" followed by the display
//     id (the name without its first character), an icon or portrait the texture of
//     its name, a sound the clip of its name, a terrain, map or scene the game object
//     of its name. Writes <out>/.stamp last.
//   vanta-placeholders raw <out dir> [<masterdata dir>]
//     The bundles shipped under the application's Raw folder: the unit icons and card
//     portraits of the master data's units and monsters (UnitIcon/<name>,
//     UnitPortrait/<name>, with the master data), the battle effects
//     (Effects/<name>), the default and arena terrains (Terrains/), the default
//     dungeon-select scene (DungeonSelect/) and the battle effect sounds (Sounds/);
//     with the master data also the item icons of its materials, equipment and evolution
//     materials (Items/<id>) and the area pictures of its parent zones
//     (DungeonTexture/<name in lower case>). Writes <out>/.stamp last.
//   Every bundle's main asset preloads every object of the bundle, so that a loader
//   that unloads the bundle right after taking its main asset keeps what the asset
//   refers to (a terrain's materials, their textures and shader).
//   --terrains <dir> before either mode: a terrain whose <dir>/<name>.txt exists is
//     that prefab's content text (its first game object the bundle's main asset), the
//     one source the game bundle's resources also take it from; other terrains stay
//     placeholders.
//   --units <dir> before either mode: a unit model whose prefab <dir>/p<display id>.txt
//     exists holds that battle unit prefab (animation player, view, sprite and clips,
//     the text the game bundle's resources take too) as "p", with the objects of
//     <dir>/shared.txt that the prefabs refer to, so that the battle shows
//     the unit itself; without it the model's "p" is a bare game object, which the
//     battle refuses as no unit.
//   --art <dir> and --portraits <table> before either mode: the unit thumbnails ("t") and
//     portraits ("o") of a display id the table (content/game/art/units.txt) gives a
//     portrait for are that picture of the art folder, scaled to the texture (128 pixels
//     square, as large as a squad slot draws it on a 2x screen; a thumbnail over a tile of
//     its colour); with --icons <table> (content/game/art/icons.txt) a
//     texture the table names (an item's icon) is its picture over a tile of its colour;
//     with --areas <table> (content/game/art/areas.txt) an area's picture is the hex map
//     of terrain the table gives for its zone id.
//   --effects <dir> before either mode: a battle effect whose prefab <dir>/<name>.txt
//     exists is that prefab (with the art set a looping sprite animation of its halo
//     frames, content/game/art/effects.txt) with the objects of <dir>/shared.txt it refers
//     to; the others stay bare game objects.
// A placeholder picture is a tile of a colour of its own with its number (or initial)
// written on it.
// Master data are outside input of the build only in name; file names that would
// leave the output folder are refused all the same.
#include "tools/serialized/AtlasDescription.h"
#include "tools/serialized/SerializedFileWriter.h"
#include "tools/webstream/WebStreamWriter.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Asset
{
    std::string text;  // content text of the objects after the bundle object (ids from 2)
    int main = 2;
    std::vector<std::pair<std::string, int>> named;
};

// A flat colour per name, so that two placeholders side by side differ.
std::string Colour(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return std::to_string(60 + hash % 180) + " " + std::to_string(60 + (hash >> 8) % 180) + " " +
           std::to_string(60 + (hash >> 16) % 180) + " 255";
}

// What a placeholder picture says: the digits of a name like "t211", else its first
// character.
std::string Label(const std::string& name)
{
    std::string digits;
    for (size_t i = 1; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        digits += name[i];
    if (!digits.empty() && digits.size() == name.size() - 1 && digits.size() <= 6)
        return digits;
    const unsigned char first = name.empty() ? '?' : static_cast<unsigned char>(name[0]);
    return first > 32 && first < 127 && first != '"' && first != ';' ? std::string(1, static_cast<char>(first)) : "?";
}

// The portrait file (under the art folder's portraits/) of each display id, from --portraits.
std::map<std::string, std::string>& Portraits()
{
    static std::map<std::string, std::string> s_portraits;
    return s_portraits;
}

// The picture file (under the art folder) of each texture name, from --icons.
std::map<std::string, std::string>& Icons()
{
    static std::map<std::string, std::string> s_icons;
    return s_icons;
}

// The picture description of each parent zone id, from --areas: its terrain tile and the
// pictures over its hexes ("<tile> pad 0 over <file> <column> <row> ...").
std::map<std::string, std::string>& AreaArt()
{
    static std::map<std::string, std::string> s_areas;
    return s_areas;
}

// The picture description of each area texture name (the zone's name in lower case),
// filled while the area pictures are written.
std::map<std::string, std::string>& AreaPictures()
{
    static std::map<std::string, std::string> s_pictures;
    return s_pictures;
}

// A file name of the art tables that the content text's quoting cannot end at (the atlas
// parser checks that it stays inside the art folder).
bool SafeArtFile(const std::string& file)
{
    return !file.empty() && file.find_first_of("\";\n\r\t ") == std::string::npos;
}

// Reads the rows "<zone id> <tile> [<file> <column> <row>]..." of the area table; false,
// with the reason in `error`, when it cannot be read or a row is not of that form.
bool ReadAreas(const fs::path& table, std::string& error)
{
    std::ifstream in(table);
    if (!in)
    {
        error = "cannot read " + table.string();
        return false;
    }
    std::map<std::string, std::string> rows;
    std::string line;
    for (int row = 1; std::getline(in, line); ++row)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string id, tile, file, column, hexRow;
        bool good = static_cast<bool>(words >> id >> tile) && id.size() <= 9 &&
                    id.find_first_not_of("0123456789") == std::string::npos && SafeArtFile(tile);
        std::string description = tile + " pad 0";
        int overs = 0;
        while (good && (words >> file))
        {
            const auto number = [](const std::string& word)
            { return !word.empty() && word.size() <= 2 && word.find_first_not_of("0123456789") == std::string::npos; };
            good = static_cast<bool>(words >> column >> hexRow) && SafeArtFile(file) && number(column) && number(hexRow) &&
                   ++overs <= 32;
            description += " over " + file + " " + column + " " + hexRow;
        }
        if (!good)
        {
            error = table.string() + ":" + std::to_string(row) +
                    ": a row is \"<zone id> <tile> [<file> <column> <row>]...\", the files without quotes, spaces or \";\": " + line;
            return false;
        }
        rows[id] = description;
    }
    AreaArt() = std::move(rows);
    return true;
}

// Reads the rows "<name> <file>" of the icon table; false, with the reason in `error`,
// when it cannot be read or a row names no usable file.
bool ReadIcons(const fs::path& table, std::string& error)
{
    std::ifstream in(table);
    if (!in)
    {
        error = "cannot read " + table.string();
        return false;
    }
    std::string line;
    for (int row = 1; std::getline(in, line); ++row)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, file;
        if (!(words >> name >> file) || !SafeArtFile(file))
        {
            error = table.string() + ":" + std::to_string(row) + ": a row is \"<name> <file>\", the file without quotes, spaces or \";\": " + line;
            return false;
        }
        Icons()[name] = file;
    }
    return true;
}

// Reads the rows "<display id> ... portrait=<file> ..." of the art table; false, with
// the reason in `error`, when the table cannot be read or a portrait names no usable file.
bool ReadPortraits(const fs::path& table, std::string& error)
{
    std::ifstream in(table);
    if (!in)
    {
        error = "cannot read " + table.string();
        return false;
    }
    std::string line;
    for (int row = 1; std::getline(in, line); ++row)
    {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::istringstream words(line);
        std::string id, word;
        words >> id;
        while (words >> word)
            if (word.rfind("portrait=", 0) == 0)
            {
                if (!SafeArtFile(word.substr(9)))
                {
                    error = table.string() + ":" + std::to_string(row) + ": the portrait of " + id +
                            " names no file (without quotes or \";\")";
                    return false;
                }
                Portraits()[id] = word.substr(9);
            }
    }
    return true;
}

void AddTexture(Asset& asset, int id, const std::string& name)
{
    const std::string atlas = "cell" + std::to_string(id);
    // A unit's thumbnail or portrait from the art set, where the table names one.
    const bool unitPicture = name.size() > 1 && (name[0] == 't' || name[0] == 'o');
    const auto portrait = unitPicture ? Portraits().find(name.substr(1)) : Portraits().end();
    const auto icon = Icons().find(name);
    const auto area = AreaPictures().find(name);
    std::string cell;
    if (area != AreaPictures().end() && !serialized::AtlasArtRoot().empty())
        cell = "216 144; c 0 0 216 144 " + Colour(name) + " flat hex " + area->second;
    else if (icon != Icons().end() && !serialized::AtlasArtRoot().empty())
        // An item's picture fills its icon, its clear margins cut off, on no painted tile: the
        // lists that show it draw their own frames.
        cell = "64 64; c 0 0 64 64 " + Colour(name) + " edge 2 image " + icon->second + " pad 0 trim";
    else if (portrait != Portraits().end() && !serialized::AtlasArtRoot().empty())
    {
        // A thumbnail is drawn as large as the squad slots draw it (62 points, 124 pixels on
        // a 2x screen), so it is never scaled up there; it stays a tile of its colour with
        // the portrait over it.
        const std::string side = "128";
        cell = side + " " + side + "; c 0 0 " + side + " " + side + " " + Colour(name) + (name[0] == 't' ? " edge 2" : " flat") +
               " image portraits/" + portrait->second + " pad 0" + (name[0] == 't' ? " backed" : "");
    }
    else
        cell = "48 48; c 0 0 48 48 " + Colour(name) + " edge 2 label " + Label(name);
    asset.text += "atlas " + atlas + " \"" + cell +
                  "\"\nobject " +
                  std::to_string(id) + " Texture2D\n  string m_Name \"" + name + "\"\n  atlastexture " + atlas + "\n";
    asset.named.emplace_back(name, id);
}

void AddGameObject(Asset& asset, int id, const std::string& name)
{
    asset.text += "object " + std::to_string(id) + " GameObject\n  int32 m_Component 1\n  int32 first 4\n  pptr second 0 " +
                  std::to_string(id + 1) + "\n  uint32 m_Layer 0\n  string m_Name \"" + name +
                  "\"\n  uint16 m_Tag 0\n  bool m_IsActive 1\nobject " + std::to_string(id + 1) +
                  " Transform\n  pptr m_GameObject 0 " + std::to_string(id) +
                  "\n  quaternion m_LocalRotation 0 0 0 1\n  vector3 m_LocalPosition 0 0 0\n"
                  "  vector3 m_LocalScale 1 1 1\n  int32 m_Children 0\n  pptr m_Father 0 0\n";
    asset.named.emplace_back(name, id);
}

void AddClip(Asset& asset, int id, const std::string& name)
{
    // A short tone whose pitch follows the name.
    const int pitch = 300 + static_cast<int>(std::hash<std::string>()(name) % 500);
    asset.text += "object " + std::to_string(id) + " AudioClip\n  string m_Name \"" + name +
                  "\"\n  int32 m_Format 2\n  int32 m_Type 20\n  bool m_3D 0\n  bool m_UseHardware 0\n  align\n"
                  "  int32 m_Stream 0\n  sinewav m_AudioData 0.2 22050 " +
                  std::to_string(pitch) + " 0.4\n  align\n";
    asset.named.emplace_back(name, id);
}

// The path ids of the objects of a content text, in order.
std::vector<int> ObjectIds(const std::string& text)
{
    std::vector<int> ids;
    const std::string marker = "object ";
    for (size_t at = text.rfind(marker, 0) == 0 ? 0 : text.find("\n" + marker); at != std::string::npos;
         at = text.find("\n" + marker, at + 1))
    {
        size_t digit = at + (text[at] == '\n' ? 1 : 0) + marker.size();
        int id = 0;
        while (digit < text.size() && std::isdigit(static_cast<unsigned char>(text[digit])) && id < 100000000)
            id = id * 10 + (text[digit++] - '0');
        if (id > 1)
            ids.push_back(id);
    }
    return ids;
}

bool WriteBundle(const fs::path& file, const Asset& asset, const std::string& cab)
{
    // The preload table: each named asset, then every object of the bundle, the main
    // asset's slice. Loading the main asset loads what it refers to (a terrain's materials
    // and their shader) with it, so the game may unload the bundle right after taking it
    // (as its loaders do) and keep drawing the instance.
    const std::vector<int> objects = ObjectIds(asset.text);
    std::string text = "version 9\nengine \"4.6.4p4\"\nobject 1 AssetBundle\n  string m_Name \"" + cab + "\"\n";
    text += "  int32 m_PreloadTable " + std::to_string(asset.named.size() + objects.size()) + "\n";
    for (const auto& entry : asset.named)
        text += "  pptr data 0 " + std::to_string(entry.second) + "\n";
    for (int id : objects)
        text += "  pptr data 0 " + std::to_string(id) + "\n";
    text += "  int32 m_Container " + std::to_string(asset.named.size()) + "\n";
    for (size_t i = 0; i < asset.named.size(); ++i)
        text += "  string first \"" + asset.named[i].first + "\"\n  int32 preloadIndex " + std::to_string(i) +
                "\n  int32 preloadSize 1\n  pptr asset 0 " + std::to_string(asset.named[i].second) + "\n";
    text += "  int32 preloadIndex " + std::to_string(asset.named.size()) + "\n  int32 preloadSize " +
            std::to_string(objects.size()) + "\n  pptr asset 0 " + std::to_string(asset.main) + "\n";
    text += "  int32 m_ScriptCompatibility 0\n  int32 m_ClassCompatibility 0\n  uint32 m_RuntimeCompatibility 1\n";
    text += asset.text;
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text, writer, error))
    {
        std::fprintf(stderr, "vanta-placeholders: %s: %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = writer.Write();
    vanta::tools::WebStreamOptions options;
    options.compressed = true;
    const std::string stream =
        vanta::tools::WriteWebStream({{"CAB-" + cab, std::string(bytes.begin(), bytes.end())}}, options);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
        if (!out)
        {
            std::fprintf(stderr, "vanta-placeholders: cannot write %s\n", temporary.string().c_str());
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    return !ec;
}

bool SafeName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos && name.find('"') == std::string::npos;
}

bool Stamp(const fs::path& out)
{
    std::ofstream(out / ".stamp") << "written by vanta-placeholders\n";
    return true;
}

// The content-server folder of a kind, or empty.
std::string RemoteFolder(const std::string& kind)
{
    static const std::map<std::string, std::string> kFolders = {
        {"du", "units"},   {"ad", "units"},    {"td", "uniticon"}, {"od", "unitportrait"}, {"sa", "sounds"},
        {"ss", "sounds"},  {"sps", "sounds"},  {"sd", "sounds"},   {"uaf", "sounds"},      {"nbb", "sounds"},
        {"bbb", "sounds"}, {"bgm", "sounds"},  {"nb", "sounds"},   {"bb", "sounds"},       {"btn", "terrains"},
        {"btb", "terrains"}, {"bt", "terrains"}, {"db", "maps"},   {"dp", "dungeonselect"},
    };
    auto it = kFolders.find(kind);
    return it == kFolders.end() ? std::string() : it->second;
}

// The folder of the terrain prefabs (--terrains), or empty.
fs::path& TerrainPrefabs()
{
    static fs::path s_folder;
    return s_folder;
}

// The folder of the battle unit prefabs (--units), or empty.
fs::path& UnitPrefabs()
{
    static fs::path s_folder;
    return s_folder;
}

// The folder of the battle effect prefabs (--effects), or empty.
fs::path& EffectPrefabs()
{
    static fs::path s_folder;
    return s_folder;
}

// The prefab <folder>/<name>.txt as the bundle's objects, its first game object the
// main asset; false when there is none or it has no game object. The prefab's path
// ids must stay clear of the ids the caller adds after it.
bool PrefabText(const fs::path& folder, const std::string& name, Asset& asset)
{
    if (folder.empty() || !SafeName(name))
        return false;
    std::ifstream in(folder / (name + ".txt"), std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "\nobject ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
    {
        size_t idEnd = at + marker.size();
        int id = 0;
        while (idEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[idEnd])) && id < 100000000)
            id = id * 10 + (text[idEnd++] - '0');
        if (text.compare(idEnd, 12, " GameObject\n") == 0 && id > 1)
        {
            asset.text = text + (text.empty() || text.back() == '\n' ? "" : "\n");
            asset.main = id;
            asset.named.emplace_back(name, id);
            return true;
        }
    }
    return false;
}

// PrefabText with the objects every prefab of the folder refers to (its sprites' shader,
// <folder>/shared.txt) after the prefab's own.
bool PrefabWithSharedText(const fs::path& folder, const std::string& name, Asset& asset)
{
    if (!PrefabText(folder, name, asset))
        return false;
    std::ifstream shared(folder / "shared.txt", std::ios::binary);
    asset.text += std::string((std::istreambuf_iterator<char>(shared)), std::istreambuf_iterator<char>());
    return true;
}

Asset AssetFor(const std::string& folder, const std::string& name)
{
    Asset asset;
    if (folder == "terrains" && PrefabText(TerrainPrefabs(), name, asset))
        return asset;
    if (folder == "units")
    {
        const std::string id = name.substr(1);
        // The unit prefabs' path ids start at 60000, clear of the pictures' 4 and 5.
        if (!PrefabWithSharedText(UnitPrefabs(), "p" + id, asset))
            AddGameObject(asset, 2, "p" + id);
        AddTexture(asset, 4, "t" + id);
        AddTexture(asset, 5, "o" + id);
    }
    else if (folder == "uniticon" || folder == "unitportrait")
        AddTexture(asset, 2, name);
    else if (folder == "sounds")
        AddClip(asset, 2, name);
    else if (folder == "effects" && PrefabWithSharedText(EffectPrefabs(), name, asset))
        return asset;
    else
        AddGameObject(asset, 2, name);
    return asset;
}

int Dlc(const fs::path& masterData, const fs::path& out)
{
    std::set<std::string> written;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(masterData, ec))
    {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(json.c_str(), json.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsObject())
            continue;
        // Read through const values: their member iterators compare without ambiguity.
        const rapidjson::Value& data = doc["data"];
        for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
        {
            if (!record->value.IsObject() || !record->value.HasMember("_assets") ||
                !record->value["_assets"].IsObject())
                continue;
            const rapidjson::Value& assets = record->value["_assets"];
            for (auto kind = assets.MemberBegin(); kind != assets.MemberEnd(); ++kind)
            {
                const std::string folder = RemoteFolder(kind->name.GetString());
                if (folder.empty() || !kind->value.IsObject() || !kind->value.HasMember("k") ||
                    !kind->value["k"].IsString())
                    continue;
                const std::string name = kind->value["k"].GetString();
                if (!SafeName(name))
                {
                    std::fprintf(stderr, "vanta-placeholders: %s: refused the file name \"%s\"\n",
                                 entry.path().string().c_str(), name.c_str());
                    return 1;
                }
                for (const char* device : {"i", "i_sd"})
                {
                    std::string version = "0";
                    if (kind->value.HasMember(device) && kind->value[device].IsString())
                        version = kind->value[device].GetString();
                    const std::string file = folder + "/" + device + "/" + name + (version == "0" ? "" : "." + version);
                    if (!SafeName(version) || !written.insert(file).second)
                        continue;
                    if (!WriteBundle(out / file, AssetFor(folder, name), name + "-" + device))
                        return 1;
                }
            }
        }
    }
    return Stamp(out) ? 0 : 1;
}

// The streaming copies of the unit icons and card portraits: UnitIcon/<name> for the
// icon ("td") and UnitPortrait/<name> for the portrait ("od") of every unit and
// monster record of the master data.
bool StreamingUnitPictures(const fs::path& masterData, const fs::path& out)
{
    for (const char* table : {"unit_data.json", "monster_data.json"})
    {
        std::ifstream in(masterData / table, std::ios::binary);
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(json.c_str(), json.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsObject())
            continue;
        const rapidjson::Value& data = doc["data"];
        for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
        {
            const rapidjson::Value& value = record->value;
            if (!value.IsObject() || !value.HasMember("_assets") || !value["_assets"].IsObject())
                continue;
            const rapidjson::Value& assets = value["_assets"];
            for (const auto& [kind, folder] : {std::pair{"td", "UnitIcon"}, std::pair{"od", "UnitPortrait"}})
            {
                if (!assets.HasMember(kind) || !assets[kind].IsObject() || !assets[kind].HasMember("k") ||
                    !assets[kind]["k"].IsString())
                    continue;
                const std::string name = assets[kind]["k"].GetString();
                if (!SafeName(name))
                {
                    std::fprintf(stderr, "vanta-placeholders: %s: refused the file name \"%s\"\n", table, name.c_str());
                    return false;
                }
                if (!WriteBundle(out / folder / name, AssetFor("uniticon", name), name))
                    return false;
            }
        }
    }
    return true;
}

// The streaming copies of the item icons: Items/<id> holding the texture "<id>" for
// every material, equipment and evolution material record of the master data, and for
// every other numbered row of the icon table (the shops' currency goods, such as gold).
bool StreamingItemIcons(const fs::path& masterData, const fs::path& out)
{
    std::set<std::string> written;
    for (const char* table : {"items_data.json", "equipment_data.json", "evo_material_list.json"})
    {
        std::ifstream in(masterData / table, std::ios::binary);
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(json.c_str(), json.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsObject())
            continue;
        const rapidjson::Value& data = doc["data"];
        for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
        {
            const std::string id = record->name.GetString();
            if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (!WriteBundle(out / "Items" / id, AssetFor("uniticon", id), id))
                return false;
            written.insert(id);
        }
    }
    for (const auto& [id, file] : Icons())
    {
        if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos || written.count(id))
            continue;
        if (!WriteBundle(out / "Items" / id, AssetFor("uniticon", id), id))
            return false;
    }
    return true;
}

// The streaming area pictures: DungeonTexture/<name> holding the texture "<name>" for every
// parent zone record of the master data, <name> the zone's name in lower case (the card of
// the area selection loads it by that name).
bool StreamingAreaPictures(const fs::path& masterData, const fs::path& out)
{
    std::ifstream in(masterData / "parent_zone.json", std::ios::binary);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsObject())
        return true;
    const rapidjson::Value& data = doc["data"];
    for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
    {
        const rapidjson::Value& value = record->value;
        if (!value.IsObject() || !value.HasMember("_nm") || !value["_nm"].IsString())
            continue;
        std::string name = value["_nm"].GetString();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!SafeName(name) || name.size() > 64)
        {
            std::fprintf(stderr, "vanta-placeholders: parent_zone.json: refused the area name \"%s\"\n", name.c_str());
            return false;
        }
        const auto art = AreaArt().find(record->name.GetString());
        if (art != AreaArt().end())
            AreaPictures()[name] = art->second;
        if (!WriteBundle(out / "DungeonTexture" / name, AssetFor("uniticon", name), name))
            return false;
    }
    return true;
}

int Raw(const fs::path& out, const fs::path& masterData)
{
    if (!masterData.empty() && !StreamingUnitPictures(masterData, out))
        return 1;
    if (!masterData.empty() && !StreamingItemIcons(masterData, out))
        return 1;
    if (!masterData.empty() && !StreamingAreaPictures(masterData, out))
        return 1;
    const char* effects[] = {
        "FXw_reflect_air", "FXw_reflect_fire", "FXw_reflect_water", "FXw_reflect_earth", "FXw_reflect_dark",
        "FXw_reflect_light", "FXw_debuff_poison", "FX_Poison_BattleFx", "FXw_energyfield_air",
        "FXw_energyfield_dark", "FXw_energyfield_earth", "FXw_energyfield_fire", "FXw_energyfield_water",
        "FXw_energyfield_light", "FXw_BurnFx", "FXw_Generic_ShieldFx", "FXw_StunFx", "FXw_TauntFx",
        "FXw_ReviveFx", "FXw_ReflectFx", "FXw_HealFx", "FXw_ExplosionFX", "FXw_ConfusionFx", "FXw_SilenceFx"};
    for (const char* name : effects)
        if (!WriteBundle(out / "Effects" / name, AssetFor("effects", name), name))
            return 1;
    for (const char* name : {"OldharthTerrain0001", "Arena_Map"})
        if (!WriteBundle(out / "Terrains" / name, AssetFor("terrains", name), name))
            return 1;
    if (!WriteBundle(out / "DungeonSelect" / "TavimorLevel_1", AssetFor("dungeonselect", "TavimorLevel_1"),
                     "TavimorLevel_1"))
        return 1;
    for (const char* name :
         {"healing_effect", "Teleport", "COMBO_IMP_ATT", "COMBO_IMP_DEF", "COMBO_IMP_DEX", "COMBO_IMP_REC"})
        if (!WriteBundle(out / "Sounds" / name, AssetFor("sounds", name), name))
            return 1;
    return Stamp(out) ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    for (;;)
    {
        const std::string option = argc > 2 ? argv[1] : "";
        if (option == "--terrains")
            TerrainPrefabs() = argv[2];
        else if (option == "--units")
            UnitPrefabs() = argv[2];
        else if (option == "--effects")
            EffectPrefabs() = argv[2];
        else if (option == "--art")
            serialized::SetAtlasArtRoot(argv[2]);
        else if (option == "--portraits" || option == "--icons" || option == "--areas")
        {
            std::string error;
            const bool read = option == "--icons"   ? ReadIcons(argv[2], error)
                              : option == "--areas" ? ReadAreas(argv[2], error)
                                                    : ReadPortraits(argv[2], error);
            if (!read)
            {
                std::fprintf(stderr, "vanta-placeholders: %s\n", error.c_str());
                return 1;
            }
        }
        else
            break;
        argc -= 2;
        argv += 2;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "dlc" && argc == 4)
        return Dlc(argv[2], argv[3]);
    if (mode == "raw" && (argc == 3 || argc == 4))
        return Raw(argv[2], argc == 4 ? fs::path(argv[3]) : fs::path());
    std::fprintf(stderr, "usage: vanta-placeholders [--art <dir>] [--portraits <table>] [--icons <table>] [--terrains <dir>] [--units <dir>] dlc <masterdata dir> <out dir>\n"
                         "       vanta-placeholders [--art <dir>] [--portraits <table>] [--icons <table>] [--areas <table>] [--effects <dir>] [--terrains <dir>] [--units <dir>] raw <out dir> [<masterdata dir>]\n");
    return 2;
}
