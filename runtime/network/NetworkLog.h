#pragma once
// The networking module's log channels, chosen by the network manager's m_DebugLevel:
// errors at level 0 or more, information at 1 or more, full detail at 2 or more; a
// negative level silences all three. Without a manager the level is 0.
class Object;

void NetLogError(Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetLogInfo(Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetLogFull(Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Written whatever the level: an engine error or a plain log line.
void NetLogAlwaysError(Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetLogAlways(Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
int GetNetworkDebugLevel();
// Whether the info (1) or full (2) channel writes: callers check before building texts.
inline bool NetLogWrites(int level)
{
    return GetNetworkDebugLevel() >= level;
}
