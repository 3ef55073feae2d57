#pragma once
// Textures, meshes and sounds the builder makes from their text descriptions.
#include <string>
#include <vector>

class Mesh;
class Texture2D;
namespace YAML
{
class Node;
}

// A texture described in text, made by the builder:
//   image: { kind: solid|checker|gradient|noise, size: [W, H], format: RGBA32|RGB24|Alpha8,
//            colors: [[r, g, b, a], [r, g, b, a]], cells: N, seed: N }
// Colours are 0..1; solid uses the first colour, checker alternates both in N x N cells,
// gradient runs from the first (bottom) to the second (top), noise mixes them by a seeded
// value per pixel. False with "FILE:LINE: reason".
bool MakeTextureFromDescription(const YAML::Node& image, const std::string& file, Texture2D& texture, std::string& error);

// A mesh as a built-in primitive (Cube, Sphere, Capsule, Cylinder, Plane) or from Wavefront OBJ
// text (positions, texture coordinates, normals, polygons as fans).
bool MakePrimitiveMesh(const YAML::Node& primitive, const std::string& file, Mesh& mesh, std::string& error);
bool MakeMeshFromOBJ(const std::string& objPath, Mesh& mesh, std::string& error);

// A sine tone described in text, written as a mono 16-bit PCM WAV file's bytes:
//   tone: { frequency: Hz, seconds: S, rate: Hz, amplitude: 0..1 }
// Sample n is round(amplitude * 32767 * sin(2 pi frequency n / rate)); rate defaults to 44100,
// amplitude to 0.5. The frequency lies below half the rate, the length from one sample to 60 s.
// False with "FILE:LINE: reason".
bool MakeToneWAV(const YAML::Node& tone, const std::string& file, std::vector<unsigned char>& wav, std::string& error);
