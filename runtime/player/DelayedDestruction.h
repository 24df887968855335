#pragma once
// Destroying an object after a delay on the player's clock, through the delayed-call
// manager. When the call is due the object is destroyed at once with the ordinary
// destruction rules; an object that is gone by then (or a null object) is left alone.
class Object;

// Queues the destruction for the first fixed-step or per-frame pass of the delayed
// calls at or after `delay` seconds from now (delay 0: the next such pass, never during
// this call). Nothing is queued while there is no delayed-call manager.
void DestroyObjectDelayed(Object* object, float delay);
