#pragma once

class ScriptComponentServices;

// The lists the player's script components join: a behaviour with OnGUI goes into the GUI
// manager's list while one exists. The other joins keep their defaults until their subsystems
// answer them here.
ScriptComponentServices& GetPlayerScriptComponentServices();
