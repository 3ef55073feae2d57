#pragma once
// The player's implementation of the GUI dispatch's script calls.

class GUIDispatchCalls;

// What the player's GUI dispatch asks of the script side: a behaviour's OnGUI through
// MonoBehaviour::DoGUI, the in-game windows through GUI.BeginWindows, the Tab search and the
// keyboard control through GUIUtility's methods, the real time and the text-field flag. The
// authorisation dialog keeps the default until the managed GUI has it.
GUIDispatchCalls& GetPlayerGUIDispatchCalls();
