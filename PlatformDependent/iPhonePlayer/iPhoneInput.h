#pragma once

// The touch table and device input as the host functions call them. The input layer installs
// its implementation here; until then nothing is recorded.
class TouchInputInterface
{
public:
    virtual ~TouchInputInterface() {}
    // The per-frame ageing of the touch table with the mouse emulation (AgeTouches).
    virtual void AgeTouches() {}
    virtual void AddAccelerometerSample(float x, float y, float z, double timestamp) {}
    // The input frame counter restarts at 1; touches and accelerometer samples are cleared.
    virtual void InputReset() {}
    virtual void InputOnResume() {}
    virtual void InputShutdown() {}
};

TouchInputInterface& GetTouchInputInterface();
void SetTouchInputInterface(TouchInputInterface* implementation);
