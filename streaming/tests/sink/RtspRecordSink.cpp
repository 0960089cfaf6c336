// A group screen for the desktop pusher's tests: GStreamer's RTSP server in record mode on one address and
// port, factory at "/", each session's H.264 written to its own Matroska file in the folder. One line a
// session on standard output: "session <n> <file>" when it starts, "ended <n>" when it is over.
//   rtsp_record_sink <address> <port> <folder>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <cstdio>
#include <string>

namespace {

struct SinkState {
    std::string folder;
    int sessions = 0;
};

void OnUnprepared(GstRTSPMedia*, gpointer session) {
    std::printf("ended %d\n", GPOINTER_TO_INT(session));
    std::fflush(stdout);
}

// The pictures keep the sender's time stamps: no jitter-buffer timing from the arrival times.
void OnElementAdded(GstBin*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory != nullptr && g_strcmp0(GST_OBJECT_NAME(factory), "rtpbin") == 0) {
        g_object_set(element, "buffer-mode", 0, nullptr);
    }
}

void OnMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer data) {
    auto* state = static_cast<SinkState*>(data);
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstObject* pipeline = gst_element_get_parent(bin);
    if (pipeline != nullptr) {
        g_signal_connect(pipeline, "element-added", G_CALLBACK(OnElementAdded), nullptr);
        gst_object_unref(pipeline);
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
    ++state->sessions;
    const std::string file = state->folder + "/session-" + std::to_string(state->sessions) + ".mkv";
    if (sink != nullptr) {
        g_object_set(sink, "location", file.c_str(), nullptr);
        gst_object_unref(sink);
    }
    gst_object_unref(bin);
    g_signal_connect(media, "unprepared", G_CALLBACK(OnUnprepared), GINT_TO_POINTER(state->sessions));
    std::printf("session %d %s\n", state->sessions, file.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: rtsp_record_sink <address> <port> <folder>\n");
        return 2;
    }
    gst_init(&argc, &argv);
    SinkState state{argv[3]};
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GstRTSPServer* server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, argv[1]);
    gst_rtsp_server_set_service(server, argv[2]);
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_transport_mode(factory, GST_RTSP_TRANSPORT_MODE_RECORD);
    gst_rtsp_media_factory_set_launch(
        factory, "( rtph264depay name=depay0 ! h264parse ! matroskamux ! filesink name=sink buffer-mode=2 )");
    g_signal_connect(factory, "media-configure", G_CALLBACK(OnMediaConfigure), &state);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_mount_points_add_factory(mounts, "/", factory);
    g_object_unref(mounts);
    if (gst_rtsp_server_attach(server, nullptr) == 0) {
        std::fprintf(stderr, "cannot listen on %s:%s\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    g_main_loop_run(loop);
    return 0;
}
