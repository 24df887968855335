#pragma once
// The toolkit's bitmap font: a component that wraps a glyph table (BMFont) and
// knows where the glyph pixels live, in a material of its own or as one sprite
// of an atlas. It measures, wraps and prints text with the colour markup and
// the font's symbols into a widget's buffers. Any font may forward everything
// to a replacement (the generic fonts follow the language that way).
#include "game/widgets/BMFont.h"
#include "game/widgets/UISprite.h"

#include <string>

namespace game
{
class UIFont : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIFont, VantaEngine::RiziBehaviour)

public:
    enum class Alignment : int32_t
    {
        Left = 0,
        Center = 1,
        Right = 2,
    };
    enum class SymbolStyle : int32_t
    {
        None = 0,
        Uncolored = 1,
        Colored = 2,
    };
    using Color = VantaEngine::Color;
    using Color32 = VantaEngine::Color32;
    using Rect = VantaEngine::Rect;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Material = VantaEngine::Material;
    using Colors = System::Collections::Generic::List<Color>;

    objrt::Ref<Material> mMat;
    Rect mUVRect;
    objrt::Ref<BMFont> mFont;
    int32_t mSpacingX;
    int32_t mSpacingY;
    objrt::Ref<UIAtlas> mAtlas;
    objrt::Ref<UIFont> mReplacement;
    float mPixelSize;
    objrt::Ref<UIAtlas::Sprite> mSprite;
    int32_t mPMA;
    objrt::Bool mSpriteSet;
    objrt::Ref<Colors> mColors;

    void ctor();

    // The end of the replacement chain; a chain from data that loops counts
    // as no replacement.
    UIFont* Resolve();

    objrt::Ref<BMFont> get_bmFont() { return Resolve()->mFont; }
    int32_t get_texWidth();
    int32_t get_texHeight();
    objrt::Ref<UIAtlas> get_atlas() { return Resolve()->mAtlas; }
    void set_atlas(objrt::Ref<UIAtlas> value);
    objrt::Ref<Material> get_material();
    void set_material(objrt::Ref<Material> value);
    float get_pixelSize();
    void set_pixelSize(float value);
    bool get_premultipliedAlpha();
    objrt::Ref<VantaEngine::Texture2D> get_texture();
    Rect get_uvRect();
    void set_uvRect(Rect value);
    objrt::Ref<System::String> get_spriteName();
    void set_spriteName(objrt::Ref<System::String> value);
    int32_t get_horizontalSpacing() { return Resolve()->mSpacingX; }
    void set_horizontalSpacing(int32_t value);
    int32_t get_verticalSpacing() { return Resolve()->mSpacingY; }
    void set_verticalSpacing(int32_t value);
    int32_t get_size();
    objrt::Ref<UIAtlas::Sprite> get_sprite();
    objrt::Ref<UIFont> get_replacement() { return mReplacement; }
    void set_replacement(objrt::Ref<UIFont> value);

    void MarkAsDirty();
    bool References(objrt::Ref<UIFont> font);
    static bool CheckIfRelated(objrt::Ref<UIFont> a, objrt::Ref<UIFont> b);

    Vector2 CalculatePrintedSize(objrt::Ref<System::String> text, bool encoding, SymbolStyle symbolStyle);
    objrt::Ref<System::String> WrapText(objrt::Ref<System::String> text, float maxWidth, int32_t maxLineCount,
                                        bool encoding, SymbolStyle symbolStyle);
    objrt::Ref<System::String> WrapText(objrt::Ref<System::String> text, float maxWidth, int32_t maxLineCount,
                                        bool encoding)
    {
        return WrapText(text, maxWidth, maxLineCount, encoding, SymbolStyle::None);
    }
    objrt::Ref<System::String> WrapText(objrt::Ref<System::String> text, float maxWidth, int32_t maxLineCount)
    {
        return WrapText(text, maxWidth, maxLineCount, false, SymbolStyle::None);
    }
    objrt::Ref<System::String> GetEndOfLineThatFits(objrt::Ref<System::String> text, float maxWidth, bool encoding,
                                                     SymbolStyle symbolStyle);
    void Print(objrt::Ref<System::String> text, Color32 color, BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
               BetterList<Color32>* cols, bool encoding, SymbolStyle symbolStyle, Alignment alignment,
               int32_t lineWidth, bool premultiply);

    // A line break in place of a trailing space, else appended.
    static void EndLine(std::u16string& s);

private:
    void Trim();
    void Align(BetterList<Vector3>* verts, int32_t indexOffset, Alignment alignment, int32_t x, int32_t lineWidth);
};
}
