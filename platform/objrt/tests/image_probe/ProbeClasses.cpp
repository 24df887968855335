// A class nothing refers to by symbol: it reaches the test program only
// because objrt_add_image links its library whole. Tests look it up by name.
#include "objrt/register.h"

namespace image_probe
{
class Unreferenced : public System::Object
{
    OBJRT_CLASS(Unreferenced, System::Object)

public:
    int32_t m_Value;
};
}

OBJRT_REGISTER(image_probe::Unreferenced, "ImageProbe", "Unreferenced")
{
    c.Field("m_Value", &image_probe::Unreferenced::m_Value);
}
