#pragma once
// The native side of the script API's value types and services: the internal calls
// of the math family (vectors, quaternions, matrices, bounds), time, random numbers
// and player preferences. Every program that links the script API registers them
// with the other internal calls at start-up (before any script runs).
#include <cstdint>

// The internal calls of each area, by name.
void RegisterMathBindings();
void RegisterTimeBindings();
void RegisterRandomBindings();
void RegisterPlayerPrefsBindings();
void RegisterApiBindings();

// The script API's shared random generator is seeded at process start from the
// calendar time; scripts cannot reseed it.
// Tests only: restarts the shared generator from `seed` as process start would.
void ReseedScriptRandomForTests(uint32_t seed);
