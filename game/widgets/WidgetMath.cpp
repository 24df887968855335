/*
 * Pure helpers behind the widget toolkit: numbers, colours, rectangles and springs go in by value
 * and results come back, with no state kept between calls. The two damped springs are the
 * exception, since they also write the decayed velocity back through their reference argument.
 * Spring functions take their step count from one shared routine, and the vector and quaternion
 * springs reuse the scalar fraction. Colours pass through a packed integer with red in the top
 * byte and alpha in the lowest. Rectangle snapping goes to pixels, rounds, and returns to texture
 * coordinates.
 */
#include "game/widgets/WidgetMath.h"

#include "api/services/Application.h"
#include "api/values/Mathf.h"

#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Mathf;

namespace
{
// The single-precision value nearest to 1/255.
constexpr float kByteToUnit = 0.003921569f;

// The length is explicit because callers pass buffers without a terminating zero; plain ASCII is
// already valid UTF-8.
Ref<String> Ascii(const char* text, std::size_t length)
{
    return String::NewUtf8(text, length);
}
}

int32_t WidgetMath::RepeatIndex(int32_t val, int32_t max)
{
    // Also keeps the remainder below from dividing by zero.
    if (max < 1)
        return 0;
    // The loops of the definition in closed form (no wrap-around for any int).
    int32_t r = val % max;
    // The remainder takes the sign of val, so -1 with max 5 gives -1 and is lifted to 4.
    return r < 0 ? r + max : r;
}

float WidgetMath::WrapAngle(float angle)
{
    // An infinity or NaN would never leave the loops, nor would an angle so
    // large that 360 is below its precision: those are first reduced.
    if (!(angle - angle == 0.0f))
        return angle;
    // fmod keeps the sign and leaves less than a full turn, so at most one pass of a loop follows.
    if (angle > 1.0e7f || angle < -1.0e7f)
        angle = std::fmod(angle, 360.0f);
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float WidgetMath::Wrap01(float val)
{
    // Flooring, unlike truncation, moves negatives up: -0.25 floors to -1 and gives 0.75. A tiny
    // negative value can round to exactly 1.
    return val - static_cast<float>(Mathf::FloorToInt(val));
}

int32_t WidgetMath::HexToDecimal(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return 15;
}

char16_t WidgetMath::DecimalToHexChar(int32_t num)
{
    // Larger numbers saturate instead of wrapping: 16 gives 'F', not '0'.
    if (num > 15)
        return u'F';
    if (num >= 10)
        return static_cast<char16_t>(u'A' + (num - 10));
    // Expects num to be 0 or more; 48 is the code of '0', so 3 becomes '3'.
    return static_cast<char16_t>(48 + num);
}

Ref<String> WidgetMath::DecimalToHex(int32_t num)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // Going through unsigned gives negatives their two's complement bits, so -1 prints as FFFFFF.
    const uint32_t v = static_cast<uint32_t>(num) & 0xFFFFFFu;
    char out[6];
    // The shift runs from 20 down to 0, so the highest digit comes first and leading zeros stay:
    // 4779 is 0x12AB and gives 0012AB.
    for (int i = 0; i < 6; ++i)
        out[i] = kDigits[(v >> (20 - 4 * i)) & 15u];
    return Ascii(out, 6);
}

int32_t WidgetMath::ColorToInt(Color c)
{
    // Channels outside 0..1 are neither clamped nor masked: their bits spill
    // over into the neighbouring bytes as the packing's shifts and ors put them.
    const uint32_t r = static_cast<uint32_t>(Mathf::RoundToInt(255.0f * c.r));
    const uint32_t g = static_cast<uint32_t>(Mathf::RoundToInt(255.0f * c.g));
    const uint32_t b = static_cast<uint32_t>(Mathf::RoundToInt(255.0f * c.b));
    const uint32_t a = static_cast<uint32_t>(Mathf::RoundToInt(255.0f * c.a));
    // With red in the top byte, a red of 128 or more makes the result negative; opaque white is
    // -1.
    return static_cast<int32_t>(r << 24 | g << 16 | b << 8 | a);
}

WidgetMath::Color WidgetMath::IntToColor(int32_t val)
{
    return HexToColor(static_cast<uint32_t>(val));
}

WidgetMath::Color WidgetMath::HexToColor(uint32_t val)
{
    // Each byte is masked out before scaling; 255 times the factor rounds to exactly 1, so full
    // channels survive the round trip.
    return Color(static_cast<float>(val >> 24 & 255u) * kByteToUnit, static_cast<float>(val >> 16 & 255u) * kByteToUnit,
                 static_cast<float>(val >> 8 & 255u) * kByteToUnit, static_cast<float>(val & 255u) * kByteToUnit);
}

// Writes bits from bits - 1 down to 0; a count of zero or less gives an empty text.
Ref<String> WidgetMath::IntToBinary(int32_t val, int32_t bits)
{
    std::string out;
    for (int32_t i = bits; --i >= 0;)
    {
        // The space goes before the top bit of each of the lower three bytes, so an 8-bit text
        // starts with one: 240 gives " 11110000".
        if (i == 7 || i == 15 || i == 23)
            out += ' ';
        out += ((val >> (i & 31)) & 1) != 0 ? '1' : '0';
    }
    return Ascii(out.data(), out.size());
}

WidgetMath::Rect WidgetMath::ConvertToTexCoords(Rect rect, int32_t width, int32_t height)
{
    // The two y edges swap roles, so writing into rect itself would read an edge already replaced.
    // With a zero width or height this copy is returned unchanged.
    Rect final = rect;
    if (static_cast<float>(width) != 0.0f && static_cast<float>(height) != 0.0f)
    {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        final.set_xMin(rect.get_xMin() / w);
        final.set_xMax(rect.get_xMax() / w);
        // The flip turns the bottom pixel edge into the lower coordinate: y 0 to 16 of 64 becomes
        // 0.75 to 1.
        final.set_yMin(1.0f - rect.get_yMax() / h);
        final.set_yMax(1.0f - rect.get_yMin() / h);
    }
    return final;
}

WidgetMath::Rect WidgetMath::ConvertToPixels(Rect rect, int32_t width, int32_t height, bool round)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Rect final = rect;
    // Edges are rounded, not sizes, so a width can change: edges 1.25 and 3.75 become 1 and 4,
    // turning 2.5 into 3.
    auto value = [round](float v) { return round ? static_cast<float>(Mathf::RoundToInt(v)) : v; };
    final.set_xMin(value(rect.get_xMin() * w));
    final.set_xMax(value(rect.get_xMax() * w));
    final.set_yMin(value((1.0f - rect.get_yMax()) * h));
    final.set_yMax(value((1.0f - rect.get_yMin()) * h));
    return final;
}

WidgetMath::Rect WidgetMath::MakePixelPerfect(Rect rect)
{
    rect.set_xMin(static_cast<float>(Mathf::RoundToInt(rect.get_xMin())));
    rect.set_yMin(static_cast<float>(Mathf::RoundToInt(rect.get_yMin())));
    rect.set_xMax(static_cast<float>(Mathf::RoundToInt(rect.get_xMax())));
    rect.set_yMax(static_cast<float>(Mathf::RoundToInt(rect.get_yMax())));
    return rect;
}

WidgetMath::Rect WidgetMath::MakePixelPerfect(Rect rect, int32_t width, int32_t height)
{
    // Both sizes must be non-zero: otherwise the last step does not divide and the result stays in
    // pixels.
    rect = ConvertToPixels(rect, width, height, true);
    rect = MakePixelPerfect(rect);
    return ConvertToTexCoords(rect, width, height);
}

bool WidgetMath::HalfPixelPlatform()
{
    const VantaEngine::RuntimePlatform p = VantaEngine::Application::get_platform();
    return p == VantaEngine::RuntimePlatform::WindowsPlayer || p == VantaEngine::RuntimePlatform::WindowsWebPlayer ||
           p == VantaEngine::RuntimePlatform::WindowsEditor;
}

WidgetMath::Vector3 WidgetMath::ApplyHalfPixelOffset(Vector3 pos)
{
    if (HalfPixelPlatform())
    {
        pos.x -= 0.5f;
        pos.y += 0.5f;
    }
    return pos;
}

WidgetMath::Vector3 WidgetMath::ApplyHalfPixelOffset(Vector3 pos, Vector3 scale)
{
    if (HalfPixelPlatform())
    {
        // True for even rounded sizes: 4 equals 2 * 2, while for 5 the right side is even and
        // cannot match. Each axis is decided separately.
        if (Mathf::RoundToInt(scale.x) == Mathf::RoundToInt(scale.x * 0.5f) * 2)
            pos.x -= 0.5f;
        if (Mathf::RoundToInt(scale.y) == Mathf::RoundToInt(scale.y * 0.5f) * 2)
            pos.y += 0.5f;
    }
    return pos;
}

WidgetMath::Vector2 WidgetMath::ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    const float contentX = maxRect.x - minRect.x;
    const float contentY = maxRect.y - minRect.y;
    const float areaX = maxArea.x - minArea.x;
    const float areaY = maxArea.y - minArea.y;
    // Content larger than the area may slide as long as it still covers it, so the area grows by
    // the excess on both sides. Content 300 wide over 0..100 gets the limits -200..300.
    if (contentX > areaX)
    {
        const float diff = contentX - areaX;
        minArea.x -= diff;
        maxArea.x += diff;
    }
    if (contentY > areaY)
    {
        const float diff = contentY - areaY;
        minArea.y -= diff;
        maxArea.y += diff;
    }
    Vector2 offset(0.0f, 0.0f);
    // The area is now at least as large as the content, so at most one of the two corrections per
    // axis applies.
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

int32_t WidgetMath::SpringSteps(float deltaTime)
{
    // Time beyond one second is dropped, which bounds the loops. Below half a millisecond this
    // gives 0 steps, and negative time gives none either, so the springs then leave their values
    // alone.
    return Mathf::RoundToInt(deltaTime > 1.0f ? 1000.0f : deltaTime * 1000.0f);
}

WidgetMath::Vector3 WidgetMath::SpringDampen(Vector3& velocity, float strength, float deltaTime)
{
    const float dampening = strength * -0.001f + 1.0f;
    const int32_t ms = SpringSteps(deltaTime);
    Vector3 offset(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < ms; ++i)
    {
        // The offset takes the velocity before it decays, so swapping these two lines would change
        // the distance. Undamped, one second moves 60 times the velocity.
        offset = offset + velocity * 0.06f;
        velocity = velocity * dampening;
    }
    return offset;
}

WidgetMath::Vector2 WidgetMath::SpringDampen(Vector2& velocity, float strength, float deltaTime)
{
    // Strength is the loss per step in thousandths: 9 keeps 0.991 of the velocity each
    // millisecond.
    const float dampening = strength * -0.001f + 1.0f;
    const int32_t ms = SpringSteps(deltaTime);
    Vector2 offset(0.0f, 0.0f);
    for (int32_t i = 0; i < ms; ++i)
    {
        offset = offset + velocity * 0.06f;
        velocity = velocity * dampening;
    }
    return offset;
}

float WidgetMath::SpringLerp(float strength, float deltaTime)
{
    const int32_t ms = SpringSteps(deltaTime);
    const float k = strength * 0.001f;
    float v = 0.0f;
    // Each step covers the share k of what remains, giving 1 - (1 - k)^ms: strength 8 over one
    // second reaches about 0.9997.
    for (int32_t i = 0; i < ms; ++i)
        v = Mathf::Lerp(v, 1.0f, k);
    return v;
}

float WidgetMath::SpringLerp(float from, float to, float strength, float deltaTime)
{
    const int32_t ms = SpringSteps(deltaTime);
    const float k = strength * 0.001f;
    // Steps the value itself: from 0 to 10 at strength 500, two steps give 5 and then 7.5.
    for (int32_t i = 0; i < ms; ++i)
        from = Mathf::Lerp(from, to, k);
    return from;
}

WidgetMath::Vector2 WidgetMath::SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime)
{
    return Vector2::Lerp(from, to, SpringLerp(strength, deltaTime));
}

WidgetMath::Vector3 WidgetMath::SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime)
{
    return Vector3::Lerp(from, to, SpringLerp(strength, deltaTime));
}

WidgetMath::Quaternion WidgetMath::SpringLerp(Quaternion from, Quaternion to, float strength, float deltaTime)
{
    return Quaternion::Slerp(from, to, SpringLerp(strength, deltaTime));
}

float WidgetMath::RotateTowards(float from, float to, float maxAngle)
{
    // Wrapping the difference picks the shorter way round: 350 to 10 is +20, not -340.
    float diff = WrapAngle(to - from);
    if (Mathf::Abs(diff) > maxAngle)
        diff = maxAngle * Mathf::Sign(diff);
    // The sum is not wrapped again, so 358 towards 10 by at most 5 returns 363.
    return from + diff;
}
}

OBJRT_REGISTER(game::WidgetMath, "", "WidgetMath")
{
    // Abstract and sealed together is how .NET describes a static class: no instances and no
    // subclasses.
    c.Abstract().Sealed();
}
