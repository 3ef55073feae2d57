// The Terrain classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Terrain/Tree.h"

IMPLEMENT_OBJECT_CLASS_FULL(Tree, Tree, &Tree::PostInitializeClass, nullptr)

void RegisterTerrainClasses() { RegisterClass_Tree(); }
