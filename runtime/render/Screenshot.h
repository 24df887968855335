#pragma once
// Screenshots of the engine's frame: one pending request (a path and a super-size
// factor) that the present step of the graphics back-end captures before presenting.
// The capture reads the screen back on the main thread (for a factor of 2 or more it
// renders the frame factor x factor times with sub-pixel camera offsets and interleaves
// the tiles); a thread of its own encodes the image as PNG and writes the file while
// the following frames run.
#include <string>

// Told, on any thread, that a requested screenshot was not stored: the path and why.
using ScreenshotFailureHandler = void (*)(const std::string& path, const char* reason);
// Replaces the pending request. Factors below 2 capture at the normal size. The
// handler, when given, hears of a capture or a file write that fails (the error is
// logged either way).
void RequestScreenshot(const std::string& path, int superSize, ScreenshotFailureHandler onFailure = nullptr);
bool IsScreenshotPending();
// Captures the frame when a request is pending (the frame buffer to capture bound),
// hands the image to the store thread and clears the request; nothing otherwise.
// Logs "Failed to capture screen shot" when the read-back fails. Main thread.
void CaptureScreenshotNow();
// Waits for a pending file write to finish (player shutdown; tests).
void JoinScreenshotThread();
// Forgets a pending request (tests); joins the store thread first.
void ResetScreenshotState();
