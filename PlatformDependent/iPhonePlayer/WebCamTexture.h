#pragma once
// The web-camera texture.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Graphics/BaseVideoTexture.h"

// A video texture fed by a device camera. The capture controller copies each camera frame
// (32-bit BGRA, on the capture queue "cameraQueue") into the texture's frame buffer; the texture
// uploads the newest frame once per engine frame (Update, from the video textures' update).
// The camera is chosen by name among the capture devices, whose names are made unique. Until a
// capture runs the texture keeps its initial 16 x 16. Neither the class registration nor script
// operations exist: whoever makes one uses Produce and the setters, on the main thread.
class MyAVController;

struct CameraDeviceEntry
{
    std::string name;
    int32_t flags = 0;   // kCameraDeviceFrontFacing
};
enum
{
    kCameraDeviceFrontFacing = 1
};

// Clears the list, then one entry per video capture device; reports an error and leaves it empty
// when the device has no capture at all.
void EnumerateCameraDevices(std::vector<CameraDeviceEntry>& devices);
// The index of the device of that name (the first device for an empty name), or -1 with an
// error report.
int FindCameraDeviceIndex(const std::string& deviceName);

class WebCamTexture : public BaseVideoTexture
{
    DECLARE_OBJECT_CLASS(WebCamTexture, BaseVideoTexture, 158)
public:
    WebCamTexture(MemoryLabel label, ObjectCreationMode mode);
    // The class's factory: one texture under the label, with an instance ID.
    static WebCamTexture* Produce(MemoryLabel label);

    void AwakeAfterLoad(int mode) override {}
    void AwakeAfterLoadThreaded(int mode) override {}
    void ResetFromAttachedData() override {}

    // The newest frame, when one arrived since the last upload; the first one sets up the
    // buffer at the frame's size (so does a frame of another size).
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }

    // Finds the device and starts a capture controller for it; nothing when it is not found.
    void InitializeCapture();
    bool IsCaptureInitialized() const { return m_CaptureInitialized; }

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    const std::string& GetDevice() const { return m_DeviceName; }

protected:
    ~WebCamTexture() override;

private:
    struct CaptureHolder
    {
        MyAVController* controller = nullptr;
    };
    void ReleaseCapture();

    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0;
    std::string m_DeviceName;
    bool m_CaptureInitialized = false;
    CaptureHolder* m_Capture = nullptr;
};
