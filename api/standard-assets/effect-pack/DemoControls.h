/*
 * Declares six independent behaviours that share one life cycle: ctor() assigns defaults, an Awake
 * or Start where present derives the private working fields, and Update consumes them. They are
 * linked to their surroundings only by references, message names and, for the camera, one static
 * flag.
 */
#pragma once
// The effect demos' controls and movers: a push button and a toggle drawn with GUI
// textures that notify a receiver object by message name, a camera orbiting a point,
// and movers that give spawned objects a random facing or a steady motion.
#include "api/Behaviours.h"
#include "api/GUIElements.h"
#include "api/GameObject.h"
#include "api/Textures.h"
#include "api/values/Geometry.h"
#include "objrt/prelude.h"

namespace effect_pack
{
class EFX_Demo_GTButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_GTButton, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Color NormalColor;
    VantaEngine::Color HoverColor;
    // Name of the method to call on Receiver; with either one unset, a click has no effect.
    objrt::Ref<System::String> Callback;
    objrt::Ref<VantaEngine::GameObject> Receiver;
    // Screen area tested against the mouse, filled in Awake before the first Update relies on it.
    VantaEngine::Rect CollisionRect;

    void ctor();
    void Awake();
    void Update();
    void OnClick();
};

class EFX_Demo_GTToggle : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_GTToggle, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Texture> Normal;
    objrt::Ref<VantaEngine::Texture> Hover;
    VantaEngine::Color NormalColor;
    VantaEngine::Color DisabledColor;
    // On or off. It starts as true from ctor(), and Awake draws whatever value it holds by then.
    objrt::Bool State;
    objrt::Ref<System::String> Callback;
    objrt::Ref<VantaEngine::GameObject> Receiver;
    VantaEngine::Rect CollisionRect;
    // Whether the pointer was inside CollisionRect at the last Update; it selects between Hover
    // and Normal.
    objrt::Bool Over;
    objrt::Ref<VantaEngine::GUIText> Label;

    void ctor();
    void Awake();
    void Update();
    void OnClick();
    void UpdateTexture();
};

class EFX_Demo_RotateCamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_RotateCamera, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        bool rotating = true;
        static void Init(Statics& s) { s.rotating = true; }
    };
    // Shared by all instances, so a controller can pause or resume the orbit without a reference
    // to any camera.
    static Statics& S() { return objrt::StaticsOf<EFX_Demo_RotateCamera>(); }

    float speed;
    objrt::Ref<VantaEngine::Transform> rotationCenter;

    void ctor();
    void Update();
};

class EFX_Demo_RandomDir : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_RandomDir, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 min;
    // Upper bounds in degrees per axis, paired with min; an axis whose two bounds are equal is
    // fixed.
    VantaEngine::Vector3 max;

    void ctor();
    void Awake();
};

class EFX_Demo_RandomDirectionTranslate : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_RandomDirectionTranslate, VantaEngine::RiziBehaviour)

public:
    float speed;
    VantaEngine::Vector3 baseDir;
    VantaEngine::Vector3 axis;
    objrt::Bool gravity;
    // Final movement vector per unit of speed, with baseDir already included.
    VantaEngine::Vector3 dir;

    void ctor();
    void Start();
    void Update();
};

class EFX_Demo_Translate : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EFX_Demo_Translate, VantaEngine::RiziBehaviour)

public:
    float speed;
    VantaEngine::Vector3 rotation;
    VantaEngine::Vector3 axis;
    objrt::Bool gravity;
    // The random Euler angles applied in Start; Update moves along axis instead.
    VantaEngine::Vector3 dir;

    void ctor();
    void Start();
    void Update();
};
} // namespace effect_pack
