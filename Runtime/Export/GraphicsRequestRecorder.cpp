// The request log of the graphics bindings. It lives beside the bindings rather than in the
// device, because what a test wants to see is what a script asked for (a temporary of this size,
// this pass of that material), not the device calls an engine routine makes for it: a camera's own
// rendering and the engine's blit internals stay out of the log. All state is one structure reset
// by assignment at Start.
#include "Runtime/Export/GraphicsRequestRecorder.h"

#include <cstdio>
#include <map>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Each request becomes one line of text appended to a shared log while recording is on. Textures
// are named through a map from instance ID to label, and the first mention of an unknown texture
// adds an entry, so writing a line can change how later lines read. Immediate drawing is spread
// over several calls: Begin opens a batch, texture coordinates and vertices only update state, and
// End writes the line. Vertices outside an open batch are dropped.
struct ImmediateVertex
{
    float x, y, z, u0, v0, u1, v1;
    bool hasSecond;
};

struct RecorderState
{
    bool recording = false;
    std::vector<std::string> lines;
    // Keyed by instance ID rather than by pointer. Entries outlive the release of a texture and go
    // away only at the next Start.
    std::map<int32_t, std::string> labels;
    // Both counters are incremented before use, so the first labels are T1 and R1.
    int temporaries = 0;
    int others = 0;
    // The batch being collected, with the texture coordinates current for the next vertex.
    int batchMode = -1;
    std::vector<ImmediateVertex> batch;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    // Set once unit 1 is given its own coordinates within a batch; vertices recorded from then on
    // carry uv1.
    bool secondSet = false;
};
RecorderState g_State;

std::string Number(float value)
{
    char text[32];
    // %g keeps six significant digits, which hides float noise: 0.1f widens to about 0.10000000149
    // and still prints as 0.1.
    std::snprintf(text, sizeof(text), "%g", (double)value);
    // -0 and 0 are one value to a reader of the log.
    return std::string(text) == "-0" ? "0" : text;
}

std::string Tuple(const float* values, int count)
{
    std::string text = "(";
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? ", " : "") + Number(values[i]);
    return text + ")";
}

// Not a pure lookup: an unknown texture is given the next R number here and keeps it. The caller
// picks the word for null, since a null target means something different from a null source.
std::string TextureLabel(Texture* texture, const char* noneText)
{
    if (texture == nullptr)
        return noneText;
    const int32_t id = texture->GetInstanceID();
    auto found = g_State.labels.find(id);
    if (found != g_State.labels.end())
        return found->second;
    const std::string label = "R" + std::to_string(++g_State.others);
    g_State.labels[id] = label;
    return label;
}

// Materials that share a shader read the same in the log.
std::string MaterialLabel(Velta::Material* material)
{
    if (material == nullptr)
        return "none";
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return "no shader";
    return shader->GetName();
}

void Add(const std::string& line) { g_State.lines.push_back(line); }
}   // namespace

namespace GraphicsRequestRecorder
{
void Start()
{
    // Labels, counters and any open batch go as well as the lines, so a test has to call Label
    // after Start, not before.
    g_State = RecorderState();
    g_State.recording = true;
}

void Stop() { g_State.recording = false; }

bool IsRecording() { return g_State.recording; }

std::vector<std::string> TakeLines()
{
    std::vector<std::string> lines;
    // Only the lines are taken. Labels and counters carry on, so if the last take was T2, the next
    // one is T3 even in a fresh list.
    lines.swap(g_State.lines);
    return lines;
}

// Works whether or not recording is on, and replaces any label the ID already had.
void Label(int32_t instanceID, const std::string& label) { g_State.labels[instanceID] = label; }

void RecordTakeTemporary(Texture* texture, int width, int height, int format, int depthBits)
{
    if (!g_State.recording)
        return;
    std::string label = "none";
    if (texture != nullptr)
    {
        // Overwriting the map entry makes later lines use the newest take: a texture taken as T1,
        // released and taken again appears as T2 from here on. A failed take, with a null texture,
        // logs "none" and uses up no number.
        label = "T" + std::to_string(++g_State.temporaries);
        g_State.labels[texture->GetInstanceID()] = label;
    }
    Add("take " + label + " " + std::to_string(width) + "x" + std::to_string(height) + " format " + std::to_string(format) + " depth " +
        std::to_string(depthBits));
}

void RecordReleaseTemporary(Texture* texture)
{
    // The label stays in the map, so a request that names the texture after its release still
    // shows the same T number.
    if (g_State.recording)
        Add("release " + TextureLabel(texture, "none"));
}

void RecordActiveTarget(Texture* texture)
{
    if (g_State.recording)
        Add("active " + TextureLabel(texture, "screen"));
}

void RecordBlit(Texture* source, Texture* destination, Velta::Material* material, int pass)
{
    if (!g_State.recording)
        return;
    const std::string road = TextureLabel(source, "none") + " -> " + TextureLabel(destination, "screen");
    // A copy line leaves out the pass, which has no meaning without a material.
    if (material == nullptr)
        Add("copy " + road);
    else
        Add("blit " + road + " through " + MaterialLabel(material) + " pass " + std::to_string(pass));
}

void RecordRemapChannels(Texture* texture, Texture* lookup)
{
    if (g_State.recording)
        Add("remap " + TextureLabel(texture, "none") + " through " + TextureLabel(lookup, "none"));
}

void RecordBlitMultiTap(Texture* source, Texture* destination, Velta::Material* material, int count, const float* offsetPairs)
{
    if (!g_State.recording)
        return;
    std::string line = "multitap " + TextureLabel(source, "none") + " -> " + TextureLabel(destination, "screen") + " through " +
                       MaterialLabel(material) + " offsets";
    // Tap i reads floats 2i and 2i + 1, so a count of 4 needs 8 floats. With a null pointer the
    // line simply ends after "offsets".
    for (int i = 0; i < count && offsetPairs != nullptr; ++i)
        line += " " + Tuple(offsetPairs + 2 * i, 2);
    Add(line);
}

void RecordFloat(Velta::Material* material, const std::string& name, float value)
{
    if (g_State.recording)
        Add("set " + MaterialLabel(material) + " " + name + " " + Number(value));
}

void RecordColor(Velta::Material* material, const std::string& name, const float* rgba)
{
    // Reads four floats from rgba, which must not be null.
    if (g_State.recording)
        Add("set " + MaterialLabel(material) + " " + name + " " + Tuple(rgba, 4));
}

void RecordTexture(Velta::Material* material, const std::string& name, Texture* texture)
{
    if (g_State.recording)
        Add("set " + MaterialLabel(material) + " " + name + " " + TextureLabel(texture, "none"));
}

void RecordMatrix(Velta::Material* material, const std::string& name, const float* columnMajor16)
{
    if (!g_State.recording)
        return;
    // Row by row, as a reader writes a matrix.
    std::string text;
    for (int row = 0; row < 4; ++row)
    {
        // Element (row, column) of a column-major matrix is at row + 4 * column, so row 1 gathers
        // indices 1, 5, 9 and 13.
        const float values[4] = {columnMajor16[row], columnMajor16[row + 4], columnMajor16[row + 8], columnMajor16[row + 12]};
        text += (row > 0 ? " " : "") + Tuple(values, 4);
    }
    Add("set " + MaterialLabel(material) + " " + name + " matrix " + text);
}

void RecordSetPass(Velta::Material* material, int pass)
{
    if (g_State.recording)
        Add("pass " + MaterialLabel(material) + " " + std::to_string(pass));
}

void RecordDepthTextureMode(Object* camera, int mode)
{
    if (g_State.recording)
        Add("depth texture mode " + std::string(camera != nullptr ? camera->GetName() : "none") + " " + std::to_string(mode));
}

void RecordImmediateBegin(int mode)
{
    if (!g_State.recording)
        return;
    // A batch still open is discarded without a line. The current texture coordinates are not
    // reset, so vertices may start with those of an earlier batch; only the uv1 flag is cleared.
    g_State.batchMode = mode;
    g_State.batch.clear();
    g_State.secondSet = false;
}

void RecordImmediateTexCoord(int unit, float u, float v)
{
    if (!g_State.recording)
        return;
    // unit -1: every unit, as GL.TexCoord2 sets them.
    if (unit <= 0)
    {
        g_State.u0 = u;
        g_State.v0 = v;
    }
    // Unit -1 passes both tests and updates both pairs, but leaves secondSet alone, so coordinates
    // set for all units add no uv1 to the log. Units 2 and above change nothing.
    if (unit == 1 || unit < 0)
    {
        g_State.u1 = u;
        g_State.v1 = v;
        if (unit == 1)
            g_State.secondSet = true;
    }
}

void RecordImmediateVertex(float x, float y, float z)
{
    if (!g_State.recording || g_State.batchMode < 0)
        return;
    // The vertex takes a copy of the coordinates as they are now, so texture coordinates must be
    // set before the vertex they belong to.
    g_State.batch.push_back({x, y, z, g_State.u0, g_State.v0, g_State.u1, g_State.v1, g_State.secondSet});
}

void RecordImmediateEnd()
{
    if (!g_State.recording || g_State.batchMode < 0)
        return;
    // An empty batch still gets its line, such as "batch 7 of 0:". One vertex at the origin would
    // add " (0, 0, 0) uv (1, 0)" when its coordinates are 1 and 0.
    std::string line = "batch " + std::to_string(g_State.batchMode) + " of " + std::to_string(g_State.batch.size()) + ":";
    for (const ImmediateVertex& vertex : g_State.batch)
    {
        const float position[3] = {vertex.x, vertex.y, vertex.z};
        const float first[2] = {vertex.u0, vertex.v0};
        line += " " + Tuple(position, 3) + " uv " + Tuple(first, 2);
        if (vertex.hasSecond)
        {
            const float second[2] = {vertex.u1, vertex.v1};
            line += " uv1 " + Tuple(second, 2);
        }
    }
    Add(line);
    // A negative mode means no open batch, so vertices or a second End arriving before the next
    // Begin are ignored.
    g_State.batchMode = -1;
    g_State.batch.clear();
}
}   // namespace GraphicsRequestRecorder
