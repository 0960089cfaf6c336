#include "streaming/ServerThread.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/log/Log.h"
#include "streaming/RtspTypes.h"

namespace streaming {
namespace {

constexpr guint kSessionTimeoutSeconds = 65;
// Server ports for as many clients as a classroom has, two per client.
constexpr int kRtpPortCount = 1000;
const char* const kStartFailed = "开始RTSP服务失败：";
const char* const kPipeline =
    "( appsrc name=src ! rtph264pay name=pay0 pt=96 config-interval=-1 )";

void InitGStreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

void OnNewSession(GstRTSPClient*, GstRTSPSession* session, gpointer) {
    gst_rtsp_session_set_timeout(session, kSessionTimeoutSeconds);
}

void OnClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer) {
    g_signal_connect(client, "new-session", G_CALLBACK(OnNewSession), nullptr);
}

GstRTSPFilterResult RemoveClient(GstRTSPServer*, GstRTSPClient*, gpointer) {
    return GST_RTSP_FILTER_REMOVE;
}

GstRTSPFilterResult RemoveSession(GstRTSPSessionPool*, GstRTSPSession*, gpointer) {
    return GST_RTSP_FILTER_REMOVE;
}

GstRTSPServer* NewServerOn(int port) {
    GstRTSPServer* server = NewRtspServer();
    gst_rtsp_server_set_service(server, std::to_string(port).c_str());
    g_signal_connect(server, "client-connected", G_CALLBACK(OnClientConnected), nullptr);
    return server;
}

// The server's listening source on context; nullptr with the library's text when the port cannot be bound.
GSource* Listen(GstRTSPServer* server, GMainContext* context, std::string& error_text) {
    GError* error = nullptr;
    GSource* source = gst_rtsp_server_create_source(server, nullptr, &error);
    if (source == nullptr) {
        error_text = error != nullptr ? error->message : "";
        g_clear_error(&error);
        return nullptr;
    }
    g_source_attach(source, context);
    return source;
}

}  // namespace

TServerThread::TServerThread(std::unique_ptr<TScreenThread> screen, int rtsp_port, int tunnel_port,
                             int first_rtp_port)
    : ScreenEncoder(std::move(screen)) {
    InitGStreamer();
    Context.reset(g_main_context_new());
    Loop.reset(g_main_loop_new(Context.get(), FALSE));
    Source = std::make_unique<TRtspFrameSource>(*ScreenEncoder, Context.get());

    Server.reset(NewServerOn(rtsp_port));
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, kPipeline);
    gst_rtsp_media_factory_set_shared(factory, FALSE);
    GstRTSPAddressPool* ports = gst_rtsp_address_pool_new();
    gst_rtsp_address_pool_add_range(ports, GST_RTSP_ADDRESS_POOL_ANY_IPV4, GST_RTSP_ADDRESS_POOL_ANY_IPV4,
                                    static_cast<guint16>(first_rtp_port),
                                    static_cast<guint16>(first_rtp_port + kRtpPortCount - 1), 0);
    gst_rtsp_media_factory_set_address_pool(factory, ports);
    g_object_unref(ports);
    Source->Attach(factory);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(Server.get());
    gst_rtsp_mount_points_add_factory(mounts, "/", factory);

    std::string error_text;
    ServerSource.reset(Listen(Server.get(), Context.get(), error_text));
    if (!ServerSource) {
        g_object_unref(mounts);
        throw std::runtime_error(kStartFailed + error_text);
    }
    if (tunnel_port != 0) {
        // A second server on the tunnel port with the same streams and sessions.
        Tunnel.reset(NewServerOn(tunnel_port));
        gst_rtsp_server_set_mount_points(Tunnel.get(), mounts);
        GstRTSPSessionPool* sessions = gst_rtsp_server_get_session_pool(Server.get());
        gst_rtsp_server_set_session_pool(Tunnel.get(), sessions);
        g_object_unref(sessions);
        TunnelSource.reset(Listen(Tunnel.get(), Context.get(), error_text));
        if (!TunnelSource) {
            platform::log::Writef(platform::log::Level::Info, "RTSP tunnelling not available: %s",
                                  error_text.c_str());
        }
    }
    g_object_unref(mounts);
    ScreenEncoder->SetFrameCallback([source = Source.get()] { source->Wake(); });
    Thread = std::thread([this] { Execute(); });
}

TServerThread::~TServerThread() {
    Quit();
    if (Thread.joinable()) {
        Thread.join();
    }
    // Never started: the frame callback must not outlive the source.
    ScreenEncoder->SetFrameCallback({});
}

void TServerThread::Quit() {
    // Through the loop itself: a quit before the loop runs would otherwise be lost.
    g_main_context_invoke(Context.get(), QuitOnServerThread, Loop.get());
}

gboolean TServerThread::QuitOnServerThread(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

void TServerThread::Execute() {
    g_main_context_push_thread_default(Context.get());
    g_main_loop_run(Loop.get());
    Close();
    g_main_context_pop_thread_default(Context.get());
    Ended = true;
}

void TServerThread::Close() {
    ScreenEncoder->SetFrameCallback({});
    ScreenEncoder->Terminate();
    ServerSource.reset();
    TunnelSource.reset();
    for (GstRTSPServer* server : {Server.get(), Tunnel.get()}) {
        if (server != nullptr) {
            g_list_free_full(gst_rtsp_server_client_filter(server, RemoveClient, nullptr), g_object_unref);
        }
    }
    GstRTSPSessionPool* sessions = gst_rtsp_server_get_session_pool(Server.get());
    g_list_free_full(gst_rtsp_session_pool_filter(sessions, RemoveSession, nullptr), g_object_unref);
    g_object_unref(sessions);
    while (g_main_context_iteration(Context.get(), FALSE)) {
    }
    Source->Release();
}

}  // namespace streaming
