#pragma once
// The interface orientation of the game's content as the view controllers keep it,
// read by the keyboard and the sensors. The view handling installs its source at
// start-up; until then the content counts as portrait.
#include "Classes/PlayerEntry.h"

ScreenOrientation ShellInterfaceOrientation();
// null: back to portrait.
void SetInterfaceOrientationSource(ScreenOrientation (*source)());
