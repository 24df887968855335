/*
 * Ties an engine gradient to the life of its script object: ctor runs the base constructor and
 * then Init, and Finalize runs Cleanup before the base finaliser, with both internal calls kept in
 * function-level statics.
 */
#include "api/Gradient.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
void Gradient::ctor()
{
    System::Object::ctor();
    Init();
}

void Gradient::Init()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Gradient::Init()");
    call(this);
}

void Gradient::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Gradient::Cleanup()");
    call(this);
}

void Gradient::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        // C++ has no finally, so the base call is written twice: here for the throwing path, after
        // the block for the normal one.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Gradient, "VantaEngine", "Gradient")
{
    using T = VantaEngine::Gradient;
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor(&T::ctor);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Method("Init", &T::Init, Private);
    c.Method("Cleanup", &T::Cleanup, Private);
    c.Finalizer();
}
