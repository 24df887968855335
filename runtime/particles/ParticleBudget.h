#pragma once
// Limits on what particles may hold, whatever a level asks for: a system's cap and its
// emission rate are read from files (a cap of 2^31 - 1 and a rate of 10^9 a second are
// valid records), and every particle costs memory. Content within the limits behaves
// as if they were not there; past them emission is dropped, and each limit logs one
// warning per process the first time it holds something back.
#include <cstdint>

// At most this many particles in one system (either of its storages). A phone draws a
// few thousand particles a frame at its frame rate; an effect of a hundred thousand is
// far past anything a game shows.
constexpr uint32_t kMaxParticlesPerSystem = 100000;
// At most this many particles held by all systems and legacy emitters together (the
// room of their storages: at most 84 bytes a particle for a system, 48 for a legacy
// emitter, so under 50 MB, and drawing them all takes some hundreds of bytes a particle
// more in the driver). No real level holds a tenth of it.
constexpr uint64_t kMaxParticlesInTotal = 500000;

// The count a system may reach when it wants `wanted` particles: at most its own cap
// ("maxNumParticles"), held to the per-system limit (logged once when that limit is
// what holds it back).
uint32_t CapParticleCount(uint64_t wanted, int32_t maxNumParticles);

// Takes up to `wanted` particles of room from the total and answers how many it took
// (less when the total is short). Safe from any thread.
uint32_t TakeParticleRoom(uint32_t wanted);
void GiveBackParticleRoom(uint32_t count);
// Logs, once per process, that the total held something back.
void NoteTotalBudgetHit();
// Room held now by all storages and legacy emitters.
uint64_t GetParticleRoomHeld();

// Lets the next hit of each limit log again (tests that read the warnings).
void ResetParticleBudgetWarnings();
