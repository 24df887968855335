#pragma once
// Writer of serialized files for tests and demo content: the header, the metadata
// block (object table, external references) and the object data, in the layout the
// engine's reader expects. Objects are given as bytes (see FieldWriter) or as engine
// objects built in code, written with their binary write transfer.
#include "runtime/objects/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace serialized
{
// Lays out fields as the binary transfer does: values in order without tags, strings
// and arrays as a u32 count plus elements, references as {m_FileID, m_PathID}.
class FieldWriter
{
public:
    explicit FieldWriter(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    void UInt8(uint8_t value) { m_Bytes.push_back(value); }
    void Bool(bool value) { UInt8(value ? 1 : 0); }
    void Int16(int16_t value) { Number(static_cast<uint16_t>(value)); }
    void UInt16(uint16_t value) { Number(value); }
    void Int32(int32_t value) { Number(static_cast<uint32_t>(value)); }
    void UInt32(uint32_t value) { Number(value); }
    void Int64(int64_t value) { Number(static_cast<uint64_t>(value)); }
    void Float(float value);
    void Double(double value);
    // Length, characters, then alignment to 4.
    void String(const std::string& value);
    void PPtr(int32_t fileID, int32_t pathID)
    {
        Int32(fileID);
        Int32(pathID);
    }
    void Raw(const void* data, size_t size);
    // Zero bytes up to a multiple of 4.
    void Align();

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    template <class T>
    void Number(T value);

    bool m_BigEndian;
    std::vector<uint8_t> m_Bytes;
};

struct ExternalReference
{
    std::string pathName;
    std::string assetPath; // the text before the GUID (format 6 and later); not read by the engine
    uint32_t guid[4] = {0, 0, 0, 0};
    int32_t type = 0;
};

class SerializedFileWriter
{
public:
    // File layout.
    uint32_t formatVersion = 9;
    bool bigEndian = false;
    std::string engineVersion = "4.6.4p4";
    uint32_t targetPlatform = 9;
    uint32_t typeTreeFlag = 0;
    bool longPathIDs = false;
    // Objects start at multiples of this, counted from the data offset.
    uint32_t objectAlignment = 8;

    // The object's bytes as they stand.
    void AddObject(int64_t pathID, int classID, std::vector<uint8_t> data, uint16_t isDestroyed = 0);
    // An engine object, written with its write transfer when Write runs. References to
    // objects added here become {0, path id}; to objects named with MapExternalObject
    // {m_FileID, m_PathID}; to anything else {0, 0}.
    void AddObject(int64_t pathID, Object& object);
    // Appends an external reference; answers its m_FileID (position + 1).
    int32_t AddExternalReference(const ExternalReference& reference);
    int32_t AddExternalReference(const std::string& pathName);
    void MapExternalObject(InstanceID instanceID, int32_t fileID, int32_t pathID);
    // Whether an object of the path id was added.
    bool HasObject(int64_t pathID) const;

    // The whole file.
    std::vector<uint8_t> Write() const;
    // Written whole: to a temporary file beside the path, then renamed.
    bool WriteToFile(const std::string& path) const;

private:
    struct Entry
    {
        int64_t pathID;
        int classID;
        uint16_t isDestroyed;
        Object* object; // null: bytes given
        std::vector<uint8_t> data;
    };

    std::vector<uint8_t> Metadata(const std::vector<const Entry*>& entries,
                                  const std::vector<std::vector<uint8_t>>& datas,
                                  const std::vector<uint32_t>& starts) const;

    std::vector<Entry> m_Entries;
    std::vector<ExternalReference> m_References;
    std::map<InstanceID, std::pair<int32_t, int32_t>> m_ExternalObjects;
};

// The text description of one serialized file (content/*.txt):
//   # comment
//   version 9 | bigendian | engine <text> | longpathids | typetrees <n> | target <n>
//   external <path name>
//   object <path id> <class name or id> [destroyed]
//     <type> <field name> <values...>
// Field types: int8 uint8 bool int16 uint16 int32 uint32 int64 float double
// string ("quoted", \" \\ \n escapes) pptr (file id, path id) vector3 quaternion
// color (four floats) bytes (hex pairs) align, file ("path": the file's bytes as
// a byte array: count, bytes, alignment) and sinewav (seconds, rate, frequency,
// amplitude 0..1: a 16-bit mono PCM WAV file of that tone as a byte array).
// A line "atlas <name> "<description>"" outside the objects defines a generated
// sprite atlas (tools/serialized/AtlasDescription.h); the fields "atlastexture
// <name>" (a Texture2D's fields after its name), "atlasfont <atlas> <font>" (a
// font of the atlas as the toolkit's glyph table), "atlassprites <name>" (a
// UIAtlas's sprite list), "spritedefinitions <atlas> <pixels per metre> <file id>
// <path id> [box2d | box3d]" (a sprite collection's definitions, one centred quad
// per sprite, drawn with the material the pointer names; the last word gives each
// a box collider filling its quad, on 2D physics or 3D with a half depth of 0.5) and "spriteclips <atlas> <file id>
// <path id> "<clip lines>"" (a sprite animation's clips, from "clip <name> <fps>
// <wrap> <sprite>..." lines separated by ';', their frames in the collection the
// pointer names), "figuretop <field name> <atlas> <sprite> <pixels per metre> <x> <over> <z>" (a vector3
// whose y stands <over> above the top of the sprite's half-opaque pixels, over its quad's
// middle, or above the cell's top for a cell without a picture), "spritefont <atlas> <font> <pixels per metre>" (a sprite-kit
// font's line height and glyphs by code) and "spritefontkerning <atlas> <font>
// <pixels per metre>" (its kerning pairs) write it. The Animator's rows
// "animatorcontroller "<lines>"", "humanoidavatar "<root name>"" and the line
// "humanoidrig <first path id> <parent transform path id>" are told in
// tools/serialized/AnimatorRows.h.
// Class names are those of the engine's class table. A path id given twice, also by
// an earlier description written into the same writer, is refused. Answers false
// with a message naming the line. A relative "file" path is taken from baseDir (the
// folder of the description) when one is given.
bool ParseContentText(const std::string& text, SerializedFileWriter& writer, std::string& error,
                      const std::string& baseDir = "");
}
