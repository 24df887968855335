/*
 * Forwards property reads to a process-wide table of function pointers, passing along the sheet
 * that the reader was made with. Each method tests its own pointer and, when that is null, answers
 * a default marked as missing, so a partly filled table works too.
 */
#include "runtime/gfx/programs/SheetAccess.h"

namespace
{
// A plain global without a lock, so it must not be replaced while another thread reads through it.
SheetAccessFunctions g_Functions;
// Handed out by pointer, so the zeros need static lifetime.
const float kZeroValues[16] = {};
const int32_t kZeroBuffer = 0;
} // namespace

void SetSheetAccessFunctions(const SheetAccessFunctions* functions)
{
    // The struct is copied, so the caller's may go away afterwards, but the functions it points to
    // must stay callable.
    g_Functions = functions ? *functions : SheetAccessFunctions();
}

const SheetAccessFunctions& GetSheetAccessFunctions()
{
    return g_Functions;
}

const float* SheetAccessReader::GetFloat(int nameID, int& source) const
{
    if (g_Functions.getFloat)
        return g_Functions.getFloat(m_Sheet, nameID, source);
    source = kPropertyMissing;
    return kZeroValues;
}

const float* SheetAccessReader::GetVector(int nameID, int& source) const
{
    if (g_Functions.getVector)
        return g_Functions.getVector(m_Sheet, nameID, source);
    source = kPropertyMissing;
    return kZeroValues;
}

const float* SheetAccessReader::GetFloatArray(int nameID, int maxCount, int& count, int& source) const
{
    if (g_Functions.getFloatArray)
        return g_Functions.getFloatArray(m_Sheet, nameID, maxCount, count, source);
    source = kPropertyMissing;
    // The count goes to 0 together with the null result, so a caller must check it before reading
    // values.
    count = 0;
    return nullptr;
}

const int32_t* SheetAccessReader::GetBuffer(int nameID, int& source) const
{
    if (g_Functions.getBuffer)
        return g_Functions.getBuffer(m_Sheet, nameID, source);
    source = kPropertyMissing;
    return &kZeroBuffer;
}

void SheetAccessReader::PrepareTextureBinding(int nameID, TextureDimension dim, TextureBinding& out, int& source,
                                              int& texelSizeID, int& texelSizeSource, const void*& texEnv) const
{
    if (g_Functions.prepareTextureBinding)
    {
        g_Functions.prepareTextureBinding(m_Sheet, nameID, dim, out, source, texelSizeID, texelSizeSource, texEnv);
        return;
    }
    out = TextureBinding{};
    // Sets the remaining outputs as well, so the caller's variables don't keep values from an
    // earlier look-up.
    source = texelSizeSource = kPropertyMissing;
    texelSizeID = -1;
    texEnv = nullptr;
}

void SheetAccessReader::PrepareStageBinding(int textureNameID, int matrixNameID, int unit, TextureBinding& out,
                                            int& source) const
{
    if (g_Functions.prepareStageBinding)
    {
        g_Functions.prepareStageBinding(m_Sheet, textureNameID, matrixNameID, unit, out, source);
        return;
    }
    out = TextureBinding{};
    // The default binding still carries the requested unit, which the reset above would otherwise
    // lose.
    out.unit = unit;
    source = kPropertyMissing;
}

int SheetAccessReader::TexGenMode(int textureNameID) const
{
    return g_Functions.texGenMode ? g_Functions.texGenMode(m_Sheet, textureNameID) : -1;
}
