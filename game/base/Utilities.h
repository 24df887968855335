#pragma once
// Small independent helpers: a colour split, a query-string parser, a device test
// for visual effects, a relative-time text, and the line-up of a label, an icon
// and a second label around a centre.
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "api/GameObject.h"

namespace UlviBase
{
struct RGB
{
    int32_t R;
    int32_t G;
    int32_t B;
};

class Utilities : public System::Object
{
    OBJRT_CLASS(Utilities, System::Object)

public:
    using StringMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    // The reference screen size of a portrait layout, in pixels.
    struct Statics
    {
        int32_t designedWidth;
        int32_t designedHeight;
        static void Init(Statics& s)
        {
            s.designedWidth = 640;
            s.designedHeight = 960;
        }
    };
    static Statics& S() { return objrt::StaticsOf<Utilities>(); }

    // Bits 16-23, 8-15 and 0-7 (the top byte is ignored).
    static RGB GetRGB(int32_t colorInHex);
    // "a=1&b=2" → {a: 1, b: 2}; no decoding. A piece without "=" raises
    // IndexOutOfRangeException, a repeated key ArgumentException.
    static objrt::Ref<StringMap> GetDictionaryFromQueryString(objrt::Ref<System::String> sParams);
    // False on the oldest device generations.
    static bool IsFXSupported();
    // "Just now", "5 seconds ago", "2 hours later", … or the date "dd/MM/yyyy"
    // after half a year.
    static objrt::Ref<System::String> FormattedTimeSince(int64_t timestamp, bool isExpiredTime);
    // Lines up label 1, the icon and label 2 (each optional) along local x,
    // centred on the screen or beside the background; labels measure their
    // printed text, the background and the icon their local x scale.
    static void CenterUI(objrt::Ref<VantaEngine::GameObject> background, objrt::Ref<VantaEngine::GameObject> label1Obj,
                         objrt::Ref<VantaEngine::GameObject> spriteObj, objrt::Ref<VantaEngine::GameObject> label2Obj,
                         float spacing, bool centerOnScreen);
};
}
