/*
 * Holds what is bound to one texture property and turns it into the binding for a texture unit.
 * SetTexture chooses the id, falling back to a named or built-in default, and joins the texture's
 * list, through which later mip-bias and UV-scale changes arrive. The scale and offset setters
 * keep their values both in their own arrays and in cells 0, 5, 12 and 13 of the matrix.
 * PrepareTextureBinding then takes that matrix, or a matrix property instead, applies the UV scale
 * and sets the identity flag only if nothing altered the matrix.
 */
#include "runtime/shaders/TexEnvState.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/shaders/PropertySheet.h"

#include <cmath>
#include <cstring>

namespace ShaderLang
{
namespace
{
DefaultTextureIdFunction s_DefaultTextureId = nullptr;

// The diagonal of a 4x4 array lies at 0, 5, 10 and 15, the multiples of 5.
void SetIdentity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

bool IsBuiltinName(int nameID)
{
    // -1 has every bit set and would pass the mask test, so the "no name" value is ruled out
    // first.
    return nameID != -1 && (static_cast<uint32_t>(nameID) & kBuiltinIdMask) != 0;
}
} // namespace

const char* TexDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "NONE";
}

TexEnvState::TexEnvState(int bound, int declared) : boundDimension(bound), declaredDimension(declared)
{
}

TexEnvState::TexEnvState(const TexEnvDefault& textureDefault)
    : boundDimension(textureDefault.dimension), declaredDimension(textureDefault.dimension),
      texGenMode(textureDefault.texGenMode)
{
    matrixProperty = textureDefault.matrixName.empty() ? -1 : GetPropertyNameID(textureDefault.matrixName.c_str());
    // The flag describes the local matrix, so an environment fed from a matrix property starts
    // without it.
    identity = matrixProperty == -1;
    defaultTextureName = GetPropertyNameID(textureDefault.defaultTextureName.c_str());
}

// The sheet and "_ST" target stay null in the copy, so changes pushed into it write no companion
// values and notify no owner until those are set.
TexEnvState::TexEnvState(const TexEnvState& other)
    : TextureEnvironment(), boundDimension(other.boundDimension), declaredDimension(other.declaredDimension),
      textureID(other.textureID), usedTextureID(other.usedTextureID), mipBias(other.mipBias),
      matrixProperty(other.matrixProperty), identity(other.identity), texGenMode(other.texGenMode),
      defaultTextureName(other.defaultTextureName)
{
    std::memcpy(uvScale, other.uvScale, sizeof(uvScale));
    std::memcpy(matrix, other.matrix, sizeof(matrix));
    std::memcpy(scale, other.scale, sizeof(scale));
    std::memcpy(offset, other.offset, sizeof(offset));
    if (Texture* texture = other.GetTexture())
        texture->AddTexEnv(*this);
}

TexEnvState::~TexEnvState()
{
    // The texture's list refers to this object, so the entry has to go before the object does.
    LeaveTexture();
}

void TexEnvState::JoinTexture(Texture& texture)
{
    // Joining the same texture again changes nothing. For another texture the old list is left
    // first, because an environment records a single owner and a single index in it.
    if (GetOwnerTexture() == &texture)
        return;
    LeaveTexture();
    texture.AddTexEnv(*this);
}

void TexEnvState::LeaveTexture()
{
    if (Texture* texture = GetOwnerTexture())
        texture->RemoveTexEnv(*this, GetIndexInOwner());
}

// Called by SetMipBias and SetUVScale, the two setters that textures push into; an environment
// without a sheet, or whose sheet has no owner, notifies nobody.
void TexEnvState::RaiseOwnerChanged() const
{
    if (owningSheet)
        if (PropertySheetOwner* owner = owningSheet->GetOwner())
            owner->NotifyPropertiesChanged();
}

void TexEnvState::SetTexture(TextureID id, int dimension, Texture* texture, float* st)
{
    stTarget = st;
    textureID = id;
    if (id != 0)
        usedTextureID = id;
    else if (defaultTextureName == -1)
        usedTextureID = 0;
    else if (!IsBuiltinName(defaultTextureName))
    {
        // The default's id is copied at this moment. If the global environment is bound to
        // something else later, this one keeps the old id until SetTexture runs again. A missing
        // sheet or name gives 0, which PrepareTextureBinding replaces.
        PropertySheet* global = GlobalProperties();
        TexEnvState* named = global ? global->FindTexEnv(FastPropertyName::FromIndex(defaultTextureName)) : nullptr;
        usedTextureID = named ? named->usedTextureID : 0;
    }
    else
    {
        TexEnvState* builtin = GetBuiltinTexEnv(FastPropertyName::FromIndex(defaultTextureName).BuiltinIndex());
        usedTextureID = builtin ? builtin->usedTextureID : 0;
    }
    boundDimension = dimension;
    // These neutral values hold when there is no texture object; otherwise the texture's own
    // values replace them below.
    uvScale[0] = uvScale[1] = 1.0f;
    mipBias = 0.0f;
    // Without a texture the environment stays in the list of a texture it was bound to.
    if (!texture)
        return;
    uvScale[0] = texture->GetUVScaleX();
    uvScale[1] = texture->GetUVScaleY();
    mipBias = texture->GetMipMapBias();
    JoinTexture(*texture);
    // A mismatch is only reported: the texture is already joined and stays bound.
    const int textureDimension = texture->GetDimension();
    if (declaredDimension != kTexDimAny && declaredDimension != textureDimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property: Dimensions must match",
                                 TexDimensionName(textureDimension), TexDimensionName(declaredDimension))
                        .c_str());
}

void TexEnvState::SetRawTexture(TextureID id, float uvScaleX, float uvScaleY)
{
    usedTextureID = id;
    mipBias = 0.0f;
    // Leaving the list stops the former texture from pushing its own UV scale over the values set
    // next. textureID and boundDimension keep what they had.
    LeaveTexture();
    uvScale[0] = uvScaleX;
    uvScale[1] = uvScaleY;
    stTarget = nullptr;
}

void TexEnvState::SetTextureWithTexelSize(Texture* texture, float* out, int builtinVectorIndex)
{
    // Unbinding returns early, so neither `out` nor the built-in vector is written.
    if (!texture)
    {
        SetTexture(0, kTexDimUnknown, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const float texel[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                            static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight())};
    if (out)
        std::memcpy(out, texel, sizeof(texel));
    if (builtinVectorIndex != -1 && builtinVectorIndex >= 0 && builtinVectorIndex < kBuiltinVectorCount &&
        HasGfxDevice())
        CurrentGfxDevice().GetBuiltinParamValues().SetVector(builtinVectorIndex, texel[0], texel[1], texel[2],
                                                              texel[3]);
}

void TexEnvState::SetMipBias(float bias)
{
    mipBias = bias;
    RaiseOwnerChanged();
}

void TexEnvState::SetUVScale(float x, float y)
{
    uvScale[0] = x;
    uvScale[1] = y;
    // The companion receives the product of both scales: a UV scale of 0.5 with a property scale
    // of 2 stores 1. The property's own scale stays 2, so repeated pushes do not accumulate.
    if (stTarget)
    {
        stTarget[0] = x * scale[0];
        stTarget[1] = y * scale[1];
        stTarget[2] = offset[0];
        stTarget[3] = offset[1];
    }
    RaiseOwnerChanged();
}

void TexEnvState::SetScale(float x, float y)
{
    // Values within 1e-6 of 1 on both axes snap to exactly 1. The identity flag is left alone
    // here, since an offset or a custom matrix may have cleared it.
    if (std::fabs(x - 1.0f) < 1e-6f && std::fabs(y - 1.0f) < 1e-6f)
    {
        scale[0] = scale[1] = 1.0f;
        matrix[0] = matrix[5] = 1.0f;
        return;
    }
    scale[0] = x;
    scale[1] = y;
    matrix[0] = x;
    matrix[5] = y;
    identity = false;
}

void TexEnvState::SetOffset(float x, float y)
{
    // As with the scale, a near-zero offset snaps to 0 and does not touch the identity flag.
    if (std::fabs(x) < 1e-6f && std::fabs(y) < 1e-6f)
    {
        offset[0] = offset[1] = 0.0f;
        matrix[12] = matrix[13] = 0.0f;
        return;
    }
    offset[0] = x;
    offset[1] = y;
    matrix[12] = x;
    matrix[13] = y;
    identity = false;
}

void TexEnvState::SetPlacementElement(int index, float value)
{
    identity = false;
    if (index == 0 || index == 1)
        scale[index] = value;
    else if (index == 2 || index == 3)
        offset[index - 2] = value;
    // All four cells are rewritten from the stored scale and offset, whichever element changed, so
    // values that SetMatrix put there are replaced. Index 3 with 0.25, for example, sets offset[1]
    // and so matrix[13].
    matrix[0] = scale[0];
    matrix[5] = scale[1];
    matrix[12] = offset[0];
    matrix[13] = offset[1];
}

void TexEnvState::SetMatrix(const float m[16])
{
    // Dropping the property matters because PrepareTextureBinding prefers a matrix property to the
    // local matrix. The scale and offset arrays are not updated from the given matrix.
    matrixProperty = -1;
    std::memcpy(matrix, m, sizeof(matrix));
    identity = false;
}

void TexEnvState::PrepareTextureBinding(int unit, int matrixOverride, const PropertySheet* sheet,
                                        TextureBinding& out)
{
    out = TextureBinding{}; // every field is written below
    if (usedTextureID == 0)
    {
        // The default is stored in the environment, not just in the binding, so later calls reuse
        // it until another texture is set.
        usedTextureID = GetDefaultTextureIdForDimension(declaredDimension);
        if (boundDimension == kTexDimUnknown || boundDimension == kTexDimAny)
            boundDimension = kTexDim2D;
    }
    out.textureID = usedTextureID;
    out.unit = unit;
    out.mipBias = mipBias;
    // The dimension takes bits 0 to 3 and the tex-gen mode bits 4 to 7: dimension 2 with mode 1
    // gives 0x12.
    uint16_t flags = static_cast<uint16_t>((boundDimension & 0xF) | ((texGenMode & 0xF) << 4));
    bool identityBit;
    const int matrixName = matrixOverride != -1 ? matrixOverride : matrixProperty;
    if (matrixName == -1)
    {
        std::memcpy(out.matrix, matrix, sizeof(out.matrix));
        identityBit = identity;
    }
    else
    {
        int usable = 0, source = kPropertyMissing;
        const float* found = GetArrayLocation(sheet, FastPropertyName::FromIndex(matrixName), 16, usable, source);
        // Identity goes in first because the property may hold fewer than 16 floats. With 4
        // usable, cells 0 to 3 are overwritten and the other 12 stay identity; more than 16 are
        // cut off.
        SetIdentity(out.matrix);
        std::memcpy(out.matrix, found, sizeof(float) * static_cast<size_t>(usable < 16 ? usable : 16));
        identityBit = false;
    }
    if (uvScale[0] != 1.0f || uvScale[1] != 1.0f)
    {
        // Cells 0, 4, 8 and 12 make up the resulting u, and the cells after them v, so the offset
        // is scaled too: scale 2 and offset 0.5 under a UV scale of 0.5 become 1 and 0.25.
        for (int i = 0; i < 16; i += 4)
        {
            out.matrix[i] *= uvScale[0];
            out.matrix[i + 1] *= uvScale[1];
        }
        identityBit = false;
    }
    if (identityBit)
        flags |= TextureBinding::kIdentityMatrix;
    out.flags = flags;
}

bool IsTexEnvDimensionSupported(int dimension)
{
    return dimension != kTexDim3D || GetGraphicsCaps().hasVolumeTextures;
}

void SetDefaultTextureIdFunction(DefaultTextureIdFunction function)
{
    s_DefaultTextureId = function;
}

TextureID GetDefaultTextureIdForDimension(int dimension)
{
    return s_DefaultTextureId ? s_DefaultTextureId(dimension) : 0;
}

TexEnvState* GetBuiltinTexEnv(int index)
{
    // The device keeps its built-in environments' values; these mirrors present them
    // as environments, refreshed at every request.
    static TexEnvState* s_Mirrors[kBuiltinTextureCount] = {};
    if (index < 0 || index >= kBuiltinTextureCount || !HasGfxDevice())
        return nullptr;
    // A mirror is created on first request and then kept, so the pointer for an index stays the
    // same, but each request overwrites the values behind it.
    if (!s_Mirrors[index])
        s_Mirrors[index] = new TexEnvState(kTexDimAny, kTexDimAny);
    TexEnvState& mirror = *s_Mirrors[index];
    const BuiltinTextureEnv& builtin = CurrentGfxDevice().GetBuiltinParamValues().GetTextureEnv(index);
    mirror.textureID = mirror.usedTextureID = builtin.textureID;
    mirror.boundDimension = mirror.declaredDimension = builtin.dimension;
    std::memcpy(mirror.scale, builtin.scale, sizeof(mirror.scale));
    std::memcpy(mirror.offset, builtin.offset, sizeof(mirror.offset));
    std::memcpy(mirror.matrix, builtin.matrix, sizeof(mirror.matrix));
    float unit[16];
    SetIdentity(unit);
    // The comparison is by bytes, so a matrix holding -0.0 does not count as identity.
    mirror.identity = std::memcmp(unit, builtin.matrix, sizeof(unit)) == 0;
    return &mirror;
}
} // namespace ShaderLang
