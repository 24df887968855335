/*
 * Appends, replaces and looks up shader values by name. An entry holds the shape and the offset of
 * its numbers in one shared float array; lookups walk the entries in order. The typed add methods
 * go through AddProperty, while replacing writes into the existing slot, so offsets stay as they
 * are. Colours are converted on the way in and out when the active colour space is linear.
 */
#include "runtime/gfx/device/PropertyBlock.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/texture/Texture.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kLinearColorSpace = 1;
const char kShapeMismatch[] = "The material property is different from already stored property.";

float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Keeps the id's bit pattern, not its numeric value: converting to float would round large ids
// such as 16777217. Whoever reads the slot must copy the bits back.
float TextureValue(TextureID texture)
{
    return FloatFromBits(static_cast<uint32_t>(texture));
}

// Slightly below 1/2.4: the exponent the stored colours were always converted with.
const float kLinearToGammaExponent = FloatFromBits(0x3ED55476u);
} // namespace

// 0.5 gives (0.555 / 1.055)^2.4, about 0.214. From 1 upwards a plain power applies, which meets
// the curve at 1; negative input stays on the linear piece.
float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

// Negative input becomes 0, so it does not survive a round trip. Above 1 the scale and offset are
// dropped, matching the plain power of the other direction.
float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    const float p = std::pow(value, kLinearToGammaExponent);
    return value <= 1.0f ? p * 1.055f - 0.055f : p;
}

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf LinearToGammaSpace(const ColorRGBAf& c)
{
    return ColorRGBAf(LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a);
}

// The entry array must outlive its use here, until Clear lets go of it.
PropertyBlock::PropertyBlock(PropertyBlockEntry* entries, uint32_t entryCount, const float* source,
                             uint32_t valueCount)
{
    properties.AssignExternal(entries, entries + entryCount);
    values.Assign(source, source + valueCount);
}

void PropertyBlock::Clear()
{
    // Recorded entries are never written: the block lets go of them.
    if (!properties.OwnsData())
        properties.ClearAndFree();
    properties.Clear();
    values.Clear();
}

// The offset is the value count before growing: with 5 floats stored, a 4x4 matrix gets offset 5
// and the array grows to 21. New values start at zero, which ReplacePropertyComponent relies on.
// The returned reference holds only until the next append.
PropertyBlockEntry& PropertyBlock::AppendEntry(int32_t name, int rows, int cols, int count)
{
    if (properties.Size() == properties.Capacity())
        properties.Reserve(properties.Capacity() ? properties.Capacity() * 2 : 1);
    PropertyBlockEntry entry{name, static_cast<uint8_t>(rows), static_cast<uint8_t>(cols), 0, count,
                             static_cast<int32_t>(values.Size())};
    properties.PushBack(entry);
    values.Resize(values.Size() + static_cast<uint32_t>(rows * cols * count), 0.0f);
    return properties.Back();
}

void PropertyBlock::AddProperty(int32_t name, const float* source, int rows, int cols, int count)
{
    const int32_t offset = static_cast<int32_t>(values.Size());
    AppendEntry(name, rows, cols, count);
    // The address is taken after the append, since growing may move the array. For the same reason
    // the source must not point into this block's values.
    std::memcpy(values.begin() + offset, source, sizeof(float) * static_cast<size_t>(rows * cols * count));
}

void PropertyBlock::AddFloat(int32_t name, float value)
{
    AddProperty(name, &value, 1, 1, 1);
}

void PropertyBlock::AddVector(int32_t name, const Vector4f& value)
{
    const float v[4] = {value.x, value.y, value.z, value.w};
    AddProperty(name, v, 1, 4, 1);
}

void PropertyBlock::AddColor(int32_t name, const ColorRGBAf& color)
{
    const ColorRGBAf c = GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(color) : color;
    const float v[4] = {c.r, c.g, c.b, c.a};
    AddProperty(name, v, 1, 4, 1);
}

void PropertyBlock::AddMatrix(int32_t name, const float matrix[16])
{
    AddProperty(name, matrix, 4, 4, 1);
}

void PropertyBlock::AddTexture(int32_t name, int dimension, TextureID texture)
{
    const float value = TextureValue(texture);
    AddProperty(name, &value, 1, 1, 1);
    properties.Back().textureDimension = static_cast<uint8_t>(dimension);
}

PropertyBlockEntry* PropertyBlock::FindEntry(int32_t name)
{
    for (PropertyBlockEntry& entry : properties)
        if (entry.nameID == name)
            return &entry;
    return nullptr;
}

// An array of vectors is refused here because its count is not 1, although FindValues would return
// its first element.
bool PropertyBlock::CheckShape(const PropertyBlockEntry& entry, int rows, int cols)
{
    if (entry.rows == rows && entry.cols == cols && entry.arraySize == 1)
        return true;
    ErrorString(kShapeMismatch);
    return false;
}

void PropertyBlock::ReplaceFloat(int32_t name, float value)
{
    ReplacePropertyComponent(name, value, 1, 0);
}

void PropertyBlock::ReplaceVectorSlow(int32_t name, const Vector4f& value)
{
    PropertyBlockEntry* entry = FindEntry(name);
    if (!entry)
    {
        AddVector(name, value);
        return;
    }
    if (!CheckShape(*entry, 1, 4))
        return;
    float* v = values.begin() + entry->offset;
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
    v[3] = value.w;
}

// A plain float has the same 1 by 1 shape, so an existing float entry of this name passes the
// check and takes on the texture's dimension.
void PropertyBlock::ReplaceTexture(int32_t name, int dimension, TextureID texture)
{
    PropertyBlockEntry* entry = FindEntry(name);
    if (!entry)
    {
        AddTexture(name, dimension, texture);
        return;
    }
    if (!CheckShape(*entry, 1, 1))
        return;
    values[static_cast<uint32_t>(entry->offset)] = TextureValue(texture);
    entry->textureDimension = static_cast<uint8_t>(dimension);
}

// A column count or index out of range is ignored without a log. For a missing name the whole row
// is added: 4 columns, index 2 and value 0.5 store (0, 0, 0.5, 0).
void PropertyBlock::ReplacePropertyComponent(int32_t name, float value, int cols, int index)
{
    if (cols < 1 || cols > 4 || index < 0 || index >= cols)
        return;
    PropertyBlockEntry* entry = FindEntry(name);
    if (!entry)
    {
        const int32_t offset = static_cast<int32_t>(values.Size());
        AppendEntry(name, 1, cols, 1);
        values[static_cast<uint32_t>(offset + index)] = value;
        return;
    }
    if (!CheckShape(*entry, 1, cols))
        return;
    values[static_cast<uint32_t>(entry->offset + index)] = value;
}

void PropertyBlock::ReplaceColorComponent(int32_t name, float value, int cols, int index)
{
    if (GetActiveColorSpace() == kLinearColorSpace)
        value = GammaToLinearSpace(value);
    ReplacePropertyComponent(name, value, cols, index);
}

// The output is left untouched when nothing is found. The conversion follows the colour space
// active now, not the one in force when the colour was added.
bool PropertyBlock::GetColor(int32_t name, ColorRGBAf& out) const
{
    const float* v = FindValues(name, 1, 4);
    if (!v)
        return false;
    out = ColorRGBAf(v[0], v[1], v[2], v[3]);
    if (GetActiveColorSpace() == kLinearColorSpace)
        out = LinearToGammaSpace(out);
    return true;
}
