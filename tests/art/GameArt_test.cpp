// The game's art: the table of the battle units' pictures against the seed's master data
// and the art folder, and atlases whose cells are pictures of that folder.
#include "platform/audiokit/AudioKit.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnitArtTable.h"
#include "tools/serialized/AtlasDescription.h"

#include <gtest/gtest.h>
#include <png.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const char* const kClips[] = {"attack", "idle", "hit", "jump", "run", "death", "vanish", "special", "attack2"};

// A row of the unit art table: its fields.
struct ArtRow
{
    vanta::test::UnitArtFields fields;
};

std::map<std::string, ArtRow> ReadArtTable()
{
    std::map<std::string, ArtRow> rows;
    for (auto& [id, fields] : vanta::test::ReadUnitArtTable(std::string(VANTA_SOURCE_DIR) + "/content/game/art/units.txt"))
        rows[id].fields = std::move(fields);
    return rows;
}

// The display ids of the seed's unit and monster records: their model "ad" without its
// first letter, with the record's name.
std::map<std::string, std::string> SeedDisplayIds()
{
    std::map<std::string, std::string> ids;
    for (const char* table : {"unit_data.json", "monster_data.json"})
    {
        std::ifstream in(std::string(VANTA_SOURCE_DIR) + "/content/devserver/masterdata/" + table);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        EXPECT_TRUE(doc.IsObject() && doc.HasMember("data")) << table;
        if (!doc.IsObject() || !doc.HasMember("data"))
            continue;
        const rapidjson::Value& data = doc["data"];
        for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
        {
            const rapidjson::Value& value = record->value;
            if (!value.HasMember("_assets") || !value["_assets"].HasMember("ad"))
                continue;
            const std::string model = value["_assets"]["ad"]["k"].GetString();
            ids.emplace(model.substr(1), value["_nm"].GetString());
        }
    }
    return ids;
}

std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

bool WritePngFile(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The texel at (x, y) counted from the atlas's top row.
const uint8_t* Texel(const std::vector<uint8_t>& pixels, const serialized::AtlasDescription& atlas, int x, int y)
{
    return &pixels[((static_cast<std::size_t>(atlas.height - 1 - y)) * static_cast<std::size_t>(atlas.width) +
                    static_cast<std::size_t>(x)) * 4];
}

// The alpha-weighted mean colour (out[0..2]) and the mean alpha (out[3]) of a w × h
// picture whose texel at (x, y) `texel` gives as RGBA bytes.
template <class TexelAt> void MeanColourAndCoverage(TexelAt texel, int w, int h, double out[4])
{
    double a = 0;
    for (int k = 0; k < 4; ++k)
        out[k] = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = texel(x, y);
            for (int k = 0; k < 3; ++k)
                out[k] += p[k] * p[3];
            a += p[3];
        }
    for (int k = 0; k < 3; ++k)
        out[k] /= a > 0 ? a : 1;
    out[3] = a / (w * h);
}

// Restores the art folder a test set.
struct ArtRootScope
{
    explicit ArtRootScope(const std::string& folder) { serialized::SetAtlasArtRoot(folder); }
    ~ArtRootScope() { serialized::SetAtlasArtRoot(""); }
};
} // namespace

TEST(GameArtTable, EverySeedUnitAndMonsterHasARowWithEveryClipAndItsFilesExist)
{
    const std::map<std::string, ArtRow> rows = ReadArtTable();
    const std::map<std::string, std::string> ids = SeedDisplayIds();
    ASSERT_FALSE(ids.empty());
    const std::string art = VANTA_ART_DIR;
    std::set<std::string> units;
    for (const auto& [id, name] : ids)
    {
        auto row = rows.find(id);
        ASSERT_NE(row, rows.end()) << "no row for display id " << id << " (" << name << ")";
        const auto& f = row->second.fields;
        ASSERT_TRUE(f.count("unit") && f.count("portrait") && f.count("impact") && f.count("heroic") &&
                    f.count("projectile"))
            << id;
        // The missile is one the set draws pointing up, which its cell turns along the flight.
        EXPECT_NE(f.at("projectile").find("-n"), std::string::npos) << id << ": " << f.at("projectile");
        // Every unit distinct: no two display ids share the art set's unit.
        EXPECT_TRUE(units.insert(f.at("unit")).second) << id << " repeats " << f.at("unit");
        for (const char* clip : kClips)
        {
            ASSERT_TRUE(f.count(clip)) << id << " has no frames for " << clip;
            const std::vector<std::string> frames = Split(f.at(clip), ',');
            EXPECT_FALSE(frames.empty()) << id << " " << clip;
            if (art.empty())
                continue;
            for (const std::string& frame : frames)
            {
                const std::string file = art + "/units/" + f.at("unit") + (frame == "." ? "" : frame) + ".png";
                EXPECT_TRUE(fs::exists(file)) << id << " " << clip << ": " << file;
            }
        }
        if (!art.empty())
        {
            EXPECT_TRUE(fs::exists(art + "/portraits/" + f.at("portrait"))) << id << ": " << f.at("portrait");
            EXPECT_TRUE(fs::exists(art + "/" + f.at("projectile"))) << id << ": " << f.at("projectile");
            // The flashes' halo frames, at most the eight of a row of the unit's effect sheet.
            for (const char* flash : {"impact", "heroic"})
            {
                const std::vector<std::string> frames = Split(f.at(flash), ',');
                EXPECT_TRUE(!frames.empty() && frames.size() <= 8) << id << " " << flash << ": " << frames.size();
                for (const std::string& frame : frames)
                    EXPECT_TRUE(fs::exists(art + "/" + frame)) << id << " " << flash << ": " << frame;
            }
        }
    }
    if (art.empty())
        GTEST_SKIP() << "built with the generated art: the rows' files were not looked for";
}

TEST(GameArtAtlas, PictureCellsAreScaledWithTheirAlphaAndPaddedBesideGeneratedCells)
{
    vanta::test::TempDir dir;
    // A 32 x 32 picture in four quadrants, the lower right half transparent.
    std::vector<uint8_t> picture(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* p = &picture[static_cast<std::size_t>(y * 32 + x) * 4];
            const int q = (y >= 16 ? 2 : 0) + (x >= 16 ? 1 : 0);
            const uint8_t colours[4][4] = {{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}, {200, 200, 0, 128}};
            std::memcpy(p, colours[q], 4);
        }
    fs::create_directories(dir / "units");
    ASSERT_TRUE(WritePngFile(dir / "units/quads.png", 32, 32, picture));
    const std::string text = "96 32; pic 2 2 16 16 9 9 9 255 flat image units/quads.png; "
                             "flat 30 2 8 8 40 80 120 255 flat; tall 44 2 8 16 9 9 9 255 flat image units/quads.png pad 0; "
                             "shade 2 22 16 8 20 20 20 160 oval; half 64 2 16 16 9 9 9 128 flat image units/quads.png";

    ArtRootScope scope(dir.Path());
    serialized::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription(text, atlas, error)) << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    struct Case
    {
        int x, y;
        uint8_t rgba[4];
    } cases[] = {
        {2, 2, {250, 0, 0, 255}},    {17, 2, {0, 250, 0, 255}},  {2, 17, {0, 0, 250, 255}},
        {17, 17, {200, 200, 0, 128}}, {9, 9, {250, 0, 0, 255}}, // halved: 2 x 2 source pixels each
        {1, 1, {250, 0, 0, 255}},    {18, 1, {0, 250, 0, 255}}, // padding: the edge repeated outside
        {18, 18, {200, 200, 0, 128}}, {30, 2, {40, 80, 120, 255}}, // the generated cell as before
        {44, 10, {250, 0, 0, 255}},  {51, 17, {200, 200, 0, 128}}, // fitted 8 x 8 on the cell's bottom
        {44, 9, {250, 0, 0, 0}},     // above the fitted picture: clear, coloured like its neighbour
        {10, 26, {20, 20, 20, 160}}, {2, 22, {20, 20, 20, 0}}, // a soft ellipse: whole inside, clear in its corners
        // The same picture in a cell of alpha 128: drawn at half strength, its padding too.
        {64, 2, {250, 0, 0, 128}},   {79, 17, {200, 200, 0, 64}}, {63, 1, {250, 0, 0, 128}},
    };
    for (const Case& c : cases)
    {
        const uint8_t* t = Texel(pixels, atlas, c.x, c.y);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(t[k], c.rgba[k], 1) << "(" << c.x << ", " << c.y << ") channel " << k;
    }
}

// A trimmed picture loses its clear margins: a small mark in the middle of a large clear
// square fills its cell, centred both ways, where the untrimmed one stays a speck on the
// cell's bottom.
TEST(GameArtAtlas, ATrimmedPictureFillsItsCellWithoutItsClearMargins)
{
    vanta::test::TempDir dir;
    // A 64 x 64 picture, clear but for a red 8 x 16 mark at (28, 24).
    std::vector<uint8_t> picture(64 * 64 * 4, 0);
    for (int y = 24; y < 40; ++y)
        for (int x = 28; x < 36; ++x)
        {
            uint8_t* p = &picture[static_cast<std::size_t>(y * 64 + x) * 4];
            p[0] = 240;
            p[3] = 255;
        }
    fs::create_directories(dir / "items");
    ASSERT_TRUE(WritePngFile(dir / "items/mark.png", 64, 64, picture));
    ArtRootScope scope(dir.Path());
    serialized::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription(
        "64 32; cut 0 0 16 16 9 9 9 255 flat image items/mark.png trim pad 0; "
        "whole 32 0 16 16 9 9 9 255 flat image items/mark.png pad 0",
        atlas, error))
        << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    // Trimmed: the 8 x 16 mark fitted to 8 x 16, in the middle columns 4-11, every row.
    for (int y : {0, 8, 15})
    {
        EXPECT_EQ(Texel(pixels, atlas, 4, y)[3], 255) << y;
        EXPECT_EQ(Texel(pixels, atlas, 11, y)[3], 255) << y;
        EXPECT_EQ(Texel(pixels, atlas, 3, y)[3], 0) << y;
        EXPECT_EQ(Texel(pixels, atlas, 12, y)[3], 0) << y;
    }
    // Untrimmed: a quarter of the picture's size, its mark 2 x 4 pixels and its top row clear.
    int shown = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x)
            shown += Texel(pixels, atlas, x, y)[3] > 128;
    EXPECT_LE(shown, 12);
    EXPECT_EQ(Texel(pixels, atlas, 39, 0)[3], 0);
    EXPECT_FALSE(serialized::ParseAtlasDescription("16 16; t 0 0 16 16 9 9 9 255 tile items/mark.png trim", atlas, error))
        << "only a fitted picture trims";
}

// A missile the set draws pointing up, turned a quarter clockwise, points along x: its
// top row becomes the cell's right column, and a tall picture fits the cell as a wide one.
TEST(GameArtAtlas, ATurnedPictureCellPointsItsTopAlongX)
{
    vanta::test::TempDir dir;
    // 8 wide, 16 high: the top row red (the missile's head), a green left column, the rest
    // blue.
    std::vector<uint8_t> missile(8 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t* p = &missile[static_cast<std::size_t>(y * 8 + x) * 4];
            p[0] = y == 0 ? 250 : 0;
            p[1] = y != 0 && x == 0 ? 250 : 0;
            p[2] = y != 0 && x != 0 ? 250 : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(WritePngFile(dir / "missile-n.png", 8, 16, missile));
    ArtRootScope scope(dir.Path());
    serialized::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription("32 16; m 0 0 16 8 9 9 9 255 flat image missile-n.png turn pad 0; "
                                                  "u 16 0 16 8 9 9 9 255 flat image missile-n.png pad 0",
                                                  atlas, error))
        << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(Texel(pixels, atlas, 15, y)[0], 250) << "the head on the right, row " << y;
    for (int y = 1; y < 8; ++y)
        EXPECT_EQ(Texel(pixels, atlas, 7, y)[2], 250) << "the body below the top row, row " << y;
    for (int x = 0; x < 15; ++x)
        EXPECT_EQ(Texel(pixels, atlas, x, 0)[1], 250) << "the left column along the top, column " << x;
    // Unturned, the same picture stands 8 high and 4 wide in the middle of its cell, its
    // head (half of the two source rows under a pixel) at the top.
    EXPECT_NEAR(Texel(pixels, atlas, 16 + 7, 0)[0], 125, 1);
    EXPECT_EQ(Texel(pixels, atlas, 16 + 7, 4)[2], 250);
    EXPECT_EQ(Texel(pixels, atlas, 16 + 7 - 4, 4)[3], 0);
}

TEST(GameArtAtlas, WithoutAnArtFolderPictureCellsArePaintedAndBadCellsAreRefused)
{
    serialized::SetAtlasArtRoot("");
    serialized::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription("16 16; c 0 0 16 16 30 60 90 255 flat image units/none.png", atlas,
                                                  error))
        << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    EXPECT_EQ(Texel(pixels, atlas, 8, 8)[0], 30);
    EXPECT_EQ(Texel(pixels, atlas, 8, 8)[2], 90);

    vanta::test::TempDir dir;
    ASSERT_TRUE(WritePngFile(dir / "wide.png", 4097, 1, std::vector<uint8_t>(4097 * 4, 255)));
    ArtRootScope scope(dir.Path());
    const struct
    {
        const char* text;
        const char* says;
    } refused[] = {
        {"16 16; c 0 0 16 16 1 1 1 255 image units/none.png", "cannot read the picture"},
        {"16 16; c 0 0 16 16 1 1 1 255 image ../outside.png", "needs a picture file inside the art folder"},
        {"16 16; c 0 0 16 16 1 1 1 255 image /etc/passwd", "needs a picture file inside the art folder"},
        {"16 16; c 0 0 16 16 1 1 1 255 image", "needs a picture file inside the art folder"},
        {"16 16; c 0 0 16 16 1 1 1 255 image wide.png pad 9", "pads its picture by 0..8 pixels"},
        {"16 16; c 0 0 16 16 1 1 1 255 image wide.png flat", "not \"flat\""},
        {"16 16; c 0 0 16 16 1 1 1 255 image wide.png over wide.png 0 0", "not \"over\""},
        {"16 16; c 0 0 16 16 1 1 1 255 image wide.png tc 1 2 300", "channels in 0..255"},
        {"16 16; c 0 0 16 16 1 1 1 255 tile wide.png turn", "not \"turn\""},
        {"16 16; c 0 0 16 16 1 1 1 255 image wide.png turn turn", "not \"turn\""},
        {"16 16; c 0 0 16 16 1 1 1 255 hex wide.png over ../a.png 0 0", "the file inside the art folder"},
        {"16 16; c 0 0 16 16 1 1 1 255 image wide.png", "larger than 4096"},
    };
    for (const auto& c : refused)
    {
        error.clear();
        EXPECT_FALSE(serialized::ParseAtlasDescription(c.text, atlas, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

// A unit's frame from the art set read back from its atlas: a frame the size of its cell
// is copied as it is (less the colour its clear pixels take), a portrait shrunk to a card
// keeps its mean colour within filtering.
TEST(GameArtAtlas, TheArtSetsFramesAndPortraitsReadBackFromTheirCells)
{
    const std::string art = VANTA_ART_DIR;
    if (art.empty())
        GTEST_SKIP() << "built with the generated art";
    std::string error;
    const auto framePicture = serialized::ReadAtlasPicture(art + "/units/drakes/fighter-melee-1.png", error);
    ASSERT_TRUE(framePicture) << error;
    ASSERT_EQ(framePicture->width, 72);
    ASSERT_EQ(framePicture->height, 72);
    const auto portraitPicture = serialized::ReadAtlasPicture(art + "/portraits/drakes/fighter.png", error);
    ASSERT_TRUE(portraitPicture) << error;
    const std::vector<uint8_t>& frame = framePicture->rgba;
    const std::vector<uint8_t>& portrait = portraitPicture->rgba;
    // A second read hands out the pixels of the first decode, not a copy.
    EXPECT_EQ(serialized::ReadAtlasPicture(art + "/units/drakes/fighter-melee-1.png", error), framePicture);
    const int32_t pw = portraitPicture->width, ph = portraitPicture->height;

    ArtRootScope scope(art);
    serialized::AtlasDescription atlas;
    ASSERT_TRUE(serialized::ParseAtlasDescription("256 256; attack 1 1 72 72 9 9 9 255 flat image "
                                                  "units/drakes/fighter-melee-1.png; card 100 100 128 128 9 9 9 255 "
                                                  "flat image portraits/drakes/fighter.png",
                                                  atlas, error))
        << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    int opaque = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
        {
            const uint8_t* s = &frame[static_cast<std::size_t>(y * 72 + x) * 4];
            const uint8_t* t = Texel(pixels, atlas, 1 + x, 1 + y);
            ASSERT_EQ(t[3], s[3]) << x << ", " << y;
            if (s[3] == 0)
                continue;
            ++opaque;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(t[k], s[k]) << x << ", " << y;
        }
    EXPECT_GT(opaque, 500);
    // Mean colour and coverage of the portrait and of its card.
    double source[4], card[4];
    MeanColourAndCoverage([&](int x, int y) { return &portrait[static_cast<std::size_t>(y * pw + x) * 4]; }, pw, ph,
                          source);
    MeanColourAndCoverage([&](int x, int y) { return Texel(pixels, atlas, 100 + x, 100 + y); }, 128, 128, card);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(card[k], source[k], 2.0) << "channel " << k;
    EXPECT_NEAR(card[3], source[3], 2.0);
}

// Each element's heroic-rush aura in the game bundle draws a sheet of its own: a row of the
// element's halo frames of the aura table, in order, each frame's picture fitted to its tile
// with its mean colour and coverage (within filtering), the texture and material of the
// prefab naming that sheet.
TEST(GameArtAtlas, EachHeroicRushAurasSheetHoldsItsElementsHaloFrames)
{
    const std::string art = VANTA_ART_DIR;
    if (art.empty())
        GTEST_SKIP() << "built with the generated art: the auras are bursts of the element's colour";
    std::map<std::string, std::vector<std::string>> table;
    std::ifstream in(std::string(VANTA_SOURCE_DIR) + "/content/game/art/auras.txt");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string element, files;
        if (line.empty() || line[0] == '#' || !(words >> element >> files))
            continue;
        table[element] = Split(files, ',');
    }
    ASSERT_EQ(table.size(), 6u);
    ArtRootScope scope(art);
    for (const char* element : {"EARTH", "AIR", "FIRE", "WATER", "DARK", "LIGHT"})
    {
        SCOPED_TRACE(element);
        ASSERT_TRUE(table.count(element));
        const std::vector<std::string>& frames = table[element];
        const std::string prefab = vanta::test::ReadFile(std::string(VANTA_AURA_PREFABS) + "/SayanEffect_" + element + ".txt");
        ASSERT_FALSE(prefab.empty());
        std::string sheet = std::string("sayan") + element;
        std::transform(sheet.begin(), sheet.end(), sheet.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string atlasLine = "atlas " + sheet + " \"";
        const auto at = prefab.find(atlasLine);
        ASSERT_NE(at, std::string::npos);
        const auto open = at + atlasLine.size();
        const std::string text = prefab.substr(open, prefab.find('"', open) - open);
        EXPECT_NE(prefab.find("  atlastexture " + sheet + "\n"), std::string::npos);
        EXPECT_NE(prefab.find("  string first \"_MainTex\"\n"), std::string::npos);
        std::string error;
        serialized::AtlasDescription atlas;
        ASSERT_TRUE(serialized::ParseAtlasDescription(text, atlas, error)) << error;
        ASSERT_EQ(atlas.sprites.size(), frames.size());
        EXPECT_EQ(atlas.width, 64 * static_cast<int32_t>(frames.size()));
        EXPECT_EQ(atlas.height, 64);
        const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
        for (size_t i = 0; i < frames.size(); ++i)
        {
            SCOPED_TRACE(frames[i]);
            const serialized::AtlasSprite& cell = atlas.sprites[i];
            EXPECT_EQ(cell.image, frames[i]);
            EXPECT_EQ(cell.x, 64 * static_cast<int32_t>(i));
            const auto picture = serialized::ReadAtlasPicture(art + "/" + frames[i], error);
            ASSERT_TRUE(picture) << error;
            // Mean colour (weighted by alpha) and alpha of the frame and of its tile; the frame
            // is fitted keeping its proportions, so the tile's alpha is the frame's times the
            // share of the tile it covers.
            double source[4], tile[4];
            const int32_t w = picture->width, h = picture->height;
            MeanColourAndCoverage(
                [&](int x, int y) { return &picture->rgba[static_cast<std::size_t>(y * w + x) * 4]; }, w, h, source);
            MeanColourAndCoverage([&](int x, int y) { return Texel(pixels, atlas, cell.x + x, cell.y + y); }, 64, 64, tile);
            const double covered = static_cast<double>(std::min(w, h)) / std::max(w, h);
            EXPECT_GT(source[3], 1.0) << "the frame draws something";
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(tile[k], source[k], 3.0) << "channel " << k;
            EXPECT_NEAR(tile[3], source[3] * covered, 3.0);
        }
    }
}

// A hex map of one hexagon tile covers its cell without a gap, and a picture over a hex
// lands centred on that hex.
TEST(GameArtAtlas, HexCellsLayTheirTileOutAsAMapWithoutGaps)
{
    vanta::test::TempDir dir;
    // The art set's hexagon in a 72 x 72 picture: a flat top and bottom 36 wide, the
    // points at the middle of the sides.
    std::vector<uint8_t> hex(72 * 72 * 4, 0), dot(4 * 4 * 4, 0);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
        {
            const double fromMiddle = std::abs(y + 0.5 - 36.0);
            if (x + 0.5 >= 18.0 * fromMiddle / 36.0 && x + 0.5 <= 72.0 - 18.0 * fromMiddle / 36.0)
            {
                uint8_t* p = &hex[static_cast<std::size_t>(y * 72 + x) * 4];
                p[1] = 200;
                p[3] = 255;
            }
        }
    for (std::size_t i = 0; i < 16; ++i)
    {
        dot[i * 4] = 255;
        dot[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(WritePngFile(dir / "hex.png", 72, 72, hex));
    ASSERT_TRUE(WritePngFile(dir / "dot.png", 4, 4, dot));
    ArtRootScope scope(dir.Path());
    serialized::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription("432 288; ground 0 0 432 288 1 1 1 255 flat hex hex.png pad 0 over "
                                                  "dot.png 2 1",
                                                  atlas, error))
        << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    int clear = 0;
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 432; ++x)
            clear += Texel(pixels, atlas, x, y)[3] != 255;
    EXPECT_EQ(clear, 0);
    // Column 2 (even) row 1: its picture's top left at (2 x 54 - 9, 72 - 36), its centre 36 further.
    const uint8_t* centre = Texel(pixels, atlas, 2 * 54 - 9 + 36, 72 - 36 + 36);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(Texel(pixels, atlas, 2 * 54 - 9 + 36 + 4, 72)[0], 0);
}

TEST(GameArtTable, EveryItemAndEquipmentRecordHasAnIconOfTheArtFolder)
{
    std::map<std::string, std::string> icons;
    std::ifstream table(std::string(VANTA_SOURCE_DIR) + "/content/game/art/icons.txt");
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream words(line);
        std::string id, file;
        if (!line.empty() && line[0] != '#' && (words >> id >> file))
            icons[id] = file;
    }
    int records = 0;
    for (const char* name : {"items_data.json", "equipment_data.json", "evo_material_list.json"})
    {
        std::ifstream in(std::string(VANTA_SOURCE_DIR) + "/content/devserver/masterdata/" + name);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("data")) << name;
        const rapidjson::Value& data = doc["data"];
        for (auto record = data.MemberBegin(); record != data.MemberEnd(); ++record)
        {
            ++records;
            const std::string id = record->name.GetString();
            ASSERT_TRUE(icons.count(id)) << name << ": no icon for " << id;
            if (std::string(VANTA_ART_DIR).empty())
                continue;
            EXPECT_TRUE(fs::exists(std::string(VANTA_ART_DIR) + "/" + icons[id])) << id << ": " << icons[id];
        }
    }
    EXPECT_GT(records, 0);
}

// Every good of the development server's shops that the shops draw from the streaming
// Items/<id> pictures (gold, items, equipment, gems, arena coins) has a row in the icon
// table, so no shop card asks for a picture the bundle does not ship.
TEST(GameArtTable, EveryShopGoodDrawnFromTheItemPicturesHasAnIcon)
{
    std::set<std::string> icons;
    std::ifstream table(std::string(VANTA_SOURCE_DIR) + "/content/game/art/icons.txt");
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream words(line);
        std::string id, file;
        if (!line.empty() && line[0] != '#' && (words >> id >> file))
            icons.insert(id);
    }
    std::ifstream in(std::string(VANTA_SOURCE_DIR) + "/content/devserver/demo.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("shop_goods") && doc["shop_goods"].IsObject());
    int goods = 0;
    for (auto shop = doc["shop_goods"].MemberBegin(); shop != doc["shop_goods"].MemberEnd(); ++shop)
    {
        ASSERT_TRUE(shop->value.HasMember("goods") && shop->value["goods"].IsArray()) << shop->name.GetString();
        for (const rapidjson::Value& good : shop->value["goods"].GetArray())
        {
            const int kind = good["tt"].GetInt();
            if (kind != 1 && kind != 3 && kind != 4 && kind != 5 && kind != 27)
                continue;
            ++goods;
            const std::string id = std::to_string(good["ii"].GetInt64());
            EXPECT_TRUE(icons.count(id)) << "shop " << shop->name.GetString() << ": no icon for good " << id;
        }
    }
    EXPECT_GT(goods, 0);
}

// Every parent zone of the seed's master data has a picture of the art folder in the area
// table, and the bundle tool writes its streaming DungeonTexture/<name in lower case>, the
// bundle the area selection's card loads.
TEST(GameArtTable, EveryAreaHasAPictureAndItsStreamingTexture)
{
    // Each row's files: its tile and the pictures over its hexes.
    std::map<std::string, std::vector<std::string>> areas;
    std::ifstream table(std::string(VANTA_SOURCE_DIR) + "/content/game/art/areas.txt");
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream words(line);
        std::string id, word;
        if (line.empty() || line[0] == '#' || !(words >> id))
            continue;
        while (words >> word)
            if (word.find_first_not_of("0123456789") != std::string::npos)
                areas[id].push_back(word);
    }
    const std::string masterData = std::string(VANTA_SOURCE_DIR) + "/content/devserver/masterdata";
    std::ifstream in(masterData + "/parent_zone.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("data"));
    std::vector<std::string> names;
    for (auto record = doc["data"].MemberBegin(); record != doc["data"].MemberEnd(); ++record)
    {
        const std::string id = record->name.GetString();
        ASSERT_TRUE(areas.count(id)) << "no picture for the area " << id;
        EXPECT_GE(areas[id].size(), 2u) << id << ": a tile and a picture over it";
        if (!std::string(VANTA_ART_DIR).empty())
        {
            for (const std::string& file : areas[id])
                EXPECT_TRUE(fs::is_regular_file(std::string(VANTA_ART_DIR) + "/" + file)) << id << ": " << file;
        }
        ASSERT_TRUE(record->value.HasMember("_nm") && record->value["_nm"].IsString()) << id;
        std::string name = record->value["_nm"].GetString();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    ASSERT_FALSE(names.empty());
    vanta::test::TempDir dir;
    std::vector<std::string> command = {VANTA_PLACEHOLDERS};
    if (!std::string(VANTA_ART_DIR).empty())
        command.insert(command.end(), {"--art", VANTA_ART_DIR});
    command.insert(command.end(), {"--areas", std::string(VANTA_SOURCE_DIR) + "/content/game/art/areas.txt", "raw",
                                   dir / "out", masterData});
    ASSERT_EQ(vanta::test::RunProgram(command, dir / "tool.log"), 0) << vanta::test::ReadFile(dir / "tool.log");
    for (const std::string& name : names)
    {
        const fs::path bundle = fs::path(dir / "out") / "DungeonTexture" / name;
        ASSERT_TRUE(fs::is_regular_file(bundle)) << name;
        EXPECT_GT(fs::file_size(bundle), 0u) << name;
    }
}

// A row of the art tables whose file the content text could not quote stops the bundle
// tool with the table's row named, instead of a generated picture in its place.
TEST(GameArtTable, ARowWithAnUnusableFileStopsTheBundleToolNamingTheRow)
{
    vanta::test::TempDir dir;
    const struct
    {
        const char* option;
        const char* table;
        const char* says;
    } cases[] = {
        {"--icons", "# icons\nsword items/sword.png\nshield items/sh;ield.png\n", "icons.txt:3:"},
        {"--icons", "lonely\n", "icons.txt:1:"},
        {"--areas", "1801 terrain/a\"b.png\n", "areas.txt:1:"},
        {"--areas", "# areas\n1801 terrain/a.png terrain/b.png 1\n", "areas.txt:2:"},
        {"--portraits", "313 unit=units/a.png portrait=portraits/a\"b.png\n", "portraits.txt:1: the portrait of 313"},
        {"--portraits", "\n# none\n314 portrait=\n", "portraits.txt:3: the portrait of 314"},
    };
    for (const auto& c : cases)
    {
        const std::string table = dir / (std::string(c.option + 2) + ".txt");
        std::ofstream(table) << c.table;
        const std::string log = dir / "tool.log";
        EXPECT_EQ(vanta::test::RunProgram({VANTA_PLACEHOLDERS, c.option, table, "raw", dir / "out"}, log), 1) << c.table;
        const std::string said = vanta::test::ReadFile(log);
        EXPECT_NE(said.find(c.says), std::string::npos) << c.table << ": " << said;
    }
}

// A bad row of the interface picture table (not of its form, a file the text cannot quote, a
// sprite an earlier row names) is refused with its row named and nothing of the table taken;
// a table without a bad row puts its pictures on the cells it names.
TEST(GameArtTable, ABadRowOfThePictureTableIsRefusedAndNoneOfItsRowsAreTaken)
{
    vanta::test::TempDir dir;
    const std::string table = dir / "interface.txt";
    const std::string cells = "64 64; gem 0 0 32 32 9 9 9 255 flat; orb 32 0 32 32 9 9 9 255 flat";
    ArtRootScope scope(dir.Path());
    const struct
    {
        const char* rows;
        const char* says;
    } cases[] = {
        {"fixtureAtlas gem icons/gem.png\nfixtureAtlas orb\n", "interface.txt:2: a row is"},
        {"fixtureAtlas gem icons/gem.png\nfixtureAtlas orb icons/o\"rb.png\n", "interface.txt:2: a row is"},
        {"# icons\nfixtureAtlas gem icons/gem.png\nfixtureAtlas orb icons/orb.png\nfixtureAtlas gem icons/b.png grey\n",
         "interface.txt:4: an earlier row names the sprite gem of fixtureAtlas"},
        {"fixtureAtlas gem icons/gem.png trim trim\n", "interface.txt:1: a row is"},
        {"fixtureAtlas gem icons/gem.png alone backed\n", "interface.txt:1: a row is"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows);
        std::ofstream(table) << c.rows;
        std::string error;
        EXPECT_FALSE(serialized::ReadAtlasPictureOverrides(table, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(serialized::WithAtlasPictureOverrides("fixtureAtlas", cells), cells);
    }
    std::ofstream(table) << "fixtureAtlas gem icons/gem.png\nfixtureAtlas orb icons/orb.png grey\n";
    std::string error;
    ASSERT_TRUE(serialized::ReadAtlasPictureOverrides(table, error)) << error;
    EXPECT_EQ(serialized::WithAtlasPictureOverrides("fixtureAtlas", cells),
              "64 64; gem 0 0 32 32 9 9 9 255 flat image icons/gem.png pad 0 backed; orb 32 0 32 32 9 9 9 255 flat "
              "image icons/orb.png grey pad 0 backed");
    // A trimmed picture standing alone (an icon beside a number) drops the painted back.
    std::ofstream(table) << "fixtureAtlas gem icons/gem.png alone trim\nfixtureAtlas orb icons/orb.png trim grey\n";
    ASSERT_TRUE(serialized::ReadAtlasPictureOverrides(table, error)) << error;
    EXPECT_EQ(serialized::WithAtlasPictureOverrides("fixtureAtlas", cells),
              "64 64; gem 0 0 32 32 9 9 9 255 flat image icons/gem.png trim pad 0; orb 32 0 32 32 9 9 9 255 flat "
              "image icons/orb.png grey trim pad 0 backed");
}

// Every row's sounds are recordings of the set's sound folder that the audio kit decodes
// (Ogg Vorbis or WAV, as the clip's type says), a tenth of a second or longer; a
// monster's row also names its epic death; the built unit prefabs store those files.
TEST(GameArtTable, EveryRowsSoundsAreRecordingsTheAudioKitDecodes)
{
    const std::string art = VANTA_ART_DIR;
    if (art.empty())
        GTEST_SKIP() << "built with the generated art: the units' sounds are tones";
    const std::string sounds = art + "/../sounds/";
    FMOD::System* kit = nullptr;
    ASSERT_EQ(FMOD::System_Create(&kit), FMOD_OK);
    ASSERT_EQ(kit->init(16, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    const std::map<std::string, ArtRow> rows = ReadArtTable();
    for (const auto& [id, row] : rows)
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(row.fields.count("sounds"));
        std::set<std::string> clips;
        const std::string prefab = vanta::test::ReadFile(std::string(VANTA_UNIT_PREFABS) + "/p" + id + ".txt");
        for (const std::string& pair : Split(row.fields.at("sounds"), ','))
        {
            const std::string clip = pair.substr(0, pair.find(':')), file = pair.substr(pair.find(':') + 1);
            clips.insert(clip);
            const bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
            const std::string bytes = vanta::test::ReadFile(sounds + file);
            ASSERT_FALSE(bytes.empty()) << file;
            FMOD_CREATESOUNDEXINFO info{};
            info.cbsize = sizeof info;
            info.length = static_cast<unsigned>(bytes.size());
            info.suggestedsoundtype = ogg ? FMOD_SOUND_TYPE_OGGVORBIS : FMOD_SOUND_TYPE_WAV;
            FMOD::Sound* sound = nullptr;
            ASSERT_EQ(kit->createSound(bytes.data(), FMOD_2D | FMOD_OPENMEMORY, &info, &sound), FMOD_OK) << file;
            unsigned ms = 0;
            EXPECT_EQ(sound->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
            EXPECT_GE(ms, 100u) << file;
            sound->release();
            // The prefab's clip of that name holds the file, as the type the kit read.
            const std::string name = "p" + id + (clip == "death" ? "_epicDeath" : "_" + clip);
            const auto at = prefab.find("  string m_Name \"" + name + "\"\n");
            ASSERT_NE(at, std::string::npos) << name;
            const std::string object = prefab.substr(at, prefab.find("\nobject ", at) - at);
            EXPECT_NE(object.find(std::string("  int32 m_Type ") + (ogg ? "14" : "20") + "\n"), std::string::npos) << object;
            EXPECT_NE(object.find("/sounds/" + file + "\""), std::string::npos) << object;
        }
        EXPECT_TRUE(clips.count("attack") && clips.count("attack2") && clips.count("hit") && clips.count("impact"));
        EXPECT_EQ(clips.count("death") == 1, prefab.find("_epicDeath\"") != std::string::npos)
            << "a monster, and only a monster, names its epic death";
    }
    kit->release();
}

// Every row of the interface table names a cell an atlas of the game bundle paints; with the
// art folder that cell shows its picture over its painted colour, without it the cell is
// painted as before.
TEST(GameArtTable, TheInterfaceCellsOfTheTableShowTheirPicturesOverTheirPaintedCells)
{
    const std::string table = std::string(VANTA_SOURCE_DIR) + "/content/game/art/interface.txt";
    // The atlases' descriptions, by name, from the bundle's prefabs (the atlas prefabs and
    // the prefabs that carry an atlas of their own, the quest map's node) and from what the
    // prefabs share (resources.txt: the interface atlas; icons.txt: the built-in icons).
    std::map<std::string, std::string> atlases;
    std::vector<fs::path> sources = {std::string(VANTA_SOURCE_DIR) + "/content/game/resources.txt",
                                     std::string(VANTA_SOURCE_DIR) + "/content/game/icons.txt"};
    for (const auto& entry :
         fs::recursive_directory_iterator(std::string(VANTA_SOURCE_DIR) + "/content/game/prefabs"))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            sources.push_back(entry.path());
    // The other languages' font bundles (fonts/FontBundle.txt.in, its tint filled in as the
    // build fills it).
    sources.push_back(std::string(VANTA_SOURCE_DIR) + "/content/game/fonts/FontBundle.txt.in");
    for (const fs::path& source : sources)
    {
        std::ifstream in(source);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("atlas ", 0) == 0 && line.find('"') != std::string::npos)
            {
                for (size_t at; (at = line.find("@TINT@")) != std::string::npos;)
                    line.replace(at, 6, "255 255 255");
                const auto quote = line.find('"');
                atlases[line.substr(6, quote - 7)] = line.substr(quote + 1, line.rfind('"') - quote - 1);
            }
    }
    std::ifstream in(table);
    std::string line;
    int rows = 0;
    const std::string art = VANTA_ART_DIR;
    std::string error;
    ASSERT_TRUE(serialized::ReadAtlasPictureOverrides(table, error)) << error;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string atlasName, sprite, file, grey;
        if (line.empty() || line[0] == '#' || !(words >> atlasName >> sprite >> file))
            continue;
        words >> grey;
        ++rows;
        SCOPED_TRACE(line);
        ASSERT_TRUE(atlases.count(atlasName));
        serialized::AtlasDescription painted, pictured;
        {
            ArtRootScope none("");
            ASSERT_TRUE(serialized::ParseAtlasDescription(
                serialized::WithAtlasPictureOverrides(atlasName, atlases[atlasName]), painted, error))
                << error;
        }
        const auto cell = std::find_if(painted.sprites.begin(), painted.sprites.end(),
                                       [&](const serialized::AtlasSprite& s) { return s.name == sprite; });
        ASSERT_NE(cell, painted.sprites.end()) << "the atlas paints no " << sprite;
        EXPECT_TRUE(cell->image.empty()) << "without the art folder the cell stays painted";
        if (art.empty())
            continue;
        EXPECT_TRUE(fs::exists(art + "/" + file));
        ArtRootScope scope(art);
        ASSERT_TRUE(serialized::ParseAtlasDescription(
            serialized::WithAtlasPictureOverrides(atlasName, atlases[atlasName]), pictured, error))
            << error;
        const std::vector<uint8_t> a = serialized::AtlasPixels(painted), b = serialized::AtlasPixels(pictured);
        int changed = 0, outside = 0;
        for (int y = 0; y < painted.height; ++y)
            for (int x = 0; x < painted.width; ++x)
            {
                const bool inCell = x >= cell->x && x < cell->x + cell->width && y >= cell->y && y < cell->y + cell->height;
                const bool differs = std::memcmp(Texel(a, painted, x, y), Texel(b, pictured, x, y), 4) != 0;
                (inCell ? changed : outside) += differs;
            }
        // The picture covers a good part of its cell (the set's scenery stands in the middle
        // of a clear 72-pixel frame); the neighbours keep their pixels, the other table rows
        // of the same atlas aside.
        EXPECT_GT(changed, cell->width * cell->height / 10);
        // A grey row's picture is in grey tones.
        if (grey == "grey")
        {
            const auto shown = std::find_if(pictured.sprites.begin(), pictured.sprites.end(),
                                            [&](const serialized::AtlasSprite& s) { return s.name == sprite; });
            ASSERT_FALSE(shown->picture.empty());
            for (std::size_t k = 0; k + 3 < shown->picture.size(); k += 4)
            {
                if (shown->picture[k + 3] != 0)
                {
                    ASSERT_TRUE(shown->picture[k] == shown->picture[k + 1] && shown->picture[k + 1] == shown->picture[k + 2]) << k;
                }
            }
        }
        int others = 0;
        for (const serialized::AtlasSprite& s : pictured.sprites)
            if (!s.image.empty() && s.name != sprite)
                others += s.width * s.height;
        EXPECT_LE(outside, others);
    }
    EXPECT_GT(rows, 0);
}
