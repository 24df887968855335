#pragma once
// The one process-wide text behind GUIUtility.systemCopyBuffer: empty at start, the
// last text set afterwards. No platform clipboard is reached. Main thread only.
#include <string>

const std::u16string& GetSystemCopyBuffer();
void SetSystemCopyBuffer(std::u16string text);
