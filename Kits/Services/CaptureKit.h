#pragma once
// The device's video capture, simulated: capture devices come from a configuration (localized
// names, front or back), a session takes one device as input and one video data output, and
// while it runs the output's delegate receives 32-bit BGRA test frames on the output's serial
// queue (a thread of that name), at the output's frame rate or, in manual mode, when a test asks
// for them. The session's preset decides the frame size; the configuration says which presets a
// session can use.
//
// Test frames: pixel (x, y) of frame n (counted from 1 per session) has blue x & 0xFF, green
// y & 0xFF, red n & 0xFF and alpha 0xFF; rows are 32 bytes longer than their pixels.
#include <cstdint>
#include <memory>
#include <string>
#include "Kits/Host/HostKit.h"

namespace CaptureKit
{
extern const char* const kPresetLow;      // 192 x 144
extern const char* const kPresetMedium;   // 480 x 360
extern const char* const kPreset640x480;
extern const char* const kPreset1280x720;
extern const char* const kPresetHigh;   // the device's best: 1280 x 720

constexpr uint32_t kPixelFormat32BGRA = 0x42475241;   // 'BGRA'
constexpr int32_t kPositionBack = 1;
constexpr int32_t kPositionFront = 2;

struct DeviceDescription
{
    std::string localizedName;
    bool front = false;
};

struct Configuration
{
    bool hasCaptureDeviceClass = true;   // the class "AVCaptureDevice"
    HostKit::KitVector<DeviceDescription> devices = {DeviceDescription{"Back Camera", false}, DeviceDescription{"Front Camera", true}};
    HostKit::KitVector<std::string> usablePresets = {kPresetLow, kPresetMedium, kPreset640x480, kPreset1280x720, kPresetHigh};
    bool manualFrames = false;   // frames only on DeliverFrames
    // Frames of this size in place of the preset's, when not 0 (a camera that changes its mind).
    int32_t frameWidthOverride = 0, frameHeightOverride = 0;
};
// Sessions made afterwards follow it; the default configuration when called with one made by default.
void Configure(const Configuration& configuration);

bool HasClass(const char* className);
int32_t VideoDeviceCount();
std::string DeviceLocalizedName(int32_t index);
int32_t DevicePosition(int32_t index);

// A locked frame as the delegate sees it.
struct PixelBuffer
{
    int32_t width = 0, height = 0;
    size_t bytesPerRow = 0;
    uint32_t pixelFormat = kPixelFormat32BGRA;
    const uint8_t* baseAddress = nullptr;   // valid while the delegate runs
};

class SampleBufferDelegate
{
public:
    virtual ~SampleBufferDelegate() = default;
    // On the output's queue.
    virtual void CaptureOutput(const PixelBuffer& frame) = 0;
};

struct VideoDataOutput
{
    bool alwaysDiscardsLateFrames = false;
    double minFrameDuration = 0;   // 0 or less: the device's 30 frames a second
    uint32_t pixelFormat = kPixelFormat32BGRA;
    SampleBufferDelegate* delegate = nullptr;   // not owned
    std::string queueName;
};

class CaptureSession
{
public:
    CaptureSession();
    ~CaptureSession();   // stops running first
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    bool AddInput(int32_t deviceIndex);   // false for no such device
    void AddOutput(const VideoDataOutput& output);
    bool CanSetSessionPreset(const std::string& preset) const;
    void SetSessionPreset(const std::string& preset);
    const std::string& SessionPreset() const { return m_Preset; }
    int32_t InputDevice() const { return m_Device; }
    const VideoDataOutput& Output() const { return m_Output; }

    void StartRunning();
    // Returns once no frame is being delivered any more.
    void StopRunning();
    bool IsRunning() const;
    // Manual mode: delivers that many frames on the queue and waits for them; false when the
    // session is not running.
    bool DeliverFrames(int32_t count);
    uint64_t FramesDelivered() const;
    // Waits up to the timeout for at least that many frames in all.
    bool WaitForFrames(uint64_t count, double timeoutSeconds) const;

    struct Queue;

private:
    int32_t m_Device = -1;
    VideoDataOutput m_Output;
    std::string m_Preset;
    bool m_HasOutput = false;
    std::unique_ptr<Queue> m_Queue;
};

// The newest session still alive, or null: what tests inspect.
CaptureSession* NewestSession();
// The size of a preset's frames; (0, 0) for an unknown one.
void PresetFrameSize(const std::string& preset, int32_t& width, int32_t& height);
}
