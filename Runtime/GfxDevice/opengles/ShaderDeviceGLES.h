#pragma once
// The OpenGL ES device as the shader library drives it (Tinctor::ShaderDevice).
class GfxDeviceGLES;

// Makes the library's device the adapter over device (null: none); SetGfxDevice calls it.
void InstallShaderDevice(GfxDeviceGLES* device);
