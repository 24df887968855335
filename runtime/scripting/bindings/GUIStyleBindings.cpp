// Internal calls of VantaEngine.GUIStyle: the native style behind the script object's
// `m_Ptr` (its first field), made by Init and freed by Cleanup, and its name.
#include "objrt/object.h"
#include "runtime/scripting/GUIStyleData.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>

namespace
{
GUIStyleData*& NativeStyleSlot(ScriptingObject* self)
{
    return *reinterpret_cast<GUIStyleData**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// The style of a script object; raises NullReferenceException without one.
GUIStyleData& NativeStyle(ScriptingObject* self)
{
    GUIStyleData* style = NativeStyleSlot(ScriptingNotNull(self));
    if (!style)
        ScriptingRaiseNullReferenceForObject(self);
    return *style;
}

void GUIStyle_Init(ScriptingObject* self)
{
    GUIStyleData*& slot = NativeStyleSlot(ScriptingNotNull(self));
    delete slot;
    slot = new GUIStyleData();
}

void GUIStyle_Cleanup(ScriptingObject* self)
{
    GUIStyleData*& slot = NativeStyleSlot(ScriptingNotNull(self));
    delete slot;
    slot = nullptr;
}

ScriptingString* GUIStyle_get_name(ScriptingObject* self)
{
    return ScriptingStringNew(NativeStyle(self).name.c_str());
}

void GUIStyle_set_name(ScriptingObject* self, ScriptingString* value)
{
    NativeStyle(self).name = ScriptingStringToUTF8(value);
}
}

void RegisterGUIStyleBindings()
{
    RegisterInternalCall("VantaEngine.GUIStyle::Init", &GUIStyle_Init);
    RegisterInternalCall("VantaEngine.GUIStyle::Cleanup", &GUIStyle_Cleanup);
    RegisterInternalCall("VantaEngine.GUIStyle::get_name", &GUIStyle_get_name);
    RegisterInternalCall("VantaEngine.GUIStyle::set_name", &GUIStyle_set_name);
}
