// The class registration of EditorExtension.
#include "Runtime/BaseClasses/EditorExtension.h"

IMPLEMENT_OBJECT_CLASS(EditorExtension)
