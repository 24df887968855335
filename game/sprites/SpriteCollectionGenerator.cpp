/*
 * Builds a sprite collection at run time from one texture, either from arrays of pixel regions or
 * from the text of a packer file. The CreateFromTexture overloads fill in defaults and pass the
 * work on to the one that takes a parent object, which checks the arrays, adds the collection
 * component and makes one definition per region. CreateFromTexturePacker parses its text into the
 * same parallel arrays and joins that path at the end. Input that fails a check is logged and
 * gives a null result, before any game object, component or material is made.
 */
#include "game/sprites/SpriteCollectionGenerator.h"

#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "objrt/text.h"
#include "runtime/core/math/SpriteRegion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace game
{
namespace sk2dRuntime
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using G = SpriteCollectionGenerator;

namespace
{
// Counts a null array as empty, so the length check further down can compare optional and missing
// arrays without testing each for null.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

void ReportError(const std::string& message)
{
    VE::Debug::LogError(String::NewUtf8(message));
}

// Tokens 1 to 4 of a line split at white space as integers; false when there
// are fewer or one is not an integer.
bool FourInts(const std::string& line, int32_t out[4])
{
    // Token 0 is the command letter, so "s 10 20 30 40" gives 10, 20, 30, 40. Tokens after the
    // fifth are ignored. On failure out may already hold some of the numbers, so callers must not
    // use it then.
    std::istringstream in(line);
    std::vector<std::string> tokens;
    std::string t;
    while (in >> t && tokens.size() < 6)
        tokens.push_back(t);
    if (tokens.size() < 5)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const std::string& s = tokens[static_cast<size_t>(i) + 1];
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // reject a good number.
        errno = 0;
        const long v = std::strtol(s.c_str(), &end, 10);
        // The whole token must be a number: "12x" stops at the x and is refused. ERANGE catches
        // overflow where long has 32 bits, the two bounds where it has 64.
        if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            return false;
        out[i] = static_cast<int32_t>(v);
    }
    return true;
}

// Reads the first token of value and ignores what follows it; an empty or blank value fails. out
// is written only on success, so the caller's default survives a failure.
bool OneInt(const std::string& value, int32_t& out)
{
    std::istringstream in(value);
    std::string s;
    if (!(in >> s))
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}
} // namespace

// Makes one sprite's quad from pixel rectangles. The material is left unset here; the calling loop
// assigns the collection's shared one.
Ref<sk2dSpriteDefinition> G::CreateDefinitionForRegionInTexture(Ref<String> name, Vector2 textureDimensions,
                                                               float scale, Rect uvRegion, Rect trimRect,
                                                               Vector2 anchor, bool rotated)
{
    using V3 = VE::Vector3;
    Ref<sk2dSpriteDefinition> d = objrt::New<sk2dSpriteDefinition>();
    d->flipped = rotated ? sk2dSpriteDefinition::FlipMode::TPackerCW : sk2dSpriteDefinition::FlipMode::None;
    d->extractRegion = false;
    d->name = name;
    d->colliderType = sk2dSpriteDefinition::ColliderType::Unset;
    // The rotation is used twice: recorded in flipped above, and passed here so that the quad is
    // computed for a turned region.
    const sprites::RegionQuad q = sprites::QuadForRegion(
        textureDimensions.x, textureDimensions.y, scale,
        sprites::PixelRect{uvRegion.m_XMin, uvRegion.m_YMin, uvRegion.m_Width, uvRegion.m_Height},
        sprites::PixelRect{trimRect.m_XMin, trimRect.m_YMin, trimRect.m_Width, trimRect.m_Height}, anchor.x, anchor.y,
        rotated);
    // Positions and uvs are parallel: index i in both is the same corner of the quad.
    d->positions = objrt::Array<V3>::New(4);
    d->uvs = objrt::Array<Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        (*d->positions)[i] = V3(q.positions[i][0], q.positions[i][1], q.positions[i][2]);
        (*d->uvs)[i] = Vector2(q.uvs[i][0], q.uvs[i][1]);
    }
    d->normals = objrt::Array<V3>::New(0);
    d->tangents = objrt::Array<VE::Vector4>::New(0);
    // Bounds are stored as centre at index 0 and size at index 1, not as minimum and maximum.
    d->boundsData = objrt::Array<V3>::New(2);
    d->untrimmedBoundsData = objrt::Array<V3>::New(2);
    const V3 centre(q.boundsCenter[0], q.boundsCenter[1], q.boundsCenter[2]);
    const V3 size(q.boundsSize[0], q.boundsSize[1], q.boundsSize[2]);
    (*d->boundsData)[0] = centre;
    (*d->boundsData)[1] = size;
    (*d->untrimmedBoundsData)[0] = centre;
    (*d->untrimmedBoundsData)[1] = size;
    d->texelSize = Vector2(q.texelSize, q.texelSize);
    return d;
}

// Wraps the single region in arrays of length one, so it takes the same path as a list; the sprite
// gets the fixed name "Unnamed".
G::Collection G::CreateFromTexture(Ref<VE::Texture> texture, Ref<sk2dSpriteCollectionSize> size, Rect region,
                                   Vector2 anchor)
{
    ArrayOf<Ref<String>> names = objrt::Array<Ref<String>>::New(1);
    (*names)[0] = OBJRT_STR("Unnamed");
    ArrayOf<Rect> regions = objrt::Array<Rect>::New(1);
    (*regions)[0] = region;
    ArrayOf<Vector2> anchors = objrt::Array<Vector2>::New(1);
    (*anchors)[0] = anchor;
    return CreateFromTexture(texture, size, names, regions, anchors);
}

G::Collection G::CreateFromTexture(Ref<VE::Texture> texture, Ref<sk2dSpriteCollectionSize> size,
                                   ArrayOf<Ref<String>> names, ArrayOf<Rect> regions, ArrayOf<Vector2> anchors)
{
    const Vector2 dims(texture ? static_cast<float>(texture->get_width()) : 0.0f,
                       texture ? static_cast<float>(texture->get_height()) : 0.0f);
    // The null parent makes the full overload create its own holder object. The null trim and
    // rotation arrays mean that each sprite is untrimmed and upright.
    return CreateFromTexture(nullptr, texture, size, dims, names, regions, nullptr, anchors, nullptr);
}

G::Collection G::CreateFromTexture(Ref<VE::Texture> texture, Ref<sk2dSpriteCollectionSize> size,
                                   Vector2 textureDimensions, ArrayOf<Ref<String>> names, ArrayOf<Rect> regions,
                                   ArrayOf<Rect> trimRects, ArrayOf<Vector2> anchors, ArrayOf<objrt::Bool> rotated)
{
    return CreateFromTexture(nullptr, texture, size, textureDimensions, names, regions, trimRects, anchors, rotated);
}

// Names, regions and anchors are matched by index and must be equally long. Trim rectangles and
// rotated flags may be null, but when given they need the same length too. With no regions, names
// or anchors the result is a collection without sprites.
G::Collection G::CreateFromTexture(Ref<VE::GameObject> parentObject, Ref<VE::Texture> texture,
                                   Ref<sk2dSpriteCollectionSize> size, Vector2 textureDimensions,
                                   ArrayOf<Ref<String>> names, ArrayOf<Rect> regions, ArrayOf<Rect> trimRects,
                                   ArrayOf<Vector2> anchors, ArrayOf<objrt::Bool> rotated)
{
    const int32_t n = LengthOf(regions);
    // This runs before anything is created, so a refused call leaves the parent object without a
    // new component.
    if (!size || LengthOf(names) != n || LengthOf(anchors) != n || (trimRects && trimRects->Length() != n) ||
        (rotated && rotated->Length() != n))
    {
        ReportError("SpriteCollectionGenerator: the names, regions, trim rectangles, anchors and rotated flags "
                    "disagree in length; no collection was made.");
        return nullptr;
    }
    Ref<VE::GameObject> holder = parentObject;
    if (!static_cast<bool>(holder))
        holder = objrt::New<VE::GameObject>(OBJRT_STR("SpriteCollection"));
    // The component is added to a given parent as well, so each successful call with the same
    // parent adds another collection to it.
    Ref<sk2dSpriteCollectionData> sc = holder->AddComponent<sk2dSpriteCollectionData>();
    sc->set_Transient(true);
    sc->version = 3;
    sc->invOrthoSize = 1.0f / size->get_OrthoSize();
    sc->halfTargetHeight = size->get_TargetHeight() * 0.5f;
    sc->premultipliedAlpha = false;
    Ref<VE::Material> material = objrt::New<VE::Material>(VE::Shader::Find(OBJRT_STR("sk2d/BlendVertexColor")));
    material->set_mainTexture(texture);
    sc->material = material;
    sc->materials = objrt::Array<Ref<VE::Material>>::New(1);
    (*sc->materials)[0] = material;
    sc->textures = objrt::Array<Ref<VE::Texture>>::New(1);
    (*sc->textures)[0] = texture;
    sc->buildKey = VE::Random::Range(0, 2147483647);
    // World units per pixel: the view is twice the orthographic size high and spans the target
    // height in pixels. With an orthographic size of 10 and a target height of 640 this is 20 /
    // 640 = 0.03125, so 64 pixels cover 2 units.
    const float s = 2.0f * size->get_OrthoSize() / size->get_TargetHeight();
    sc->spriteDefinitions = objrt::Array<Ref<sk2dSpriteDefinition>>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const Rect r = (*regions)[i];
        const bool rot = rotated ? static_cast<bool>((*rotated)[i]) : false;
        // Without a trim rectangle the sprite fills its region. A rotated region lies on its side
        // in the texture, so width and height are swapped: a region 30 wide and 50 high gives a
        // trim of 50 by 30.
        const Rect trim = trimRects ? (*trimRects)[i]
                          : rot     ? Rect(0, 0, r.m_Height, r.m_Width)
                                    : Rect(0, 0, r.m_Width, r.m_Height);
        Ref<sk2dSpriteDefinition> d =
            CreateDefinitionForRegionInTexture((*names)[i], textureDimensions, s, r, trim, (*anchors)[i], rot);
        d->material = material;
        (*sc->spriteDefinitions)[i] = d;
    }
    return sc;
}

// A small state machine over lines. Up to the first '~' only the 'w' and 'h' lines count; after
// it, 'n', 'r', 's' and 'o' lines set the pending sprite's values, and each further '~' stores
// that sprite. Within a sprite the order of these lines does not matter, since the derived values
// are worked out at the '~'.
G::Collection G::CreateFromTexturePacker(Ref<sk2dSpriteCollectionSize> spriteCollectionSize,
                                         Ref<String> texturePackerFileContents, Ref<VE::Texture> texture)
{
    const std::string text = texturePackerFileContents ? objrt::ToUtf8(texturePackerFileContents) : std::string();
    struct Entry
    {
        std::string name;
        bool rotated;
        Rect region, trim;
        Vector2 anchor;
    };
    std::vector<Entry> entries;
    int32_t width = 0, height = 0;
    bool header = true;
    std::string name;
    bool rotatedNow = false, trimmed = false;
    Rect region(0, 0, 0, 0), trim(0, 0, 0, 0);
    size_t pos = 0;
    int lineNumber = 0;
    // lineNumber is captured by reference, so the message names the line being read, counted from
    // 1 with blank lines included. The quoted text is cut to 80 bytes.
    auto fail = [&](const std::string& line)
    {
        ReportError("SpriteCollectionGenerator: packer data line " + std::to_string(lineNumber) + " \"" +
                    line.substr(0, 80) + "\" is malformed; no collection was made.");
    };
    // The comparison includes the end of the text, which yields one empty last line after a final
    // newline; it is skipped. A last line without a newline is still read, and pos then moves past
    // the end and stops the loop.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Files with CRLF line ends would otherwise leave a carriage return at the end of sprite
        // names, and their blank lines would not count as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const char cmd = line[0];
        // Skips the command letter and one separator, so "n hero idle" keeps the inner blank and
        // names the sprite "hero idle".
        const std::string value = line.size() > 2 ? line.substr(2) : std::string();
        if (header)
        {
            if (cmd == 'w' || cmd == 'h')
            {
                int32_t v = 0;
                if (!OneInt(value, v))
                {
                    fail(line);
                    return nullptr;
                }
                (cmd == 'w' ? width : height) = v;
            }
            else if (cmd == '~')
                header = false;
            continue;
        }
        int32_t v[4];
        switch (cmd)
        {
        case 'n':
            name = value;
            break;
        case 'r':
        {
            int32_t r = 0;
            if (!OneInt(value, r))
            {
                fail(line);
                return nullptr;
            }
            // Only 1 means rotated; any other integer is accepted as upright.
            rotatedNow = r == 1;
            break;
        }
        case 's':
        case 'o':
            if (!FourInts(line, v))
            {
                fail(line);
                return nullptr;
            }
            (cmd == 's' ? region : trim) = Rect(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                                static_cast<float>(v[2]), static_cast<float>(v[3]));
            // Remembers that this sprite brought its own trim rectangle, so the '~' case does not
            // replace it with the full region.
            if (cmd == 'o')
                trimmed = true;
            break;
        case '~':
        {
            Entry e{name, rotatedNow, region, trim, Vector2(0, 0)};
            if (!trimmed)
                e.trim = rotatedNow ? Rect(0, 0, region.m_Height, region.m_Width)
                                    : Rect(0, 0, region.m_Width, region.m_Height);
            // The anchor is the middle of the trim size cut to whole pixels: 51 by 30 gives 25 and
            // 15. It must follow the fallback above, which may have just set that size.
            e.anchor = Vector2(std::trunc(e.trim.m_Width * 0.5f), std::trunc(e.trim.m_Height * 0.5f));
            trim = e.trim;
            entries.push_back(e);
            name.clear();
            // Without this reset, a following sprite that has no 'o' line would take over this
            // one's trim rectangle.
            trimmed = false;
            rotatedNow = false;
            break;
        }
        default:
            break;
        }
    }
    // Both start at 0, so this also catches null or empty text and a header that lacks 'w' or 'h'.
    if (width <= 0 || height <= 0)
    {
        ReportError("SpriteCollectionGenerator: packer data gives a texture size of " + std::to_string(width) + " x " +
                    std::to_string(height) + "; no collection was made.");
        return nullptr;
    }
    // The entries are split into parallel arrays of one length, which is what the full overload's
    // length check requires.
    const int32_t n = static_cast<int32_t>(entries.size());
    ArrayOf<Ref<String>> names = objrt::Array<Ref<String>>::New(n);
    ArrayOf<Rect> regions = objrt::Array<Rect>::New(n);
    ArrayOf<Rect> trims = objrt::Array<Rect>::New(n);
    ArrayOf<Vector2> anchors = objrt::Array<Vector2>::New(n);
    ArrayOf<objrt::Bool> rotated = objrt::Array<objrt::Bool>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const Entry& e = entries[static_cast<size_t>(i)];
        (*names)[i] = String::NewUtf8(e.name);
        (*regions)[i] = e.region;
        (*trims)[i] = e.trim;
        (*anchors)[i] = e.anchor;
        (*rotated)[i] = e.rotated;
    }
    // The size comes from the header, not from the texture, so regions are measured against the
    // dimensions the packer wrote even if the loaded texture has others.
    return CreateFromTexture(texture, spriteCollectionSize,
                             Vector2(static_cast<float>(width), static_cast<float>(height)), names, regions, trims,
                             anchors, rotated);
}
} // namespace sk2dRuntime
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dRuntime::SpriteCollectionGenerator, "sk2dRuntime", "SpriteCollectionGenerator")
{
    using T = game::sk2dRuntime::SpriteCollectionGenerator;
    using Coll = objrt::Ref<game::sk2dSpriteCollectionData>;
    using Tex = objrt::Ref<VantaEngine::Texture>;
    using Size = objrt::Ref<game::sk2dSpriteCollectionSize>;
    using Names = objrt::Ref<objrt::Array<objrt::Ref<System::String>>>;
    using Rects = objrt::Ref<objrt::Array<VantaEngine::Rect>>;
    using V2s = objrt::Ref<objrt::Array<VantaEngine::Vector2>>;
    using Bools = objrt::Ref<objrt::Array<objrt::Bool>>;
    // The signature in the template argument selects the overload, as the bare name
    // &T::CreateFromTexture is ambiguous. It has to match the declaration exactly, so a changed
    // parameter must be changed here too.
    c.Method<Coll(Tex, Size, VantaEngine::Rect, VantaEngine::Vector2)>("CreateFromTexture", &T::CreateFromTexture);
    c.Method<Coll(Tex, Size, Names, Rects, V2s)>("CreateFromTexture", &T::CreateFromTexture);
    c.Method<Coll(Tex, Size, VantaEngine::Vector2, Names, Rects, Rects, V2s, Bools)>("CreateFromTexture",
                                                                                     &T::CreateFromTexture);
    c.Method<Coll(objrt::Ref<VantaEngine::GameObject>, Tex, Size, VantaEngine::Vector2, Names, Rects, Rects, V2s,
                  Bools)>("CreateFromTexture", &T::CreateFromTexture);
    c.Method("CreateFromTexturePacker", &T::CreateFromTexturePacker);
    c.Method("CreateDefinitionForRegionInTexture", &T::CreateDefinitionForRegionInTexture, Private);
}
