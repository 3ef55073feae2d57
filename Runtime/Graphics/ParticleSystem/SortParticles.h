#pragma once
// Sorts a store in place. Mode 1: back to front by the view-space depth of the model-view matrix
// (farthest first); 2: most remaining lifetime first; 3: least first. Other modes leave the
// store alone.
#include "Runtime/Math/Matrix4x4.h"

struct ParticleSystemParticles;

void SortParticles(const Matrix4x4f& modelView, ParticleSystemParticles& ps, int mode);
