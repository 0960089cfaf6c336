#pragma once
// The built-in RTSP server's frame source: every client has a media of its own whose appsrc takes H.264
// access units. Records leave the screen encoder's queue only while some client wants data, and each one
// goes, as one buffer, to every client; a client that does not keep up drops its own oldest pictures.

#include <gst/rtsp-server/rtsp-server.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "streaming/ScreenThread.h"

namespace streaming {

class TRtspFrameSource {
  public:
    // Delivery runs on the thread that runs context.
    TRtspFrameSource(TScreenThread& screen, GMainContext* context);
    ~TRtspFrameSource();
    TRtspFrameSource(const TRtspFrameSource&) = delete;
    TRtspFrameSource& operator=(const TRtspFrameSource&) = delete;

    // Feeds every media the factory makes from now on.
    void Attach(GstRTSPMediaFactory* factory);
    // Asks the server thread to deliver; any thread.
    void Wake();
    // Forgets the clients' sources; on the server thread, once the clients are gone.
    void Release();

  private:
    struct Client {
        GstElement* appsrc = nullptr;  // a reference of ours
        GstRTSPMedia* media = nullptr;
        bool wants_data = false;
    };

    static void OnMediaConfigure(GstRTSPMediaFactory* factory, GstRTSPMedia* media, gpointer self);
    static void OnMediaUnprepared(GstRTSPMedia* media, gpointer self);
    static void OnNeedData(GstElement* appsrc, guint length, gpointer self);
    static void OnEnoughData(GstElement* appsrc, gpointer self);
    static gboolean DeliverOnServerThread(gpointer self);
    // True when the client's wish changed.
    bool SetWantsData(GstElement* appsrc, bool wants_data);
    void Deliver();

    TScreenThread& Screen;
    GMainContext* Context;
    GstRTSPMediaFactory* Factory = nullptr;
    std::mutex ClientsLock;
    std::vector<Client> Clients;
    std::atomic<bool> WakePending = false;
};

}  // namespace streaming
