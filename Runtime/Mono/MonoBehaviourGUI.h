#pragma once
// The script components' GUI passes: events handed to the managed GUI and the in-game windows.
#include <cstdint>
#include "Runtime/Mono/MonoTypes.h"

struct IDList;
struct InputEvent;

// A new script-side Event holding a copy of the event's fields (its command name stays behind:
// the script-side event has no owner that would free a copy).
MonoObject* CreateScriptingEvent(const InputEvent& event);
// GUIUtility.SetBeginGUIArguments, then GUIUtility.BeginGUI; false (after a report) when either
// is missing or throws.
bool CallGUIUtilityBeginGUI(MonoObject* event, int skinMode, int instanceID, bool useLayout, MonoObject* idList);
// The in-game windows' share of one event: a script-side copy of it goes through GUIUtility.BeginGUI
// with the windows' ID list, GUI.BeginWindows and GUIUtility.EndGUI (which closes the pass and
// draws nothing). True when the windows used the event.
bool DoGUIWindows(const InputEvent& event, int skinMode, int instanceID);
// Frees a behaviour's control-ID list; its managed list is cleared first, so it raises from then on.
void ReleaseGUIIDList(uint32_t& handle, IDList*& list);
