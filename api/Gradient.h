#pragma once
// VantaEngine.Gradient: the script handle of an engine colour gradient, owned through
// `m_Ptr` from the constructor to the finaliser. Keys are set and evaluated by the
// engine; the key records are GradientColorKey and GradientAlphaKey
// (api/CommonClasses.h).
#include "objrt/register.h"

namespace VantaEngine
{
class Gradient : public System::Object
{
    OBJRT_CLASS(Gradient, System::Object)

public:
    void* m_Ptr; // the engine gradient, owned

    // A new engine gradient with its two default keys of each kind.
    void ctor();
    // Frees the engine gradient; the base finaliser runs even when that throws.
    void Finalize() override;

    void Init();
    void Cleanup();
};
} // namespace VantaEngine
