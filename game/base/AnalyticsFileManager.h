#pragma once
// The analytics event files. The host starts the manager; it keeps no files yet.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace UlviBase
{
class AnalyticsFileManager : public System::Object
{
    OBJRT_CLASS(AnalyticsFileManager, System::Object)

public:
    static void MakeAlive() {}
};
}
