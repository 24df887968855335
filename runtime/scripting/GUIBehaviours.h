#pragma once
// Script components with an OnGUI method and the GUI dispatcher: a behaviour whose
// script has OnGUI joins the dispatcher's list while it is active and keeps its own
// control-id list; one OnGUI pass frames the script's OnGUI with the clip stack, the
// GUI state and the script-side GUIUtility.BeginGUI / EndGUI. Main thread only.
#include "runtime/imgui/GUIState.h"
#include "runtime/objects/Object.h"

class RiziBehaviour;

// One OnGUI pass of the behaviour for the GUI state's current event: false without a
// script object or OnGUI; otherwise whether the event ended Used. An exception that
// GUIUtility.EndGUIFromException does not accept is logged with the behaviour as
// context and counts as not used.
bool RunBehaviourOnGUI(RiziBehaviour& behaviour, int layoutMode, int skinMode);
// The behaviour's control-id list, made on first use and freed with the behaviour.
GUIIDList& GetBehaviourGUIIDList(RiziBehaviour& behaviour);

// Creates the GUI dispatcher and state (and enters them in the engine's start-up and
// clean-up table), and installs what joins them to the script components (the
// behaviours' hooks, the master event), the player loop's event, mouse-event, repaint
// and end-of-frame queue steps. Once at start-up; again after CleanupGUIServices.
void InstallGUIServices();
// Destroys the dispatcher and the state and removes the hooks (tests and shutdown).
void CleanupGUIServices();
