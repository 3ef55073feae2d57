#pragma once
// Path-name surgery on "/"-separated paths; every function works on copies.
#include <string>

// Text after the last "." of the last component; empty when that component has none.
std::string GetPathNameExtension(const std::string& path);
// The path up to its last "." when that "." is in the last component; else the path.
std::string DeletePathNameExtension(const std::string& path);
// Text after the last "/"; the whole path when there is none.
std::string GetLastPathNameComponent(const std::string& path);
// Text before the last "/"; empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& path);
// Joins with exactly one "/" between the parts; an empty part gives the other.
std::string AppendPathName(const std::string& path, const std::string& component);
// path + "." + extension, or the path when the extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
void ConvertBackslashesToSlashes(std::string& path);
