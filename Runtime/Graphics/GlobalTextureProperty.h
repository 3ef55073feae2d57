#pragma once
// Sets the texture under the name in the shader language's global property
// sheet, with the environment's texture transform reset (identity matrix,
// scale 1, no offset, rotation or matrix property). Null when the language
// has not started. Main thread only.
#include "Runtime/Shaders/FastPropertyName.h"

class Texture;
namespace Tinctor
{
class TexEnv;
}

Tinctor::TexEnv* SetGlobalTextureProperty(Texture* texture, FastPropertyName name);
