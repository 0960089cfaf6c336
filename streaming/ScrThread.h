#pragma once
// The live broadcast's screen worker: captures the display the pusher names, scales it to the output size
// as YUV 4:2:0 and offers one picture per frame interval to its FIFO (an unchanged screen offers the last
// one again, unconverted). From system
// version 8.1 on it captures through the shared DxgiCapture; below that through FFmpeg's "x11grab" of the
// whole screen at Fps.

#include <memory>
#include <mutex>
#include <string>

#include "streaming/CaptureInput.h"
#include "streaming/LiveCaptureWorker.h"
#include "streaming/OutputStateReader.h"

namespace streaming {

class TScrThread : public TLiveScreenWorker {
  public:
    // Opens the capture completely; throws LiveException code 2 (screen recorder) or std::runtime_error
    // "初始化Dxgi失败2" (shared capture).
    TScrThread(const std::string& deviceName, float osVersion, int width, int height, int fps,
               TOutputStateReader outputState);
    ~TScrThread() override;

    void SetDeviceName(const std::string& device_name) override;

  protected:
    void Execute() override;

  private:
    bool UsesDxgi() const { return OsVersion >= 8.1f; }
    std::shared_ptr<const std::string> CurrentDeviceName() const;
    void CaptureLoop();
    void WaitForOutput();
    bool ShouldLeave() const;
    // False while nothing was captured yet (the next try comes after 10 ms).
    bool DxgiPass(int& captured_width, int& captured_height, int& failures);
    // BGRA of width x height into Picture; false when no scaler can be made for it.
    bool Convert(const std::uint8_t* bgra, int width, int height);
    void RecorderPass(AVPacket& packet, AVFrame& captured);
    void Queue();

    float OsVersion = 0;
    int Width = 0;
    int Height = 0;
    int Fps = 0;
    TCaptureInput Capture;  // the screen recorder; empty in the DXGI way
    ScalerHandle Scaler;
    FrameHandle Picture;
    TOutputStateReader OutputState;
    mutable std::mutex DeviceNameLock;
    std::shared_ptr<const std::string> DeviceName;
    bool converted_ = false;  // Picture holds the last capture, converted
};

}  // namespace streaming
