#pragma once
// Script components of the game-object and transform tests (image "api-tests.dll",
// namespace "ApiTests"). Methods record "<class>.<what>" in the list of
// BehaviourTestScripts.h.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/Light.h"
#include "objrt/interfaces.h"

namespace api_test
{
// Implemented by some script classes and not by others.
class IDamageable : public objrt::Interface
{
    OBJRT_INTERFACE(IDamageable)

public:
    virtual void Damage() = 0;
};

// Receives messages and invoked calls by name.
class Mover : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Mover, VantaEngine::RiziBehaviour)

public:
    void Ping();
    void Tick();
    // Takes a parameter: never called by an invoke.
    void TickWith(int32_t);
    // Reached by a message whose argument needs the runtime's conversion.
    void TakesDouble(double value);
};

// On Start: finds its game object's camera by type and through both shortcuts, reads
// the light's colour and intensity, then tints the light and doubles its intensity.
class LightTinter : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LightTinter, VantaEngine::RiziBehaviour)

public:
    void Start();

    objrt::Ref<VantaEngine::Camera> m_CameraByType;
    objrt::Ref<VantaEngine::Camera> m_Camera;
    objrt::Ref<VantaEngine::Camera> m_GameObjectCamera;
    objrt::Ref<VantaEngine::Light> m_Light;
    objrt::Ref<VantaEngine::Light> m_GameObjectLight;
    VantaEngine::Color m_ColorBefore;
    float m_IntensityBefore;
};

class FastMover : public Mover
{
    OBJRT_CLASS(FastMover, Mover)
};

class Health : public VantaEngine::RiziBehaviour, public IDamageable
{
    OBJRT_CLASS(Health, VantaEngine::RiziBehaviour)

public:
    void Damage() override;
    void Ping();
};

class Armor : public VantaEngine::RiziBehaviour, public IDamageable
{
    OBJRT_CLASS(Armor, VantaEngine::RiziBehaviour)

public:
    void Damage() override;
};

// Ping destroys its own game object at once.
class SelfDestroyingReceiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SelfDestroyingReceiver, VantaEngine::RiziBehaviour)

public:
    void Ping();
};

// Ping destroys the first child of its game object at once.
class ChildDestroyingReceiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ChildDestroyingReceiver, VantaEngine::RiziBehaviour)

public:
    void Ping();
};
// A scriptable object; its constructor records.
class Settings : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(Settings, VantaEngine::ScriptableObject)

public:
    void ctor();
};
// Requires a Health; derives directly from RiziBehaviour.
class NeedsHealth : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NeedsHealth, VantaEngine::RiziBehaviour)
};

// Requires an Armor, beside what its base requires.
class NeedsArmorToo : public NeedsHealth
{
    OBJRT_CLASS(NeedsArmorToo, NeedsHealth)
};

// Allows one of its kind per game object, its subclasses included.
class Unique : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Unique, VantaEngine::RiziBehaviour)
};

class UniqueChild : public Unique
{
    OBJRT_CLASS(UniqueChild, Unique)
};

// Searched for before any object of them exists (each used by one test only).
class SearchedBase : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SearchedBase, VantaEngine::RiziBehaviour)
};

class SearchedChild : public SearchedBase
{
    OBJRT_CLASS(SearchedChild, SearchedBase)
};

class SearchedSettings : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(SearchedSettings, VantaEngine::ScriptableObject)
};

// Named for an engine class that a test registers after first asking what the class
// stands for; not a component.
class LateEngineClass : public VantaEngine::Object
{
    OBJRT_CLASS(LateEngineClass, VantaEngine::Object)
};

class LateEngineChild : public LateEngineClass
{
    OBJRT_CLASS(LateEngineChild, LateEngineClass)
};
}
