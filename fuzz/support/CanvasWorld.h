#pragma once
// A player with the canvas UI on top of the GUI world (the 320 × 480 point window, the
// built-in resources, the UI script image) for fuzz targets that build canvases out of
// objects and script components; made once per process.
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "fuzz/support/BuiltinResources.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/Silence.h"
#include "objrt/class.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextTestSupport.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/UIModule.h"
#include "api/RectTransform.h"

#include <memory>
#include <set>
#include <string>

namespace vanta::fuzz
{
struct CanvasWorld : GuiWorld
{
    std::set<objrt::ClassInfo*> scripts; // classes whose script asset exists
};

// `folder` names the temporary folder of the built-in resources; `extraBindings` what
// the target needs beyond display and touch.
inline CanvasWorld* MakeCanvasWorld(const char* folder, void (*extraBindings)() = nullptr)
{
    auto* world = new CanvasWorld();
    StartScriptPlayer(*world, "VantaEngine.UI.dll", &RegisterCanvasUIClasses, extraBindings);
    CanvasRegistry::Create();
    InstallBuiltinResourcesAt(text_test::MakeTempFolder(folder) + "/vanta default resources");
    return world;
}

// An active object with a rect transform of that size under `parent` (none: a root).
inline ::GameObject* UIObject(const char* name, ::GameObject* parent, float width, float height)
{
    ::GameObject* gameObject = objects_test::NewGameObjectWithRectTransform(name, parent);
    gameObject->Activate();
    objrt::Ref<VantaEngine::RectTransform>::FromRaw(GetScriptingWrapper(gameObject->GetTransformComponent()))
        ->set_sizeDelta(VantaEngine::Vector2{width, height});
    return gameObject;
}

// The script component of class T added to the object (its script asset made on first
// use); none when the object refuses it.
template <class T>
objrt::Ref<T> AddScript(CanvasWorld& world, ::GameObject* gameObject)
{
    if (world.scripts.insert(T::StaticClass()).second)
        CreateRiziScriptForClass(reinterpret_cast<ScriptingClass*>(T::StaticClass()));
    std::string error;
    ::Object* added = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                                   reinterpret_cast<ScriptingClassPtr>(T::StaticClass()), &error);
    return added ? objrt::Ref<T>::FromRaw(static_cast<RiziBehaviour*>(added)->GetInstance()) : nullptr;
}
} // namespace vanta::fuzz
