#pragma once
// Triangle strips of 16-bit indices: a strip s_0 ... s_(n-1) holds the triangles
// (s_k, s_(k+1), s_(k+2)), with the first two swapped for odd k to keep the winding; a triangle
// whose indices are not pairwise different is degenerate and draws nothing.
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"


// The number of non-degenerate triangles of the strip.
int CountTrianglesInStrip(const UInt16* strip, int count);
// Writes the strip's non-degenerate triangles as a list (3 x CountTrianglesInStrip entries).
void DestripifyIndices(const UInt16* strip, int count, UInt16* destination);
// Grows list by the strip's non-degenerate triangles, written at its old end.
void AppendStripAsTriangleList(const UInt16* strip, int count, std::vector<UInt32>& list);
// Turns a triangle list (indexCount / 3 triangles; trailing indices are ignored) into one strip.
// False, with output untouched, when an edge is shared by more than two triangles or no strip
// results; on success output holds exactly the strip's indices.
bool StripifyTriangles(const UInt32* triangles, int indexCount, std::vector<UInt32>& output);
