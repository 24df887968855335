/*
 * Writes the engine's serialized asset files and parses the text description that can fill them.
 * ParseContentText turns each object's lines into bytes through ParseField and a FieldWriter, then
 * hands the finished objects to a SerializedFileWriter, which also takes live engine objects.
 * Write sorts the objects, serializes the live ones with a converter from instance ids to file and
 * path ids, and lays out header, metadata and data as the format version asks. A FieldWriter gets
 * its byte order when it is made, so a bigendian line has to stand above the first object.
 */
#include "tools/serialized/SerializedFileWriter.h"
#include "tools/serialized/TerrainDescription.h"

#include "tools/serialized/AtlasDescription.h"

#include "runtime/core/math/SpriteRegion.h"

#include "runtime/objects/BuiltinClassTable.h"
#include "tools/serialized/AnimatorRows.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/PersistentManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>

namespace serialized
{
// ---------------------------------------------------------------------------
// Fields

template <class T>
void FieldWriter::Number(T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // The host is taken to be little-endian: its bytes go out as they are, and are turned round
    // for a big-endian file.
    if (m_BigEndian)
        std::reverse(bytes, bytes + sizeof(T));
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
}

// The value travels as its bit pattern in an integer of the same size, so that Number orders its
// bytes like those of an integer.
void FieldWriter::Float(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Number(bits);
}

void FieldWriter::Double(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Number(bits);
}

// Length, then the characters without a terminator, then zeros up to a multiple of four: "abcde"
// takes 4 + 5 + 3 = 12 bytes from an aligned start.
void FieldWriter::String(const std::string& value)
{
    UInt32(static_cast<uint32_t>(value.size()));
    Raw(value.data(), value.size());
    Align();
}

void FieldWriter::Raw(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
}

// Alignment counts from the start of this writer's own buffer, which means from the start of the
// object. It matches the position in the file as long as the object itself starts at a multiple of
// four.
void FieldWriter::Align()
{
    while (m_Bytes.size() % 4)
        m_Bytes.push_back(0);
}

// ---------------------------------------------------------------------------
// Files

namespace
{
// Answers where an object lives, as a pair of file id and path id. File id 0 is the file being
// written. An instance id that is not in the map gets a default reference instead of an error.
class WriterReferences : public FileReferenceWriteConverter
{
public:
    std::map<InstanceID, std::pair<int32_t, int32_t>> map;

    LocalFileReference Convert(InstanceID instanceID) override
    {
        auto it = map.find(instanceID);
        if (it == map.end())
            return LocalFileReference{};
        return LocalFileReference{it->second.first, it->second.second};
    }
};

// Installs the converter for the length of a block, since it points at a local of Write and must
// not stay installed after that. The destructor sets null, not the converter that was there
// before, so these scopes must not be nested.
struct ConverterScope
{
    explicit ConverterScope(FileReferenceWriteConverter* converter) { SetFileReferenceWriteConverter(converter); }
    ~ConverterScope() { SetFileReferenceWriteConverter(nullptr); }
};

// Serializes a live object with the engine's own transfer code. Write calls it inside a
// ConverterScope, which is where the references asked for by kTransferFileReferences get their
// file and path ids.
std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter cache(buffer);
    WriteTransfer transfer(kTransferFileReferences);
    transfer.GetCache().InitWrite(cache);
    object.TransferWrite(transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// The header numbers are big-endian whatever byte order the file's fields have, so they bypass
// FieldWriter. The four bytes from `at` on must already exist in `out`.
void PutBigEndian32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at + 0] = static_cast<uint8_t>(value >> 24);
    out[at + 1] = static_cast<uint8_t>(value >> 16);
    out[at + 2] = static_cast<uint8_t>(value >> 8);
    out[at + 3] = static_cast<uint8_t>(value);
}
}

// The bytes are stored as given, so the caller must have written them in the byte order the file
// will have.
void SerializedFileWriter::AddObject(int64_t pathID, int classID, std::vector<uint8_t> data, uint16_t isDestroyed)
{
    m_Entries.push_back(Entry{pathID, classID, isDestroyed, nullptr, std::move(data)});
}

// Keeps a pointer to the object and no bytes. Serialization happens in Write, so the object has to
// live until the last Write call, and changes made to it before then end up in the file.
void SerializedFileWriter::AddObject(int64_t pathID, Object& object)
{
    m_Entries.push_back(Entry{pathID, object.GetClassID(), 0, &object, {}});
}

// A linear scan over the entries, used by ParseContentText to catch path ids that clash with
// objects added before the parse.
bool SerializedFileWriter::HasObject(int64_t pathID) const
{
    for (const Entry& entry : m_Entries)
        if (entry.pathID == pathID)
            return true;
    return false;
}

// The result is the file id to use in references: the position counted from 1, as 0 means the file
// itself. The table is written in this same order, so an entry must keep its place once its id has
// been handed out.
int32_t SerializedFileWriter::AddExternalReference(const ExternalReference& reference)
{
    m_References.push_back(reference);
    return static_cast<int32_t>(m_References.size());
}

int32_t SerializedFileWriter::AddExternalReference(const std::string& pathName)
{
    ExternalReference reference;
    reference.pathName = pathName;
    return AddExternalReference(reference);
}

// Lets live objects point at an object in another file. The file id is the one
// AddExternalReference returned; mapping the same instance id again replaces the earlier pair.
void SerializedFileWriter::MapExternalObject(InstanceID instanceID, int32_t fileID, int32_t pathID)
{
    m_ExternalObjects[instanceID] = {fileID, pathID};
}

// Builds the version-dependent preamble, the object table and the list of external files. The
// three vectors run in parallel, index i being the same object in each. The starts are copied as
// they stand, so Write must already have them counted from the point this format version expects.
std::vector<uint8_t> SerializedFileWriter::Metadata(const std::vector<const Entry*>& entries,
                                                    const std::vector<std::vector<uint8_t>>& datas,
                                                    const std::vector<uint32_t>& starts) const
{
    FieldWriter meta(bigEndian);
    // Strings in the metadata end with a zero byte and have neither a length nor padding, unlike
    // those of FieldWriter::String.
    auto text = [&](const std::string& value) {
        meta.Raw(value.data(), value.size());
        meta.UInt8(0);
    };
    const uint32_t version = formatVersion;
    // The preamble depends on the version: the engine version and the flag for long path ids are
    // present from 7 on, the target platform from 8 on. The type tree flag is written for every
    // version.
    if (version >= 7)
        text(engineVersion);
    if (version >= 8)
        meta.UInt32(targetPlatform);
    meta.UInt32(typeTreeFlag);
    if (version >= 7)
        meta.UInt32(longPathIDs ? 1 : 0);
    meta.UInt32(static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Entry& entry = *entries[i];
        // Before version 7 no flag can announce 64-bit ids, so longPathIDs has no effect there and
        // the id goes out as 32 bits.
        if (longPathIDs && version >= 7)
            meta.Int64(entry.pathID);
        else
            meta.Int32(static_cast<int32_t>(entry.pathID));
        meta.UInt32(starts[i]);
        meta.UInt32(static_cast<uint32_t>(datas[i].size()));
        meta.Int32(entry.classID); // type id
        meta.Int16(static_cast<int16_t>(entry.classID));
        meta.UInt16(entry.isDestroyed);
    }
    meta.UInt32(static_cast<uint32_t>(m_References.size()));
    for (const ExternalReference& reference : m_References)
    {
        // From version 5 on a reference carries its guid and type, from 6 on also the asset path
        // in front of them. Older files hold the path name alone.
        if (version >= 5)
        {
            if (version >= 6)
                text(reference.assetPath);
            for (uint32_t word : reference.guid)
                meta.UInt32(word);
            meta.Int32(reference.type);
        }
        text(reference.pathName);
    }
    if (version >= 5)
        text("");
    return meta.Bytes();
}

std::vector<uint8_t> SerializedFileWriter::Write() const
{
    // The reader finds entries by binary search: the table goes out in path-id order.
    std::vector<const Entry*> entries;
    // Sorting pointers leaves m_Entries in the order the objects were added, so Write changes
    // nothing in the writer and can be called again.
    for (const Entry& entry : m_Entries)
        entries.push_back(&entry);
    // Entries with equal path ids keep the order they were added in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry* a, const Entry* b) { return a->pathID < b->pathID; });

    // The map is complete before the first object is serialized, because an object may point at
    // one that comes later in the table. A path id in a reference has 32 bits, even when the table
    // uses long ones.
    WriterReferences references;
    for (const Entry* entry : entries)
        if (entry->object)
            references.map[entry->object->GetInstanceID()] = {0, static_cast<int32_t>(entry->pathID)};
    // External mappings are entered last, so they win over an object of this file with the same
    // instance id.
    for (const auto& [id, reference] : m_ExternalObjects)
        references.map[id] = reference;

    std::vector<std::vector<uint8_t>> datas;
    {
        ConverterScope scope(&references);
        for (const Entry* entry : entries)
            datas.push_back(entry->object ? WriteObjectBytes(*entry->object) : entry->data);
    }

    // Object data, each object at a multiple of the alignment from the data region's start.
    const uint32_t alignment = std::max<uint32_t>(objectAlignment, 1);
    std::vector<uint32_t> starts;
    std::vector<uint8_t> data;
    for (const std::vector<uint8_t>& bytes : datas)
    {
        // Padding goes in front of an object, so the size recorded in the table stays the object's
        // own. With an alignment of 8, objects of 5 and 12 bytes start at 0 and 8, and the region
        // ends at 20.
        while (data.size() % alignment)
            data.push_back(0);
        starts.push_back(static_cast<uint32_t>(data.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }

    // Room for the header, which is filled in last because it holds sizes that are not known until
    // then.
    std::vector<uint8_t> file(20, 0);
    if (formatVersion >= 9)
    {
        // In this layout the starts stay relative to the data region. The metadata can therefore
        // be built before the region's place in the file is known; the header supplies that
        // offset.
        std::vector<uint8_t> metadata = Metadata(entries, datas, starts);
        file.insert(file.end(), metadata.begin(), metadata.end());
        // Brings the data region to a multiple of 16. Metadata of 100 bytes ends at 120, so the
        // data begins at 128, while the header still gives 100 as the metadata's size.
        while (file.size() % 16)
            file.push_back(0);
        const uint32_t dataOffset = static_cast<uint32_t>(file.size());
        file.insert(file.end(), data.begin(), data.end());
        PutBigEndian32(file, 0, static_cast<uint32_t>(metadata.size()));
        PutBigEndian32(file, 4, static_cast<uint32_t>(file.size()));
        PutBigEndian32(file, 8, formatVersion);
        PutBigEndian32(file, 12, dataOffset);
        file[16] = bigEndian ? 1 : 0;
        return file;
    }
    // Older layouts: the data from the file's first byte (object starts count past the
    // header), then the byte-order byte and the metadata at the end.
    for (uint32_t& start : starts)
        start += 20;
    // Has to follow the shift above, as the object table takes copies of the starts.
    std::vector<uint8_t> metadata = Metadata(entries, datas, starts);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(bigEndian ? 1 : 0);
    file.insert(file.end(), metadata.begin(), metadata.end());
    // The added 1 counts the byte-order byte in front of the metadata. The file's size less this
    // value is thus the position of that byte: 20 plus the size of the data.
    PutBigEndian32(file, 0, static_cast<uint32_t>(metadata.size() + 1));
    PutBigEndian32(file, 4, static_cast<uint32_t>(file.size()));
    PutBigEndian32(file, 8, formatVersion);
    return file;
}

// Writes a temporary file and renames it over the target, so a reader finds the old file or the
// complete new one. The temporary file lies beside the target because rename does not work across
// file systems; the process id keeps two processes from sharing it.
bool SerializedFileWriter::WriteToFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Write();
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. The result of the close counts as well, since
    // buffered bytes may fail to reach the file at that moment.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Text descriptions

namespace
{
// Reads a text in double quotes with the escapes \n, \" and \\; another escape or a missing end
// quote fails. The stream is left just behind the end quote, so more words can follow. The
// description is parsed line by line, so a quoted text of several lines has to be written with \n.
bool ParseQuoted(std::istringstream& in, std::string& out)
{
    in >> std::ws;
    if (in.get() != '"')
        return false;
    out.clear();
    for (int c = in.get(); c != EOF; c = in.get())
    {
        if (c == '"')
            return true;
        if (c == '\\')
        {
            int next = in.get();
            if (next == 'n')
                out.push_back('\n');
            else if (next == '"' || next == '\\')
                out.push_back(static_cast<char>(next));
            else
                return false;
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
    return false;
}

template <class T>
bool ParseNumber(std::istringstream& in, T& out)
{
    // The whole word has to be a number, so "12px" fails, and a word that fails is used up all the
    // same. Integers are read with base 0: 0x10 is 16 and 010 is 8.
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    if constexpr (std::is_floating_point_v<T>)
        out = static_cast<T>(std::strtod(word.c_str(), &end));
    else if constexpr (std::is_signed_v<T>)
        out = static_cast<T>(std::strtoll(word.c_str(), &end, 0));
    else
        out = static_cast<T>(std::strtoull(word.c_str(), &end, 0));
    return end && *end == 0;
}

// A name made of digits is taken as the class id itself, so a description can use classes the
// table does not name. Other names must match the table exactly; -1 means no match, which the
// caller tests as a negative id.
int ClassIDForName(const std::string& name)
{
    char* end = nullptr;
    long number = std::strtol(name.c_str(), &end, 10);
    if (end && *end == 0 && !name.empty())
        return static_cast<int>(number);
    const ClassTableEntry* table = GetClassTable();
    for (int i = 0; i < kClassTableSize; ++i)
        if (name == table[i].name)
            return table[i].classID;
    return -1;
}

using Atlases = std::map<std::string, AtlasDescription>;

// The body of a Texture2D after its name: the atlas's pixels, RGBA32 without mip
// maps, point-filtered and clamped so that every cell keeps its own colour.
void WriteAtlasTexture(const AtlasDescription& atlas, FieldWriter& fields)
{
    const std::vector<uint8_t> pixels = AtlasPixels(atlas);
    fields.Int32(atlas.width);
    fields.Int32(atlas.height);
    // The byte count goes out twice: here as a field of its own, and below as the length in front
    // of the pixel array.
    fields.Int32(static_cast<int32_t>(pixels.size()));
    fields.Int32(4);   // RGBA32
    fields.Bool(false);
    fields.Bool(true);
    fields.Bool(true);
    fields.Align();
    fields.Int32(1);   // image count
    fields.Int32(2);   // 2D
    fields.Int32(0);   // point filtering
    fields.Int32(1);
    fields.Float(0.0f);
    fields.Int32(1);   // clamped
    fields.Int32(0);
    fields.Int32(0);
    fields.UInt32(static_cast<uint32_t>(pixels.size()));
    fields.Raw(pixels.data(), pixels.size());
    fields.Align();
}

// An atlas's sprite list as a script field: the count, then each record's name,
// outer and inner rectangles (x, y, width, height), rotated flag and paddings.
void WriteAtlasSprites(const AtlasDescription& atlas, FieldWriter& fields)
{
    fields.Int32(static_cast<int32_t>(atlas.sprites.size()));
    for (const AtlasSprite& s : atlas.sprites)
    {
        fields.String(s.name);
        for (int32_t v : {s.x, s.y, s.width, s.height})
            fields.Float(static_cast<float>(v));
        // The inner rectangle is the outer one less the border on both sides. A sprite no larger
        // than its two borders gets an inner size of 0 instead of a negative one.
        const int32_t innerW = s.width - 2 * kAtlasBorder, innerH = s.height - 2 * kAtlasBorder;
        fields.Float(static_cast<float>(s.x + kAtlasBorder));
        fields.Float(static_cast<float>(s.y + kAtlasBorder));
        fields.Float(static_cast<float>(innerW > 0 ? innerW : 0));
        fields.Float(static_cast<float>(innerH > 0 ? innerH : 0));
        fields.Bool(false);
        fields.Align();
        for (int i = 0; i < 4; ++i)
            fields.Float(0.0f);
    }
}

// A bitmap font of an atlas as the toolkit's glyph table (a script field): no
// glyphs of the older layout, the line height, baseline, cell size and sprite
// name, the glyph records (code, rectangle, offsets, advance, channel 0, kerning
// pairs) and the symbols (sequence and rectangle).
void WriteAtlasFont(const AtlasFont& font, FieldWriter& fields)
{
    fields.Int32(0);
    fields.Int32(font.lineHeight);
    fields.Int32(font.baseline);
    fields.Int32(font.width);
    fields.Int32(font.height);
    fields.String(font.name);
    fields.Int32(static_cast<int32_t>(font.glyphs.size()));
    for (const AtlasGlyph& g : font.glyphs)
    {
        for (int32_t v : {g.code, g.x, g.y, g.width, g.height, g.offsetX, g.offsetY, g.advance, 0})
            fields.Int32(v);
        // This counts integers, not pairs: the kerning is one flat list of code and amount in
        // turn, which WriteSpriteFontKerning reads in twos.
        fields.Int32(static_cast<int32_t>(g.kerning.size()));
        for (int32_t v : g.kerning)
            fields.Int32(v);
    }
    fields.Int32(static_cast<int32_t>(font.symbols.size()));
    for (const AtlasSymbol& sym : font.symbols)
    {
        fields.String(sym.sequence);
        for (int32_t v : {sym.x, sym.y, sym.width, sym.height})
            fields.Int32(v);
    }
}

// A bitmap font of an atlas as the sprite kit's font data (script fields), in
// local units of `pixelsPerMeter` atlas pixels: "spritefont" writes the line
// height and the glyph array indexed by code (0-126; codes without a glyph get
// an empty record, so code 0 stands in for nothing drawn), each glyph's quad from
// its lower-left to its upper-right corner relative to the pen at the bottom of
// its line, texture coordinates to match, no gradient coordinates, the advance
// and channel 0; "spritefontkerning" writes the face's kerning pairs (first
// code, second code, amount).
void WriteSpriteFontChars(const AtlasDescription& atlas, const AtlasFont& font, float pixelsPerMeter,
                          FieldWriter& fields)
{
    const float unit = 1.0f / pixelsPerMeter;
    const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    fields.Float(static_cast<float>(font.lineHeight) * unit);
    constexpr int32_t kCodes = 127;
    fields.Int32(kCodes);
    for (int32_t code = 0; code < kCodes; ++code)
    {
        const AtlasGlyph* glyph = nullptr;
        // The search runs to the end of the list, so of two glyphs with the same code the later
        // one is used.
        for (const AtlasGlyph& g : font.glyphs)
            if (g.code == code)
                glyph = &g;
        float v[12] = {0};
        float advance = 0.0f;
        if (glyph)
        {
            // Offsets in the atlas run down from the top of the line, local y runs up from its
            // bottom. With a line height of 20, an offset of 4 and a height of 10, the quad spans
            // y 6 to 16 before scaling.
            const float top = static_cast<float>(font.lineHeight - glyph->offsetY);
            // Glyph rectangles are relative to the font's own place in the atlas.
            const float x0 = static_cast<float>(font.x + glyph->x), y0 = static_cast<float>(font.y + glyph->y);
            // Lower-left and upper-right corner, then their texture coordinates, three floats
            // each. Pixel rows count down and texture v counts up, hence the subtraction from 1:
            // in an atlas 256 high, a glyph at row 0 with height 64 spans v 0.75 to 1.
            const float p[12] = {static_cast<float>(glyph->offsetX) * unit,
                                 (top - static_cast<float>(glyph->height)) * unit,
                                 0.0f,
                                 static_cast<float>(glyph->offsetX + glyph->width) * unit,
                                 top * unit,
                                 0.0f,
                                 x0 / w,
                                 1.0f - (y0 + static_cast<float>(glyph->height)) / h,
                                 0.0f,
                                 (x0 + static_cast<float>(glyph->width)) / w,
                                 1.0f - y0 / h,
                                 0.0f};
            std::copy(p, p + 12, v);
            advance = static_cast<float>(glyph->advance) * unit;
        }
        for (float f : v)
            fields.Float(f); // p0, p1, uv0, uv1
        fields.Bool(false);
        fields.Align();
        fields.Int32(0); // gradient coordinates
        fields.Float(advance);
        fields.Int32(0); // channel
    }
}

// Flattens the glyphs' own lists into one. A glyph's list names the code before it, so that code
// is written first and the glyph's own second. Glyph 86 with the pair 65, -2 at 20 pixels a unit
// gives the record 65, 86, -0.1.
void WriteSpriteFontKerning(const AtlasFont& font, float pixelsPerMeter, FieldWriter& fields)
{
    int32_t pairs = 0;
    // The count has to agree with the loop below. Halving each size and testing i + 1 there both
    // leave out an odd last value.
    for (const AtlasGlyph& g : font.glyphs)
        pairs += static_cast<int32_t>(g.kerning.size() / 2);
    fields.Int32(pairs);
    for (const AtlasGlyph& g : font.glyphs)
        for (std::size_t i = 0; i + 1 < g.kerning.size(); i += 2)
        {
            fields.Int32(g.kerning[i]);
            fields.Int32(g.code);
            fields.Float(static_cast<float>(g.kerning[i + 1]) / pixelsPerMeter);
        }
}

// The painted sprites of an atlas (its font cells left out), in order: a sprite
// collection's ids.
std::vector<const AtlasSprite*> PaintedSprites(const AtlasDescription& atlas)
{
    // The pointers lead into atlas.sprites, so the atlas must outlive the result. WriteSpriteClips
    // writes positions in this list as sprite ids and WriteSpriteDefinitions writes its records in
    // the same order, so both have to use this function for the ids to match.
    std::vector<const AtlasSprite*> out;
    // Sprites beyond the end of fontCell count as painted.
    for (std::size_t i = 0; i < atlas.sprites.size(); ++i)
        if (i >= atlas.fontCell.size() || !atlas.fontCell[i])
            out.push_back(&atlas.sprites[i]);
    return out;
}

// A sprite collection's definitions (a script field): one quad per painted
// sprite of the atlas, anchored at its centre, at `pixelsPerMeter` pixels a local
// unit, drawn with the material the pointer names; no attach points. Colliders:
// none, or (`boxes` 2 or 3) a box filling the quad on 2D physics (no depth) or on
// 3D physics (half depth 0.5). With `toFigure` (the words "trim <feet>"), a cell holding
// a picture gives its definition the bounds of the figure drawn in it: from the line the
// figure stands on, `feet` local units below the quad's middle, to the top of the
// picture's half-opaque pixels, across those pixels. A unit's height is then its
// figure's top over its feet and its width the figure's, not its cell's. The quad and
// the untrimmed bounds stay the cell's.
void WriteSpriteDefinitions(const AtlasDescription& atlas, float pixelsPerMeter, int32_t materialFile,
                            int32_t materialPath, FieldWriter& fields, int boxes = 0, bool toFigure = false,
                            float feet = 0.0f)
{
    const std::vector<const AtlasSprite*> sprites = PaintedSprites(atlas);
    fields.Int32(static_cast<int32_t>(sprites.size()));
    // Writes an array of vectors. The length written is the number of vectors, while `values`
    // holds count * width floats.
    auto vectors = [&fields](int count, const float* values, int width) {
        fields.Int32(count);
        for (int i = 0; i < count * width; ++i)
            fields.Float(values[i]);
    };
    for (const AtlasSprite* sp : sprites)
    {
        const sprites::PixelRect region{float(sp->x), float(sp->y), float(sp->width), float(sp->height)};
        const sprites::PixelRect trim{0, 0, region.width, region.height};
        // The anchor is cut to whole pixels: a cell 33 wide is anchored at 16, not 16.5. The
        // trimming below and "figuretop" in ParseField repeat this truncation and must keep to it,
        // or their bounds would shift against the quad.
        const sprites::RegionQuad q =
            sprites::QuadForRegion(float(atlas.width), float(atlas.height), 1.0f / pixelsPerMeter, region, trim,
                                   std::trunc(region.width * 0.5f), std::trunc(region.height * 0.5f), false);
        fields.String(sp->name);
        const float bounds[6] = {q.boundsCenter[0], q.boundsCenter[1], q.boundsCenter[2],
                                 q.boundsSize[0],   q.boundsSize[1],   q.boundsSize[2]};
        // Starts as the cell's bounds and is changed in x and y alone when a figure is found.
        // Without `toFigure`, or with a picture that does not hold four bytes for each pixel, both
        // bounds come out equal.
        float visible[6];
        std::copy(bounds, bounds + 6, visible);
        const std::size_t pixels = static_cast<std::size_t>(sp->width) * static_cast<std::size_t>(sp->height);
        if (toFigure && sp->width > 0 && sp->height > 0 && sp->picture.size() == pixels * 4)
        {
            // The box starts inside out, so the first pixel with alpha above 127 sets all four
            // sides. Right and bottom are exclusive. If no pixel qualifies, right stays 0 and the
            // test below leaves the cell's bounds in place.
            int32_t left = sp->width, top = sp->height, right = 0, bottom = 0;
            for (int32_t y = 0; y < sp->height; ++y)
                for (int32_t x = 0; x < sp->width; ++x)
                    if (sp->picture[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sp->width) +
                                     static_cast<std::size_t>(x)) * 4 + 3] > 127)
                    {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x + 1);
                        bottom = std::max(bottom, y + 1);
                    }
            if (right > left && bottom > top)
            {
                // The quad's anchor is the cell's middle; local y runs up.
                const float s = 1.0f / pixelsPerMeter;
                const float ax = std::trunc(region.width * 0.5f), ay = std::trunc(region.height * 0.5f);
                const float minX = s * (float(left) - ax), maxX = s * (float(right) - ax);
                // The lower edge comes from `feet`, not from the lowest pixel. At 10 pixels a
                // unit, with a cell 40 high, the top row at 5 and feet at 1.5, y runs from -1.5 to
                // 1.5, a height of 3. The max keeps the height from going negative when the
                // figure's top lies below that line.
                const float minY = -feet, maxY = std::max(s * (ay - float(top)), -feet);
                visible[0] = (minX + maxX) * 0.5f;
                visible[1] = (minY + maxY) * 0.5f;
                visible[3] = maxX - minX;
                visible[4] = maxY - minY;
            }
        }
        vectors(2, visible, 3); // boundsData
        vectors(2, bounds, 3);  // untrimmedBoundsData
        fields.Float(q.texelSize);
        fields.Float(q.texelSize);
        vectors(4, &q.positions[0][0], 3);
        fields.Int32(0); // normals
        fields.Int32(0); // tangents
        vectors(4, &q.uvs[0][0], 2);
        // Two triangles that share the edge between corners 0 and 3.
        fields.Int32(6);
        for (int32_t v : {0, 3, 1, 2, 3, 0})
            fields.Int32(v);
        fields.PPtr(materialFile, materialPath);
        fields.Int32(0);   // materialId
        fields.String(""); // sourceTextureGUID
        fields.Bool(false);
        fields.Align();
        for (int32_t v : {sp->x, sp->y, sp->width, sp->height})
            fields.Int32(v);
        fields.Int32(0); // not flipped
        fields.Bool(false);
        fields.Align();
        fields.Int32(boxes == 2 ? 1 : 0); // physics engine: 3D, or 2D for 2D boxes
        // The record has no tags, so both branches must write the same sequence: the collider's
        // type, its vertex array and two index lists.
        if (boxes == 0)
        {
            fields.Int32(0); // collider unset
            for (int i = 0; i < 3; ++i)
                fields.Int32(0); // collider vertices and both index lists
        }
        else
        {
            fields.Int32(2); // a box: its centre and half extents
            // The second vector is half the quad's size, so a quad of 2 by 3 units gets half
            // extents of 1 and 1.5.
            const float box[6] = {q.boundsCenter[0], q.boundsCenter[1], 0, q.boundsSize[0] * 0.5f,
                                  q.boundsSize[1] * 0.5f, boxes == 3 ? 0.5f : 0.0f};
            vectors(2, box, 3);
            fields.Int32(0);
            fields.Int32(0);
        }
        fields.Bool(false);
        fields.Align();
        fields.Bool(false);
        fields.Align();
        for (int i = 0; i < 3; ++i)
            fields.Int32(0); // polygon and edge outlines, attach points
    }
}

// A clip library (a script field) from "clip <name> <fps> <wrap> <sprite>..."
// lines separated by ';': each frame shows the named sprite of the atlas in the
// collection the pointer names. Wraps: Loop, LoopSection, Once, PingPong,
// RandomFrame, RandomLoop, Single.
bool WriteSpriteClips(const AtlasDescription& atlas, int32_t collectionFile, int32_t collectionPath,
                      const std::string& text, FieldWriter& fields, std::string& why)
{
    // A wrap mode's place in this list is the number that goes into the file, so the order must
    // not change.
    static const char* const kWraps[] = {"Loop", "LoopSection", "Once", "PingPong", "RandomFrame", "RandomLoop",
                                         "Single"};
    const std::vector<const AtlasSprite*> sprites = PaintedSprites(atlas);
    struct Clip
    {
        std::string name;
        float fps = 0;
        int32_t wrap = 0;
        std::vector<int32_t> frames;
    };
    // The clips are collected before the first field is written. The count can then go out first,
    // and a text that fails leaves `fields` as it was.
    std::vector<Clip> clips;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line, ';'))
    {
        std::istringstream words(line);
        std::string word, wrap;
        // An empty piece is skipped, so the text may end with a semicolon.
        if (!(words >> word))
            continue;
        Clip clip;
        if (word != "clip" || !(words >> clip.name >> clip.fps >> wrap))
        {
            why = "a clip line reads \"clip <name> <fps> <wrap> <sprite>...\"";
            return false;
        }
        clip.wrap = -1;
        for (int32_t i = 0; i < 7; ++i)
            if (wrap == kWraps[i])
                clip.wrap = i;
        if (clip.wrap < 0)
        {
            why = "clip '" + clip.name + "' has no wrap mode '" + wrap + "'";
            return false;
        }
        while (words >> word)
        {
            int32_t id = -1;
            // The id is the sprite's place among the painted ones. If several sprites share a
            // name, the last is taken.
            for (std::size_t i = 0; i < sprites.size(); ++i)
                if (sprites[i]->name == word)
                    id = static_cast<int32_t>(i);
            if (id < 0)
            {
                why = "clip '" + clip.name + "' names no sprite '" + word + "' of the atlas";
                return false;
            }
            clip.frames.push_back(id);
        }
        // A clip line without sprite names is accepted and gives a clip with no frames.
        clips.push_back(clip);
    }
    fields.Int32(static_cast<int32_t>(clips.size()));
    for (const Clip& clip : clips)
    {
        fields.String(clip.name);
        fields.Int32(static_cast<int32_t>(clip.frames.size()));
        for (int32_t id : clip.frames)
        {
            // Each frame names the collection as well as the sprite id, so the pointer is repeated
            // for every frame. The rest of the frame's record is written as false, empty or zero.
            fields.PPtr(collectionFile, collectionPath);
            fields.Int32(id);
            fields.Bool(false);
            fields.Align();
            fields.String("");
            fields.Int32(0);
            fields.Float(0.0f);
        }
        fields.Float(clip.fps);
        fields.Int32(0); // loopStart
        fields.Int32(clip.wrap);
    }
    return true;
}

// Appends the bytes of one description line. `type` is the line's first word, already taken from
// `in`; the words after it are read here. False with an empty `why` gets the caller's general
// message. A field that fails halfway may have written some bytes already, which has no effect
// because the caller gives up the whole parse.
bool ParseField(const std::string& type, std::istringstream& in, FieldWriter& fields, const Atlases& atlases,
                const std::string& baseDir, std::string& why)
{
    if (type == "animatorcontroller" || type == "humanoidavatar")
    {
        std::string text;
        if (!ParseQuoted(in, text))
            return false;
        if (type == "humanoidavatar")
        {
            WriteHumanoidAvatar(text, fields);
            return true;
        }
        return WriteAnimatorController(text, fields, why);
    }
    if (type == "atlasfont")
    {
        std::string atlasName, fontName;
        if (!(in >> atlasName >> fontName))
            return false;
        auto found = atlases.find(atlasName);
        if (found == atlases.end())
        {
            why = "no atlas '" + atlasName + "' defined above";
            return false;
        }
        for (const AtlasFont& font : found->second.fonts)
            if (font.name == fontName)
            {
                WriteAtlasFont(font, fields);
                return true;
            }
        why = "atlas '" + atlasName + "' has no font '" + fontName + "'";
        return false;
    }
    if (type == "spritefont" || type == "spritefontkerning")
    {
        std::string atlasName, fontName;
        float pixelsPerMeter;
        // The test is put as a negated comparison so that NaN, which strtod can return, is refused
        // along with zero and negative values.
        if (!(in >> atlasName >> fontName) || !ParseNumber(in, pixelsPerMeter) || !(pixelsPerMeter > 0))
            return false;
        auto found = atlases.find(atlasName);
        if (found == atlases.end())
        {
            why = "no atlas '" + atlasName + "' defined above";
            return false;
        }
        for (const AtlasFont& font : found->second.fonts)
            if (font.name == fontName)
            {
                if (type == "spritefont")
                    WriteSpriteFontChars(found->second, font, pixelsPerMeter, fields);
                else
                    WriteSpriteFontKerning(font, pixelsPerMeter, fields);
                return true;
            }
        why = "atlas '" + atlasName + "' has no font '" + fontName + "'";
        return false;
    }
    if (type == "figuretop")
    {
        // "figuretop <field name> <atlas> <sprite> <pixels per metre> <x> <over> <z>": a vector3
        // whose y is the top of the sprite's half-opaque pixels over its quad's middle (the
        // cell's top for a cell without a picture) plus <over>, in local units at that many
        // pixels a unit.
        std::string fieldName, atlasName, spriteName;
        float pixelsPerMeter, x, over, z;
        if (!(in >> fieldName >> atlasName >> spriteName) || !ParseNumber(in, pixelsPerMeter) || !(pixelsPerMeter > 0) ||
            !ParseNumber(in, x) || !ParseNumber(in, over) || !ParseNumber(in, z))
            return false;
        auto found = atlases.find(atlasName);
        if (found == atlases.end())
        {
            why = "no atlas '" + atlasName + "' defined above";
            return false;
        }
        const AtlasSprite* sprite = nullptr;
        for (const AtlasSprite* sp : PaintedSprites(found->second))
            if (sp->name == spriteName)
                sprite = sp;
        if (!sprite)
        {
            why = "atlas '" + atlasName + "' has no sprite '" + spriteName + "'";
            return false;
        }
        // The same whole-pixel middle as in WriteSpriteDefinitions, so the result is relative to
        // the same anchor.
        const float ay = std::trunc(float(sprite->height) * 0.5f);
        int32_t top = 0;
        const std::size_t pixels = static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height);
        if (sprite->picture.size() == pixels * 4)
        {
            // The height stands for "nothing found yet". Rows are searched from the top, and the
            // outer loop ends as soon as one of them has set a smaller value.
            top = sprite->height;
            for (int32_t py = 0; py < sprite->height && top == sprite->height; ++py)
                for (int32_t px = 0; px < sprite->width; ++px)
                    if (sprite->picture[(static_cast<std::size_t>(py) * static_cast<std::size_t>(sprite->width) +
                                         static_cast<std::size_t>(px)) * 4 + 3] > 127)
                    {
                        top = py;
                        break;
                    }
            // A picture without a single half-opaque pixel is treated like a cell without a
            // picture.
            if (top == sprite->height)
                top = 0;
        }
        fields.Float(x);
        // A cell 64 high whose first half-opaque row is 12, at 32 pixels a unit and with 0.25
        // over, gives (32 - 12) / 32 + 0.25 = 0.875.
        fields.Float((ay - float(top)) / pixelsPerMeter + over);
        fields.Float(z);
        return true;
    }
    if (type == "spritedefinitions" || type == "spriteclips")
    {
        std::string name;
        if (!(in >> name))
            return false;
        auto found = atlases.find(name);
        if (found == atlases.end())
        {
            why = "no atlas '" + name + "' defined above";
            return false;
        }
        if (type == "spritedefinitions")
        {
            float pixelsPerMeter;
            int32_t fileID, pathID;
            if (!ParseNumber(in, pixelsPerMeter) || !(pixelsPerMeter > 0) || !ParseNumber(in, fileID) ||
                !ParseNumber(in, pathID))
                return false;
            // Optional last words: a box collider for every sprite ("box2d", "box3d"), and
            // the pictures' bounds trimmed to their figures standing on a line so far below
            // the quads' middle ("trim <feet>", within the quad).
            std::string word;
            int boxes = 0;
            bool trim = false;
            float feet = 0.0f;
            // Each option may stand once, and trim has to be the last: "box2d trim 0.5" is
            // accepted, "trim 0.5 box2d" is not.
            while (in >> word)
            {
                if (word == "trim" && !trim)
                {
                    // The range is tested in this form so that NaN fails it too.
                    if (!ParseNumber(in, feet) || !(feet >= 0.0f && feet <= 1000.0f))
                        return false;
                    trim = true;
                }
                else if ((word == "box2d" || word == "box3d") && boxes == 0 && !trim)
                    boxes = word == "box2d" ? 2 : 3;
                else
                    return false;
            }
            WriteSpriteDefinitions(found->second, pixelsPerMeter, fileID, pathID, fields, boxes, trim, feet);
            return true;
        }
        int32_t fileID, pathID;
        std::string clips;
        if (!ParseNumber(in, fileID) || !ParseNumber(in, pathID) || !ParseQuoted(in, clips))
            return false;
        return WriteSpriteClips(found->second, fileID, pathID, clips, fields, why);
    }
    if (type == "atlastexture" || type == "atlassprites")
    {
        std::string name;
        if (!(in >> name))
            return false;
        auto found = atlases.find(name);
        if (found == atlases.end())
        {
            why = "no atlas '" + name + "' defined above";
            return false;
        }
        if (type == "atlastexture")
            WriteAtlasTexture(found->second, fields);
        else
            WriteAtlasSprites(found->second, fields);
        return true;
    }
    if (type == "align")
    {
        fields.Align();
        return true;
    }
    // The field's name is required but then dropped: the bytes follow from the order of the lines,
    // so a wrong name goes unnoticed while a line out of place changes the object.
    std::string name;
    if (!(in >> name))
        return false;
    // Too few values fail here; a value too many is left in the stream for the caller's check of
    // the line's rest.
    auto floats = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            float value;
            if (!ParseNumber(in, value))
                return false;
            fields.Float(value);
        }
        return true;
    };
    // Signed and unsigned types share a branch since the low byte is the same: -1 and 255 both
    // write 0xFF. No padding follows, so the description needs an align line where the layout has
    // one.
    if (type == "int8" || type == "uint8" || type == "bool")
    {
        int64_t value;
        if (!ParseNumber(in, value))
            return false;
        fields.UInt8(static_cast<uint8_t>(value));
        return true;
    }
    if (type == "int16" || type == "uint16")
    {
        int64_t value;
        if (!ParseNumber(in, value))
            return false;
        fields.UInt16(static_cast<uint16_t>(value));
        return true;
    }
    // As with the single bytes, -1 and 4294967295 write the same four bytes.
    if (type == "int32" || type == "uint32")
    {
        int64_t value;
        if (!ParseNumber(in, value))
            return false;
        fields.UInt32(static_cast<uint32_t>(value));
        return true;
    }
    if (type == "int64")
    {
        int64_t value;
        if (!ParseNumber(in, value))
            return false;
        fields.Int64(value);
        return true;
    }
    if (type == "float")
        return floats(1);
    if (type == "vector3")
        return floats(3);
    if (type == "quaternion" || type == "color")
        return floats(4);
    if (type == "double")
    {
        double value;
        if (!ParseNumber(in, value))
            return false;
        fields.Double(value);
        return true;
    }
    if (type == "string")
    {
        std::string value;
        if (!ParseQuoted(in, value))
            return false;
        fields.String(value);
        return true;
    }
    if (type == "pptr")
    {
        // File id 0 points into this file; 1 and up are the external files in the order they were
        // added to the writer.
        int32_t fileID, pathID;
        if (!ParseNumber(in, fileID) || !ParseNumber(in, pathID))
            return false;
        fields.PPtr(fileID, pathID);
        return true;
    }
    if (type == "file")
    {
        std::string path;
        if (!ParseQuoted(in, path))
            return false;
        // A relative path names a file beside the description.
        if (!path.empty() && path[0] != '/' && !baseDir.empty())
            path = baseDir + "/" + path;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        // The extra parentheses around the first argument keep the line from being parsed as a
        // function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        fields.UInt32(static_cast<uint32_t>(bytes.size()));
        fields.Raw(bytes.data(), bytes.size());
        fields.Align();
        return true;
    }
    if (type == "sinewav")
    {
        // A generated tone as a stored byte array: a 16-bit mono PCM WAV file of
        // <seconds> <rate> <hz> <amplitude 0..1>.
        double seconds, hz, amplitude;
        uint32_t rate;
        // These limits cap a tone at 60 x 192000 = 11520000 frames, or 23040000 bytes of samples,
        // so the 32-bit sizes below have ample room.
        if (!ParseNumber(in, seconds) || !ParseNumber(in, rate) || !ParseNumber(in, hz) ||
            !ParseNumber(in, amplitude) || seconds <= 0 || seconds > 60 || rate == 0 || rate > 192000)
            return false;
        const uint32_t frames = static_cast<uint32_t>(seconds * rate);
        const uint32_t dataBytes = frames * 2;
        std::vector<char> wav;
        // Numbers inside a WAV file are little-endian whatever the byte order of the asset file,
        // so they are put together by hand. The array length in front of the WAV does go through
        // `fields` and follows the asset file's order.
        auto u32 = [&wav](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                wav.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto u16 = [&wav](uint16_t v) {
            wav.push_back(static_cast<char>(v));
            wav.push_back(static_cast<char>(v >> 8));
        };
        for (char c : std::string("RIFF"))
            wav.push_back(c);
        // The RIFF size leaves out the first eight bytes, its tag and the size itself: 44 bytes of
        // header less 8 are 36.
        u32(36 + dataBytes);
        for (char c : std::string("WAVEfmt "))
            wav.push_back(c);
        u32(16);
        u16(1); // PCM
        u16(1); // mono
        u32(rate);
        // Bytes a second; after it come the bytes of one frame and the bits of one sample, for a
        // single 16-bit channel.
        u32(rate * 2);
        u16(2);
        u16(16);
        for (char c : std::string("data"))
            wav.push_back(c);
        u32(dataBytes);
        const double pi = 3.14159265358979323846;
        for (uint32_t i = 0; i < frames; ++i)
            u16(static_cast<uint16_t>(static_cast<int16_t>(
                std::lround(amplitude * 32767.0 * std::sin(2.0 * pi * hz * i / rate)))));
        fields.UInt32(static_cast<uint32_t>(wav.size()));
        fields.Raw(wav.data(), wav.size());
        fields.Align();
        return true;
    }
    if (type == "longmod")
    {
        // A generated tracker module as a stored byte array: four channels, one pattern
        // played <orders> times (1..128), every row starting a looped square-wave note,
        // at the slowest speed and tempo (2.42 s a row): orders x 155 s of sound in 2172
        // bytes.
        uint32_t orders;
        if (!ParseNumber(in, orders) || orders < 1 || orders > 128)
            return false;
        // The parts add up as title 20, sample headers 31 x 30 = 930, order count and the byte
        // after it 2, order table 128, tag 4, pattern 1024 and sample data 64: 2172 bytes.
        std::string mod(20, '\0');
        mod.replace(0, 4, "long");
        // Numbers inside a module are big-endian, independent of the asset file's byte order.
        auto be16 = [&mod](uint16_t v) {
            mod += static_cast<char>(v >> 8);
            mod += static_cast<char>(v & 0xff);
        };
        // Sample headers count lengths in 16-bit words, so 32 words stand for the 64 bytes of
        // sample data appended at the end.
        const uint16_t sampleWords = 32;
        for (int i = 0; i < 31; ++i)
        {
            mod += std::string(22, '\0');
            be16(i == 0 ? sampleWords : 0);
            mod += '\0';                              // finetune
            mod += static_cast<char>(i == 0 ? 64 : 0); // volume
            be16(0);                                   // repeat start
            be16(i == 0 ? sampleWords : 1);            // repeat length: the whole sample loops
        }
        mod += static_cast<char>(orders);
        mod += static_cast<char>(127);
        mod += std::string(128, '\0'); // every order plays pattern 0
        mod += "M.K.";
        // 64 rows of 4 channels with 4 bytes a cell, so a row takes 16 bytes. Cells left at zero
        // start no note.
        std::string pattern(64 * 4 * 4, '\0');
        const uint16_t period = 428;
        for (int row = 0; row < 64; ++row)
        {
            pattern[row * 16 + 0] = static_cast<char>(period >> 8); // sample 1, high nibble 0
            pattern[row * 16 + 1] = static_cast<char>(period & 0xff);
            // The upper half of the third byte holds the low part of the sample number, the lower
            // half the effect.
            pattern[row * 16 + 2] = static_cast<char>(1 << 4);
        }
        // Offsets 4 and 8 are the second and third channel's cells in row 0, as a cell has room
        // for one effect. Effect F takes an argument below 0x20 as speed and from 0x20 on as
        // tempo. At tempo 32 a tick lasts 2.5 / 32 s; 31 of them make the 2.42 s row, and 64 rows
        // make 155 s.
        pattern[4 + 2] = 0x0f; // speed 31
        pattern[4 + 3] = 0x1f;
        pattern[8 + 2] = 0x0f; // tempo 32
        pattern[8 + 3] = 0x20;
        mod += pattern;
        // One period of the square wave: 32 bytes high, then 32 bytes low.
        for (int i = 0; i < sampleWords * 2; ++i)
            mod += static_cast<char>(i < sampleWords ? 100 : -100);
        fields.UInt32(static_cast<uint32_t>(mod.size()));
        fields.Raw(mod.data(), mod.size());
        fields.Align();
        return true;
    }
    if (type == "bytes")
    {
        std::string hex;
        // The digits may be spread over several words, each with an even number of them. They go
        // out in the order written, without a length or padding and unaffected by the byte order;
        // a line with no digits after the name adds nothing.
        while (in >> hex)
        {
            if (hex.size() % 2)
                return false;
            for (size_t i = 0; i < hex.size(); i += 2)
            {
                char* end = nullptr;
                std::string pair = hex.substr(i, 2);
                long value = std::strtol(pair.c_str(), &end, 16);
                if (!end || *end)
                    return false;
                fields.UInt8(static_cast<uint8_t>(value));
            }
        }
        return true;
    }
    return false;
}
}

// Settings and external files go to the writer as their lines are read, while objects are held
// back until the last line has parsed. After a failure the writer thus has no new objects, but its
// settings and external files may have changed.
bool ParseContentText(const std::string& text, SerializedFileWriter& writer, std::string& error,
                      const std::string& baseDir)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;

    // An object whose lines are still being read. A class id of -1 makes the entry a mark: it
    // takes no fields and is left out when the objects are handed to the writer.
    struct Pending
    {
        int64_t pathID;
        int classID;
        uint16_t destroyed;
        FieldWriter fields;
    };
    std::vector<Pending> objects;
    std::set<int64_t> ids;
    Atlases atlases;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };

    while (std::getline(lines, line))
    {
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#')
            continue; // a comment line, quotes and all
        // On a line with a quote nothing is cut, so on a field line a comment behind a quoted text
        // is reported as an unexpected word.
        size_t hash = line.find('#');
        // A '#' inside a quoted string is kept.
        if (hash != std::string::npos && line.find('"') == std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        if (word == "version")
        {
            if (!ParseNumber(in, writer.formatVersion))
                return fail("version needs a number");
        }
        else if (word == "bigendian")
            writer.bigEndian = true;
        else if (word == "longpathids")
            writer.longPathIDs = true;
        else if (word == "typetrees")
        {
            if (!ParseNumber(in, writer.typeTreeFlag))
                return fail("typetrees needs a number");
        }
        else if (word == "target")
        {
            if (!ParseNumber(in, writer.targetPlatform))
                return fail("target needs a number");
        }
        else if (word == "engine")
        {
            std::string version;
            if (!ParseQuoted(in, version))
                return fail("engine needs a quoted text");
            writer.engineVersion = version;
        }
        else if (word == "external")
        {
            std::string path;
            if (!ParseQuoted(in, path))
                return fail("external needs a quoted path");
            writer.AddExternalReference(path);
        }
        else if (word == "atlas")
        {
            std::string name, description, why;
            if (!(in >> name) || !ParseQuoted(in, description))
                return fail("atlas needs a name and a quoted description");
            AtlasDescription atlas;
            if (!ParseAtlasDescription(WithAtlasPictureOverrides(name, description), atlas, why))
                return fail(why);
            // A second atlas of the same name replaces the first for the lines below it. Fields
            // already written from the first keep their bytes.
            atlases[name] = atlas;
        }
        else if (word == "humanoidrig")
        {
            int64_t first, parent, mesh = 0, material = 0;
            if (!ParseNumber(in, first) || !ParseNumber(in, parent))
                return fail("humanoidrig needs the first path id and the parent transform's");
            // The mesh may be left out, and both ids then stay 0; once a mesh is given the
            // material is required.
            if (ParseNumber(in, mesh) && !ParseNumber(in, material))
                return fail("humanoidrig's bone quads need a mesh and a material path id");
            // The callback returns nothing to WriteHumanoidRig and so cannot stop it; a clash is
            // noted and reported after the call.
            bool clash = false;
            WriteHumanoidRig(first, parent, [&](int64_t pathID, int classID, const std::vector<uint8_t>& bytes) {
                if (!ids.insert(pathID).second || writer.HasObject(pathID))
                    clash = true;
                Pending pending{pathID, classID, 0, FieldWriter(writer.bigEndian)};
                pending.fields.Raw(bytes.data(), bytes.size());
                objects.push_back(std::move(pending));
            }, mesh, material);
            if (clash)
                return fail("the humanoid rig's path ids are given twice");
            // A mark that refuses fields until the next object.
            objects.push_back(Pending{-1, -1, 0, FieldWriter(writer.bigEndian)});
        }
        else if (word == "terraindata")
        {
            // A TerrainData asset from the terrain form (tools/serialized/TerrainDescription.h).
            int64_t pathID;
            std::string description, why;
            if (!ParseNumber(in, pathID) || !ParseQuoted(in, description))
                return fail("terraindata needs a path id and a quoted description");
            TerrainDescription terrain;
            Pending pending{pathID, 156, 0, FieldWriter(writer.bigEndian)};
            if (!ParseTerrainDescription(description, terrain, why) || !WriteTerrainData(terrain, pending.fields, why))
                return fail(why);
            if (!ids.insert(pathID).second || writer.HasObject(pathID))
                return fail("path id " + std::to_string(pathID) + " is given twice");
            objects.push_back(std::move(pending));
            // A mark that refuses fields until the next object.
            objects.push_back(Pending{-1, -1, 0, FieldWriter(writer.bigEndian)});
        }
        else if (word == "object")
        {
            int64_t pathID;
            std::string className, flag;
            if (!ParseNumber(in, pathID) || !(in >> className))
                return fail("object needs a path id and a class");
            int classID = ClassIDForName(className);
            if (classID < 0)
                return fail("unknown class '" + className + "'");
            // The set catches an id used twice in this text, HasObject one that was in the writer
            // before the parse.
            if (!ids.insert(pathID).second || writer.HasObject(pathID))
                return fail("path id " + std::to_string(pathID) + " is given twice");
            uint16_t destroyed = 0;
            if (in >> flag)
            {
                if (flag != "destroyed")
                    return fail("unexpected '" + flag + "'");
                destroyed = 1;
            }
            objects.push_back(Pending{pathID, classID, destroyed, FieldWriter(writer.bigEndian)});
        }
        else
        {
            // A field belongs to the nearest object line above it. After a humanoidrig or
            // terraindata line the last entry is the mark, so a field there is refused instead of
            // being added to a finished object.
            if (objects.empty() || objects.back().classID < 0)
                return fail("field '" + word + "' outside an object");
            std::string why;
            if (!ParseField(word, in, objects.back().fields, atlases, baseDir, why))
                return fail(why.empty() ? "bad field '" + word + "'" : why);
            std::string rest;
            // Catches a value too many, such as a fourth number on a vector3 line.
            if (in >> rest)
                return fail("unexpected '" + rest + "'");
        }
    }
    for (Pending& object : objects)
        if (object.classID >= 0)
            writer.AddObject(object.pathID, object.classID, object.fields.Bytes(), object.destroyed);
    return true;
}
}
