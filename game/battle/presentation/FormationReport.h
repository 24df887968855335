#pragma once
// One information line as a wave's fight begins, saying how the units stand on the screen
// of the battle's static camera:
//
//   Battle formation: units <n> at their places; overlapping <m> (<a> and <b> <p> %, ...)
//
// A unit is at its place when it stands on its stop point's action point; its figure is the
// box of its sprite's drawn bounds on the screen. A pair of units at their places whose
// figures share 1 % or more of the smaller box is listed with that share. The tour reads
// the line (a figure drawn on another at rest is a fault).
#include "api/GameObject.h"
#include "objrt/object.h"

#include <string>

namespace game
{
class FormationReport
{
public:
    // The line for the battle under `manager` now.
    static std::string Describe(objrt::Ref<VantaEngine::GameObject> manager);
    // Logs it as an information line.
    static void Log(objrt::Ref<VantaEngine::GameObject> manager);
    // At most this many pairs are listed.
    static constexpr size_t kMaxListed = 24;
};
} // namespace game
