#include "streaming/RtspTypes.h"

namespace {

struct SelvaraRtspClient {
    GstRTSPClient parent;
};
struct SelvaraRtspClientClass {
    GstRTSPClientClass parent_class;
};
struct SelvaraRtspServer {
    GstRTSPServer parent;
};
struct SelvaraRtspServerClass {
    GstRTSPServerClass parent_class;
};

G_DEFINE_TYPE(SelvaraRtspClient, selvara_rtsp_client, GST_TYPE_RTSP_CLIENT)
G_DEFINE_TYPE(SelvaraRtspServer, selvara_rtsp_server, GST_TYPE_RTSP_SERVER)

GstSDPMessage* CreateSdp(GstRTSPClient* client, GstRTSPMedia* media) {
    GstSDPMessage* sdp = GST_RTSP_CLIENT_CLASS(selvara_rtsp_client_parent_class)->create_sdp(client, media);
    if (sdp != nullptr) {
        gst_sdp_message_set_session_name(sdp, "RTSP Streaming Session");
    }
    return sdp;
}

void selvara_rtsp_client_class_init(SelvaraRtspClientClass* klass) {
    GST_RTSP_CLIENT_CLASS(klass)->create_sdp = CreateSdp;
}

void selvara_rtsp_client_init(SelvaraRtspClient*) {}

// As GStreamer's own: the server's mount points, auth, session pool and thread pool, on our client type.
GstRTSPClient* CreateClient(GstRTSPServer* server) {
    auto* client = static_cast<GstRTSPClient*>(g_object_new(selvara_rtsp_client_get_type(), nullptr));
    GstRTSPSessionPool* sessions = gst_rtsp_server_get_session_pool(server);
    gst_rtsp_client_set_session_pool(client, sessions);
    g_clear_object(&sessions);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_client_set_mount_points(client, mounts);
    g_clear_object(&mounts);
    GstRTSPAuth* auth = gst_rtsp_server_get_auth(server);
    gst_rtsp_client_set_auth(client, auth);
    g_clear_object(&auth);
    GstRTSPThreadPool* threads = gst_rtsp_server_get_thread_pool(server);
    gst_rtsp_client_set_thread_pool(client, threads);
    g_clear_object(&threads);
    return client;
}

void selvara_rtsp_server_class_init(SelvaraRtspServerClass* klass) {
    GST_RTSP_SERVER_CLASS(klass)->create_client = CreateClient;
}

void selvara_rtsp_server_init(SelvaraRtspServer*) {}

}  // namespace

namespace streaming {

GstRTSPServer* NewRtspServer() {
    return static_cast<GstRTSPServer*>(g_object_new(selvara_rtsp_server_get_type(), nullptr));
}

}  // namespace streaming
