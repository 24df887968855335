#pragma once
// Native threads that call into scripts attach themselves to the script runtime
// around such calls. Attachment is counted per thread, so nested attaches are undone
// only by the last detach; at most kMaxAttachedThreads threads can be attached
// through this table at the same time. Any thread.
#include <cstdint>

constexpr int kMaxAttachedThreads = 4;

// The calling thread's identifier (never 0), or 0 when every entry belongs to
// another thread (nothing is attached then).
uintptr_t AttachThreadToScriptRuntime();
// Lowers the calling thread's count and detaches it from the script runtime at the
// last detach; false when the thread has no entry.
bool DetachThreadFromScriptRuntime();

// Installs the player's loading-thread hooks: a thread that reads objects off the
// main thread attaches through this table while the script runtime is up. Called
// from InstallScriptingHooks.
void InstallLoadingThreadAttachment();
