#pragma once
// The generated geometry of the built-in primitive meshes.

class Mesh;

// Fills the mesh with the generated geometry of a built-in primitive ("Cube.fbx",
// "New-Sphere.fbx", "New-Capsule.fbx", "New-Cylinder.fbx", "New-Plane.fbx"); false, with the
// mesh untouched, for any other resource name.
bool FillPrimitiveMesh(const char* resourceName, Mesh& mesh);
