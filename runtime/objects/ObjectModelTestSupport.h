#pragma once
// Shared set-up of the object-model tests and benchmarks: starts the engine's
// object model once per process the way the player does, and offers a component
// class that records what happens to it and a capture of logged messages.
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/BuiltinClassTable.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "tests/support/LogCapture.h"
#include "runtime/objects/Transform.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace objects_test
{
// The object layer's classes with stand-ins for every other class of the table.
inline void RegisterObjectLayerClasses()
{
    RegisterObjectClasses();
    RegisterPlaceholderClassCallbacks();
}

// Engine start as far as the object model goes: start-up table, class registry,
// messages, class initialisation; once per process. `registerClasses` enters the
// classes of the layers under test (the player passes its RegisterBuiltinClasses).
inline void StartObjectModel(void (*registerClasses)() = &RegisterObjectLayerClasses)
{
    static void (*s_Registered)() = nullptr;
    if (s_Registered)
    {
        if (s_Registered != registerClasses)
        {
            std::fprintf(stderr, "StartObjectModel: the object model was started with other classes\n");
            std::abort();
        }
        return;
    }
    s_Registered = registerClasses;
    GetAllocationManager().PrepareThread(); // the standard allocators, as at engine start
    RunInitFunctions();
    registerClasses();
    Object::BuildClassRegistry();
    CreateMessageHandlerTable();
    InitManagerSlotClassIDs();
    CallClassInitCallbacks();
    CallClassGraphicsInitCallbacks();
    FinishMessageRegistration();
}

// Numbers the messages again and registers handlers as a class initialisation would.
template <class Register>
void RebuildMessageRegistry(Register registerHandlers)
{
    DestroyMessageHandlerTable();
    CreateMessageHandlerTable();
    CallClassInitCallbacks();
    registerHandlers();
    FinishMessageRegistration();
}

// The tests' one log capture.
using vanta::test::LogCapture;
using vanta::test::LoggedMessage;

// What happened to recording components, in order.
struct ComponentEvent
{
    std::string what; // "PostLoad", "Deactivate", "WillDestroy", "MaskChanged"
    std::string owner;
    int value;
};

inline std::vector<ComponentEvent>& ComponentEvents()
{
    static std::vector<ComponentEvent> s_Events;
    return s_Events;
}

// A component that answers the class id it is given (a registered component class)
// and records its post-load, deactivation and destruction notices.
class RecordingComponent : public Component
{
public:
    RecordingComponent(MemoryLabel label, int classID, std::string tag)
        : Component(label, 0), m_ClassID(classID), m_Tag(std::move(tag))
    {
    }

    // Made like a factory would and registered under a new run-time id.
    static RecordingComponent* Create(int classID, const std::string& tag, uint32_t supportedMessages = 0)
    {
        void* memory = AllocateForObject(sizeof(RecordingComponent), kMemBaseObject, 16);
        auto* component = ::new (memory) RecordingComponent(kMemBaseObject, classID, tag);
        component->m_Supported = supportedMessages;
        Object::AssignNewInstanceID(component);
        return component;
    }

    int GetClassID() const override { return m_ClassID; }
    void PostLoad(int mode) override
    {
        Component::PostLoad(mode);
        ComponentEvents().push_back({"PostLoad", m_Tag, mode});
        if (onPostLoad)
            onPostLoad(*this, mode);
    }
    void Deactivate(int mode) override
    {
        ComponentEvents().push_back({"Deactivate", m_Tag, mode});
        if (onDeactivate)
            onDeactivate(*this, mode);
    }
    void WillDestroyGameObject() override { ComponentEvents().push_back({"WillDestroy", m_Tag, 0}); }
    uint32_t GetMessageInterest() override { return m_Supported; }
    void MessageInterestChanged(uint32_t mask) override
    {
        ComponentEvents().push_back({"MaskChanged", m_Tag, static_cast<int>(mask)});
    }
    const std::string& Tag() const { return m_Tag; }

    void (*onPostLoad)(RecordingComponent&, int) = nullptr;
    void (*onDeactivate)(RecordingComponent&, int) = nullptr;

private:
    int m_ClassID;
    std::string m_Tag;
    uint32_t m_Supported = 0;
};

inline GameObject* NewGameObject(const char* name)
{
    auto* gameObject = static_cast<GameObject*>(Object::Produce(kClassGameObject, 0, kMemBaseObject, 0));
    gameObject->Reset();
    gameObject->SetName(name);
    return gameObject;
}

// A game object with a transform (attached while inactive) under the parent, if any.
inline GameObject* NewGameObjectWithTransform(const char* name, GameObject* parent = nullptr)
{
    GameObject* gameObject = NewGameObject(name);
    auto* transform = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    if (parent)
        transform->SetParent(parent->GetTransformComponent());
    return gameObject;
}

// A game object with a rect transform (attached while inactive) under the parent, if any,
// placed in the parent's space (as UI objects are parented).
inline GameObject* NewGameObjectWithRectTransform(const char* name, GameObject* parent = nullptr)
{
    GameObject* gameObject = NewGameObject(name);
    auto* rect = static_cast<RectTransform*>(Object::Produce(kClassRectTransform, 0, kMemBaseObject, 0));
    rect->Reset();
    gameObject->AddComponentInternal(rect);
    if (parent)
        rect->SetParent(parent->GetTransformComponent(), false);
    return gameObject;
}

// Destroys a game object, its descendants and all their components.
inline void DestroyHierarchy(GameObject* gameObject)
{
    if (Transform* transform = gameObject->GetTransformComponent())
    {
        while (transform->GetChildrenCount() > 0)
        {
            Transform* child = transform->GetChild(transform->GetChildrenCount() - 1);
            if (!child || !child->GetGameObjectPtr())
            {
                transform->GetChildrenInternal().PopBack();
                continue;
            }
            DestroyHierarchy(child->GetGameObjectPtr());
        }
        if (transform->GetParent())
            transform->GetParent()->RemoveChild(transform);
    }
    while (gameObject->GetComponentCount() > 0)
    {
        Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
        DestroyObjectNow(component);
    }
    DestroyObjectNow(gameObject);
}

// The first live game object with the name, or null.
inline GameObject* FindGameObjectNamed(const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(GameObject::kClassID, &objects, 0);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}
}
