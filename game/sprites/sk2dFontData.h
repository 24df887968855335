#pragma once
// Bitmap fonts of the sprite kit: the run-time font asset (one glyph per
// character code, kerning pairs, line height, the material and scale facts),
// possibly a proxy for per-platform variants like a sprite collection, and the
// source asset, of which only the version upgrade runs. Font data is outside
// input: a font without a glyph for code 0 draws nothing for a missing code,
// key and value lists of unequal length pair up as far as the shorter goes, and
// a packed glyph's channel outside 0-3 selects channel 0.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/TextAsset.h"
#include "api/Textures.h"
#include "api/values/Vector.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
class sk2dFontChar : public System::Object
{
    OBJRT_CLASS(sk2dFontChar, System::Object)

public:
    VantaEngine::Vector3 p0;
    VantaEngine::Vector3 p1;
    VantaEngine::Vector3 uv0;
    VantaEngine::Vector3 uv1;
    objrt::Bool flipped;
    objrt::Ref<objrt::Array<VantaEngine::Vector2>> gradientUv;
    float advance;
    int32_t channel;

    void ctor();
};

class sk2dFontKerning : public System::Object
{
    OBJRT_CLASS(sk2dFontKerning, System::Object)

public:
    int32_t c0;
    int32_t c1;
    float amount;

    void ctor();
};

class sk2dFontData : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dFontData, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t CURRENT_VERSION = 2;
    using Chars = objrt::Array<objrt::Ref<sk2dFontChar>>;
    using CharDict = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<sk2dFontChar>>;
    using KeyList = System::Collections::Generic::List<int32_t>;
    using ValueList = System::Collections::Generic::List<objrt::Ref<sk2dFontChar>>;
    using Kernings = objrt::Array<objrt::Ref<sk2dFontKerning>>;
    using Names = objrt::Array<objrt::Ref<System::String>>;

    int32_t version;
    float lineHeight;
    objrt::Ref<Chars> chars;
    objrt::Ref<KeyList> charDictKeys;
    objrt::Ref<ValueList> charDictValues;
    objrt::Ref<Names> fontPlatforms;
    objrt::Ref<Names> fontPlatformGUIDs;
    objrt::Ref<sk2dFontData> platformSpecificData;
    objrt::Bool hasPlatformData;
    objrt::Bool managedFont;
    objrt::Bool needMaterialInstance;
    objrt::Bool isPacked;
    objrt::Bool premultipliedAlpha;
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    objrt::Ref<CharDict> charDict;
    objrt::Bool useDictionary;
    objrt::Ref<Kernings> kerning;
    float largestWidth;
    objrt::Ref<VantaEngine::Material> material;
    objrt::Ref<VantaEngine::Material> materialInst;
    objrt::Ref<VantaEngine::Texture2D> gradientTexture;
    objrt::Bool textureGradients;
    int32_t gradientCount;
    VantaEngine::Vector2 texelSize;
    float invOrthoSize;
    float halfTargetHeight;

    void ctor();

    // The resolved, initialised font for the current platform.
    objrt::Ref<sk2dFontData> get_inst();
    void Init();
    void InitDictionary();
    void SetDictionary(objrt::Ref<CharDict> dict);
    void ResetPlatformData();
    void OnDestroy();

    // The glyph of a code and the code that stands for it afterwards (0 when
    // the glyph of code 0 stood in); none when the font has no glyph 0 either.
    objrt::Ref<sk2dFontChar> Glyph(int32_t code, int32_t& lookedUp)
    {
        if (useDictionary)
            return DictionaryGlyph(code, lookedUp);
        const int32_t n = chars ? chars->Length() : 0;
        if (code >= 0 && code < n)
            if (const objrt::Ref<sk2dFontChar>& found = chars->Data()[code])
            {
                lookedUp = code;
                return found;
            }
        lookedUp = 0;
        return n > 0 ? chars->Data()[0] : nullptr;
    }
    objrt::Ref<sk2dFontChar> DictionaryGlyph(int32_t code, int32_t& lookedUp);
    // The amount of the first kerning pair (a, b); false when none matches.
    bool Kerning(int32_t a, int32_t b, float& amount);
};

class sk2dFont : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dFont, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t CURRENT_VERSION = 1;

    objrt::Ref<VantaEngine::TextAsset> bmFont;
    objrt::Ref<VantaEngine::Material> material;
    objrt::Ref<VantaEngine::Texture> texture;
    objrt::Ref<VantaEngine::Texture2D> gradientTexture;
    objrt::Bool dupeCaps;
    objrt::Bool flipTextureY;
    objrt::Bool proxyFont;
    objrt::Bool useTk2dCamera;
    int32_t targetHeight;
    float targetOrthoSize;
    objrt::Ref<sk2dSpriteCollectionSize> sizeDef;
    int32_t gradientCount;
    objrt::Bool manageMaterial;
    objrt::Bool loadable;
    int32_t charPadX;
    objrt::Ref<sk2dFontData> data;
    int32_t version;

    void ctor();
    void Upgrade();
};
} // namespace game
