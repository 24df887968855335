/*
 * Formats printf-style messages and hands them to the engine log as errors or plain messages.
 * Three of the writers first compare their level with the network manager's and drop the message
 * before formatting it; the other two skip that test. All five end in the same Write, which takes
 * an argument list already started.
 */
#include "runtime/network/NetworkLog.h"

#include "runtime/core/files/Log.h"
#include "runtime/network/NetworkManager.h"

#include <cstdarg>

int GetNetworkDebugLevel()
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->GetDebugLevel() : 0;
}

namespace
{
void Write(int mode, Object* context, const char* format, va_list args)
{
    const std::string text = FormatStringV(format, args);
    LogEngineMessage(text.c_str(), 0, "", __LINE__, mode, context, 0);
}
} // namespace

// Expands to a whole function body: it returns from the enclosing function, so that must be void,
// variadic and have parameters named context and format. The early return precedes va_start, so no
// argument list is left open.
#define VANTA_NET_LOG(minimumLevel, mode)                                                                              \
    if (GetNetworkDebugLevel() < (minimumLevel))                                                                       \
        return;                                                                                                        \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    Write((mode), context, format, args);                                                                              \
    va_end(args)

void NetLogError(Object* context, const char* format, ...)
{
    VANTA_NET_LOG(0, kLogError);
}

void NetLogInfo(Object* context, const char* format, ...)
{
    VANTA_NET_LOG(1, kLogMessage);
}

void NetLogFull(Object* context, const char* format, ...)
{
    VANTA_NET_LOG(2, kLogMessage);
}

void NetLogAlwaysError(Object* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(kLogError, context, format, args);
    va_end(args);
}

void NetLogAlways(Object* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(kLogMessage, context, format, args);
    va_end(args);
}
