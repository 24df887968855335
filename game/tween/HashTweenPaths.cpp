// Points on smoothed paths, named paths, debug drawing of lines and paths, and
// the full-screen fade overlay.
#include "api/GUIElements.h"
#include "api/Gizmos.h"
#include "api/Screen.h"
#include "api/services/Debug.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "game/tween/TweenArgs.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;

using System::String;
using VantaEngine::Color;
using VantaEngine::Transform;
using VantaEngine::Vector3;
namespace VE = VantaEngine;
using namespace tween_args;

// ---------------------------------------------------------------------------
// Points on paths.

Ref<objrt::Array<Vector3>> HashTween::PositionsOf(Transforms path)
{
    // Takes the world positions as they are now; the new array does not follow Transforms that
    // move later. An empty path gives an empty array.
    Ref<objrt::Array<Vector3>> points = objrt::Array<Vector3>::New(path->Length());
    for (int32_t i = 0, n = path->Length(); i < n; ++i)
        (*points)[i] = (*path)[i]->get_position();
    return points;
}

float HashTween::PathLength(Transforms path)
{
    // The Vector3 array selects the other overload, so this does not call itself, and both kinds
    // of path are measured the same way.
    return PathLength(PositionsOf(path));
}

Vector3 HashTween::PointOnPath(Ref<objrt::Array<Vector3>> path, float percent)
{
    // The control points are built anew on every call. To take many points from one path, build
    // them once and call Interp repeatedly, as DrawPathHelper does.
    return Interp(PathControlPointGenerator(path), percent);
}

Vector3 HashTween::PointOnPath(Transforms path, float percent)
{
    // Positions are read again at each call, so a path of moving Transforms is followed from call
    // to call.
    return PointOnPath(PositionsOf(path), percent);
}

void HashTween::PutOnPath(GO target, Ref<objrt::Array<Vector3>> path, float percent)
{
    // Changes the world position only; the object does not turn to face along the path. `percent`
    // is handed on without clamping.
    target->get_transform()->set_position(PointOnPath(path, percent));
}
void HashTween::PutOnPath(Ref<Transform> target, Ref<objrt::Array<Vector3>> path, float percent)
{
    target->set_position(PointOnPath(path, percent));
}
void HashTween::PutOnPath(GO target, Transforms path, float percent)
{
    target->get_transform()->set_position(PointOnPath(path, percent));
}
void HashTween::PutOnPath(Ref<Transform> target, Transforms path, float percent)
{
    target->set_position(PointOnPath(path, percent));
}

// ---------------------------------------------------------------------------
// Named paths.

void HashTweenPath::Statics::Init(Statics& s)
{
    // The registry is used without a null test in OnEnable, OnDisable and the lookup, so it has to
    // be created here.
    s.paths = objrt::New<Registry>();
}

void HashTweenPath::ctor()
{
    VE::RiziBehaviour::ctor();
    pathName = String::Empty();
    pathColor = Color(0.0f, 1.0f, 1.0f, 1.0f);
    nodes = objrt::New<Nodes>();
    // Two points at the origin, because a path of a single point could not be smoothed for
    // drawing.
    nodes->Add(Vector3(0.0f, 0.0f, 0.0f));
    nodes->Add(Vector3(0.0f, 0.0f, 0.0f));
    initialName = String::Empty();
    pathVisible = true;
}

void HashTweenPath::OnEnable()
{
    // The lookup lower-cases its argument in the same way, and the two must stay alike: a path
    // named "Lift" is stored under "lift" and found by "LIFT".
    Ref<String> key = objrt::text::ToLower(pathName);
    // A second path whose name differs only in letter case is not registered.
    if (!S().paths->ContainsKey(key))
        S().paths->Add(key, Ref<HashTweenPath>(this));
}

void HashTweenPath::OnDisable()
{
    S().paths->Remove(objrt::text::ToLower(pathName));
}

void HashTweenPath::OnDrawGizmosSelected()
{
    if (pathVisible && nodes->get_Count() > 0)
    {
        // The list is copied because DrawPath takes an array of points.
        Ref<objrt::Array<Vector3>> points = objrt::Array<Vector3>::New(nodes->get_Count());
        for (int32_t i = 0, n = nodes->get_Count(); i < n; ++i)
            (*points)[i] = nodes->get_Item(i);
        HashTween::DrawPath(points, pathColor);
    }
}

namespace
{
// The lookup shared by GetPath and GetPathReversed. An unknown name is logged as a plain message,
// not an error, and shows the lower-cased key rather than the text as requested. Both callers pass
// the null on.
Ref<HashTweenPath> Registered(const Ref<String>& requestedName)
{
    Ref<String> key = objrt::text::ToLower(requestedName);
    Ref<HashTweenPath> path = nullptr;
    if (HashTweenPath::S().paths->TryGetValue(key, path))
        return path;
    VE::Debug::Log(Text(("No path with that name (" + key->ToUtf8() + ") exists! Are you sure you wrote it correctly?")
                            .c_str()));
    return nullptr;
}
}

Ref<objrt::Array<Vector3>> HashTweenPath::GetPath(Ref<String> requestedName)
{
    Ref<HashTweenPath> path = Registered(requestedName);
    if (!path)
        return nullptr;
    // The nodes are copied out, so a caller may change the array without altering the registered
    // path.
    const int32_t n = path->nodes->get_Count();
    Ref<objrt::Array<Vector3>> points = objrt::Array<Vector3>::New(n);
    for (int32_t i = 0; i < n; ++i)
        (*points)[i] = path->nodes->get_Item(i);
    return points;
}

Ref<objrt::Array<Vector3>> HashTweenPath::GetPathReversed(Ref<String> requestedName)
{
    Ref<HashTweenPath> path = Registered(requestedName);
    if (!path)
        return nullptr;
    const int32_t n = path->nodes->get_Count();
    Ref<objrt::Array<Vector3>> points = objrt::Array<Vector3>::New(n);
    // n - 1 - i runs backwards: with three nodes, the entries 0, 1 and 2 receive the nodes 2, 1
    // and 0.
    for (int32_t i = 0; i < n; ++i)
        (*points)[i] = path->nodes->get_Item(n - 1 - i);
    return points;
}

// ---------------------------------------------------------------------------
// Debug drawing.

void HashTween::DrawLineHelper(Points3 line, Color color, Ref<String> method)
{
    VE::Gizmos::set_color(color);
    // n points make n - 1 segments. Testing i + 1 keeps the second index inside the array, and a
    // single point draws nothing.
    for (int32_t i = 0, n = line->Length(); i + 1 < n; ++i)
    {
        // A method other than these two draws nothing and logs nothing. With "handles" the error
        // comes once per segment, so four points log it three times.
        if (SameText(method, u"gizmos"))
            VE::Gizmos::DrawLine((*line)[i], (*line)[i + 1]);
        else if (SameText(method, u"handles"))
            VE::Debug::LogError(Text("HashTween Error: Drawing a line with Handles is temporarily disabled because of "
                                     "compatability issues with Vanta 2.6!"));
    }
}

void HashTween::DrawPathHelper(Points3 path, Color color, Ref<String> method)
{
    // Built once for the whole curve, since each step below only needs Interp.
    Ref<objrt::Array<Vector3>> control = PathControlPointGenerator(path);
    Vector3 prev = Interp(control, 0.0f);
    VE::Gizmos::set_color(color);
    // The curve is drawn as short straight lines, twenty for each point given: a path of three
    // points gives 60.
    const int32_t steps = path->Length() * 20;
    for (int32_t k = 1; k <= steps; ++k)
    {
        // Both operands are cast before dividing, as integer division would yield 0 for every k
        // below `steps`. With 60 steps the values run from 1/60 to exactly 1, so the last line
        // reaches the end of the path.
        const Vector3 cur = Interp(control, static_cast<float>(k) / static_cast<float>(steps));
        if (SameText(method, u"gizmos"))
            VE::Gizmos::DrawLine(cur, prev);
        else if (SameText(method, u"handles"))
            VE::Debug::LogError(Text("HashTween Error: Drawing a path with Handles is temporarily disabled because of "
                                     "compatability issues with Vanta 2.6!"));
        // Without this step each line would start at the beginning of the path instead of where
        // the last one ended.
        prev = cur;
    }
}

namespace
{
// Nothing is drawn for an empty array; a one-point path cannot be smoothed and
// raises the runtime's index error.
void Line(const Ref<objrt::Array<Vector3>>& line, Color color, const char* method)
{
    if (line->Length() > 0)
        HashTween::DrawLineHelper(line, color, Text(method));
}
void Path(const Ref<objrt::Array<Vector3>>& path, Color color, const char* method)
{
    // The length test keeps an empty array away from PathControlPointGenerator.
    if (path->Length() > 0)
        HashTween::DrawPathHelper(path, color, Text(method));
}
}

// The overloads differ only in their input: Transforms become positions first, and without a
// colour Defaults::color is used. The plain names draw through "gizmos", exactly like the ones
// that say so.
void HashTween::DrawLine(Points3 line) { Line(line, Defaults::color, "gizmos"); }
void HashTween::DrawLine(Points3 line, Color color) { Line(line, color, "gizmos"); }
void HashTween::DrawLine(Transforms line) { Line(PositionsOf(line), Defaults::color, "gizmos"); }
void HashTween::DrawLine(Transforms line, Color color) { Line(PositionsOf(line), color, "gizmos"); }
void HashTween::DrawLineGizmos(Points3 line) { Line(line, Defaults::color, "gizmos"); }
void HashTween::DrawLineGizmos(Points3 line, Color color) { Line(line, color, "gizmos"); }
void HashTween::DrawLineGizmos(Transforms line) { Line(PositionsOf(line), Defaults::color, "gizmos"); }
void HashTween::DrawLineGizmos(Transforms line, Color color) { Line(PositionsOf(line), color, "gizmos"); }
// These draw no line: "handles" leads to the error message in DrawLineHelper.
void HashTween::DrawLineHandles(Points3 line) { Line(line, Defaults::color, "handles"); }
void HashTween::DrawLineHandles(Points3 line, Color color) { Line(line, color, "handles"); }
void HashTween::DrawLineHandles(Transforms line) { Line(PositionsOf(line), Defaults::color, "handles"); }
void HashTween::DrawLineHandles(Transforms line, Color color) { Line(PositionsOf(line), color, "handles"); }
// The same scheme for smoothed paths, through DrawPathHelper.
void HashTween::DrawPath(Points3 path) { Path(path, Defaults::color, "gizmos"); }
void HashTween::DrawPath(Points3 path, Color color) { Path(path, color, "gizmos"); }
void HashTween::DrawPath(Transforms path) { Path(PositionsOf(path), Defaults::color, "gizmos"); }
void HashTween::DrawPath(Transforms path, Color color) { Path(PositionsOf(path), color, "gizmos"); }
void HashTween::DrawPathGizmos(Points3 path) { Path(path, Defaults::color, "gizmos"); }
void HashTween::DrawPathGizmos(Points3 path, Color color) { Path(path, color, "gizmos"); }
void HashTween::DrawPathGizmos(Transforms path) { Path(PositionsOf(path), Defaults::color, "gizmos"); }
void HashTween::DrawPathGizmos(Transforms path, Color color) { Path(PositionsOf(path), color, "gizmos"); }
// As with lines, "handles" ends in a logged error, here once per step of the curve.
void HashTween::DrawPathHandles(Points3 path) { Path(path, Defaults::color, "handles"); }
void HashTween::DrawPathHandles(Points3 path, Color color) { Path(path, color, "handles"); }
void HashTween::DrawPathHandles(Transforms path) { Path(PositionsOf(path), Defaults::color, "handles"); }
void HashTween::DrawPathHandles(Transforms path, Color color) { Path(PositionsOf(path), color, "handles"); }

// ---------------------------------------------------------------------------
// Camera fade.

Ref<VE::Texture2D> HashTween::CameraTexture(Color color)
{
    // The size is that of the screen at the time of the call; the texture does not follow a later
    // change of resolution.
    const int32_t width = VE::Screen::get_width();
    const int32_t height = VE::Screen::get_height();
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(width, height, VE::TextureFormat::ARGB32, false);
    // One entry per pixel, so a screen of 800 by 600 takes 480,000 colours.
    Ref<objrt::Array<Color>> pixels = objrt::Array<Color>::New(width * height);
    for (int32_t i = 0, n = pixels->Length(); i < n; ++i)
        (*pixels)[i] = color;
    texture->SetPixels(pixels);
    // Follows SetPixels, so that what gets applied is the filled array.
    texture->Apply();
    return texture;
}

HashTween::GO HashTween::CameraFadeAdd(Ref<VE::Texture2D> texture, int32_t depth)
{
    // Only one fade object may exist at a time. A second call returns null and ignores its
    // texture, so the caller has to test the result; CameraFadeSwap is the way to change the
    // picture.
    if (VE::Object::op_Implicit(S().cameraFade))
        return nullptr;
    Ref<VE::GameObject> fade = objrt::New<VE::GameObject>(Text("HashTween Camera Fade"));
    // The depth goes into z alone, which is also the one coordinate CameraFadeDepth changes.
    fade->get_transform()->set_position(Vector3(0.5f, 0.5f, static_cast<float>(depth)));
    Ref<VE::GUITexture> overlay = fade->AddComponent(Text("GUITexture")).Cast<VE::GUITexture>();
    overlay->set_texture(texture);
    // With alpha 0 the overlay starts out invisible, and a fade consists of changing this alpha.
    overlay->set_color(Color(0.5f, 0.5f, 0.5f, 0.0f));
    // Storing the object here is what makes the other fade operations find it.
    S().cameraFade = fade;
    return fade;
}

HashTween::GO HashTween::CameraFadeAdd(Ref<VE::Texture2D> texture)
{
    return CameraFadeAdd(texture, Defaults::cameraFadeDepth);
}

HashTween::GO HashTween::CameraFadeAdd()
{
    // CameraFadeAdd tests this again, but testing here first avoids filling a screen-sized texture
    // that would then be rejected.
    if (VE::Object::op_Implicit(S().cameraFade))
        return nullptr;
    // The texture is opaque black; it stays hidden because the overlay's own colour begins at
    // alpha 0.
    return CameraFadeAdd(CameraTexture(Color(0.0f, 0.0f, 0.0f, 1.0f)), Defaults::cameraFadeDepth);
}

void HashTween::CameraFadeDepth(int32_t depth)
{
    Ref<VE::GameObject> fade = S().cameraFade;
    // Does nothing without a fade object, and unlike CameraFadeTo and CameraFadeFrom logs no
    // error.
    if (!VE::Object::op_Implicit(fade))
        return;
    Ref<Transform> t = fade->get_transform();
    const Vector3 p = t->get_position();
    t->set_position(Vector3(p.x, p.y, static_cast<float>(depth)));
}

void HashTween::CameraFadeSwap(Ref<VE::Texture2D> texture)
{
    Ref<VE::GameObject> fade = S().cameraFade;
    // Changes just the texture. The overlay keeps its colour and alpha, so the current strength of
    // the fade is preserved.
    if (VE::Object::op_Implicit(fade))
        fade->get_guiTexture()->set_texture(texture);
}

void HashTween::CameraFadeDestroy()
{
    Ref<VE::GameObject> fade = S().cameraFade;
    // S().cameraFade keeps its reference. Whether a fade object exists is decided by op_Implicit
    // in the other methods, not by the Ref being null, and new checks should do the same.
    if (VE::Object::op_Implicit(fade))
        VE::Object::Destroy(fade);
}
}

using namespace objrt::attrs;

// Describes the class to the runtime by name, so the strings have to be kept in step with the
// members.
OBJRT_REGISTER(game::HashTweenPath, "", "HashTweenPath")
{
    using T = game::HashTweenPath;
    c.Field("pathName", &T::pathName, Public);
    c.Field("pathColor", &T::pathColor, Public);
    c.Field("nodes", &T::nodes, Public);
    c.Field("nodeCount", &T::nodeCount, Public);
    c.Field("initialized", &T::initialized, Public);
    c.Field("initialName", &T::initialName, Public);
    c.Field("pathVisible", &T::pathVisible, Public);
    // The registry lives in the nested Statics and is shared by all paths, hence StaticField.
    c.StaticField("paths", &T::Statics::paths, Public);
    c.Ctor(&T::ctor);
    // The three callbacks are registered as Private although the C++ class declares them public.
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDrawGizmosSelected", &T::OnDrawGizmosSelected, Private);
}
