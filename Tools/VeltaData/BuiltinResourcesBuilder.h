#pragma once
#include <string>

// Writes "velta default resources" into the data folder: one object for every row of the
// built-in resource table at its local ID, of the row's class, carrying the row's name (a
// shader its own name and a placeholder text, the five primitive meshes their generated
// geometry). Bodies that need their subsystems (textures, the font, the skin) are empty. The
// engine's classes must be registered. Every object made for the file is destroyed again. False with a reason in error.
bool BuildBuiltinResources(const std::string& dataFolder, std::string& error);
