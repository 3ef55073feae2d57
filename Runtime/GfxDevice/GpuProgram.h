#pragma once
// Declared by the shader library, which names these in its interface to the engine; the
// runtime implements what it declares.
#include "External/tinctor/Library/GpuProgram.h"
