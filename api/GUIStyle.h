#pragma once
// VantaEngine.GUIStyle: a script object owning a native style through its first field
// `m_Ptr` (made by the constructor, freed by the finaliser). The style's drawing and
// its other properties come with the immediate-mode GUI.
#include "objrt/register.h"
#include "objrt/string.h"

namespace VantaEngine
{
class GUIStyle : public System::Object
{
    OBJRT_CLASS(GUIStyle, System::Object)

public:
    void* m_Ptr;

    void ctor();
    objrt::Ref<System::String> get_name();
    void set_name(objrt::Ref<System::String> value);

    // Frees the native style; the base finaliser runs even when that throws.
    void Finalize() override;
    void Init();
    void Cleanup();
};
}
