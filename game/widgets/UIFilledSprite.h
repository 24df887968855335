#pragma once
// A sprite that draws only a fraction of itself: cut straight from one side,
// or swept like a clock hand around a corner (Radial90), an edge's centre
// (Radial180) or the sprite's centre (Radial360).
#include "game/widgets/UISprite.h"

namespace game
{
class UIFilledSprite : public UISprite
{
    OBJRT_CLASS(UIFilledSprite, UISprite)

public:
    enum class FillDirection : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };

    FillDirection mFillDirection;
    float mFillAmount;
    objrt::Bool mInvert;

    void ctor();
    FillDirection get_fillDirection() { return mFillDirection; }
    void set_fillDirection(FillDirection value);
    float get_fillAmount() { return mFillAmount; }
    void set_fillAmount(float value);
    bool get_invert() { return mInvert; }
    void set_invert(bool value);

    void OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols) override;

    // Cuts one quad (four corners and their texture coordinates) to the fill;
    // false when nothing of it is visible.
    static bool AdjustRadial(Vector2* xy, Vector2* uv, float fill, bool invert);
    // Moves each of the four points to the next index, coordinates swapped.
    static void Rotate(Vector2* v, int32_t count);
};
}
