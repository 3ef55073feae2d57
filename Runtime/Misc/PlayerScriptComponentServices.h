#pragma once
// The player's implementation of the services script components join.

class ScriptComponentServices;

// The lists the player's script components join: a behaviour with OnGUI goes into the GUI
// manager's list while one exists, one with OnRenderObject into the render manager's, and one
// with OnAudioFilterRead gets a script audio filter. The other joins keep their defaults until
// their subsystems answer them here.
ScriptComponentServices& GetPlayerScriptComponentServices();
