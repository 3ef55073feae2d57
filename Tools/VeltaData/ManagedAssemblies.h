#pragma once
// The script assemblies copied into a Data folder.
#include <string>

#include <vector>

// The assemblies a Data folder's scripts load: every "*.dll" (with its "*.dll.mdb" debug file)
// of the source folder that `only` names (every one when it is null) is copied into
// dataFolder/Managed, replacing what is there. The source is the build's own Data/Managed, where
// the assemblies are compiled; when it is that very folder nothing is copied. False with a reason
// when the source holds no "VeltaEngine.dll" or a copy fails.
bool CopyManagedAssemblies(const std::string& sourceFolder, const std::string& dataFolder, std::string& error,
                           const std::vector<std::string>* only = nullptr);

// Data/Managed beside the running executable (the build folder for the built tools).
std::string GetBuiltManagedFolder();
