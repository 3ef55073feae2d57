#pragma once
// The recorder of scripts' graphics requests, for tests.
#include <cstdint>
#include <string>
#include <vector>

class Object;
class Texture;
namespace Velta
{
class Material;
}

// A text log of what scripts ask of the graphics device through the bindings, for tests that
// check a script's chain of render-texture temporaries, blits, material settings and immediate
// drawing line by line. Off unless a test starts it; while off every Record call returns at once.
// Main thread only, like the bindings that call it.
//
// Textures are written by label: a temporary is "T<n>" from the n-th take of the recording on
// (a pooled texture taken again gets a new label), a texture a test labelled carries that label,
// any other texture "R<n>" in order of first sight; null is "screen" as a target and "none"
// otherwise. Materials are written by their shader's name. Numbers use the shortest "%g" form.
namespace GraphicsRequestRecorder
{
// Clears the lines and the labels and starts recording.
void Start();
// Stops recording; the lines stay until the next Start or TakeLines.
void Stop();
bool IsRecording();
// The lines so far; the recording goes on, the list starts empty again.
std::vector<std::string> TakeLines();
// Names a texture for the lines that follow (a test's source and destination).
void Label(int32_t instanceID, const std::string& label);

// The request lines, one per request, written only while recording.
void RecordTakeTemporary(Texture* texture, int width, int height, int format, int depthBits);
void RecordReleaseTemporary(Texture* texture);
void RecordActiveTarget(Texture* texture);
// pass -1 is every pass; a null material is a plain copy.
void RecordBlit(Texture* source, Texture* destination, Velta::Material* material, int pass);
void RecordBlitMultiTap(Texture* source, Texture* destination, Velta::Material* material, int count, const float* offsetPairs);
// A render texture's channels remapped through a lookup on the CPU.
void RecordRemapChannels(Texture* texture, Texture* lookup);
void RecordFloat(Velta::Material* material, const std::string& name, float value);
void RecordColor(Velta::Material* material, const std::string& name, const float* rgba);
void RecordTexture(Velta::Material* material, const std::string& name, Texture* texture);
void RecordMatrix(Velta::Material* material, const std::string& name, const float* columnMajor16);
void RecordSetPass(Velta::Material* material, int pass);
void RecordDepthTextureMode(Object* camera, int mode);
// Immediate mode: a batch collects its vertices with the texture coordinates of units 0 and 1
// current at each vertex; End writes the batch as one line.
void RecordImmediateBegin(int mode);
void RecordImmediateTexCoord(int unit, float u, float v);
void RecordImmediateVertex(float x, float y, float z);
void RecordImmediateEnd();
}   // namespace GraphicsRequestRecorder
