/*
 * Tests set state through helpers that fill a description and let the device create the object,
 * then compare the calls the fake has recorded with lists built by Call.
 */
#pragma once
// A device on the recording fake GL, made after the capabilities the test sets;
// the calls of the construction are cleared, so a test sees only its own.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/FakeGLES.h"

class GfxDeviceOnFakeGL : public ::testing::Test {
protected:
  FakeGLES gl;
  ConsoleCapture console;
  std::unique_ptr<GfxDeviceGLES> device;

  void SetUp() override {
    ResetGraphicsCaps();
    GetGraphicsCaps().maxTexUnits = 2;
    // Comes after the capabilities because the constructor reads the unit limit. The console is
    // not cleared, so it still holds the creation line.
    device = std::make_unique<GfxDeviceGLES>();
    gl.Clear();
  }
  void TearDown() override {
    device.reset();
    ResetGraphicsCaps();
  }

  const DeviceBlendState *Blend(int src, int dst, int alphaTest = kFuncDisabled,
                                int mask = kColorWriteAll) {
    GfxBlendState state;
    state.srcBlend = state.srcBlendAlpha = src;
    state.dstBlend = state.dstBlendAlpha = dst;
    state.alphaTest = alphaTest;
    state.renderTargetWriteMask = mask;
    return device->CreateBlendState(state);
  }
  const DeviceRasterState *Raster(int cull, int bias = 0, float slope = 0.0f) {
    GfxRasterState state;
    state.cullMode = cull;
    state.depthBias = bias;
    state.slopeScaledDepthBias = slope;
    return device->CreateRasterState(state);
  }
};

// Arguments are compared as doubles, so a float that is not exact in binary must be written as
// one: 0.02f widened differs from 0.02.
inline GLCall Call(const std::string &name, std::vector<double> args = {}) {
  return GLCall{name, std::move(args)};
}
