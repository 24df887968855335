#pragma once
// WidgetTools: the widget toolkit's static helpers: the colour markup of label
// text ("[" six hexadecimal digits "]" starts a colour, "[-]" returns to the
// previous one), component search up the hierarchy, cameras by layer,
// activation and destruction with the toolkit's rules, and whole-file saves
// under the persistent data folder. WidgetDebug: the toolkit's on-screen log,
// the last 21 lines kept by a host object that shows them as GUI labels.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Resources.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/values/Color.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace VantaEngine
{
class AudioClip;
class AudioListener;
class AudioSource;
class BoxCollider;
class WWW;
class WWWForm;
}

namespace game
{
class UIAtlas;
class UISprite;
class UIWidget;

class WidgetTools : public System::Object
{
    OBJRT_CLASS(WidgetTools, System::Object)

public:
    using Color = VantaEngine::Color;
    using Colors = System::Collections::Generic::List<Color>;

    struct Statics
    {
        objrt::Ref<VantaEngine::AudioListener> mListener;
        bool mLoaded;
        float mGlobalVolume;
        Color mInvisible;
        static void Init(Statics& s)
        {
            s.mGlobalVolume = 1.0f;
            s.mInvisible = Color(0.0f, 0.0f, 0.0f, 0.0f);
        }
    };
    static Statics& S() { return objrt::StaticsOf<WidgetTools>(); }

    // The interface-sound volume, kept in the preferences under "Sound" (1 when
    // nothing is stored).
    static float get_soundVolume();
    static void set_soundVolume(float value);
    // Plays the clip once at volume × soundVolume on the listener's object (a
    // listener is found, or added to the main or first camera, on first use);
    // nothing at 0.01 or below. The source that plays it, or null.
    static objrt::Ref<VantaEngine::AudioSource> PlaySound(objrt::Ref<VantaEngine::AudioClip> clip)
    {
        return PlaySound(clip, 1.0f, 1.0f);
    }
    static objrt::Ref<VantaEngine::AudioSource> PlaySound(objrt::Ref<VantaEngine::AudioClip> clip, float volume)
    {
        return PlaySound(clip, volume, 1.0f);
    }
    static objrt::Ref<VantaEngine::AudioSource> PlaySound(objrt::Ref<VantaEngine::AudioClip> clip, float volume,
                                                          float pitch);
    // min when both are equal, else uniform from min to max inclusive.
    static int32_t RandomRange(int32_t min, int32_t max);

    // Markup. ParseColor reads six hexadecimal digits from offset (red, green,
    // blue; alpha 1); ParseSymbol answers the length of the symbol at index (3
    // for "[-]", 8 for a colour, 0 for none) and, with a colour stack, pushes
    // or pops it; StripSymbols removes every symbol (and turns the two
    // characters \n into a line break).
    static Color ParseColor(objrt::Ref<System::String> text, int32_t offset);
    static objrt::Ref<System::String> EncodeColor(Color c);
    static int32_t ParseSymbol(objrt::Ref<System::String> text, int32_t index, objrt::Ref<Colors> colors,
                               bool premultiply);
    static objrt::Ref<System::String> StripSymbols(objrt::Ref<System::String> text);

    // The colour with r, g, b multiplied by its alpha, unless the alpha is 1.
    static Color ApplyPMA(Color c)
    {
        if (c.a != 1.0f)
        {
            c.r *= c.a;
            c.g *= c.a;
            c.b *= c.a;
        }
        return c;
    }

    // Each component rounded to the nearest integer, halves away from zero.
    static VantaEngine::Vector3 Round(VantaEngine::Vector3 v);

    // A web request for the address; null, with the reason in the error log, when it
    // cannot be made. With a form (not null) the request posts it.
    static objrt::Ref<VantaEngine::WWW> OpenURL(objrt::Ref<System::String> url);
    static objrt::Ref<VantaEngine::WWW> OpenURL(objrt::Ref<System::String> url, objrt::Ref<VantaEngine::WWWForm> form);

    // The object's path from its root in quotes ("A/B").
    static objrt::Ref<System::String> GetHierarchy(objrt::Ref<VantaEngine::GameObject> obj);
    // The first active camera whose culling mask holds the layer, or null.
    static objrt::Ref<VantaEngine::Camera> FindCameraForLayer(int32_t layer);
    template <class T> static objrt::Ref<T> FindInParents(objrt::Ref<VantaEngine::GameObject> go);
    template <class T> static objrt::Ref<objrt::Array<objrt::Ref<T>>> FindActive()
    {
        return VantaEngine::Object::FindObjectsOfType<T>();
    }
    // While playing, a game object leaves its parent at once and is destroyed
    // at the end of the frame; otherwise it is destroyed at once.
    static void Destroy(objrt::Ref<VantaEngine::Object> obj);
    // On the device: destroyed at the end of the frame.
    static void DestroyImmediate(objrt::Ref<VantaEngine::Object> obj);
    static bool GetActive(objrt::Ref<VantaEngine::GameObject> go);
    // True activates the object and, when none of its children is active by itself, its
    // children the same way down the tree; false deactivates the object alone.
    static void SetActive(objrt::Ref<VantaEngine::GameObject> go, bool state);
    static void SetActiveSelf(objrt::Ref<VantaEngine::GameObject> go, bool state);
    // SetActive's step for each direct child of the object.
    static void SetActiveChildren(objrt::Ref<VantaEngine::GameObject> go, bool state);
    // True when the child is the parent itself or lies under it; false when either is null.
    static bool IsChild(objrt::Ref<VantaEngine::Transform> parent, objrt::Ref<VantaEngine::Transform> child);
    // The message (with the argument) to every active game object of the loaded scenes,
    // none of them required to receive it.
    static void Broadcast(objrt::Ref<System::String> funcName);
    static void Broadcast(objrt::Ref<System::String> funcName, objrt::Ref<System::Object> param);
    // The layer on the object and on everything under it.
    static void SetLayer(objrt::Ref<VantaEngine::GameObject> go, int32_t layer);

    // Creation (game/widgets/WidgetCreation.h): children with the parent's layer, widgets
    // above every widget already under the object, sprites sliced when bordered, and
    // trigger boxes around an object's widgets.
    static objrt::Ref<VantaEngine::GameObject> AddChild(objrt::Ref<VantaEngine::GameObject> parent);
    // AddChild with the new object given its name as it is made.
    static objrt::Ref<VantaEngine::GameObject> AddNamedChild(objrt::Ref<VantaEngine::GameObject> parent,
                                                             objrt::Ref<System::String> name);
    // A copy of the prefab, placed under the parent as AddChild places a new child.
    static objrt::Ref<VantaEngine::GameObject> AddChild(objrt::Ref<VantaEngine::GameObject> parent,
                                                        objrt::Ref<VantaEngine::GameObject> prefab);
    template <class T> static objrt::Ref<T> AddChild(objrt::Ref<VantaEngine::GameObject> parent);
    template <class T> static objrt::Ref<System::String> GetName();
    template <class T> static objrt::Ref<T> AddWidget(objrt::Ref<VantaEngine::GameObject> go);
    // AddWidget with the depth the caller already knows (a builder adding many widgets
    // under one object keeps the next depth instead of walking the object each time).
    template <class T> static objrt::Ref<T> AddWidget(objrt::Ref<VantaEngine::GameObject> go, int32_t depth);
    static objrt::Ref<UISprite> AddSprite(objrt::Ref<VantaEngine::GameObject> go, objrt::Ref<UIAtlas> atlas,
                                          objrt::Ref<System::String> spriteName);
    static objrt::Ref<UISprite> AddSprite(objrt::Ref<VantaEngine::GameObject> go, objrt::Ref<UIAtlas> atlas,
                                          objrt::Ref<System::String> spriteName, int32_t depth);
    static int32_t CalculateNextDepth(objrt::Ref<VantaEngine::GameObject> go);
    // The widget on t made pixel-perfect (its children left alone); without one, t's local
    // position and scale rounded and the same for every child.
    static void MakePixelPerfect(objrt::Ref<VantaEngine::Transform> t);
    static objrt::Ref<VantaEngine::BoxCollider> AddWidgetCollider(objrt::Ref<VantaEngine::GameObject> go);
    // AddWidgetCollider on the object of a widget that is its only one (nothing under
    // it), with the box's centre across the widget and its size chosen by the caller: the
    // centre's depth is the one AddWidgetCollider gives it, and each value is set once (a
    // collider follows every change of its box).
    static objrt::Ref<VantaEngine::BoxCollider> AddWidgetCollider(objrt::Ref<UIWidget> widget,
                                                                  VantaEngine::Vector2 center,
                                                                  VantaEngine::Vector3 size);

    // Files under the persistent data folder. Save writes the whole file
    // (a temporary file renamed over the old one) and reports failures to the
    // on-screen log; null bytes delete the file.
    static bool get_fileAccess();
    static bool Save(objrt::Ref<System::String> fileName, objrt::Ref<objrt::Array<uint8_t>> bytes);
    static objrt::Ref<objrt::Array<uint8_t>> Load(objrt::Ref<System::String> fileName);
};

template <class T> objrt::Ref<T> WidgetTools::FindInParents(objrt::Ref<VantaEngine::GameObject> go)
{
    if (!VantaEngine::Object::op_Implicit(go))
        return nullptr;
    objrt::Ref<T> comp = go->GetComponent<T>();
    if (VantaEngine::Object::op_Implicit(comp))
        return comp;
    objrt::Ref<VantaEngine::Transform> t = go->get_transform()->get_parent();
    while (VantaEngine::Object::op_Implicit(t) && !VantaEngine::Object::op_Implicit(comp))
    {
        comp = t->get_gameObject()->GetComponent<T>();
        t = t->get_parent();
    }
    return comp;
}

class WidgetDebug : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WidgetDebug, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kMaxLines = 21;
    using Lines = System::Collections::Generic::List<objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Ref<Lines> mLines;
        objrt::Ref<WidgetDebug> mInstance;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<WidgetDebug>(); }

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Outside play mode the engine's log takes the text.
    static void Log(objrt::Ref<System::String> text);
    // The host's GUI pass: one automatically laid-out label per line, oldest first.
    void OnGUI();
    // The bounds' rectangle in the plane of its centre, as four red debug lines.
    static void DrawBounds(VantaEngine::Bounds b);
};
}
