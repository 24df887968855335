#pragma once
// Number texts and "^"-separated text tables: amounts written with grouped digits
// the same in every language, such texts read back, tables parsed into rows and
// rows turned into JSON object texts; enumeration members by their descriptions;
// a widget sprite's name set in one call.
#include "objrt/prelude.h"
#include "objrt/coro.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"
#include "game/widgets/UIWidget.h"

#include <functional>

namespace game
{
class UISprite;
class UILabel;
class UIButton;
class UITexture;
class sk2dSprite;
}
namespace VantaEngine
{
class Material;
class SpriteRenderer;
class Texture;
}

namespace VantaExtensions
{
class GeneralExtensions : public System::Object
{
    OBJRT_CLASS(GeneralExtensions, System::Object)

public:
    using MaterialMap = System::Collections::Generic::Dictionary<objrt::Ref<VantaEngine::Texture>,
                                                                 objrt::Ref<VantaEngine::Material>>;
    struct Statics
    {
        // The material made for each texture a texture widget shows, shared by all.
        objrt::Ref<MaterialMap> materials;
        objrt::Ref<VantaEngine::Material> materialForNone;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GeneralExtensions>(); }

    // Buttons: colours set when asked (unset colours read white when on, grey when
    // off) and, for SetButtonEnable, the enabled state; a button object's collider,
    // image button and first sprite switched together; the image button's sprites.
    static void SetButtonToggle(objrt::Ref<game::UIButton> targetbtn, bool isToggleOn, bool isChangeColor,
                                VantaEngine::Color toggleOnColor, VantaEngine::Color toggleOffColor);
    static void SetButtonEnable(objrt::Ref<game::UIButton> targetbtn, bool isEnable, bool isChangeColor,
                                VantaEngine::Color toggleOnColor, VantaEngine::Color toggleOffColor);
    static void SetButtonEnable(objrt::Ref<VantaEngine::GameObject> buttonObject, bool enable,
                                objrt::Ref<System::String> targetSpriteName, bool greyOut);
    static void SetImageButton(objrt::Ref<VantaEngine::GameObject> buttonObject, objrt::Ref<System::String> normalSprite,
                               objrt::Ref<System::String> pressedSprite);
    static void SetButtonColor(objrt::Ref<VantaEngine::GameObject> buttonObject, VantaEngine::Color color);
    // The texture drawn through the shared material of "Unlit/Transparent Colored" made for it.
    static void SetTexture(objrt::Ref<game::UITexture> texture, objrt::Ref<VantaEngine::Texture> targetTex,
                           bool pixelPerfect);
    static objrt::Ref<VantaEngine::Material> MaterialFor(objrt::Ref<VantaEngine::Texture> texture);
    // Mirrors the widget horizontally; a second call undoes it.
    static void FlipWidget(objrt::Ref<game::UIWidget> widget);
    // A colour tween (ease out) to alpha on every active widget of the tree.
    static void TweenAllAlpha(objrt::Ref<VantaEngine::GameObject> go, float alpha, float tweenDuration);
    // Emission of every active particle system of an active object on or off; the
    // renderers follow when enabling or when asked to hide at once.
    static void SetParticleEnable(objrt::Ref<VantaEngine::GameObject> particleObject, bool setEnable,
                                  bool offImmediately);
    // The same for the legacy emitters on the object itself.
    static void SetParticleEmitterEnable(objrt::Ref<VantaEngine::GameObject> particleObject, bool setEnable,
                                         bool offImmediately);
    using Row = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Table = System::Collections::Generic::List<objrt::Ref<Row>>;
    using Texts = System::Collections::Generic::List<objrt::Ref<System::String>>;

    // The amount with its digits grouped by "," ("Invalid" when negative). Integers
    // are taken as they are, floating values rounded to the nearest (ties to even),
    // texts parsed; a text that is no integer raises FormatException.
    static objrt::Ref<System::String> Format(objrt::Ref<System::Object> number);
    // The number of a grouped text; raises the parse errors of Int32.
    static int32_t UnFormat(objrt::Ref<System::Object> number);
    // The rows of a table text: lines split at "\n" (empty lines skipped but
    // counted), cells at "^"; row 0 is the header. Rows whose width differs from the
    // header's are logged and kept.
    static objrt::Ref<Table> Parse(objrt::Ref<System::String> csvContent);
    // One JSON object text per data row, from column startColume on: each pair is
    // put right after the opening brace (so they come out in reverse column order),
    // values raw, carriage returns removed. Cells beyond the header's width have no
    // key and are left out.
    static objrt::Ref<Texts> GetJsonFromTable(objrt::Ref<Table> table, int32_t startColume);
    // Renames the sprite, then makes it pixel-perfect when asked and gives it the depth
    // when that is 1 or more; nothing for a missing sprite.
    static void SetSprite(objrt::Ref<game::UISprite> sprite, objrt::Ref<System::String> spriteName,
                          bool makePixelPerfect, int32_t depth);

    // Label sizing: the printed text's size times the label's scale; shrinking a
    // label into its line width (and lines); fitting it to its line width or a
    // height; localized texts set with that shrinking. A null label is left alone.
    using Params = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static float GetLabelWidth(objrt::Ref<game::UILabel> label);
    static float GetLabelHeight(objrt::Ref<game::UILabel> label);
    // Scale = lineWidth / printed width, capped at maxHeight when that is above 0;
    // an empty text without a cap leaves the label as it is.
    static void BestFitSize(objrt::Ref<game::UILabel> label, float maxHeight);
    static void BestFitByHeight(objrt::Ref<game::UILabel> label, float maxHeight);
    static void ConstraintSize(objrt::Ref<game::UILabel> label, int32_t mimWidth, int32_t numLines);
    static void ConstraintSize(objrt::Ref<VantaEngine::GameObject> label, int32_t mimWidth);
    static void SetLocalizedText(objrt::Ref<game::UILabel> label, objrt::Ref<System::String> labelKey,
                                 bool autoConstraint, Params param);
    static void SetLocalizedText(objrt::Ref<VantaEngine::GameObject> label, objrt::Ref<System::String> labelKey,
                                 bool autoConstraint, Params param);
    static void SetLocalizedTextBestFit(objrt::Ref<game::UILabel> label, objrt::Ref<System::String> labelKey,
                                        float maxHeight, Params param);
    static void SetLocalizedTextBestFit(objrt::Ref<VantaEngine::GameObject> label,
                                        objrt::Ref<System::String> labelKey, float maxHeight, Params param);
    // Icons "0" to "6" beside the child label "text": inline at the tokens L0..M9
    // (first two lines), or in a row under the text for L, M and W tokens.
    static void FormatMultipleLine(objrt::Ref<VantaEngine::GameObject> parentObject,
                                   objrt::Ref<System::String> description, objrt::Ref<System::String> replacement,
                                   objrt::Ref<UlviAction> UpdateIcon);
    static void FormatMultipleLineEx(objrt::Ref<VantaEngine::GameObject> parentObject,
                                     objrt::Ref<System::String> description, float iconSize, float interval,
                                     objrt::Ref<UlviAction> UpdateIcon);
    // The children "0".."n-1" side by side, interval apart, the row placed by pivot.
    static void FormatLine(objrt::Ref<VantaEngine::GameObject> parentObject, game::UIWidget::Pivot pivot,
                           float interval);

    // Alpha of a widget's colour, set or moved by an offset (not clamped); a null
    // widget is left alone.
    static void setAlpha(objrt::Ref<game::UIWidget> target, float alpha);
    static void updateAlpha(objrt::Ref<game::UIWidget> target, float offset);
    // The same for an engine sprite renderer and a 2D sprite (neither may be null).
    static void setAlpha(objrt::Ref<VantaEngine::SpriteRenderer> target, float alpha);
    static void updateAlpha(objrt::Ref<VantaEngine::SpriteRenderer> target, float offset);
    static void setAlpha(objrt::Ref<game::sk2dSprite> target, float alpha);
    static void updateAlpha(objrt::Ref<game::sk2dSprite> target, float offset);
    // Timed effects, advanced once per frame: an alpha fade (startAlpha, then by
    // the frame time to endAlpha, set exactly one frame before the end); a drop up
    // to peakY and down onto groundY under constant gravity while drifting
    // sideways; a label counting from one amount to another by at least 1 a frame.
    static objrt::Coro fadeFlow(objrt::Ref<game::UIWidget> target, float startAlpha, float endAlpha, float duration);
    static objrt::Coro fadeFlow(objrt::Ref<VantaEngine::SpriteRenderer> target, float startAlpha, float endAlpha,
                                float duration);
    static objrt::Coro fadeFlow(objrt::Ref<game::sk2dSprite> target, float startAlpha, float endAlpha, float duration);
    static objrt::Coro SingleDrop2D(objrt::Ref<VantaEngine::GameObject> obj, float absAcceleration, float peakY,
                                    float speedX, float speedZ, float groundY);
    // The drop in the parent's space along the object's own axes, a fixed step at a time.
    static objrt::Coro SingleDrop2DLocal(objrt::Ref<VantaEngine::GameObject> obj, float absAcceleration, float peakY,
                                         float speedX, float speedZ, float groundY);
    static objrt::Coro LerpNumber(objrt::Ref<game::UILabel> label, int32_t fromAmount, int32_t targetAmount,
                                  float duration);

    // The first element the predicate accepts; the type's default when none does.
    template <class T, class Seq, class Pred> static bool TryGetFirst(Seq& source, Pred predicate, T& first)
    {
        for (auto&& element : source)
        {
            if (predicate(element))
            {
                first = element;
                return true;
            }
        }
        first = T{};
        return false;
    }
};

// Enumeration members and their descriptive texts: the member's
// System.ComponentModel.DescriptionAttribute text, or its name without one.
class EnumUtil : public System::Object
{
    OBJRT_CLASS(EnumUtil, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    // The value must be a boxed enumeration value of a single named member.
    static objrt::Ref<System::String> stringValueOf(objrt::Ref<System::Object> value);
    // The member whose descriptive text is `value` (ordinal comparison), boxed; an
    // argument error when none is.
    static objrt::Ref<System::Object> enumValueOf(objrt::Ref<System::String> value, objrt::Ref<System::Type> enumType);
};
}
