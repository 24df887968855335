#include "game/base/AnalyticsFileManager.h"

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::AnalyticsFileManager, "UlviBase", "AnalyticsFileManager")
{
    c.Method("MakeAlive", &UlviBase::AnalyticsFileManager::MakeAlive, Public);
}
