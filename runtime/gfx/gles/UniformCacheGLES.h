#pragma once
// The per-program cache of uniform values: one 16-byte slot per uniform location
// holding what was last sent there, so an unchanged value costs a compare and no GL
// call. A new cache holds 0xFF bytes, so the first value of any uniform is sent.
#include <GLES2/gl2.h>

#include <cstdint>

class GpuProgramParamList;
struct MaterialPropertyBlock;
class BuiltinShaderParamValues;
class GfxDevice;

class UniformCacheGLES
{
public:
    UniformCacheGLES() = default;
    ~UniformCacheGLES() { Free(); }
    UniformCacheGLES(const UniformCacheGLES&) = delete;
    UniformCacheGLES& operator=(const UniformCacheGLES&) = delete;

    // Slots for every location of the list's vectors and the two extra locations (-1 none).
    void Init(const GpuProgramParamList& params, int extraA, int extraB);
    void Free();

    // Sends `count` (1-4) values to the location unless the slot already holds them;
    // int uniforms get the values truncated. Locations outside the cache are sent
    // without caching; -1 is ignored.
    void SetUniform(int count, bool isInt, int location, const float* values);
    void SetUniform1(bool isInt, int location, const float* v) { SetUniform(1, isInt, location, v); }
    void SetUniform2(bool isInt, int location, const float* v) { SetUniform(2, isInt, location, v); }
    void SetUniform3(bool isInt, int location, const float* v) { SetUniform(3, isInt, location, v); }
    void SetUniform4(bool isInt, int location, const float* v) { SetUniform(4, isInt, location, v); }

    int GetSlotCount() const { return m_SlotCount; }

private:
    uint8_t* m_Slots = nullptr;
    int m_SlotCount = 0;
};

// Sends every value parameter of the list: from the stream at `*cursor` (which
// advances) or, without a cursor, from the built-in value block by the parameter's
// built-in index. `streamEnd` bounds the stream; a value that would pass it stops the
// upload. Vectors go through the cache; matrices are sent every time.
void SetUniformValues(UniformCacheGLES& cache, const GpuProgramParamList& params,
                      const BuiltinShaderParamValues& values, const uint8_t** cursor, const uint8_t* streamEnd);

// Sends the block's per-draw overrides to the matching value parameters of the list
// and empties the block: vectors through the cache (when given), 4-row matrices
// directly. An entry holding fewer values than its parameter takes zeros for the rest;
// an entry whose values lie outside the block is skipped.
void ApplyPropertyBlockValues(UniformCacheGLES* cache, const GpuProgramParamList* params,
                              MaterialPropertyBlock& block);

// Binds the block's texture entries through the device to the units of the list's
// texture parameters of the same name and dimension (a canvas batch's "_MainTex"
// replaces the material's); entries the list does not sample are skipped. Leaves the
// block as it is: the values are sent after this.
void BindPropertyBlockTextures(GfxDevice& device, const GpuProgramParamList* params,
                               const MaterialPropertyBlock& block);
