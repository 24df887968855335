// Internal calls of VantaEngine.Object: identity and liveness, copies, destruction,
// search by type, names, hide flags and the text of a wrapper.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Object.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectCloning.h"
#include "runtime/scripting/ObjectSearch.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingTypes.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/scripting/bindings/FontBindings.h"

#include <string_view>

namespace
{
// A reference counts as null when it is null or names no live engine object.
bool CountsAsNull(ScriptingObject* wrapper)
{
    return !IsScriptWrapperAlive(ToEngineScriptingObject(wrapper));
}

// Equality for scripts: two references that both count as null are equal even if they are
// different wrappers, and a live one never equals a null one. For example, a null reference and a
// wrapper whose object has been destroyed compare equal through the first return, without their
// IDs being read.
bool CompareBaseObjectsInternal(ScriptingObject* lhs, ScriptingObject* rhs)
{
    bool lhsNull = CountsAsNull(lhs);
    bool rhsNull = CountsAsNull(rhs);
    if (lhsNull || rhsNull)
        return lhsNull && rhsNull;
    // Reached only when both sides are live. The IDs decide and not the wrapper addresses, so two
    // wrappers carrying the same ID count as one object.
    return ScriptingObjectGetInstanceID(ToEngineScriptingObject(lhs)) ==
           ScriptingObjectGetInstanceID(ToEngineScriptingObject(rhs));
}

ScriptingObject* Object_Internal_CloneSingle(ScriptingObject* original)
{
    // The raising conversion comes first because the result is dereferenced straight away; a
    // destroyed original ends the call here and nothing is cloned.
    Object* source = ScriptingObjectToEngineObjectOrRaise(original, kClassObject);
    return GetScriptingWrapper(CloneObject(*source));
}

ScriptingObject* Object_Internal_InstantiateSingle(ScriptingObject* original, Vector3f* position,
                                                   Quaternionf* rotation)
{
    Object* source = ScriptingObjectToEngineObjectOrRaise(original, kClassObject);
    return GetScriptingWrapper(InstantiateObject(*source, *position, *rotation));
}

// Passes on an instance ID instead of an engine pointer, so nothing is converted or raised here; a
// null reference becomes ID 0. The same function serves two script names, Destroy and
// DestroyObject, and a change to it affects both.
void Object_Destroy(ScriptingObject* object, float delay)
{
    InstanceID id = object ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(object)) : 0;
    ScriptingDestroy(id, delay);
}

// Uses the conversion that does not raise and hands its result on as it is. The second argument is
// part of the call's signature but has no effect.
void Object_DestroyImmediate(ScriptingObject* object, bool)
{
    ScriptingDestroyImmediate(ScriptingObjectToEngineObject(object, kClassObject));
}

ScriptingObject* Object_FindObjectsOfType(ScriptingObject* type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

void Resources_UnloadAsset(ScriptingObject* asset)
{
    ScriptingUnloadAsset(ScriptingObjectToEngineObject(asset, kClassObject));
}

ScriptingString* Object_get_name(ScriptingObject* self)
{
    return ScriptingStringNew(ScriptingObjectToEngineObjectOrRaise(self, kClassObject)->GetName());
}

// Whether the engine name reads as the string: ASCII compared unit by byte; a string with
// any other unit answers no and is converted.
bool SameAsciiName(const char* current, ScriptingString* name)
{
    if (current == nullptr)
        return false;
    // A null script string is treated as an empty one, so it matches an engine name of "" and
    // set_name then returns early.
    const std::u16string_view units = name ? name->View() : std::u16string_view();
    for (char16_t unit : units)
    {
        // The terminator test matters for a string that contains U+0000: that unit equals the
        // terminating byte, and without the test the pointer would step past the end of the name.
        // A shorter engine name fails on the comparison before it: "ab" against "abc" stops where
        // the terminator meets 'c'.
        if (unit >= 0x80 || static_cast<unsigned char>(*current) != unit || *current == '\0')
            return false;
        ++current;
    }
    // All units matched, but the engine name may be longer: "Cell1" against "Cell" still has '1'
    // left, so the answer is no.
    return *current == '\0';
}

void Object_set_name(ScriptingObject* self, ScriptingString* name)
{
    // Converted before the names are compared, so assigning an unchanged name to a destroyed
    // object still raises.
    Object* object = ScriptingObjectToEngineObjectOrRaise(self, kClassObject);
    // Every object keeps the name it is given: the same name again (a list naming its
    // recycled cells at each refill) changes nothing and needs no conversion.
    if (SameAsciiName(object->GetName(), name))
        return;
    // The converted string is a temporary that lives to the end of this statement; the pointer is
    // good only during the SetName call.
    object->SetName(ScriptingStringToUTF8(name).c_str());
}

void Object_set_hideFlags(ScriptingObject* self, int32_t flags)
{
    ScriptingObjectToEngineObjectOrRaise(self, kClassObject)->SetHideFlags(flags);
}

ScriptingString* Object_ToString(ScriptingObject* self)
{
    // Unlike get_name, this uses the conversion that does not raise, and ObjectToString decides
    // the text from whatever it yields.
    return ScriptingStringNew(ObjectToString(ScriptingObjectToEngineObject(self, kClassObject)).c_str());
}
}

void RegisterObjectBindings()
{
    // Each string is the key that ties a script method to its function here, so it has to change
    // together with the script declaration, and the function's parameters have to follow that
    // declaration too.
    RegisterInternalCall("VantaEngine.Object::CompareBaseObjectsInternal", &CompareBaseObjectsInternal);
    RegisterInternalCall("VantaEngine.Object::Internal_CloneSingle", &Object_Internal_CloneSingle);
    RegisterInternalCall("VantaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                         &Object_Internal_InstantiateSingle);
    RegisterInternalCall("VantaEngine.Object::Destroy", &Object_Destroy);
    RegisterInternalCall("VantaEngine.Object::DestroyObject", &Object_Destroy);
    RegisterInternalCall("VantaEngine.Object::DestroyImmediate", &Object_DestroyImmediate);
    RegisterInternalCall("VantaEngine.Object::FindObjectsOfType", &Object_FindObjectsOfType);
    RegisterInternalCall("VantaEngine.Object::get_name", &Object_get_name);
    RegisterInternalCall("VantaEngine.Resources::UnloadAsset", &Resources_UnloadAsset);
    RegisterInternalCall("VantaEngine.Object::set_name", &Object_set_name);
    RegisterInternalCall("VantaEngine.Object::set_hideFlags", &Object_set_hideFlags);
    RegisterInternalCall("VantaEngine.Object::ToString", &Object_ToString);
}

// Runs the register function of each binding group. A new group needs its own line here to be
// registered along with the rest.
void RegisterBuiltInBindings()
{
    RegisterObjectBindings();
    RegisterBehaviourBindings();
    RegisterComponentBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    RegisterCameraBindings();
    RegisterLightBindings();
    RegisterCanvasBindings();
    RegisterRectTransformBindings();
    RegisterResourceBindings();
    RegisterScriptAssetBindings();
    RegisterApplicationBindings();
    RegisterInputBindings();
    RegisterLayerMaskBindings();
    RegisterGizmoBindings();
    RegisterWWWBindings();
    RegisterAudioBindings();
    RegisterParticleSystemBindings();
    // Also registers the legacy ParticleEmitter calls, which are set up in the same function as
    // the renderer's bounds.
    RegisterRendererBindings();
    RegisterGUIStyleBindings();
    RegisterTextGeneratorBindings();
    RegisterGUIBindings();
    RegisterGUIUtilityBindings();
    RegisterTextureBindings();
    RegisterSpriteBindings();
    RegisterAssetBundleBindings();
    RegisterAssetBundleCreateRequestBindings();
    RegisterFontBindings();
    RegisterTextAssetBindings();
    RegisterMeshBindings();
    RegisterRendererMaterialBindings();
    RegisterGLBindings();
    RegisterGUIElementBindings();
    RegisterGradientBindings();
    RegisterPhysicsBindings();
    RegisterTerrainBindings();
    RegisterPhysics2DBindings();
    RegisterNetworkBindings();
    RegisterNavigationBindings();
    RegisterAnimationCurveBindings();
    RegisterLegacyAnimationBindings();
    RegisterAnimatorBindings();
}
