#pragma once
// The value of one texture property in a property sheet: what is bound, which
// dimension the property accepts, the texture's UV scale and mip bias, the texture
// matrix from the property's scale and offset (or a matrix property), the tex-gen mode
// and the texture used while nothing is bound. Textures keep the environments bound to
// them and push mip-bias and UV-scale changes into them.
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/texture/Texture.h"

#include <string>

namespace ShaderLang
{
class PropertySheet;

// A texture property's default as the shader text declares it.
struct TexEnvDefault
{
    std::string matrixName;         // empty: no matrix property
    std::string defaultTextureName; // the texture used while none is assigned
    int dimension = kTexDimAny;
    int texGenMode = kTexGenDisabled;
};

// Dimension names of messages, by dimension: "NONE", "1D", "2D", "3D", "cubemap", "any".
const char* TexDimensionName(int dimension);

class TexEnvState final : public TextureEnvironment
{
public:
    // An environment of nothing bound: the given bound and declared dimensions, identity
    // matrix, no matrix property, no default texture.
    TexEnvState(int boundDimension, int declaredDimension);
    explicit TexEnvState(const TexEnvDefault& textureDefault);
    // Copies every value but the texture binding, sheet and "_ST" target; joins the
    // source's texture list when the source is bound to a texture.
    TexEnvState(const TexEnvState& other);
    TexEnvState& operator=(const TexEnvState&) = delete;
    ~TexEnvState();

    // Binds a texture id (and its object, when there is one) of a dimension.
    void SetTexture(TextureID id, int dimension, Texture* texture, float* stTarget);
    // Binds a raw device id without a texture object (legacy GUI elements).
    void SetRawTexture(TextureID id, float uvScaleX, float uvScaleY);
    // Binds the texture and writes its texel size to `out` and, for an index other than
    // -1, to that built-in vector of the current device.
    void SetTextureWithTexelSize(Texture* texture, float* out, int builtinVectorIndex);

    void SetMipBias(float bias) override;
    void SetUVScale(float x, float y) override;
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetPlacementElement(int index, float value);
    void SetMatrix(const float matrix[16]);
    void SetTexGenMode(int mode) { texGenMode = mode; }

    // The binding of the environment for a texture unit; `matrixOverride` (-1 none) names
    // a matrix property that replaces the texture matrix.
    void PrepareTextureBinding(int unit, int matrixOverride, const PropertySheet* sheet, TextureBinding& out);

    Texture* GetTexture() const { return GetOwnerTexture(); }

    int boundDimension = kTexDimUnknown;
    int declaredDimension = kTexDimAny;
    TextureID textureID = 0;     // given with the last SetTexture
    TextureID usedTextureID = 0; // what is bound: the given id or the default texture's
    PropertySheet* owningSheet = nullptr;
    float* stTarget = nullptr; // the sheet's "_ST" companion of the property
    float uvScale[2] = {1.0f, 1.0f};
    float mipBias = 0.0f;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int matrixProperty = -1;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    bool identity = true;
    int texGenMode = kTexGenDisabled;
    int defaultTextureName = -1;

private:
    void JoinTexture(Texture& texture);
    void LeaveTexture();
    void RaiseOwnerChanged() const;
};

// False only for 3D textures on a device without volume textures.
bool IsTexEnvDimensionSupported(int dimension);

// The device's default texture of a dimension, installed by the code that makes the
// engine's built-in textures; 0 until then.
using DefaultTextureIdFunction = TextureID (*)(int dimension);
void SetDefaultTextureIdFunction(DefaultTextureIdFunction function);
TextureID GetDefaultTextureIdForDimension(int dimension);

// The current device's built-in texture environment of an index, as an environment;
// null without a device or for an index out of range.
TexEnvState* GetBuiltinTexEnv(int index);
} // namespace ShaderLang
