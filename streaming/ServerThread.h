#pragma once
// The built-in RTSP server: GStreamer's RTSP server on its own thread and GLib main context, serving the
// screen encoder's pictures under "/" on the RTSP port, with RTSP-over-HTTP tunnelling on the tunnel port and
// each client's RTP from the first RTP port upwards. It owns the screen encoder and ends it when it ends.

#include <gst/rtsp-server/rtsp-server.h>

#include <atomic>
#include <memory>
#include <thread>

#include "streaming/GlibHandles.h"
#include "streaming/RtspFrameSource.h"
#include "streaming/ScreenThread.h"

namespace streaming {

class TServerThread {
  public:
    static constexpr int kFirstRtpPort = 6970;

    // Listens and starts; throws std::runtime_error "开始RTSP服务失败：" and the library's text when the RTSP
    // port cannot be bound (the screen encoder is then ended). A tunnel port of 0, or one that cannot be
    // bound, means no tunnelling.
    TServerThread(std::unique_ptr<TScreenThread> screen, int rtsp_port, int tunnel_port,
                  int first_rtp_port = kFirstRtpPort);
    // Quits when still running and waits for the thread's end.
    ~TServerThread();
    TServerThread(const TServerThread&) = delete;
    TServerThread& operator=(const TServerThread&) = delete;

    // Ends the event loop; returns at once (any thread). The thread then clears the frame callback, ends the
    // screen encoder and closes the server and its clients.
    void Quit();
    bool Finished() const { return Ended; }
    TScreenThread& Screen() { return *ScreenEncoder; }

  private:
    void Execute();
    void Close();
    static gboolean QuitOnServerThread(gpointer loop);

    std::unique_ptr<TScreenThread> ScreenEncoder;
    MainContextHandle Context;
    MainLoopHandle Loop;
    std::unique_ptr<TRtspFrameSource> Source;
    GObjectHandle<GstRTSPServer> Server;
    GObjectHandle<GstRTSPServer> Tunnel;
    SourceHandle ServerSource;
    SourceHandle TunnelSource;
    std::atomic<bool> Ended = false;
    std::thread Thread;
};

}  // namespace streaming
