// The recording device's classes have their tables of virtual functions, and so those
// functions, compiled here once (the destructors are their key functions), and the
// device its constructor, instead of in every test, benchmark and fuzz source that
// includes GfxDeviceTestSupport.h.
#include "runtime/gfx/device/GfxDeviceTestSupport.h"

namespace gfx_test
{
RecordingVBO::~RecordingVBO() = default;
RecordingDynamicVBO::~RecordingDynamicVBO() = default;
RecordingGfxDevice::RecordingGfxDevice(GfxDeviceRenderer renderer, bool openGL)
{
    m_Renderer = renderer;
    m_OpenGLConventions = openGL;
    SetIdentity(m_World);
    SetIdentity(m_View);
    SetIdentity(m_Projection);
}

RecordingGfxDevice::~RecordingGfxDevice() = default;
} // namespace gfx_test
