#pragma once
// The class answer generation on its own, for inline checks of kept answers in
// headers that do not need the object model (see Object::GetClassAnswerGeneration).
#include <atomic>
#include <cstdint>

namespace object_detail
{
// Moves whenever an answer about a class may change: here when a class is registered,
// the matrix is rebuilt, the registry is torn down or a manager slot is set; higher
// layers move it when their own class tables change (Object::ChangeClassAnswers).
// Answers kept per class hold while it stays.
extern constinit std::atomic<uint32_t> g_ClassAnswerGeneration;
}
