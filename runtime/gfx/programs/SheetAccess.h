#pragma once
// Reading a property sheet from the device layer: the shader layer installs the
// lookups at start-up, and the recording device reads sheets through them as the
// devices do (value, source) without depending on the sheet's class.
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <cstdint>

namespace ShaderLang
{
class PropertySheet;
}

// A null sheet reads the global sheet, then the built-ins. Every lookup reports the
// value's source (ShaderPropertySource) and answers a default value when it is missing.
struct SheetAccessFunctions
{
    const float* (*getFloat)(const ShaderLang::PropertySheet* sheet, int nameID, int& source) = nullptr;
    const float* (*getVector)(const ShaderLang::PropertySheet* sheet, int nameID, int& source) = nullptr;
    const float* (*getFloatArray)(const ShaderLang::PropertySheet* sheet, int nameID, int maxCount, int& count,
                                  int& source) = nullptr;
    const int32_t* (*getBuffer)(const ShaderLang::PropertySheet* sheet, int nameID, int& source) = nullptr;
    void (*prepareTextureBinding)(const ShaderLang::PropertySheet* sheet, int nameID, TextureDimension dim,
                                  TextureBinding& out, int& source, int& texelSizeID, int& texelSizeSource,
                                  const void*& texEnv) = nullptr;
    // The binding of a fixed-function stage's texture on a unit, with the texture
    // matrix of `matrixNameID` (-1: the environment's own), and where the texture came from.
    void (*prepareStageBinding)(const ShaderLang::PropertySheet* sheet, int textureNameID, int matrixNameID,
                                int unit, TextureBinding& out, int& source) = nullptr;
    // The tex-gen mode of the texture property's environment; -1 when there is none.
    int (*texGenMode)(const ShaderLang::PropertySheet* sheet, int textureNameID) = nullptr;
};
// Copies the functions; null removes them (every lookup then answers a missing default).
void SetSheetAccessFunctions(const SheetAccessFunctions* functions);
const SheetAccessFunctions& GetSheetAccessFunctions();

// A ShaderPropertyReader over a sheet through the installed lookups.
class SheetAccessReader final : public ShaderPropertyReader
{
public:
    explicit SheetAccessReader(const ShaderLang::PropertySheet* sheet) : m_Sheet(sheet) {}
    const float* GetFloat(int nameID, int& source) const override;
    const float* GetVector(int nameID, int& source) const override;
    const float* GetFloatArray(int nameID, int maxCount, int& count, int& source) const override;
    const int32_t* GetBuffer(int nameID, int& source) const override;
    void PrepareTextureBinding(int nameID, TextureDimension dim, TextureBinding& out, int& source, int& texelSizeID,
                               int& texelSizeSource, const void*& texEnv) const override;
    void PrepareStageBinding(int textureNameID, int matrixNameID, int unit, TextureBinding& out, int& source) const;
    int TexGenMode(int textureNameID) const;

private:
    const ShaderLang::PropertySheet* m_Sheet;
};
