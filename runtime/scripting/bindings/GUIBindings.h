#pragma once
// What the GUI and event calls offer other calls of the bridge.
#include "runtime/core/math/Bounds.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <cstdint>

// The shader property id of a script string: -1 for null, else the id the property
// name table gives the string's UTF-8 text.
int32_t ScriptingStringToPropertyName(ScriptingString* name);

struct GUIContent;
// The one shared native content filled from a script GUIContent (its m_Text, m_Image
// and m_Tooltip; the texts borrow the script strings' characters, valid for the call).
// A null content warns "GUIContent is null. Use GUIContent.none." and gives an empty one.
GUIContent& MakeTempGUIContent(ScriptingObject* content);

// The script's Internal_DrawArguments as the native draw reads them (flags 0 or 1).
struct GUIStyleDrawArguments
{
    void* target;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};
