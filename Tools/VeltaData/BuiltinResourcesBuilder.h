#pragma once
// Building the "velta default resources" file.
#include <string>

// Writes "velta default resources" into the data folder: one object for every row of the
// built-in resource table at its local ID, of the row's class, carrying the row's name (a
// shader its Tinctor text from Content/Shaders/<row name>, parsed so that errors fail the build;
// the built-in materials their shaders; the five primitive meshes their generated geometry). Bodies that need their subsystems (textures, the font, the skin) are empty. The
// engine's classes must be registered. Every object made for the file is destroyed again. False with a reason in error.
bool BuildBuiltinResources(const std::string& dataFolder, std::string& error);
// The same with the shaders of another content folder's Shaders/.
bool BuildBuiltinResources(const std::string& dataFolder, const std::string& contentFolder, std::string& error);

// The folder of the text sources (the repository's Content).
const std::string& GetContentFolder();
// Reads a shader's Tinctor text and parses it: false, with every error's file, line and
// message, when the text has errors or names another shader than name.
bool LoadBuiltinShaderText(const std::string& path, const std::string& name, std::string& text, std::string& error);
