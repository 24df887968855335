/*
 * Implements the toolkit's static helpers and its on-screen log. ParseSymbol and StripSymbols
 * share one scanner over raw characters, which changes a colour stack when it gets one and
 * otherwise just measures the symbol. PlaySound draws on the volume and the listener cached in the
 * class statics, both filled on first need. SetActive and SetActiveChildren share a recursive
 * activation step. Save passes write failures to WidgetDebug::Log, which stores lines in a static
 * list and, while playing, creates the host object that draws them.
 */
#include "game/widgets/WidgetTools.h"

#include "api/Audio.h"
#include "api/GUILayout.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "api/services/WWW.h"
#include "api/services/WWWForm.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/exceptions.h"
#include "objrt/io.h"

#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Transform;
namespace VE = VantaEngine;

namespace
{
// The multiplier of one hexadecimal pair.
constexpr float kByteToUnit = 0.003921569f;

char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Reads six characters without a length check, so the caller guarantees them. Each pair forms one
// byte: "80" gives 8 << 4 | 0 = 128, which scales to about 0.502.
VE::Color ParseColorAt(const char16_t* s)
{
    const float r = static_cast<float>(WidgetMath::HexToDecimal(s[0]) << 4 | WidgetMath::HexToDecimal(s[1]));
    const float g = static_cast<float>(WidgetMath::HexToDecimal(s[2]) << 4 | WidgetMath::HexToDecimal(s[3]));
    const float b = static_cast<float>(WidgetMath::HexToDecimal(s[4]) << 4 | WidgetMath::HexToDecimal(s[5]));
    return VE::Color(r * kByteToUnit, g * kByteToUnit, b * kByteToUnit);
}

// The six digits of a colour's encoding, as EncodeColor writes them.
void EncodeDigits(VE::Color c, char16_t out[6])
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    // The shift drops the lowest byte of the packed colour and leaves 24 bits. The loop takes them
    // four at a time from the top: for 0xFF8000 the shifts 20, 16, 12, 8, 4 and 0 give F, F, 8, 0,
    // 0, 0.
    const uint32_t v = static_cast<uint32_t>(WidgetMath::ColorToInt(c)) >> 8;
    for (int i = 0; i < 6; ++i)
        out[i] = kDigits[(v >> (20 - 4 * i)) & 15u];
}

// ParseSymbol on a run of text; `colors` may be null.
int32_t ParseSymbolIn(const char16_t* text, int32_t length, int32_t index, WidgetTools::Colors* colors, bool premultiply)
{
    // The shortest symbol takes three characters, so with fewer left there is none. This also
    // covers the reads at index + 1 and index + 2 below.
    if (index + 2 >= length)
        return 0;
    // An index of -2 or less would read before the text. The character at index itself is not
    // examined here; StripSymbols tests for the opening bracket before it calls.
    if (index + 1 < 0)
        objrt::ThrowIndexOutOfRange();
    if (text[index + 1] == u'-')
    {
        if (text[index + 2] != u']')
            return 0;
        // The bottom entry stays, as the base colour that later symbols take their alpha from.
        // With one entry left, "[-]" still counts as a symbol of length 3 and changes nothing.
        if (colors != nullptr && colors->get_Count() > 1)
            colors->RemoveAt(colors->get_Count() - 1);
        return 3;
    }
    // A colour symbol spans eight characters, so its closing bracket sits at index + 7. "[FF0000]"
    // at index 0 needs a length of at least 8.
    if (index + 7 >= length || text[index + 7] != u']')
        return 0;
    // Without a stack the length is all that is wanted, and the closing bracket alone decides it;
    // the six characters between are not compared.
    if (colors == nullptr)
        return 8;
    VE::Color c = ParseColorAt(text + index + 1);
    char16_t encoded[6];
    EncodeDigits(c, encoded);
    // Encoding the parsed colour and comparing it with the text rejects characters that are not
    // hexadecimal digits, since the encoding holds just 0-9 and A-F. The text is raised to upper
    // case first, so "[ff0000]" passes as "[FF0000]" does.
    for (int i = 0; i < 6; ++i)
        if (UpperAscii(text[index + 1 + i]) != encoded[i])
            return 0;
    // An empty stack is a caller error: the list raises ArgumentOutOfRangeException.
    c.a = colors->get_Item(colors->get_Count() - 1).a;
    // Blending from transparent black by the alpha scales the colour channels: red 1 at alpha 0.5
    // becomes 0.5. At alpha 1 the blend would change nothing and is skipped.
    if (premultiply && c.a != 1.0f)
        c = VE::Color::Lerp(WidgetTools::S().mInvisible, c, c.a);
    colors->Add(c);
    return 8;
}
}

VE::Color WidgetTools::ParseColor(Ref<String> text, int32_t offset)
{
    if (!text)
        objrt::ThrowNullReference();
    // Written as a subtraction, so a large offset cannot overflow. A text of 5 characters gives a
    // limit of -1, and even offset 0 is refused.
    if (offset < 0 || offset > text->Length() - 6)
        objrt::ThrowIndexOutOfRange();
    return ParseColorAt(text->Chars() + offset);
}

Ref<String> WidgetTools::EncodeColor(Color c)
{
    char16_t digits[6];
    EncodeDigits(c, digits);
    return String::NewUtf16(digits, 6);
}

int32_t WidgetTools::ParseSymbol(Ref<String> text, int32_t index, Ref<Colors> colors, bool premultiply)
{
    if (!text)
        objrt::ThrowNullReference();
    return ParseSymbolIn(text->Chars(), text->Length(), index, colors.Get(), premultiply);
}

Ref<String> WidgetTools::StripSymbols(Ref<String> text)
{
    if (!text)
        return nullptr;
    std::u16string in;
    in.reserve(static_cast<std::size_t>(text->Length()));
    const std::u16string_view view = text->View();
    for (std::size_t i = 0; i < view.size(); ++i)
    {
        // The pair backslash and n becomes one line break before markup is looked for. A backslash
        // at the very end has no partner and is copied as it is.
        if (view[i] == u'\\' && i + 1 < view.size() && view[i + 1] == u'n')
        {
            in += u'\n';
            ++i;
        }
        else
            in += view[i];
    }
    // A symbol is judged on the text after it only, which removing earlier
    // symbols leaves as it was: one pass copies what is not markup.
    std::u16string out;
    out.reserve(in.size());
    const int32_t length = static_cast<int32_t>(in.size());
    int32_t i = 0;
    while (i < length)
    {
        if (in[static_cast<std::size_t>(i)] == u'[')
        {
            // The null stack makes this a pure measurement. "[FF0000]Hi[-]" skips 8 characters,
            // copies "Hi" and skips 3.
            const int32_t n = ParseSymbolIn(in.data(), length, i, nullptr, false);
            if (n > 0)
            {
                i += n;
                continue;
            }
        }
        // Reached also by an opening bracket that starts no symbol, so "[x]" comes through
        // unchanged.
        out += in[static_cast<std::size_t>(i)];
        ++i;
    }
    // Each replacement or removal shortens the text, so an equal length means nothing changed, and
    // the caller gets its own string back without a new allocation.
    if (out.size() == view.size())
        return text;
    return String::NewUtf16(out.data(), static_cast<int32_t>(out.size()));
}

Ref<String> WidgetTools::GetHierarchy(Ref<GameObject> obj)
{
    // The path grows from the front while the walk goes up: "B" becomes "A/B" when the parent is
    // A. The quotes are added once, at the end.
    std::string path = objrt::ToUtf8(obj->get_name());
    Ref<Transform> t = obj->get_transform()->get_parent();
    while (VE::Object::op_Implicit(t))
    {
        obj = t->get_gameObject();
        path = objrt::ToUtf8(obj->get_name()) + "/" + path;
        t = t->get_parent();
    }
    return String::NewUtf8("\"" + path + "\"");
}

Ref<VE::Camera> WidgetTools::FindCameraForLayer(int32_t layer)
{
    // The layer is reduced to 0-31 because shifting a 32-bit value by 32 or more is undefined.
    // Layer 33 therefore tests bit 1.
    const uint32_t mask = 1u << (static_cast<uint32_t>(layer) & 31u);
    Ref<objrt::Array<Ref<VE::Camera>>> cameras = FindActive<VE::Camera>();
    if (!cameras)
        return nullptr;
    for (int32_t i = 0; i < cameras->Length(); ++i)
    {
        Ref<VE::Camera> cam = (*cameras)[i];
        if (VE::Object::op_Implicit(cam) && (static_cast<uint32_t>(cam->get_cullingMask()) & mask) != 0)
            return cam;
    }
    return nullptr;
}

void WidgetTools::Destroy(Ref<VE::Object> obj)
{
    if (!obj)
        return;
    if (VE::Application::get_isPlaying())
    {
        // Destruction waits for the end of the frame, so detaching now keeps the object out of
        // walks over its old parent's children until then. Components and other objects skip this
        // step.
        if (Ref<GameObject> go = obj.As<GameObject>())
            go->get_transform()->set_parent(nullptr);
        VE::Object::Destroy(obj);
    }
    else
        VE::Object::DestroyImmediate(obj);
}

void WidgetTools::DestroyImmediate(Ref<VE::Object> obj)
{
    if (!obj)
        return;
    VE::Object::Destroy(obj);
}

float WidgetTools::get_soundVolume()
{
    Statics& s = S();
    // The preference is read once; later calls answer from the cached value.
    if (!s.mLoaded)
    {
        s.mLoaded = true;
        s.mGlobalVolume = VE::PlayerPrefs::GetFloat(String::NewUtf8("Sound"), 1.0f);
    }
    return s.mGlobalVolume;
}

void WidgetTools::set_soundVolume(float value)
{
    Statics& s = S();
    if (s.mGlobalVolume != value)
    {
        // Marks the value as loaded, so that a later get keeps it and does not read the
        // preferences over it.
        s.mLoaded = true;
        s.mGlobalVolume = value;
        VE::PlayerPrefs::SetFloat(String::NewUtf8("Sound"), value);
    }
}

Ref<VE::AudioSource> WidgetTools::PlaySound(Ref<VE::AudioClip> clip, float volume, float pitch)
{
    // The product is what the threshold judges: 0.5 at a sound volume of 0.5 plays at 0.25, and a
    // muted interface returns before any listener is looked for.
    volume *= get_soundVolume();
    if (!VE::Object::op_Implicit(clip) || volume <= 0.01f)
        return nullptr;
    Statics& s = S();
    // The cached listener is tested on each call and looked up again when the test fails. Adding
    // one to a camera is the last resort, after the search for an existing listener.
    if (!VE::Object::op_Implicit(s.mListener))
    {
        s.mListener = VE::Object::FindObjectOfType<VE::AudioListener>();
        if (!VE::Object::op_Implicit(s.mListener))
        {
            Ref<VE::Camera> cam = VE::Camera::get_main();
            if (!VE::Object::op_Implicit(cam))
                cam = VE::Object::FindObjectOfType<VE::Camera>();
            if (VE::Object::op_Implicit(cam))
                s.mListener = cam->get_gameObject()->AddComponent<VE::AudioListener>();
        }
    }
    if (!VE::Object::op_Implicit(s.mListener))
        return nullptr;
    Ref<VE::AudioSource> source = s.mListener->get_audio();
    if (!VE::Object::op_Implicit(source))
        source = s.mListener->get_gameObject()->AddComponent<VE::AudioSource>();
    // The source is reused by later calls on the same listener, so the pitch set here stays on it
    // until the next call.
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

int32_t WidgetTools::RandomRange(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    // The engine's integer range leaves out its upper bound, hence the + 1: for 1 to 3 it is asked
    // for 1 to 4.
    return VE::Random::Range(min, max + 1);
}

bool WidgetTools::GetActive(Ref<GameObject> go)
{
    // Asks for the state in the hierarchy, so an object that is active itself under an inactive
    // parent gives false.
    return VE::Object::op_Implicit(go) && go->get_activeInHierarchy();
}

namespace
{
void Activate(const Ref<VE::Transform>& t)
{
    t->get_gameObject()->SetActive(true);
    const int32_t count = t->get_childCount();
    // All children are checked before one is activated, because an activated child would itself
    // count as active. One child already active means the subtree has a chosen state, and its
    // siblings stay as they are.
    for (int32_t i = 0; i < count; ++i)
        if (t->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    for (int32_t i = 0; i < count; ++i)
        Activate(t->GetChild(i));
}
}

void WidgetTools::SetActive(Ref<GameObject> go, bool state)
{
    if (state)
        Activate(go->get_transform());
    else
        go->SetActive(false);
}

void WidgetTools::SetActiveChildren(Ref<GameObject> go, bool state)
{
    Ref<VE::Transform> t = go->get_transform();
    // Each child is activated whatever the state of its siblings; the test for an already active
    // child applies from the next level down.
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
    {
        Ref<VE::Transform> child = t->GetChild(i);
        if (state)
            Activate(child);
        else
            child->get_gameObject()->SetActive(false);
    }
}

void WidgetTools::SetActiveSelf(Ref<GameObject> go, bool state)
{
    go->SetActive(state);
}

VE::Vector3 WidgetTools::Round(VE::Vector3 v)
{
    // std::round rounds halves away from zero (the engine's own rounding goes to even).
    return VE::Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
}

Ref<VE::WWW> WidgetTools::OpenURL(Ref<String> url)
{
    try
    {
        return objrt::New<VE::WWW>(url);
    }
    catch (const objrt::ManagedException& error)
    {
        // The exception may carry no object, so the message falls back to a fixed text. Exceptions
        // of other types pass on to the caller.
        Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
        VE::Debug::LogError(exception ? exception->get_Message() : String::NewUtf8(""));
        return nullptr;
    }
}

Ref<VE::WWW> WidgetTools::OpenURL(Ref<String> url, Ref<VE::WWWForm> form)
{
    if (!form)
        return OpenURL(url);
    try
    {
        return objrt::New<VE::WWW>(url, form);
    }
    catch (const objrt::ManagedException& error)
    {
        Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
        VE::Debug::LogError(exception ? exception->get_Message() : String::NewUtf8("<null>"));
        return nullptr;
    }
}

bool WidgetTools::IsChild(Ref<Transform> parent, Ref<Transform> child)
{
    if (!VE::Object::op_Implicit(parent) || !VE::Object::op_Implicit(child))
        return false;
    // Starts at the child itself, which makes a transform count as its own child, and compares
    // references on the way up to the root.
    for (Ref<Transform> t = child; VE::Object::op_Implicit(t); t = t->get_parent())
        if (t.Raw() == parent.Raw())
            return true;
    return false;
}

void WidgetTools::Broadcast(Ref<String> funcName)
{
    Broadcast(funcName, nullptr);
}

void WidgetTools::Broadcast(Ref<String> funcName, Ref<System::Object> param)
{
    // The list is taken once before sending, so objects that receivers create during the broadcast
    // do not get the message.
    Ref<objrt::Array<Ref<GameObject>>> objects = VE::Object::FindObjectsOfType<GameObject>();
    if (!objects)
        return;
    for (int32_t i = 0, n = objects->Length(); i < n; ++i)
    {
        Ref<GameObject> go = (*objects)[i];
        // A receiver may deactivate or destroy objects later in the list.
        if (VE::Object::op_Implicit(go) && go->get_activeInHierarchy())
            go->SendMessage(funcName, param, VE::SendMessageOptions::DontRequireReceiver);
    }
}

void WidgetTools::SetLayer(Ref<GameObject> go, int32_t layer)
{
    go->set_layer(layer);
    Ref<Transform> t = go->get_transform();
    // Recurses through every child, with no test for active state.
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
        SetLayer(t->GetChild(i)->get_gameObject(), layer);
}

bool WidgetTools::get_fileAccess()
{
    const VE::RuntimePlatform p = VE::Application::get_platform();
    return p != VE::RuntimePlatform::OSXWebPlayer && p != VE::RuntimePlatform::WindowsWebPlayer;
}

bool WidgetTools::Save(Ref<String> fileName, Ref<objrt::Array<uint8_t>> bytes)
{
    if (!get_fileAccess())
        return false;
    Ref<String> path = String::NewUtf8(objrt::ToUtf8(VE::Application::get_persistentDataPath()) + "/" +
                                       objrt::ToUtf8(fileName));
    // Null bytes ask for deletion, and the answer is true even when there was no file to delete.
    // An empty array is not null and goes on to the write.
    if (!bytes)
    {
        if (objrt::io::FileExists(path))
            objrt::io::DeleteFile(path);
        return true;
    }
    try
    {
        objrt::io::WriteAllBytes(path, bytes);
    }
    catch (const objrt::ManagedException& error)
    {
        Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
        WidgetDebug::Log(exception ? exception->get_Message() : String::NewUtf8(""));
        return false;
    }
    return true;
}

Ref<objrt::Array<uint8_t>> WidgetTools::Load(Ref<String> fileName)
{
    // Null stands both for a platform without file access and for a file that does not exist; a
    // caller cannot tell them apart.
    if (!get_fileAccess())
        return nullptr;
    Ref<String> path = String::NewUtf8(objrt::ToUtf8(VE::Application::get_persistentDataPath()) + "/" +
                                       objrt::ToUtf8(fileName));
    if (!objrt::io::FileExists(path))
        return nullptr;
    return objrt::io::ReadAllBytes(path);
}

void WidgetDebug::Statics::Init(Statics& s)
{
    // Log and OnGUI use the list without a null test, so it has to exist from the start.
    s.mLines = objrt::New<Lines>();
}

void WidgetDebug::Log(Ref<String> text)
{
    if (!VE::Application::get_isPlaying())
    {
        VE::Debug::Log(text);
        return;
    }
    Ref<Lines> lines = S().mLines;
    // The oldest line goes before the new one is added, so the list never exceeds kMaxLines: with
    // 21 stored, one is removed and the count returns to 21.
    if (lines->get_Count() >= kMaxLines)
        lines->RemoveAt(0);
    lines->Add(text);
    // The host is made on the first line logged while playing, and again if it is gone. The lines
    // live in the statics, so a new host shows those already stored, and DontDestroyOnLoad carries
    // the host across scene loads.
    if (!VE::Object::op_Implicit(S().mInstance))
    {
        Ref<GameObject> host = objrt::New<GameObject>(String::NewUtf8("_Widget Debug"));
        S().mInstance = host->AddComponent<WidgetDebug>();
        VE::Object::DontDestroyOnLoad(host);
    }
}
void WidgetDebug::DrawBounds(VE::Bounds b)
{
    const VE::Vector3 c = b.get_center();
    // Extents are half the size: a centre x of 5 with an extent of 2 gives edges at 3 and 7. The
    // depth extent is not used.
    const VE::Vector3 e = b.get_extents();
    const float x0 = c.x - e.x, x1 = c.x + e.x, y0 = c.y - e.y, y1 = c.y + e.y;
    const VE::Color red = VE::Color::get_red();
    VE::Debug::DrawLine(VE::Vector3(x0, y0, c.z), VE::Vector3(x1, y0, c.z), red);
    VE::Debug::DrawLine(VE::Vector3(x0, y0, c.z), VE::Vector3(x0, y1, c.z), red);
    VE::Debug::DrawLine(VE::Vector3(x1, y0, c.z), VE::Vector3(x1, y1, c.z), red);
    VE::Debug::DrawLine(VE::Vector3(x0, y1, c.z), VE::Vector3(x1, y1, c.z), red);
}

void WidgetDebug::OnGUI()
{
    Ref<Lines> lines = S().mLines;
    for (int32_t i = 0, n = lines->get_Count(); i < n; ++i)
        VE::GUILayout::Label(lines->get_Item(i), nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::WidgetTools, "", "WidgetTools")
{
    using T = game::WidgetTools;
    c.StaticField("mListener", &T::Statics::mListener, Private);
    c.StaticField("mLoaded", &T::Statics::mLoaded, Private);
    c.StaticField("mGlobalVolume", &T::Statics::mGlobalVolume, Private);
    c.StaticField("mInvisible", &T::Statics::mInvisible, Private);
    c.Property("soundVolume", &T::get_soundVolume, &T::set_soundVolume, Public | Static);
    // The null setter makes the property read-only.
    c.Property("fileAccess", &T::get_fileAccess, nullptr, Public | Static);
}

OBJRT_REGISTER(game::WidgetDebug, "", "WidgetDebug")
{
    using T = game::WidgetDebug;
    c.StaticField("mLines", &T::Statics::mLines, Private);
    c.StaticField("mInstance", &T::Statics::mInstance, Private);
    c.Ctor(&T::ctor);
    // The registered name is a string of its own, so renaming the C++ method does not change it.
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("DrawBounds", &T::DrawBounds, Public | Static);
}
