#pragma once
// Small helpers of the sprite kit over the engine's object calls (an undo group
// label kept for editor tools), and the editor's sprite-data unloader, whose
// registrations do nothing in a player.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Mesh.h"
#include "api/Transform.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
class sk2dUtil : public System::Object
{
    OBJRT_CLASS(sk2dUtil, System::Object)

public:
    struct Statics
    {
        objrt::Ref<System::String> label;
        objrt::Bool undoEnabled;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUtil>(); }

    static bool get_UndoEnabled() { return S().undoEnabled; }
    static void set_UndoEnabled(bool value) { S().undoEnabled = value; }
    static void BeginGroup(objrt::Ref<System::String> name);
    static void EndGroup();
    // Nothing for none or an object already destroyed.
    static void DestroyImmediate(objrt::Ref<VantaEngine::Object> obj);
    static objrt::Ref<VantaEngine::GameObject> CreateGameObject(objrt::Ref<System::String> name);
    static objrt::Ref<VantaEngine::Mesh> CreateMesh();
    // Calls the engine only when the object's own flag differs.
    static void SetActive(objrt::Ref<VantaEngine::GameObject> go, bool active);
    static void SetTransformParent(objrt::Ref<VantaEngine::Transform> t, objrt::Ref<VantaEngine::Transform> parent);
    template <class T> static objrt::Ref<T> AddComponent(const objrt::Ref<VantaEngine::GameObject>& go)
    {
        return go->AddComponent<T>();
    }
};

class sk2dEditorSpriteDataUnloader : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dEditorSpriteDataUnloader, VantaEngine::RiziBehaviour)

public:
    static void Register(objrt::Ref<sk2dSpriteCollectionData>) {}
    static void Unregister(objrt::Ref<sk2dSpriteCollectionData>) {}
};
} // namespace game
