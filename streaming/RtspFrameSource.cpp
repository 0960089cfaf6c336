#include "streaming/RtspFrameSource.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <utility>

namespace streaming {
namespace {

constexpr guint64 kClientQueuedPictures = 10;
constexpr std::uint8_t kStartCode[] = {0, 0, 0, 1};

// The record with its start code put back, so that the payloader finds every NAL unit.
GstBuffer* AccessUnit(const TNalRecord& record) {
    const gsize size = sizeof(kStartCode) + record.Data.size();
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    gst_buffer_fill(buffer, 0, kStartCode, sizeof(kStartCode));
    gst_buffer_fill(buffer, sizeof(kStartCode), record.Data.data(), record.Data.size());
    return buffer;
}

}  // namespace

TRtspFrameSource::TRtspFrameSource(TScreenThread& screen, GMainContext* context)
    : Screen(screen), Context(context) {}

TRtspFrameSource::~TRtspFrameSource() {
    Release();
}

void TRtspFrameSource::Attach(GstRTSPMediaFactory* factory) {
    Factory = GST_RTSP_MEDIA_FACTORY(g_object_ref(factory));
    g_signal_connect(factory, "media-configure", G_CALLBACK(OnMediaConfigure), this);
}

void TRtspFrameSource::Release() {
    if (Factory != nullptr) {
        g_signal_handlers_disconnect_by_data(Factory, this);
        g_object_unref(std::exchange(Factory, nullptr));
    }
    std::vector<Client> clients;
    {
        const std::lock_guard guard(ClientsLock);
        clients.swap(Clients);
    }
    for (const Client& client : clients) {
        g_signal_handlers_disconnect_by_data(client.appsrc, this);
        g_signal_handlers_disconnect_by_data(client.media, this);
        gst_object_unref(client.appsrc);
    }
}

void TRtspFrameSource::OnMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer self) {
    auto* source = static_cast<TRtspFrameSource*>(self);
    GstElement* pipeline = gst_rtsp_media_get_element(media);
    GstElement* appsrc = gst_bin_get_by_name_recurse_up(GST_BIN(pipeline), "src");
    gst_object_unref(pipeline);
    if (appsrc == nullptr) {
        return;
    }
    GstCaps* caps = gst_caps_from_string("video/x-h264,stream-format=byte-stream,alignment=au");
    gst_app_src_set_caps(GST_APP_SRC(appsrc), caps);
    gst_caps_unref(caps);
    g_object_set(appsrc, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, nullptr);
    gst_app_src_set_max_buffers(GST_APP_SRC(appsrc), kClientQueuedPictures);
    gst_app_src_set_leaky_type(GST_APP_SRC(appsrc), GST_APP_LEAKY_TYPE_DOWNSTREAM);
    {
        const std::lock_guard guard(source->ClientsLock);
        source->Clients.push_back(Client{appsrc, media, false});
    }
    g_signal_connect(appsrc, "need-data", G_CALLBACK(OnNeedData), source);
    g_signal_connect(appsrc, "enough-data", G_CALLBACK(OnEnoughData), source);
    g_signal_connect(media, "unprepared", G_CALLBACK(OnMediaUnprepared), source);
}

void TRtspFrameSource::OnMediaUnprepared(GstRTSPMedia* media, gpointer self) {
    auto* source = static_cast<TRtspFrameSource*>(self);
    GstElement* appsrc = nullptr;
    {
        const std::lock_guard guard(source->ClientsLock);
        const auto found = std::find_if(source->Clients.begin(), source->Clients.end(),
                                        [media](const Client& client) { return client.media == media; });
        if (found == source->Clients.end()) {
            return;
        }
        appsrc = found->appsrc;
        source->Clients.erase(found);
    }
    g_signal_handlers_disconnect_by_data(appsrc, source);
    g_signal_handlers_disconnect_by_data(media, source);
    gst_object_unref(appsrc);
}

void TRtspFrameSource::OnNeedData(GstElement* appsrc, guint, gpointer self) {
    auto* source = static_cast<TRtspFrameSource*>(self);
    // A client that already wanted data gets every picture from the encoder's own wake-up: an appsrc
    // that runs empty after each picture must not wake the server loop once per client as well.
    if (source->SetWantsData(appsrc, true)) {
        source->Wake();
    }
}

void TRtspFrameSource::OnEnoughData(GstElement* appsrc, gpointer self) {
    static_cast<TRtspFrameSource*>(self)->SetWantsData(appsrc, false);
}

bool TRtspFrameSource::SetWantsData(GstElement* appsrc, bool wants_data) {
    const std::lock_guard guard(ClientsLock);
    bool changed = false;
    for (Client& client : Clients) {
        if (client.appsrc == appsrc) {
            changed = changed || client.wants_data != wants_data;
            client.wants_data = wants_data;
        }
    }
    return changed;
}

void TRtspFrameSource::Wake() {
    // One delivery pending at a time is enough: it takes everything that is wanted.
    if (!WakePending.exchange(true)) {
        g_main_context_invoke(Context, DeliverOnServerThread, this);
    }
}

gboolean TRtspFrameSource::DeliverOnServerThread(gpointer self) {
    auto* source = static_cast<TRtspFrameSource*>(self);
    source->WakePending = false;
    source->Deliver();
    return G_SOURCE_REMOVE;
}

void TRtspFrameSource::Deliver() {
    for (;;) {
        std::vector<GstElement*> receivers;
        {
            const std::lock_guard guard(ClientsLock);
            const bool wanted = std::any_of(Clients.begin(), Clients.end(),
                                            [](const Client& client) { return client.wants_data; });
            if (wanted) {
                for (const Client& client : Clients) {
                    receivers.push_back(GST_ELEMENT(gst_object_ref(client.appsrc)));
                }
            }
        }
        TNalRecord record;
        const bool taken = !receivers.empty() && Screen.TakeFrame(record);
        if (taken) {
            GstBuffer* buffer = AccessUnit(record);
            for (GstElement* appsrc : receivers) {
                gst_app_src_push_buffer(GST_APP_SRC(appsrc), gst_buffer_ref(buffer));
            }
            gst_buffer_unref(buffer);
        }
        for (GstElement* appsrc : receivers) {
            gst_object_unref(appsrc);
        }
        if (!taken) {
            return;
        }
    }
}

}  // namespace streaming
