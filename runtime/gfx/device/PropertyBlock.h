#pragma once
// Per-draw property overrides kept apart from any material: renderers keep one for
// values driven by animation, canvas batches put their texture in one. Each property is
// a small entry and its values live in one shared float array; handed to the device
// (SetMaterialProperties) the block is copied for the pass set-up that follows.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxDevice.h"

#include <cstdint>

// Colour conversion of one channel between gamma and linear space, in single precision.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color); // alpha unchanged
ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color); // alpha unchanged

class PropertyBlock : public MaterialPropertyBlock
{
public:
    PropertyBlock() = default;
    // Refers to recorded entries without owning them; the values are copied.
    PropertyBlock(PropertyBlockEntry* entries, uint32_t entryCount, const float* values, uint32_t valueCount);

    void Clear();
    bool IsEmpty() const { return properties.Empty(); }

    // Adding always appends, also when the name is present already.
    void AddProperty(int32_t name, const float* source, int rows, int cols, int count);
    void AddFloat(int32_t name, float value);
    void AddVector(int32_t name, const Vector4f& value);
    // In linear colour space r, g and b are converted from gamma to linear first.
    void AddColor(int32_t name, const ColorRGBAf& color);
    void AddMatrix(int32_t name, const float matrix[16]);
    void AddTexture(int32_t name, int dimension, TextureID texture);

    // Replacing overwrites the first entry of the name when its shape matches, logs and
    // changes nothing when it does not, and adds when the name is missing.
    void ReplaceFloat(int32_t name, float value);
    void ReplaceVector(int32_t name, const Vector4f& value)
    {
        // Inline: renderers replace a driven vector on every draw.
        for (PropertyBlockEntry& entry : properties)
            if (entry.nameID == name)
            {
                if (entry.rows == 1 && entry.cols == 4 && entry.arraySize == 1)
                {
                    float* v = values.begin() + entry.offset;
                    v[0] = value.x;
                    v[1] = value.y;
                    v[2] = value.z;
                    v[3] = value.w;
                    return;
                }
                break;
            }
        ReplaceVectorSlow(name, value);
    }
    void ReplaceTexture(int32_t name, int dimension, TextureID texture);
    void ReplacePropertyComponent(int32_t name, float value, int cols, int index);
    void ReplaceColorComponent(int32_t name, float value, int cols, int index);

    // The first entry of the name with these rows and columns (the count is not compared).
    const float* FindValues(int32_t name, int rows, int cols) const
    {
        for (const PropertyBlockEntry& entry : properties)
            if (entry.nameID == name && entry.rows == rows && entry.cols == cols)
                return values.begin() + entry.offset;
        return nullptr;
    }
    const float* GetFloat(int32_t name) const { return FindValues(name, 1, 1); }
    const float* GetVector(int32_t name) const { return FindValues(name, 1, 4); }
    // False without a (1, 4) entry; in linear colour space converted back to gamma.
    bool GetColor(int32_t name, ColorRGBAf& out) const;

private:
    // ReplaceVector when the name is missing (added) or its shape differs (logged).
    void ReplaceVectorSlow(int32_t name, const Vector4f& value);
    // The first entry of the name, or null.
    PropertyBlockEntry* FindEntry(int32_t name);
    // The entry's shape is (rows, cols, count 1); otherwise logs.
    static bool CheckShape(const PropertyBlockEntry& entry, int rows, int cols);
    PropertyBlockEntry& AppendEntry(int32_t name, int rows, int cols, int count);
};
