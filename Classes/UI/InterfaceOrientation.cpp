#include "Classes/UI/InterfaceOrientation.h"

#include <atomic>

namespace
{
// Read from the sensor thread as well.
std::atomic<ScreenOrientation (*)()> g_Source{nullptr};
} // namespace

ScreenOrientation ShellInterfaceOrientation()
{
    ScreenOrientation (*source)() = g_Source.load(std::memory_order_acquire);
    return source ? source() : kPortrait;
}

void SetInterfaceOrientationSource(ScreenOrientation (*source)())
{
    g_Source.store(source, std::memory_order_release);
}
