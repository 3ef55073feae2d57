// Internal calls of VeltaEngine.Graphics.
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/ExportGenerated/MaterialPassRecord.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The managed InternalDrawTextureArguments as it lies in memory (sequential layout): read in
// place, the two references are the managed objects themselves.
struct DrawTextureArguments
{
    // Field order and types are the contract here: the four floats fill bytes 0 to 15, which puts
    // the texture reference at 16.
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    // Four ints fill bytes 40 to 55, after sourceRect at 24 to 39. Their order is left, right,
    // top, bottom, the same as in the DrawGUITexture call.
    int leftBorder, rightBorder, topBorder, bottomBorder;
    // The colour takes bytes 56 to 59; four bytes of padding follow so that the material pointer
    // starts at a multiple of 8.
    ColorRGBA32 color;
    MonoObject* material;
};
// These offsets hold for 8-byte pointers. With 4-byte pointers sourceRect would start at 20 and
// the build would stop here, before any record could be misread. A change to the managed struct
// alone is not noticed and must be made here too.
static_assert(offsetof(DrawTextureArguments, texture) == 16 && offsetof(DrawTextureArguments, sourceRect) == 24 &&
                  offsetof(DrawTextureArguments, color) == 56 && offsetof(DrawTextureArguments, material) == 64,
              "the managed record's sequential layout");

// Graphics.DrawTexture(ref InternalDrawTextureArguments) -> DrawGUITexture; a missing texture is
// reported there, a missing material draws with the GUI texture material.
void Graphics_DrawTexture(DrawTextureArguments* arguments)
{
    // A null record is ignored without a message.
    if (arguments == nullptr)
        return;
    DrawGUITexture(arguments->screenRect, ScriptingArgument<Texture>(arguments->texture), arguments->sourceRect, arguments->leftBorder,
                   arguments->rightBorder, arguments->topBorder, arguments->bottomBorder, arguments->color,
                   ScriptingArgument<Velta::Material>(arguments->material));
}

// Graphics.Blit(Texture source, RenderTexture dest) -> ImageFilters::BlitCopy.
void Graphics_Blit(MonoObject* source, MonoObject* destination)
{
    // Recorded before drawing. A null material and pass -1 are how a plain copy is entered, as
    // there is no material to name.
    GraphicsRequestRecorder::RecordBlit(ScriptingArgument<Texture>(source), ScriptingArgument<RenderTexture>(destination), nullptr, -1);
    ImageFilters::BlitCopy(ScriptingArgument<Texture>(source), ScriptingArgument<RenderTexture>(destination));
}

// Graphics.Internal_BlitMaterial(Texture, RenderTexture, Material, int pass, bool setRT) -> ImageFilters::Blit.
void Graphics_Internal_BlitMaterial(MonoObject* source, MonoObject* destination, MonoObject* material, int pass,
                                    ScriptingBool setRenderTarget)
{
    // Resolved once and checked first, so a refused blit is neither recorded nor drawn. Source and
    // destination are not checked here and may be null when passed on.
    Velta::Material* engineMaterial = ScriptingArgument<Velta::Material>(material);
    if (engineMaterial == nullptr)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    // The record holds source, destination, material and pass; setRenderTarget goes only to the
    // blit itself.
    GraphicsRequestRecorder::RecordBlit(ScriptingArgument<Texture>(source), ScriptingArgument<RenderTexture>(destination), engineMaterial,
                                        pass);
    ImageFilters::Blit(ScriptingArgument<Texture>(source), ScriptingArgument<RenderTexture>(destination), engineMaterial, pass,
                       setRenderTarget != 0);
}

// Graphics.Internal_BlitMultiTap(Texture, RenderTexture, Material, Vector2[] offsets) -> BlitMultiTap.
void Graphics_Internal_BlitMultiTap(MonoObject* source, MonoObject* destination, MonoObject* material, MonoArray* offsets)
{
    Velta::Material* engineMaterial = ScriptingArgument<Velta::Material>(material);
    if (engineMaterial == nullptr)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    // A null offsets array counts as zero taps, so it is treated the same as an empty one.
    const int count = offsets != nullptr ? (int)GetScriptingArraySizeSafe(offsets) : 0;
    // The recorder takes the offsets as plain floats starting at the first x, while count stays
    // the number of vectors: 4 offsets mean 8 floats. The count > 0 test avoids taking the address
    // of an element that does not exist.
    GraphicsRequestRecorder::RecordBlitMultiTap(ScriptingArgument<Texture>(source), ScriptingArgument<RenderTexture>(destination),
                                                engineMaterial, count, count > 0 ? &ScriptingArrayElements<Vector2f>(offsets)->x : nullptr);
    BlitMultiTap(ScriptingArgument<Texture>(source), ScriptingArgument<RenderTexture>(destination), engineMaterial, count,
                 count > 0 ? ScriptingArrayElements<Vector2f>(offsets) : nullptr);
}

// static bool Graphics.RemapChannels(RenderTexture, Texture2D) -> RemapChannelsThroughLookup.
ScriptingBool Graphics_RemapChannels(MonoObject* texture, MonoObject* lookup)
{
    // Entered before the outcome is known, so a remap that then returns false has been recorded
    // too.
    GraphicsRequestRecorder::RecordRemapChannels(ScriptingArgument<RenderTexture>(texture), ScriptingArgument<Texture2D>(lookup));
    return ToScriptingBool(RemapChannelsThroughLookup(ScriptingArgument<RenderTexture>(texture), ScriptingArgument<Texture2D>(lookup)));
}

// Graphics.Internal_DrawMeshNow2(Mesh, Matrix4x4, int submesh) -> DrawMeshNow with the pass
// record of Material.SetPass; -1 draws every submesh.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int submeshIndex)
{
    // The pass is not an argument: it is whatever Material.SetPass last left in this shared
    // record, so that call must come first.
    const MaterialPassRecord& record = GetMaterialPassRecord();
    // The record keeps an instance ID, not a pointer, so a shader destroyed since SetPass is found
    // missing here and is not reached through a stale address.
    Object* shader = LookupObjectByInstanceID(record.shaderID);
    if (shader == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    // Checked after the shader: with both missing, only the SetPass message appears and no
    // exception is raised. It is also checked before the channels, so a missing mesh raises even
    // when there would be nothing to draw.
    Mesh* engineMesh = ScriptingArgument<Mesh>(mesh);
    if (engineMesh == nullptr)
    {
        ScheduleNullReferenceException();
        return;
    }
    // A live shader whose last pass gave no channels has nothing to draw with.
    if (record.channels == nullptr)
        return;
    DrawMeshNow(*record.channels, *engineMesh, ScriptingValueArgument(matrix), submeshIndex);
}
}   // namespace

// The names here follow the managed declarations, including the INTERNAL_CALL_ prefix on the mesh
// call; a changed name has to change on both sides.
void RegisterGraphicsBindings(InternalCallList& calls)
{
    calls.Add<&Graphics_DrawTexture>("VeltaEngine.Graphics::DrawTexture");
    calls.Add<&Graphics_Blit>("VeltaEngine.Graphics::Blit");
    calls.Add<&Graphics_Internal_BlitMaterial>("VeltaEngine.Graphics::Internal_BlitMaterial");
    calls.Add<&Graphics_Internal_BlitMultiTap>("VeltaEngine.Graphics::Internal_BlitMultiTap");
    calls.Add<&Graphics_RemapChannels>("VeltaEngine.Graphics::RemapChannels");
    calls.Add<&Graphics_INTERNAL_CALL_Internal_DrawMeshNow2>("VeltaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2");
}
