#pragma once
// Lines, trails, lens flares, halos and the legacy GUI texture: their class
// registrations and the hooks they install (the lights' halo and flare hooks, the
// camera's flare step).
void RegisterRenderExtrasClasses();
