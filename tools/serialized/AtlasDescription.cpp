/*
 * Turns a one-line atlas text into a texture's pixels in two stages. Parsing checks each entry and
 * at once renders what needs an outside file: font glyphs and label text through FreeType, cell
 * pictures from PNG files under a process-wide art folder. Composing then only reads the parsed
 * result and paints padding, cells and fonts into one RGBA buffer whose rows run from the bottom
 * up. Picture overrides work on the text itself, so the override table and the art folder must be
 * set, and the text passed through them, before parsing. Decoded files and finished picture cells
 * stay in caches that last for the whole run.
 */
#include "tools/serialized/AtlasDescription.h"

#include "plat/media.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>
#include <sstream>

namespace serialized
{
// Splits the text at ';', reads the size from the first part and then handles the entries strictly
// in order, because a symbol refers to the latest font and to a sprite already defined. The first
// bad entry stops the work with a message in error; out then still holds the entries accepted
// before it, so a caller must drop it on false.
bool ParseAtlasDescription(const std::string& text, AtlasDescription& out, std::string& error)
{
    out = AtlasDescription{};
    std::vector<std::string> parts;
    std::string part;
    std::istringstream all(text);
    // An empty text gives no parts at all, which the next check catches. A text of just ";" gives
    // one empty part, which fails as a size instead.
    while (std::getline(all, part, ';'))
        parts.push_back(part);
    if (parts.empty())
    {
        error = "atlas: no size";
        return false;
    }
    std::istringstream size(parts[0]);
    std::string extra;
    // Reading one more word must fail here, so "256 256 1" is refused. The sides are bounded first
    // because the later range checks subtract from them and the pixel buffers are sized by them.
    if (!(size >> out.width >> out.height) || (size >> extra) || out.width < 1 || out.height < 1 ||
        out.width > kAtlasMaxSide || out.height > kAtlasMaxSide)
    {
        error = "atlas: the size must be two numbers from 1 to 4096";
        return false;
    }
    // Fonts and sprites share one set of names, since a font also enters the sprite list as a
    // cell. Symbols are not entered here.
    std::set<std::string> names;
    for (std::size_t i = 1; i < parts.size(); ++i)
    {
        std::istringstream in(parts[i]);
        AtlasSprite s;
        int r, g, b, a;
        if (!(in >> s.name))
            continue;   // an empty entry (a trailing ';')
        // The words "font" and "symbol" in first place select other kinds of entry, so no sprite
        // can carry either as its name.
        if (s.name == "font")
        {
            AtlasFont f;
            if (!(in >> f.name >> f.face >> f.x >> f.y >> f.width >> f.height >> f.pixelHeight))
            {
                error = "atlas: a font needs name, face file, x y w h and pixel height";
                return false;
            }
            // The tint is optional. When no number follows, the failed read leaves the stream in a
            // failed state, so it is cleared and a word is tried instead: at the end of the entry
            // nothing comes and the default tint stays, while "red" is read as a word and refused.
            int tr = 0, tg = 0, tb = 0;
            if (in >> tr)
            {
                if (!(in >> tg >> tb) || (in >> extra) || tr < 0 || tr > 255 || tg < 0 || tg > 255 || tb < 0 ||
                    tb > 255)
                {
                    error = "atlas: a font's tint is three channels 0..255";
                    return false;
                }
                f.tint[0] = static_cast<uint8_t>(tr);
                f.tint[1] = static_cast<uint8_t>(tg);
                f.tint[2] = static_cast<uint8_t>(tb);
            }
            else if (in.clear(), in >> extra)
            {
                error = "atlas: a font needs name, face file, x y w h and pixel height";
                return false;
            }
            // The cell is compared as x > width - cell width rather than by adding, so a huge x
            // from the text cannot overflow the sum. In a texture 256 wide, a cell 64 wide may
            // start at 192 at most; a cell wider than the texture makes the right side negative
            // and fails for every x.
            if (f.width < 1 || f.height < 1 || f.x < 0 || f.y < 0 || f.x > out.width - f.width ||
                f.y > out.height - f.height || f.pixelHeight < 4 || f.pixelHeight > 256)
            {
                error = "atlas: font '" + f.name + "' lies outside the texture or has a bad size";
                return false;
            }
            if (!names.insert(f.name).second)
            {
                error = "atlas: sprite '" + f.name + "' named twice";
                return false;
            }
            if (!RenderAtlasFont(f, error))
                return false;
            // The font's cell joins the sprites under the font's name, so a later symbol may name
            // it too. It gets no colour here, because AtlasPixels skips cells marked in fontCell
            // and paints the font from its coverage.
            AtlasSprite cell;
            cell.name = f.name;
            cell.x = f.x;
            cell.y = f.y;
            cell.width = f.width;
            cell.height = f.height;
            out.sprites.push_back(cell);
            // fontCell runs parallel to sprites: the resize fills in false for the new entry, then
            // just this one is marked.
            out.fontCell.resize(out.sprites.size(), false);
            out.fontCell.back() = true;
            // The move comes last because the cell above still copied the name and place out of f.
            out.fonts.push_back(std::move(f));
            continue;
        }
        if (s.name == "symbol")
        {
            std::string sequence, sprite;
            if (!(in >> sequence >> sprite) || (in >> extra) || out.fonts.empty())
            {
                error = "atlas: a symbol needs a sequence and a sprite, after a font";
                return false;
            }
            // This points into out.sprites, so nothing may be added to that vector before the
            // symbol is stored below.
            const AtlasSprite* found = nullptr;
            for (const AtlasSprite& known : out.sprites)
                if (known.name == sprite)
                    found = &known;
            if (!found)
            {
                error = "atlas: symbol '" + sequence + "' names no sprite defined before it";
                return false;
            }
            AtlasFont& f = out.fonts.back();
            // A symbol's place is kept relative to its font's cell and may be negative. With the
            // font at (64, 0) and the sprite at (32, 16), it is stored as (-32, 16).
            f.symbols.push_back({sequence, found->x - f.x, found->y - f.y, found->width, found->height});
            continue;
        }
        if (!(in >> s.x >> s.y >> s.width >> s.height >> r >> g >> b >> a))
        {
            error = "atlas: sprite '" + s.name + "' needs x y w h r g b a";
            return false;
        }
        // Set once a shape or edge word was taken, so "flat edge 2" is refused. A label does not
        // set it and may stand before or after the shape word.
        bool styled = false;
        while (in >> extra)
        {
            // A picture word takes all the rest of the entry as its own options and then leaves
            // the loop. A shape word or a label therefore has to come before it.
            if ((extra == "image" || extra == "tile" || extra == "hex") && s.image.empty())
            {
                s.layout = extra == "image" ? AtlasSprite::Layout::Fit
                         : extra == "tile"  ? AtlasSprite::Layout::Tile
                                            : AtlasSprite::Layout::Hex;
                // Files under the art folder: relative, never leaving it.
                auto inside = [](const std::string& file) {
                    // Two dots are refused anywhere in the text, so a plain name such as "a..png"
                    // is turned down as well.
                    return !file.empty() && file.front() != '/' && file.find("..") == std::string::npos;
                };
                const std::string what = "atlas: sprite '" + s.name + "' ";
                if (!(in >> s.image) || !inside(s.image))
                {
                    error = what + "needs a picture file inside the art folder after \"" + extra + "\"";
                    return false;
                }
                std::string word;
                // A flag of its own is needed because "pad 0" is legal, so the value cannot tell
                // whether the word was already given.
                bool padded = false;
                while (in >> word)
                {
                    // Each option's guard also checks that it was not used before, so a repeated
                    // word, or one that does not suit the layout, falls through to the error at
                    // the end. "turn" and "trim" belong to "image" alone and "over" to "hex"
                    // alone.
                    if (word == "pad" && !padded)
                    {
                        padded = true;
                        if (!(in >> s.pad) || s.pad < 0 || s.pad > 8)
                        {
                            error = what + "pads its picture by 0..8 pixels";
                            return false;
                        }
                    }
                    else if (word == "backed" && !s.backed)
                        s.backed = true;
                    else if (word == "turn" && !s.turned && s.layout == AtlasSprite::Layout::Fit)
                        s.turned = true;
                    else if (word == "grey" && !s.greyed)
                        s.greyed = true;
                    else if (word == "trim" && !s.trimmed && s.layout == AtlasSprite::Layout::Fit)
                        s.trimmed = true;
                    else if (word == "tc" && !s.teamColoured)
                    {
                        // ok can only go from true to false, and channels from the first bad one
                        // on are stored as 0. With "tc 200 300 10" the 200 is kept, 300 fails the
                        // range, and the entry is refused.
                        int tc[3] = {-1, -1, -1};
                        bool ok = static_cast<bool>(in >> tc[0] >> tc[1] >> tc[2]);
                        for (int c = 0; c < 3; ++c)
                        {
                            ok = ok && tc[c] >= 0 && tc[c] <= 255;
                            s.teamColour[c] = static_cast<uint8_t>(ok ? tc[c] : 0);
                        }
                        s.teamColoured = true;
                        if (!ok)
                        {
                            error = what + "needs \"tc <r> <g> <b>\" with channels in 0..255";
                            return false;
                        }
                    }
                    else if (word == "over" && s.layout == AtlasSprite::Layout::Hex &&
                             s.overlays.size() < kAtlasMaxOverlays)
                    {
                        // The column and row limits keep the pixel offsets worked out in
                        // RenderPicture small: column 199 starts at 199 * 54 - 9 = 10737.
                        AtlasSprite::Overlay o;
                        if (!(in >> o.file >> o.column >> o.row) || !inside(o.file) || o.column < 0 || o.row < 0 ||
                            o.column >= 200 || o.row >= 200)
                        {
                            error = what + "needs \"over <file> <column> <row>\", the file inside the art folder and "
                                           "the hex within 200 columns and rows";
                            return false;
                        }
                        s.overlays.push_back(o);
                    }
                    else
                    {
                        error = what + "ends in \"image|tile|hex <file> [pad <0..8>] [backed] [grey] [trim] [tc <r> <g> <b>]\" and, "
                                       "after hex, at most 512 \"over <file> <column> <row>\", not \"" + word + "\"";
                        return false;
                    }
                }
                break;
            }
            if (extra == "label" && s.label.empty())
            {
                // Printable ASCII without spaces, at most 16 characters.
                bool ok = (in >> s.label) && s.label.size() <= 16;
                // Bytes outside ASCII fail on either kind of char: as negative numbers they are
                // not above 32, as large positive ones not below 127. A missing label leaves the
                // text empty, and ok is already false from the read.
                for (char ch : s.label)
                    ok = ok && ch > 32 && ch < 127;
                if (!ok)
                {
                    error = "atlas: sprite '" + s.name + "' needs a label of 1 to 16 printable characters";
                    return false;
                }
                continue;
            }
            // The number after "edge" is read only when the word is "edge", so the other words
            // leave the stream and the default edge alone. A second "label" also ends up here and
            // is refused.
            const bool ok =
                !styled && (extra == "flat" || extra == "oval" || extra == "star" || extra == "arrow" ||
                            extra == "arrow_up" || extra == "arrow_left" || extra == "arrow_right" ||
                            (extra == "edge" && (in >> s.edge) && s.edge >= 0));
            if (!ok)
            {
                error = "atlas: sprite '" + s.name + "' needs x y w h r g b a, then at most \"flat\", \"oval\", \"star\", \"arrow\", \"arrow_up\", \"arrow_left\", \"arrow_right\" or \"edge <n>\"";
                return false;
            }
            // An oval counts as flat so that AtlasPixels draws no rectangular border inside it.
            s.flat = extra == "flat" || extra == "oval";
            s.oval = extra == "oval";
            s.star = extra == "star";
            // A prefix test is enough, since only the four arrow words can have come this far with
            // that beginning. The plain "arrow" points down.
            s.arrow = extra.rfind("arrow", 0) == 0;
            s.arrowTurn = extra == "arrow_up" ? AtlasSprite::ArrowTurn::Up
                        : extra == "arrow_left" ? AtlasSprite::ArrowTurn::Left
                        : extra == "arrow_right" ? AtlasSprite::ArrowTurn::Right
                                                 : AtlasSprite::ArrowTurn::Down;
            if (s.star || s.arrow)
                s.flat = false;
            styled = true;
        }
        // The bounds must hold before any picture or label is rendered, as those buffers are
        // allocated from the cell's width and height.
        if (s.width < 1 || s.height < 1 || s.x < 0 || s.y < 0 || s.x > out.width - s.width ||
            s.y > out.height - s.height)
        {
            error = "atlas: sprite '" + s.name + "' lies outside the texture";
            return false;
        }
        // The channels were read as int so that a value such as 300 is seen here, before the
        // narrowing to a byte would turn it into 44.
        for (int c : {r, g, b, a})
            if (c < 0 || c > 255)
            {
                error = "atlas: sprite '" + s.name + "' has a channel outside 0..255";
                return false;
            }
        if (!names.insert(s.name).second)
        {
            error = "atlas: sprite '" + s.name + "' named twice";
            return false;
        }
        s.rgba[0] = static_cast<uint8_t>(r);
        s.rgba[1] = static_cast<uint8_t>(g);
        s.rgba[2] = static_cast<uint8_t>(b);
        s.rgba[3] = static_cast<uint8_t>(a);
        // Without an art folder the picture is left empty and the cell is painted in its plain
        // colour, with its label if it has one. With a folder, a picture cell never gets its label
        // rendered, so the label serves as the fallback for runs without art.
        if (!s.image.empty() && !AtlasArtRoot().empty())
        {
            if (!RenderAtlasPicture(s, error))
                return false;
        }
        else if (!s.label.empty() && !RenderAtlasLabel(s, error))
            return false;
        out.sprites.push_back(s);
        out.fontCell.resize(out.sprites.size(), false);
    }
    return true;
}

// Draws the characters 32 to 126 into the font's own coverage map, left to right in rows, and
// records for each its place, offsets, advance and kerning. Past the FreeType start every path
// runs to the common release at the end, so failures set ok instead of returning.
bool RenderAtlasFont(AtlasFont& font, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "atlas: FreeType does not start";
        return false;
    }
    // Stays null when the face cannot be opened, which tells the release below what there is to
    // free.
    FT_Face face = nullptr;
    // A width of 0 asks FreeType to use the same size as the height.
    bool ok = FT_New_Face(library, font.face.c_str(), 0, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.pixelHeight)) == 0;
    if (!ok)
        error = "atlas: font '" + font.name + "': cannot read the face " + font.face;
    if (ok)
    {
        // FreeType measures in 64ths of a pixel, with the descender negative below the baseline.
        // An ascender of 960 becomes 15 and a descender of -256 becomes -4, which gives a line
        // height of 19.
        const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
        const int32_t descender = static_cast<int32_t>(face->size->metrics.descender >> 6);
        font.baseline = ascender;
        font.lineHeight = ascender - descender;
        font.coverage.assign(static_cast<std::size_t>(font.width) * static_cast<std::size_t>(font.height), 0);
        // The pen starts one pixel in and leaves one clear pixel after each glyph and each row, so
        // filtering at a glyph's edge does not pick up its neighbour.
        int32_t penX = 1, penY = 1, rowHeight = 0;
        for (int32_t code = 32; code <= 126 && ok; ++code)
        {
            // A character that fails to load is left out of the glyph list. One that the face
            // merely lacks does load, as the face's missing-glyph shape.
            if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
                continue;
            // The slot belongs to the face and is overwritten by the next load, so its pixels and
            // measures are taken out within this round.
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            AtlasGlyph g;
            g.code = code;
            g.width = static_cast<int32_t>(bitmap.width);
            g.height = static_cast<int32_t>(bitmap.rows);
            g.offsetX = slot->bitmap_left;
            // The distance from the line's top down to the glyph's first row: with an ascender of
            // 15 and a bitmap top 11 above the baseline, it is 4.
            g.offsetY = ascender - slot->bitmap_top;
            // Adding 32 before the shift rounds to the nearest pixel: 600 / 64 is 9.375, and 632
            // >> 6 gives 9.
            g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
            // In a cell 64 wide with the pen at 55, a glyph 9 wide needs 55 + 9 + 1 = 65, so it
            // starts a new row below the tallest glyph of the current one.
            if (penX + g.width + 1 > font.width)
            {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            // The height is tested after a possible new row and before the copy, so that no row is
            // written below the cell.
            if (penY + g.height + 1 > font.height)
            {
                error = "atlas: font '" + font.name + "': the glyphs do not fit the cell";
                ok = false;
                break;
            }
            g.x = penX;
            g.y = penY;
            // Bitmap rows lie pitch bytes apart, which need not equal the width. A space has no
            // pixels to copy, yet it is still listed below because its advance counts.
            for (int32_t row = 0; row < g.height; ++row)
                for (int32_t col = 0; col < g.width; ++col)
                    font.coverage[static_cast<std::size_t>(penY + row) * static_cast<std::size_t>(font.width) +
                                  static_cast<std::size_t>(penX + col)] =
                        bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + col];
            penX += g.width + 1;
            rowHeight = g.height > rowHeight ? g.height : rowHeight;
            font.glyphs.push_back(std::move(g));
        }
        // Runs after all glyphs are placed, trying each of the 95 possible characters before each
        // glyph. The pairs are kept with the right-hand glyph as a flat list: previous character,
        // amount, previous character, amount.
        if (ok && FT_HAS_KERNING(face))
        {
            for (AtlasGlyph& g : font.glyphs)
                for (int32_t prev = 32; prev <= 126; ++prev)
                {
                    FT_Vector kern{};
                    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(prev)),
                                       FT_Get_Char_Index(face, static_cast<FT_ULong>(g.code)), FT_KERNING_DEFAULT,
                                       &kern) == 0 &&
                        kern.x != 0)
                    {
                        // Rounds to the nearest pixel alike for both signs, as the division cuts
                        // towards zero: -40 gives -72 / 64 = -1, while -20 gives -52 / 64 = 0 and
                        // is dropped.
                        const int32_t amount = static_cast<int32_t>((kern.x + (kern.x < 0 ? -32 : 32)) / 64);
                        if (amount != 0)
                        {
                            g.kerning.push_back(prev);
                            g.kerning.push_back(amount);
                        }
                    }
                }
        }
    }
    // The face goes before the library that made it.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Finds a size for the label by trying from large to small and draws it centred into a coverage
// map of the cell's size; AtlasPixels later blends it in as white. Only a failure of FreeType or
// of the face makes it return false: in a cell under 6 pixels high the loop never runs and the
// label stays blank.
bool RenderAtlasLabel(AtlasSprite& sprite, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "atlas: FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    const bool ok = FT_New_Face(library, kAtlasLabelFace, 0, &face) == 0;
    if (!ok)
        error = std::string("atlas: cannot read the label face ") + kAtlasLabelFace;
    const int32_t w = sprite.width, h = sprite.height;
    sprite.labelCoverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // The largest size (at most 3/4 of the cell's height) whose text fits the cell
    // less a margin of an eighth of its width.
    for (int32_t size = h * 3 / 4; ok && size >= 4; --size)
    {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
            continue;
        // The measured width adds up the same rounded advances the drawing uses, and both skip
        // characters that fail to load, so the text comes out truly centred.
        int32_t width = 0;
        for (char ch : sprite.label)
            if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) == 0)
                width += static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
        const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
        const int32_t descender = static_cast<int32_t>(face->size->metrics.descender >> 6);
        // A cell 64 wide leaves 64 - 16 = 48 for the text. Size 4 is drawn even when it is still
        // too wide, and the excess is clipped.
        if (width > w - w / 4 && size > 4)
            continue;
        int32_t penX = (w - width) / 2;
        // Centres the line's height, then goes down to the baseline: in a cell 32 high with
        // ascender 15 and descender -4, (32 - 19) / 2 + 15 = 21.
        const int32_t baseline = (h - (ascender - descender)) / 2 + ascender;
        for (char ch : sprite.label)
        {
            if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (int32_t row = 0; row < static_cast<int32_t>(bitmap.rows); ++row)
                for (int32_t col = 0; col < static_cast<int32_t>(bitmap.width); ++col)
                {
                    const int32_t x = penX + slot->bitmap_left + col, y = baseline - slot->bitmap_top + row;
                    if (x < 0 || y < 0 || x >= w || y >= h)
                        continue;
                    uint8_t& c = sprite.labelCoverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                                      static_cast<std::size_t>(x)];
                    const uint8_t v = bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + col];
                    // Boxes of neighbouring glyphs may overlap, and keeping the larger value stops
                    // an empty corner of one from erasing the other.
                    c = v > c ? v : c;
                }
            penX += static_cast<int32_t>((slot->advance.x + 32) >> 6);
        }
        // The first size that gets here is the one used; going on would draw a smaller copy over
        // it.
        break;
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

namespace
{
// The string is allocated once and never freed, so it stays usable even while other static objects
// are being destroyed. The other tables in this namespace and the caches below are held the same
// way.
std::string& ArtRoot()
{
    static std::string& root = *new std::string();
    return root;
}

// Fully transparent pixels take the mean colour of their less transparent neighbours (a
// few rounds), so that bilinear filtering next to an outline does not darken it.
void SpreadColourIntoClear(std::vector<uint8_t>& rgba, int32_t w, int32_t h)
{
    std::vector<uint8_t> known(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < known.size(); ++i)
        known[i] = rgba[i * 4 + 3] != 0;
    for (int round = 0; round < 4; ++round)
    {
        // Newly filled pixels are marked in a second map, so within a round only pixels known at
        // its start are averaged. Marking them in place would drag colours along the scan
        // direction.
        std::vector<uint8_t> next = known;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                if (known[at])
                    continue;
                uint32_t sum[3] = {0, 0, 0}, n = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                    {
                        const int32_t nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const std::size_t o = static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx);
                        if (!known[o])
                            continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += rgba[o * 4 + static_cast<std::size_t>(c)];
                        ++n;
                    }
                // No known neighbour yet: the pixel keeps its colour and gets another chance in
                // the next round.
                if (n == 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    rgba[at * 4 + static_cast<std::size_t>(c)] = static_cast<uint8_t>(sum[c] / n);
                next[at] = 1;
            }
        known.swap(next);
    }
}
} // namespace

namespace
{
// The samples (of 4 x 4) of a cell's pixel inside a five-pointed star filling the cell
// (point up), and inside the same star shrunk by the rim's width.
struct StarCover
{
    // core is raised only for samples already counted in all, so 0 <= core <= all <= 16, and all -
    // core is the rim's share.
    int all = 0, core = 0;
};

bool InStar(double px, double py, double cx, double cy, double radius)
{
    // Even-odd test against the star's ten corners, the inner ones at 0.45 of the radius.
    double xs[10], ys[10];
    for (int i = 0; i < 10; ++i)
    {
        // Starts straight up, as y grows downwards, and goes round in steps of 36 degrees, with
        // tips at even and inner corners at odd indices.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2 == 0) ? radius : radius * 0.45;
        xs[i] = cx + r * std::cos(angle);
        ys[i] = cy + r * std::sin(angle);
    }
    bool inside = false;
    // j trails i by one corner, so each round tests one edge. The first condition holds only when
    // the edge's ends differ in height, which also rules out a division by zero. With a radius of
    // 0 all corners share one height and every point is outside.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    return inside;
}

StarCover StarCoverage(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rim)
{
    // Rows count down from the cell's top, so the star's first point is up.
    const double cx = width / 2.0, cy = height / 2.0 + std::min(width, height) * 0.05;
    const double radius = std::min(width, height) / 2.0;
    // The core is a smaller star about the same centre: radius 50 with a rim of 2 gives 46.8. Even
    // a rim of 0 counts as 1, so the outline does not vanish, and a tiny star may be all rim.
    const double core = std::max(0.0, radius - std::max(1, rim) * 1.6);
    StarCover cover;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
        {
            // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
            // pixel.
            const double px = x + (sx + 0.5) / 4.0, py = y + (sy + 0.5) / 4.0;
            if (InStar(px, py, cx, cy, radius))
            {
                ++cover.all;
                cover.core += InStar(px, py, cx, cy, core) ? 1 : 0;
            }
        }
    return cover;
}

// The samples (of 4 x 4) of a cell's pixel inside an arrow filling the cell and pointing
// down (a shaft over the upper half, a head across the lower half with its point on the
// bottom edge), and inside the same arrow less its rim.
StarCover ArrowCoverage(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rim)
{
    const double w = width, h = height;
    // Seven corners clockwise from the shaft's top left, as parts of the cell. The head is a
    // little narrower than the cell, from 0.02 to 0.98 of its width.
    const double xs[7] = {0.34 * w, 0.66 * w, 0.66 * w, 0.98 * w, 0.5 * w, 0.02 * w, 0.34 * w};
    const double ys[7] = {0.0, 0.0, 0.5 * h, 0.5 * h, h, 0.5 * h, 0.5 * h};
    const double inset = std::max(1, rim) * 1.6;
    auto inside = [&](double px, double py) {
        bool in = false;
        for (int i = 0, j = 6; i < 7; j = i++)
            if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
                in = !in;
        return in;
    };
    // The distance from a point to the outline, for the rim.
    auto edgeDistance = [&](double px, double py) {
        double best = 1e30;
        for (int i = 0, j = 6; i < 7; j = i++)
        {
            // length holds the squared length, which is what the projection below divides by.
            const double ex = xs[i] - xs[j], ey = ys[i] - ys[j], length = ex * ex + ey * ey;
            // k is where the nearest point lies along the edge, from 0 at its start to 1 at its
            // end; clamping keeps it on the edge itself rather than on the endless line.
            const double k = length > 0 ? std::clamp(((px - xs[j]) * ex + (py - ys[j]) * ey) / length, 0.0, 1.0) : 0.0;
            const double dx = px - (xs[j] + k * ex), dy = py - (ys[j] + k * ey);
            best = std::min(best, std::sqrt(dx * dx + dy * dy));
        }
        return best;
    };
    StarCover cover;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
        {
            const double px = x + (sx + 0.5) / 4.0, py = y + (sy + 0.5) / 4.0;
            if (inside(px, py))
            {
                ++cover.all;
                // The rim is measured by distance instead of by a shrunken outline as for the
                // star, which gives it an even width along shaft and head.
                cover.core += edgeDistance(px, py) >= inset ? 1 : 0;
            }
        }
    return cover;
}

// The arrow of a cell pointing its way: the downward arrow mirrored (up) or turned on its
// side (left, right) by swapping the cell's axes.
StarCover TurnedArrowCoverage(const AtlasSprite& s, int32_t x, int32_t y)
{
    // The pixel's place is mapped back into the downward arrow. Up mirrors the row, so in a cell
    // 20 high row 0 asks for row 19. For the sideways arrows the cell's column serves as the row,
    // so width and height must be swapped along with it.
    switch (s.arrowTurn)
    {
    case AtlasSprite::ArrowTurn::Up:
        return ArrowCoverage(x, s.height - 1 - y, s.width, s.height, s.edge);
    case AtlasSprite::ArrowTurn::Right:
        return ArrowCoverage(y, x, s.height, s.width, s.edge);
    case AtlasSprite::ArrowTurn::Left:
        return ArrowCoverage(y, s.width - 1 - x, s.height, s.width, s.edge);
    case AtlasSprite::ArrowTurn::Down:
        break;
    }
    return ArrowCoverage(x, y, s.width, s.height, s.edge);
}

// Keyed by atlas name and sprite name; the value is the text that follows "image " in an entry.
std::map<std::pair<std::string, std::string>, std::string>& PictureOverrides()
{
    static std::map<std::pair<std::string, std::string>, std::string>& overrides =
        *new std::map<std::pair<std::string, std::string>, std::string>();
    return overrides;
}
} // namespace

// Adds the table's rows to the overrides already held. A row for a sprite from an earlier call
// replaces the old one, while two rows for one sprite within the same table are an error.
bool ReadAtlasPictureOverrides(const std::string& table, std::string& error)
{
    std::ifstream in(table);
    if (!in)
    {
        error = "cannot read " + table;
        return false;
    }
    // The table's rows, taken only once all of them are sound.
    std::map<std::pair<std::string, std::string>, std::string> read;
    std::string line;
    // Comments and empty lines are counted too, so the number in a message is the line in the
    // file.
    for (int row = 1; std::getline(in, line); ++row)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string atlas, sprite, file, word;
        // The file name is later spliced into a description split at ';', so a ';' inside it would
        // cut the entry in two.
        bool ok = (words >> atlas >> sprite >> file) && file.find_first_of("\";") == std::string::npos &&
                  sprite.find(';') == std::string::npos;
        // The picture's own words: "grey", "trim" (its clear margins cut off) and "alone"
        // (the picture without the painted cell behind it), each at most once.
        std::set<std::string> options;
        while (ok && words >> word)
            ok = (word == "grey" || word == "trim" || word == "alone") && options.insert(word).second;
        if (!ok)
        {
            error = table + ":" + std::to_string(row) +
                    ": a row is \"<atlas> <sprite> <file> [grey] [trim] [alone]\", the file without quotes or \";\": " +
                    line;
            return false;
        }
        // Written in the parser's own option words: a row with "a.png trim" becomes "a.png trim
        // pad 0 backed", and with "alone" the last word is left out.
        std::string picture = file + (options.count("grey") ? " grey" : "") + (options.count("trim") ? " trim" : "") +
                              " pad 0" + (options.count("alone") ? "" : " backed");
        if (!read.emplace(std::make_pair(atlas, sprite), picture).second)
        {
            error = table + ":" + std::to_string(row) + ": an earlier row names the sprite " + sprite + " of " + atlas;
            return false;
        }
    }
    for (auto& [cell, file] : read)
        PictureOverrides()[cell] = std::move(file);
    return true;
}

// Rewrites a description before it is parsed, giving sprites named in the override table a
// picture. Entries that already have a picture keep it, and without an art folder or overrides the
// text comes back unchanged.
std::string WithAtlasPictureOverrides(const std::string& name, const std::string& description)
{
    if (ArtRoot().empty() || PictureOverrides().empty())
        return description;
    std::string out;
    std::istringstream all(description);
    std::string part;
    for (bool first = true; std::getline(all, part, ';'); first = false)
    {
        // The first part is the atlas size and passes through as it is.
        if (!first)
        {
            std::istringstream words(part);
            std::string sprite, word;
            words >> sprite;
            bool picture = false;
            while (words >> word)
                picture = picture || word == "image" || word == "tile" || word == "hex";
            const auto found = PictureOverrides().find({name, sprite});
            if (found != PictureOverrides().end() && !picture)
            {
                // The picture says what the cell is: its painted caption ("label <text>")
                // is dropped, so no letter stands beside or over the art.
                std::istringstream again(part);
                std::string kept, w;
                while (again >> w)
                {
                    if (w == "label")
                    {
                        again >> w;
                        continue;
                    }
                    kept += (kept.empty() ? "" : " ") + w;
                }
                // The picture goes last because the parser reads everything after it as picture
                // options. "hero 0 0 64 64 9 9 9 255 label H" with the override "h.png pad 0
                // backed" becomes "hero 0 0 64 64 9 9 9 255 image h.png pad 0 backed".
                part = " " + kept + " image " + found->second;
            }
            out += ";";
        }
        out += part;
    }
    return out;
}

// Takes effect for descriptions parsed afterwards; sprites already parsed keep the pictures they
// have. An empty folder turns pictures off.
void SetAtlasArtRoot(const std::string& folder)
{
    ArtRoot() = folder;
}

const std::string& AtlasArtRoot()
{
    return ArtRoot();
}

// Returns null with a message on failure. Only successes are remembered, so a failed path is tried
// again next time, while a file changed on disk after its first read is not noticed. The result is
// const because all users share it.
std::shared_ptr<const AtlasPicture> ReadAtlasPicture(const std::string& path, std::string& error)
{
    // Terrain tiles and unit frames come back many times in a run (a hex map's overlays, a
    // frame in two clips): each file is decoded once and its pixels shared.
    static std::map<std::string, std::shared_ptr<const AtlasPicture>>& decoded =
        *new std::map<std::string, std::shared_ptr<const AtlasPicture>>();
    if (auto found = decoded.find(path); found != decoded.end())
        return found->second;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "atlas: cannot read the picture " + path;
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The platform's decoder bounds the sides before it allocates.
    std::shared_ptr<plat::PixelBuffer> picture = plat::DecodePngToPixelBuffer(bytes);
    if (!picture)
    {
        error = "atlas: the picture " + path + " is not a PNG or is larger than 4096 pixels a side";
        return nullptr;
    }
    auto out = std::make_shared<AtlasPicture>();
    out->width = picture->Width();
    out->height = picture->Height();
    const uint8_t* bgra = picture->BaseAddress();
    std::vector<uint8_t>& rgba = out->rgba;
    rgba.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) * 4);
    // Swaps blue and red, as the decoder's buffer is read as BGRA. The loop runs straight through,
    // taking the rows to follow each other without gaps.
    for (std::size_t k = 0; k < rgba.size(); k += 4)
    {
        rgba[k] = bgra[k + 2];
        rgba[k + 1] = bgra[k + 1];
        rgba[k + 2] = bgra[k];
        rgba[k + 3] = bgra[k + 3];
    }
    decoded.emplace(path, out);
    return out;
}

namespace
{
// Declared ahead for the caching function that calls it.
bool RenderPicture(AtlasSprite& sprite, std::string& error);
}

// Recolours one pixel in place if it is a side-colour shade and otherwise leaves it and returns
// false. For (200, 20, 100) and a blue of (0, 0, 255) the shade is 200 / 255 and the white part 20
// / 200 = 0.1, which gives (20, 20, 200).
bool ApplyTeamColour(uint8_t* rgb, const uint8_t colour[3])
{
    // The set's side-colour shades: magenta from near black to pale pink (red strongest,
    // blue a third of it or more, green well below both).
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    // A pixel that passes has r of at least 50, so the division by r below cannot be by zero.
    if (!(r >= b && r >= g + 50 && b >= g + 15 && b * 10 >= r * 3))
        return false;
    // Its brightness, and how far it is washed towards white.
    const double shade = r / 255.0, white = static_cast<double>(g) / r;
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<uint8_t>(std::clamp(std::lround((colour[c] * (1.0 - white) + 255.0 * white) * shade), 0L, 255L));
    return true;
}

bool RenderAtlasPicture(AtlasSprite& sprite, std::string& error)
{
    // A tool writing many bundles meets the same cell many times (a unit's atlas for each
    // device, the same terrain in the resources and its bundle): each is made once.
    static std::map<std::string, std::vector<uint8_t>>& made = *new std::map<std::string, std::vector<uint8_t>>();
    // The key has to name everything RenderPicture reads from the sprite, or two different cells
    // would share one picture. Padding, backing and the cell's colour are left out because they
    // only act in AtlasPixels. A new option that changes the rendering must be added here.
    std::string key = ArtRoot() + "|" + sprite.image + "|" + std::to_string(static_cast<int>(sprite.layout)) + "|" +
                      std::to_string(sprite.width) + "x" + std::to_string(sprite.height);
    for (const AtlasSprite::Overlay& o : sprite.overlays)
        key += "|" + o.file + " " + std::to_string(o.column) + " " + std::to_string(o.row);
    if (sprite.turned)
        key += "|turn";
    if (sprite.greyed)
        key += "|grey";
    if (sprite.trimmed)
        key += "|trim";
    if (sprite.teamColoured)
        key += "|tc " + std::to_string(sprite.teamColour[0]) + " " + std::to_string(sprite.teamColour[1]) + " " +
               std::to_string(sprite.teamColour[2]);
    if (auto found = made.find(key); found != made.end())
    {
        sprite.picture = found->second;
        return true;
    }
    // A failed cell is not stored, so asking for it again reports the error again.
    if (!RenderPicture(sprite, error))
        return false;
    made.emplace(key, sprite.picture);
    return true;
}

namespace
{
// Works in a fixed order: turn, grey, team colour, then the layout. The result is a cell-sized
// RGBA picture with rows from the top; tiles and hex maps return early, and only a fitted picture
// goes through trimming, scaling and the colour spread.
bool RenderPicture(AtlasSprite& sprite, std::string& error)
{
    const std::shared_ptr<const AtlasPicture> read = ReadAtlasPicture(ArtRoot() + "/" + sprite.image, error);
    if (!read)
        return false;
    int32_t sw = read->width, sh = read->height;
    // The decoded pixels are shared: a turned, greyed or team-coloured cell works on a copy.
    const bool copied = sprite.turned || sprite.greyed || sprite.teamColoured;
    std::vector<uint8_t> changed;
    if (copied)
        changed = read->rgba;
    // A reference to the vector itself, not to its data, so the turn's swap and the in-place
    // changes below are seen through it.
    const std::vector<uint8_t>& source = copied ? changed : read->rgba;
    if (sprite.turned)
    {
        // A quarter clockwise: the source's left column becomes the top row.
        std::vector<uint8_t> turned(changed.size());
        // With a source 3 rows high, the top left pixel goes to column 2 of the top row and the
        // bottom left one to column 0.
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x)
                std::memcpy(&turned[(static_cast<std::size_t>(x) * static_cast<std::size_t>(sh) +
                                     static_cast<std::size_t>(sh - 1 - y)) * 4],
                            &source[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)) * 4], 4);
        changed.swap(turned);
        // All code from here on has to see the turned size, but the loop above still needed the
        // old one.
        std::swap(sw, sh);
    }
    if (sprite.greyed)
        for (std::size_t i = 0; i + 3 < changed.size(); i += 4)
        {
            // The weights add up to 256, so white stays 255 after the shift and the sum needs no
            // clamping.
            const uint8_t luma = static_cast<uint8_t>((changed[i] * 77u + changed[i + 1] * 150u + changed[i + 2] * 29u) >> 8);
            changed[i] = changed[i + 1] = changed[i + 2] = luma;
        }
    // After greying, all channels are equal and no pixel passes the side-colour test, so "grey"
    // wins when both are given.
    if (sprite.teamColoured)
        for (std::size_t i = 0; i + 3 < changed.size(); i += 4)
            if (changed[i + 3] != 0)
                ApplyTeamColour(&changed[i], sprite.teamColour);
    const int32_t w = sprite.width, h = sprite.height;
    std::vector<uint8_t>& out = sprite.picture;
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    auto src = [&](int32_t x, int32_t y) {
        return &source[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)) * 4];
    };
    if (sprite.layout == AtlasSprite::Layout::Tile)
    {
        // Repeats the picture at its own size from the cell's top left: with a picture 72 wide,
        // column 80 shows source column 8. Nothing is scaled.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                std::memcpy(&out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4],
                            src(x % sw, y % sh), 4);
        return true;
    }
    if (sprite.layout == AtlasSprite::Layout::Hex)
    {
        // A picture over the cell with its top left at (left, top), blended by its alpha.
        auto draw = [&](const std::vector<uint8_t>& picture, int32_t pw, int32_t ph, int32_t left, int32_t top) {
            // The loop bounds clip the picture to the cell, so left and top may be negative and
            // the picture may reach past the far edges.
            for (int32_t y = std::max(0, top); y < std::min(h, top + ph); ++y)
                for (int32_t x = std::max(0, left); x < std::min(w, left + pw); ++x)
                {
                    const uint8_t* p = &picture[(static_cast<std::size_t>(y - top) * static_cast<std::size_t>(pw) +
                                                 static_cast<std::size_t>(x - left)) * 4];
                    uint8_t* q = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
                    // What lies beneath counts only as far as the new pixel lets it through: with
                    // a = 128 over an opaque pixel, back is 127 and total 255.
                    const uint32_t a = p[3], back = q[3] * (255u - a) / 255u;
                    const uint32_t total = a + back;
                    if (total == 0)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        q[c] = static_cast<uint8_t>((p[c] * a + q[c] * back) / total);
                    q[3] = static_cast<uint8_t>(total > 255 ? 255 : total);
                }
        };
        // The top left of a hex's 72 x 72 picture.
        auto hexLeft = [](int32_t column) { return column * 54 - 9; };
        // Odd columns sit half a hex lower: row 0 starts at -36 in column 0 and at 0 in column 1.
        // The bit test also holds for column -1, which counts as odd.
        auto hexTop = [](int32_t column, int32_t row) { return row * 72 + ((column & 1) != 0 ? 36 : 0) - 36; };
        // Starting at -1 fills the left and top edges, where hexes are cut: column -1 spans -63 to
        // 9. Adding 36 and taking off half the size centres a picture of another size on the hex,
        // so one 100 wide starts 14 pixels further left.
        for (int32_t column = -1; hexLeft(column) < w; ++column)
            for (int32_t row = -1; hexTop(column, row) < h; ++row)
                draw(source, sw, sh, hexLeft(column) + 36 - sw / 2, hexTop(column, row) + 36 - sh / 2);
        // Overlays come after the whole ground and in their listed order, so a later one covers an
        // earlier one. One unreadable file fails the whole cell.
        for (const AtlasSprite::Overlay& o : sprite.overlays)
        {
            const std::shared_ptr<const AtlasPicture> overlay = ReadAtlasPicture(ArtRoot() + "/" + o.file, error);
            if (!overlay)
                return false;
            draw(overlay->rgba, overlay->width, overlay->height, hexLeft(o.column) + 36 - overlay->width / 2,
                 hexTop(o.column, o.row) + 36 - overlay->height / 2);
        }
        return true;
    }
    // The opaque part of a trimmed picture: the art set's item pictures sit small in the
    // middle of a 72-pixel square, which would leave a speck in a small cell.
    int32_t left = 0, top = 0, right = sw, bottom = sh;
    if (sprite.trimmed)
    {
        // The bounds start inside out, so a picture with no pixel above the alpha limit leaves x1
        // at -1 and is used whole. The limit keeps a faint halo from widening the box.
        int32_t x0 = sw, y0 = sh, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x)
                if (src(x, y)[3] > 24)
                {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 >= x0 && y1 >= y0)
        {
            left = x0;
            top = y0;
            right = x1 + 1;
            bottom = y1 + 1;
        }
    }
    // Fit inside the cell, keeping the proportions; centred across, on the bottom edge
    // (a trimmed picture centred both ways).
    const int32_t fullWidth = sw;
    sw = right - left;
    sh = bottom - top;
    auto part = [&](int32_t x, int32_t y) {
        return &source[(static_cast<std::size_t>(y + top) * static_cast<std::size_t>(fullWidth) +
                        static_cast<std::size_t>(x + left)) * 4];
    };
    // A 100 by 50 picture in a 64 by 64 cell gets the scale 0.64 and is drawn 64 by 32. It starts
    // at row 32, on the bottom edge, or at row 16 when trimmed.
    const double scale = std::min(double(w) / double(sw), double(h) / double(sh));
    // Rounding could give 0 for a very thin picture or go past the cell, so both sides are held
    // between 1 and the cell's size.
    const int32_t dw = std::max<int32_t>(1, std::min<int32_t>(w, static_cast<int32_t>(std::lround(sw * scale))));
    const int32_t dh = std::max<int32_t>(1, std::min<int32_t>(h, static_cast<int32_t>(std::lround(sh * scale))));
    const int32_t ox = (w - dw) / 2, oy = sprite.trimmed ? (h - dh) / 2 : h - dh;
    for (int32_t y = 0; y < dh; ++y)
        for (int32_t x = 0; x < dw; ++x)
        {
            // The source area under the pixel, averaged with alpha weights (a box filter
            // when shrinking; the nearest source pixel when growing).
            const double x0 = double(x) * sw / dw, x1 = double(x + 1) * sw / dw;
            const double y0 = double(y) * sh / dh, y1 = double(y + 1) * sh / dh;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int32_t yy = static_cast<int32_t>(y0); yy < sh && yy < y1; ++yy)
            {
                // The part of this source row that lies under the pixel. Shrinking 100 to 64, the
                // first pixel covers 0 to 1.5625, so the second source pixel counts 0.5625.
                const double wy = std::min(y1, double(yy + 1)) - std::max(y0, double(yy));
                for (int32_t xx = static_cast<int32_t>(x0); xx < sw && xx < x1; ++xx)
                {
                    const double wx = std::min(x1, double(xx + 1)) - std::max(x0, double(xx));
                    const double k = wx * wy;
                    const uint8_t* p = part(xx, yy);
                    // Weighting colour by alpha keeps the hidden colour of clear pixels out of the
                    // mean.
                    const double a = p[3] * k;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c] * a;
                    sum[3] += a;
                    area += k;
                }
            }
            uint8_t* q = &out[(static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ox + x)) * 4];
            if (area <= 0 || sum[3] <= 0)
                continue;
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
            // Colour is divided by the summed alpha but alpha by the area: half opaque white and
            // half clear gives white at alpha 128.
            q[3] = static_cast<uint8_t>(std::clamp(std::lround(sum[3] / area), 0L, 255L));
        }
    // Comes after the scaling, since it needs the finished outline in the cell.
    SpreadColourIntoClear(out, w, h);
    return true;
}

} // namespace

// Paints in three passes, padding, cells, then fonts, where a later pass overwrites an earlier
// one. Sprite places count rows from the top while the buffer starts with the bottom row, hence h
// - 1 - y in each: in a texture 256 high, row 0 is stored as row 255.
std::vector<uint8_t> AtlasPixels(const AtlasDescription& atlas)
{
    const std::size_t w = static_cast<std::size_t>(atlas.width), h = static_cast<std::size_t>(atlas.height);
    std::vector<uint8_t> pixels(w * h * 4, 0);
    // A picture cell standing alone takes the cell's alpha over its own (a backdrop drawn
    // at half strength); a backed cell's alpha is its back's.
    auto putPicturePixel = [](uint8_t* to, const uint8_t* from, const AtlasSprite& s) {
        std::memcpy(to, from, 4);
        // Scales the picture's alpha by the cell's, rounded: 200 in a cell of alpha 128 becomes
        // (25600 + 127) / 255 = 100.
        if (!s.backed && s.rgba[3] != 255)
            to[3] = static_cast<uint8_t>((from[3] * s.rgba[3] + 127u) / 255u);
    };
    // The pictures' edge pixels repeated outside their cells first, so that no cell is
    // painted over by a neighbour's padding.
    for (const AtlasSprite& s : atlas.sprites)
    {
        if (s.picture.empty() || s.pad == 0)
            continue;
        for (int32_t y = s.y - s.pad; y < s.y + s.height + s.pad; ++y)
            for (int32_t x = s.x - s.pad; x < s.x + s.width + s.pad; ++x)
            {
                if (x < 0 || y < 0 || x >= atlas.width || y >= atlas.height)
                    continue;
                // Clamping to the cell repeats its nearest edge pixel, so a pixel two columns left
                // of the cell takes column 0. The cell's inside is covered too and painted again
                // below.
                const int32_t cx = std::clamp(x - s.x, 0, s.width - 1), cy = std::clamp(y - s.y, 0, s.height - 1);
                putPicturePixel(&pixels[((h - 1 - static_cast<std::size_t>(y)) * w + static_cast<std::size_t>(x)) * 4],
                                &s.picture[(static_cast<std::size_t>(cy) * static_cast<std::size_t>(s.width) +
                                            static_cast<std::size_t>(cx)) * 4],
                                s);
            }
    }
    for (std::size_t i = 0; i < atlas.sprites.size(); ++i)
    {
        const AtlasSprite& s = atlas.sprites[i];
        // Font cells are left to the last pass. The size test lets a description without fontCell
        // entries through.
        if (i < atlas.fontCell.size() && atlas.fontCell[i])
            continue;
        // A picture without a back replaces the painted cell entirely, shape and label included.
        if (!s.picture.empty() && !s.backed)
        {
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x)
                    putPicturePixel(&pixels[((h - 1 - static_cast<std::size_t>(s.y + y)) * w +
                                             static_cast<std::size_t>(s.x + x)) * 4],
                                    &s.picture[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                                                static_cast<std::size_t>(x)) * 4],
                                    s);
            continue;
        }
        for (int32_t y = s.y; y < s.y + s.height; ++y)
            for (int32_t x = s.x; x < s.x + s.width; ++x)
            {
                const int32_t edge = s.flat ? 0 : s.edge;
                // An edge of half the cell or more makes every pixel border.
                const bool border = x < s.x + edge || x >= s.x + s.width - edge || y < s.y + edge ||
                                    y >= s.y + s.height - edge;
                // Rows from the top of the picture become rows from the bottom.
                uint8_t* p = &pixels[((h - 1 - static_cast<std::size_t>(y)) * w + static_cast<std::size_t>(x)) * 4];
                for (int c = 0; c < 3; ++c)
                    p[c] = border ? static_cast<uint8_t>(s.rgba[c] / 2) : s.rgba[c];
                p[3] = s.rgba[3];
                if (s.oval)
                {
                    // An ellipse filling the cell, its alpha fading out over its outer half.
                    const double dx = (x - s.x + 0.5) / (s.width * 0.5) - 1.0, dy = (y - s.y + 0.5) / (s.height * 0.5) - 1.0;
                    // Fully opaque until the squared distance reaches 0.5, about 0.71 of the way
                    // out, then falling to 0 at the rim: at 0.8 it is (1 - 0.64) * 2 = 0.72.
                    const double inside = std::clamp((1.0 - (dx * dx + dy * dy)) * 2.0, 0.0, 1.0);
                    p[3] = static_cast<uint8_t>(std::lround(s.rgba[3] * inside));
                }
                if (s.star || s.arrow)
                {
                    // A star or an arrow: its rim the border's half-bright colour, clear around it.
                    const StarCover cover = s.star ? StarCoverage(x - s.x, y - s.y, s.width, s.height, s.edge)
                                                   : TurnedArrowCoverage(s, x - s.x, y - s.y);
                    // Replaces the border colour set above by the mean over the covered samples:
                    // for a channel of 200 with 16 covered and 8 in the core, (200 * 8 + 100 * 8)
                    // / 16 = 150. The max avoids dividing by zero outside the shape.
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>((s.rgba[c] * cover.core + (s.rgba[c] / 2) * (cover.all - cover.core)) /
                                                    std::max(cover.all, 1));
                    // Coverage becomes alpha, so 4 of 16 samples of an opaque cell give 63.
                    p[3] = static_cast<uint8_t>(s.rgba[3] * cover.all / 16);
                }
                // Has to follow the shapes, as it blends over the alpha they left: outside an oval
                // or star only the picture shows.
                if (s.backed && !s.picture.empty())
                {
                    // The picture over the painted cell, blended by its alpha.
                    const uint8_t* q = &s.picture[(static_cast<std::size_t>(y - s.y) * static_cast<std::size_t>(s.width) +
                                                   static_cast<std::size_t>(x - s.x)) * 4];
                    const uint32_t a = q[3], back = p[3] * (255u - a) / 255u, total = a + back;
                    if (total > 0)
                        for (int c = 0; c < 3; ++c)
                            p[c] = static_cast<uint8_t>((q[c] * a + p[c] * back) / total);
                    p[3] = static_cast<uint8_t>(total > 255 ? 255 : total);
                }
                if (!s.labelCoverage.empty())
                {
                    // White text over the cell, blended by its coverage.
                    const uint32_t k = s.labelCoverage[static_cast<std::size_t>(y - s.y) *
                                                           static_cast<std::size_t>(s.width) +
                                                       static_cast<std::size_t>(x - s.x)];
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>((p[c] * (255 - k) + 255 * k) / 255);
                    // Text also makes the cell more opaque, so it can be read even on a clear one:
                    // alpha 100 with coverage 51 rises to 100 + 155 * 51 / 255 = 131.
                    p[3] = static_cast<uint8_t>(p[3] + (255 - p[3]) * k / 255);
                }
            }
    }
    // Each font cell is overwritten completely, including any neighbour's padding. The tint is
    // written even where the coverage is 0, so filtering at a glyph's edge blends alpha but not
    // colour.
    for (const AtlasFont& f : atlas.fonts)
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x)
            {
                const std::size_t ty = h - 1 - static_cast<std::size_t>(f.y + y);
                uint8_t* p = &pixels[(ty * w + static_cast<std::size_t>(f.x + x)) * 4];
                p[0] = f.tint[0];
                p[1] = f.tint[1];
                p[2] = f.tint[2];
                p[3] = f.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) +
                                  static_cast<std::size_t>(x)];
            }
    return pixels;
}
}
