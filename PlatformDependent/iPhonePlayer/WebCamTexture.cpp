// Camera capture into a texture. Frames arrive on the capture queue while the main thread
// uploads, re-allocates and frees the frame buffer, so all of those and the copy take the
// texture's buffer mutex; the frame size and the updated flag live under it too. A session is
// stopped by joining its queue, which takes nothing the main thread holds while stopping. A
// frame larger than the buffer (the camera changed its size) is not copied: the next update
// sets up a buffer of the new size.
#include "PlatformDependent/iPhonePlayer/WebCamTexture.h"

#include <cstdlib>
#include <cstring>
#include "Kits/Services/CaptureKit.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct CapturePreset
{
    int width, height;
    const char* preset;
};
const CapturePreset kCapturePresets[] = {
    {192, 144, CaptureKit::kPresetLow},
    {480, 360, CaptureKit::kPresetMedium},
    {640, 480, CaptureKit::kPreset640x480},
    {1280, 720, CaptureKit::kPreset1280x720},
};
const char* const kCameraQueueName = "cameraQueue";
const int kBytesPerPixel = 4;
}

// The capture controller: one session with the device's input and a BGRA video output whose
// frames it copies into the texture's buffer.
class MyAVController : public CaptureKit::SampleBufferDelegate
{
public:
    explicit MyAVController(Mutex& bufferMutex) : m_BufferMutex(bufferMutex) {}
    ~MyAVController() override { Stop(); }

    void InitCapture(int deviceIndex, int width, int height, int fps);
    void Start()
    {
        if (_captureSession != nullptr)
            _captureSession->StartRunning();
    }
    void Pause()
    {
        if (_captureSession != nullptr)
            _captureSession->StopRunning();
    }
    void Stop()
    {
        delete _captureSession;   // stops it first
        _captureSession = nullptr;
    }
    void CaptureOutput(const CaptureKit::PixelBuffer& frame) override;

    // Main thread, with the buffer mutex held.
    bool IsUpdated() const { return m_IsUpdated; }
    void ClearUpdated() { m_IsUpdated = false; }
    int FrameWidth() const { return m_Width; }
    int FrameHeight() const { return m_Height; }
    void SetImageBuffer(uint32_t* buffer, int width, int height)
    {
        m_ImageBuffer = buffer;
        m_BufferWidth = width;
        m_BufferHeight = height;
    }
    bool HasImageBuffer() const { return m_ImageBuffer != nullptr; }

private:
    Mutex& m_BufferMutex;
    CaptureKit::CaptureSession* _captureSession = nullptr;
    uint32_t* m_ImageBuffer = nullptr;
    int m_BufferWidth = 0, m_BufferHeight = 0;
    bool m_IsUpdated = false;
    int m_Width = 0, m_Height = 0;
};

void MyAVController::InitCapture(int deviceIndex, int width, int height, int fps)
{
    {
        Mutex::AutoLock lock(m_BufferMutex);
        SetImageBuffer(nullptr, 0, 0);
        m_Width = m_Height = 0;
    }
    CaptureKit::VideoDataOutput output;
    output.alwaysDiscardsLateFrames = true;
    // No frame rate asked for: the device's own (1 / 0 is no duration).
    output.minFrameDuration = fps > 0 ? 1.0 / fps : 0.0;
    output.delegate = this;
    output.queueName = kCameraQueueName;
    output.pixelFormat = CaptureKit::kPixelFormat32BGRA;

    _captureSession = new CaptureKit::CaptureSession();
    _captureSession->AddInput(deviceIndex);
    _captureSession->AddOutput(output);

    // The nearest width wins; on a tie the smaller preset stays.
    const CapturePreset* chosen = nullptr;
    for (const CapturePreset& preset : kCapturePresets)
    {
        if (chosen != nullptr && std::abs(preset.width - width) >= std::abs(chosen->width - width))
            continue;
        if (_captureSession->CanSetSessionPreset(preset.preset))
            chosen = &preset;
    }
    if (chosen != nullptr)
        _captureSession->SetSessionPreset(chosen->preset);
}

void MyAVController::CaptureOutput(const CaptureKit::PixelBuffer& frame)
{
    Mutex::AutoLock lock(m_BufferMutex);
    m_Width = frame.width;
    m_Height = frame.height;
    const bool fits =
        frame.width <= m_BufferWidth && frame.height <= m_BufferHeight && frame.bytesPerRow >= (size_t)frame.width * kBytesPerPixel;
    if (m_ImageBuffer != nullptr && fits && frame.baseAddress != nullptr)
    {
        const size_t rowBytes = (size_t)frame.width * kBytesPerPixel;
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(m_ImageBuffer + (size_t)y * m_BufferWidth, frame.baseAddress + (size_t)y * frame.bytesPerRow, rowBytes);
    }
    m_IsUpdated = true;
}

// ---- Devices ---------------------------------------------------------------------------------

void EnumerateCameraDevices(std::vector<CameraDeviceEntry>& devices)
{
    devices.clear();
    if (!CaptureKit::HasClass("AVCaptureDevice"))
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return;
    }
    const int count = CaptureKit::VideoDeviceCount();
    for (int i = 0; i < count; ++i)
    {
        CameraDeviceEntry entry;
        entry.name = CaptureKit::DeviceLocalizedName(i);
        entry.flags = CaptureKit::DevicePosition(i) == CaptureKit::kPositionFront ? kCameraDeviceFrontFacing : 0;
        // The suffixes accumulate: the third of three equal names ends in " 1 2".
        auto taken = [&devices](const std::string& name) {
            for (const CameraDeviceEntry& other : devices)
                if (other.name == name)
                    return true;
            return false;
        };
        for (int n = 1; taken(entry.name); ++n)
            entry.name += " " + std::to_string(n);
        devices.push_back(entry);
    }
}

int FindCameraDeviceIndex(const std::string& deviceName)
{
    std::vector<CameraDeviceEntry> devices;
    EnumerateCameraDevices(devices);
    if (deviceName.empty())
    {
        if (!devices.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications.");
        return -1;
    }
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == deviceName)
            return (int)i;
    ErrorString("Cannot find webcam device " + deviceName + ".");
    return -1;
}

// ---- WebCamTexture ---------------------------------------------------------------------------

WebCamTexture::WebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

WebCamTexture* WebCamTexture::Produce(MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(WebCamTexture), 16, label, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    WebCamTexture* texture = new (memory) WebCamTexture(label, kCreateObjectDefault);
    Object::AssignNewInstanceID(texture);
    return texture;
}

WebCamTexture::~WebCamTexture() { ReleaseCapture(); }

void WebCamTexture::ReleaseCapture()
{
    if (m_Capture == nullptr)
        return;
    // Stopping joins the capture queue: no copy runs once the controller is gone.
    delete m_Capture->controller;
    delete m_Capture;
    m_Capture = nullptr;
}

void WebCamTexture::InitializeCapture()
{
    const int index = FindCameraDeviceIndex(m_DeviceName);
    if (index == -1)
        return;
    m_Capture = new CaptureHolder();
    m_Capture->controller = new MyAVController(GetBufferMutex());
    m_Capture->controller->InitCapture(index, m_RequestedWidth, m_RequestedHeight, (int)m_RequestedFPS);
    m_CaptureInitialized = true;
}

void WebCamTexture::Update()
{
    if (m_Capture == nullptr)
        return;
    MyAVController& controller = *m_Capture->controller;
    Mutex::AutoLock lock(GetBufferMutex());
    if (!controller.IsUpdated())
        return;
    const int width = controller.FrameWidth(), height = controller.FrameHeight();
    const bool sizeChanged = width != GetDataWidth() || height != GetDataHeight();
    if ((!controller.HasImageBuffer() || sizeChanged) && width > 0 && height > 0)
    {
        InitVideoMemory(width, height);
        controller.SetImageBuffer(GetImageBuffer(), GetImageBufferWidth(), GetImageBufferHeight());
    }
    UploadFrame();
    controller.ClearUpdated();
}

void WebCamTexture::Play()
{
    if (!m_CaptureInitialized)
        InitializeCapture();
    if (m_CaptureInitialized)
        m_Capture->controller->Start();
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    if (m_CaptureInitialized)
        m_Capture->controller->Pause();
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    if (m_CaptureInitialized)
    {
        ReleaseCapture();
        m_CaptureInitialized = false;
        ReleaseImageBuffer();
    }
    BaseVideoTexture::Stop();
}
