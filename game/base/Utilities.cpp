/*
 * Converts small values for display, tests the device and places widgets in a row. The public
 * helpers are static, keep nothing between calls and do not call one another, so their order of
 * use does not matter. Only the layout routine leans on the two local functions above it, one to
 * measure a label and one to shift an object along x. The registrations at the end list the struct
 * and the helpers by name.
 */
#include "game/base/Utilities.h"

#include "api/Attributes.h"
#include "api/Transform.h"
#include "game/widgets/UILabel.h"
#include "objrt/exceptions.h"
#include "System/DateTime.h"

#include <string>

namespace UlviBase
{
using objrt::Ref;
using System::String;

RGB Utilities::GetRGB(int32_t colorInHex)
{
    // Working on the unsigned value keeps the shifts free of sign extension. 0xFF8000 gives R 255,
    // G 128, B 0.
    uint32_t bits = static_cast<uint32_t>(colorInHex);
    return RGB{static_cast<int32_t>((bits >> 16) & 0xff), static_cast<int32_t>((bits >> 8) & 0xff),
               static_cast<int32_t>(bits & 0xff)};
}

Ref<Utilities::StringMap> Utilities::GetDictionaryFromQueryString(Ref<String> sParams)
{
    auto map = objrt::New<StringMap>();
    // Null counts as empty text. The loop still runs once for it and finds one empty piece without
    // "=", so null and "" both raise.
    std::string text = sParams ? objrt::ToUtf8(sParams) : std::string();
    size_t start = 0;
    // The test is <= so that an empty piece after a trailing "&" is also seen; "a=1&" therefore
    // raises.
    while (start <= text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        size_t eq = piece.find('=');
        if (eq == std::string::npos)
            objrt::ThrowIndexOutOfRange();
        // The value stops at a second "=", and what follows is dropped: "a=b=c" stores "b" under
        // "a".
        size_t next = piece.find('=', eq + 1);
        std::string value = piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        map->Add(String::NewUtf8(piece.substr(0, eq)), String::NewUtf8(value));
        // After the last piece end equals the text size, so start moves past it and the loop ends.
        start = end + 1;
    }
    return map;
}

bool Utilities::IsFXSupported()
{
    using G = VantaEngine::iPhoneGeneration;
    switch (VantaEngine::iPhone::get_generation())
    {
    case G::iPhone:
    case G::iPhone3G:
    case G::iPhone3GS:
    case G::iPhone4:
    case G::iPodTouch1Gen:
    case G::iPodTouch2Gen:
    case G::iPodTouch3Gen:
    case G::iPodTouch4Gen:
    case G::iPad1Gen:
    case G::iPadUnknown: return false;
    // A generation that is not listed counts as able to show effects, so another weak device has
    // to be added above.
    default: return true;
    }
}

Ref<String> Utilities::FormattedTimeSince(int64_t timestamp, bool isExpiredTime)
{
    System::DateTime then = objrt::time::FromUnixSeconds(timestamp);
    // The division drops fractions, so anything under one second from now gives 0 and reads "Just
    // now".
    int64_t s = System::DateTime::get_UtcNow().Subtract(then).get_Ticks() / System::TimeSpan::TicksPerSecond;
    // An expiry lies in the future, where now minus then is negative; the flip turns it into a
    // positive distance.
    if (isExpiredTime)
        s = -s;
    const char* suffix = isExpiredTime ? " later" : " ago";
    auto text = [&](int64_t count, const char* unit, bool plural) {
        return String::NewUtf8(std::to_string(count) + unit + (plural ? "s" : "") + suffix);
    };
    if (s == 0)
        return String::NewUtf8("Just now");
    if (s < 60)
        return text(s, " second", s != 1 && s > 0);
    // The count is rounded down and the plural starts at two full units: 119 seconds give "1
    // minute", 120 give "2 minutes".
    if (s < 3600)
        return text(s / 60, " minute", s >= 120);
    if (s < 86400)
        return text(s / 3600, " hour", s >= 7200);
    if (s < 604800)
        return text(s / 86400, " day", s >= 172800);
    if (s < 2592000)
        return text(s / 604800, " week", s > 1209599);
    // A month is 30 days here, and from 180 days on the date is shown without a suffix.
    if (s < 15552000)
        return text(s / 2592000, " month", s >= 5184000);
    return then.ToString(u"dd/MM/yyyy");
}

namespace
{
float LabelWidth(const Ref<VantaEngine::GameObject>& go)
{
    Ref<game::UILabel> label = go->GetComponent<game::UILabel>();
    const float scale = go->get_transform()->get_localScale().x;
    // A missing label or font measures as zero, so the object is still placed but takes up no room
    // in the row.
    if (!VantaEngine::Object::op_Implicit(label) || !VantaEngine::Object::op_Implicit(label->get_font()))
        return 0.0f;
    return label->get_font()->CalculatePrintedSize(label->get_text(), true, game::UIFont::SymbolStyle::None).x * scale;
}

void MoveX(const Ref<VantaEngine::GameObject>& go, float x)
{
    Ref<VantaEngine::Transform> t = go->get_transform();
    VantaEngine::Vector3 p = t->get_localPosition();
    // p is a copy, so it must be written back; y and z keep their values.
    p.x = x;
    t->set_localPosition(p);
}
}

void Utilities::CenterUI(Ref<VantaEngine::GameObject> background, Ref<VantaEngine::GameObject> label1Obj,
                         Ref<VantaEngine::GameObject> spriteObj, Ref<VantaEngine::GameObject> label2Obj, float spacing,
                         bool centerOnScreen)
{
    using VantaEngine::Object;
    const bool hasBackground = Object::op_Implicit(background);
    const bool hasLabel1 = Object::op_Implicit(label1Obj);
    const bool hasIcon = Object::op_Implicit(spriteObj);
    const bool hasLabel2 = Object::op_Implicit(label2Obj);
    const float backgroundWidth = hasBackground ? background->get_transform()->get_localScale().x : 0.0f;
    const float label1Width = hasLabel1 ? LabelWidth(label1Obj) : 0.0f;
    const float iconWidth = hasIcon ? spriteObj->get_transform()->get_localScale().x : 0.0f;
    const float label2Width = hasLabel2 ? LabelWidth(label2Obj) : 0.0f;
    const float content = iconWidth + label1Width + label2Width;
    // With widths 100, 40 and 60 the content is 200, so the row starts at -100 on the screen.
    // Beside a background 300 wide it starts at -250. The spacing is not part of the content.
    const float startX = centerOnScreen ? -content * 0.5f : -(backgroundWidth + content) * 0.5f;
    if (hasLabel1)
        MoveX(label1Obj, startX);
    const float label1X = hasLabel1 ? label1Obj->get_transform()->get_localPosition().x : 0.0f;
    if (hasIcon)
        MoveX(spriteObj, hasLabel1 ? label1X + label1Width : startX);
    if (hasLabel2)
    {
        // The spacing goes only in front of label 2: in the example above with spacing 10 it lands
        // at 10 + 40 + 100 - 100 = 50. With neither label 1 nor an icon it keeps its place.
        if (hasLabel1)
            MoveX(label2Obj, spacing + iconWidth + label1Width + label1X);
        else if (hasIcon)
            MoveX(label2Obj, spacing + iconWidth + spriteObj->get_transform()->get_localPosition().x);
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::RGB, "UlviBase", "RGB")
{
    using T = UlviBase::RGB;
    c.Field("R", &T::R, Public);
    c.Field("G", &T::G, Public);
    c.Field("B", &T::B, Public);
}

OBJRT_REGISTER(UlviBase::Utilities, "UlviBase", "Utilities")
{
    using T = UlviBase::Utilities;
    c.StaticField("designedWidth", &T::Statics::designedWidth, Public);
    c.StaticField("designedHeight", &T::Statics::designedHeight, Public);
    c.Method("GetRGB", &T::GetRGB, Public);
    c.Method("GetDictionaryFromQueryString", &T::GetDictionaryFromQueryString, Public);
    c.Method("IsFXSupported", &T::IsFXSupported, Public);
    c.Method("FormattedTimeSince", &T::FormattedTimeSince, Public);
    c.Method("CenterUI", &T::CenterUI, Public);
}
