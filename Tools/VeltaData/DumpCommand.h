#pragma once
// The "VeltaData dump" command.
#include <string>

// "VeltaData dump FILE": opens the serialized file through the persistent manager (the
// installed one, else one of its own for the call), prints the header fields, then one line per
// object with its local ID, class ID, class name, byte size and, for game objects and named
// objects, the name as read. Everything goes to the console. 0 on success; 1 after the
// reader's error texts when the file is refused.
int DumpSerializedFile(const std::string& path);
