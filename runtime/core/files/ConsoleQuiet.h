#pragma once
// Quiet console (the player's --quiet): standard output gets only error and assertion
// lines. Lines for a stream set with SetConsoleOutput all still go there; its errors
// are also copied to standard output.
void SetConsoleQuiet(bool quiet);
