#pragma once
// The text widget: raw text and layout settings (line width and count, colour
// markup, symbols, password masking, shadow or outline) turned into a
// processed text only when something that affects it changed; its size feeds
// the widget's pivot, and its fill is the font's glyph quads plus the shifted
// copies that draw the effect. A style table gives a label one of the game's
// looks through the two generic fonts of the localization service.
#include "game/widgets/UIFont.h"
#include "game/widgets/UIWidget.h"

namespace game
{
class UILabel : public UIWidget
{
    OBJRT_CLASS(UILabel, UIWidget)

public:
    enum class Effect : int32_t
    {
        None = 0,
        Shadow = 1,
        Outline = 2,
    };
    enum class MorvaFontStyle : int32_t
    {
        None = 0,
        Title_White_Shadow = 1,
        BlueButton_Active = 2,
        BlueButton_Normal = 3,
        BlueButton_Press = 4,
        RedButton_Normal = 5,
        RedButton_Press = 6,
        DisabledButton_Title = 7,
        White = 8,
        Brown_NoOutline = 9,
        Orange = 10,
        Green = 11,
        Yellow = 12,
        Grey = 13,
        Red = 14,
        Teal = 15,
        LightBrown = 16,
        Red_NoOutline = 17,
    };
    using SymbolStyle = UIFont::SymbolStyle;

    objrt::Ref<UIFont> mFont;
    objrt::Ref<System::String> mText;
    int32_t mMaxLineWidth;
    objrt::Bool mEncoding;
    int32_t mMaxLineCount;
    objrt::Bool mPassword;
    objrt::Bool mShowLastChar;
    Effect mEffectStyle;
    Color mEffectColor;
    SymbolStyle mSymbols;
    Vector2 mEffectDistance;
    MorvaFontStyle mMorvaFontStyle;
    float mLineWidth;
    objrt::Bool mMultiline;
    objrt::Bool mShouldBeProcessed;
    objrt::Ref<System::String> mProcessedText;
    Vector3 mLastScale;
    objrt::Ref<System::String> mLastText;
    int32_t mLastWidth;
    objrt::Bool mLastEncoding;
    int32_t mLastCount;
    objrt::Bool mLastPass;
    objrt::Bool mLastShow;
    Effect mLastEffect;
    Vector3 mSize;
    objrt::Bool mPremultiply;
    // The length of the last text refused for its mesh (one error per text), or -1.
    int32_t mRefusedLength;

    void ctor();

    objrt::Ref<UIFont> get_font() { return mFont; }
    void set_font(objrt::Ref<UIFont> value);
    objrt::Ref<System::String> get_text() { return mText; }
    void set_text(objrt::Ref<System::String> value);
    bool get_supportEncoding() { return mEncoding; }
    void set_supportEncoding(bool value);
    SymbolStyle get_symbolStyle() { return mSymbols; }
    void set_symbolStyle(SymbolStyle value);
    int32_t get_lineWidth() { return mMaxLineWidth; }
    void set_lineWidth(int32_t value);
    bool get_multiLine() { return mMaxLineCount != 1; }
    void set_multiLine(bool value);
    int32_t get_maxLineCount() { return mMaxLineCount; }
    void set_maxLineCount(int32_t value);
    bool get_password() { return mPassword; }
    void set_password(bool value);
    bool get_showLastPasswordChar() { return mShowLastChar; }
    void set_showLastPasswordChar(bool value);
    Effect get_effectStyle() { return mEffectStyle; }
    void set_effectStyle(Effect value);
    Color get_effectColor() { return mEffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return mEffectDistance; }
    void set_effectDistance(Vector2 value);
    MorvaFontStyle get_LabelFontStyle() { return mMorvaFontStyle; }
    void set_LabelFontStyle(MorvaFontStyle value);
    objrt::Ref<System::String> get_processedText();

    objrt::Ref<Material> get_material() override;
    void MarkAsChanged() override;
    void MakePixelPerfect() override;
    Vector2 get_relativeSize() override;
    void OnStart() override;
    void OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols) override;

    void MakePositionPerfect();
    // At most how many vertices the label's mesh of this text takes: four per character
    // that can print, times the copies its effect adds (a shadow one, an outline four).
    static int64_t VertexBound(const objrt::Ref<System::String>& text, Effect effect);
    void UpdateInspectorFontSettings(MorvaFontStyle style);
    void UpdateMorvaFontLabelSettings();
    void ApplyChangesToPrefab() {}

private:
    bool get_hasChanged();
    void set_hasChanged(bool value);
    void Mark()
    {
        mChanged = true;
        mShouldBeProcessed = true;
    }
    void ProcessText();
    void ApplyShadow(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols, int32_t start,
                     int32_t end, float x, float y);
};
}
