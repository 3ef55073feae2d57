// The Shaders classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_VELTA_OBJECT_CLASS(Material)
IMPLEMENT_OBJECT_CLASS(Shader)
IMPLEMENT_OBJECT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_CLASS(CGProgram)

void RegisterShadersClasses()
{
    RegisterClass_Material();
    RegisterClass_Shader();
    RegisterClass_ScriptMapper();
    RegisterClass_CGProgram();
}
