#pragma once
// Owning handles for the GLib and GStreamer objects of the built-in RTSP server.

#include <glib-object.h>

#include <memory>

namespace streaming {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

struct MainContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
using MainContextHandle = std::unique_ptr<GMainContext, MainContextUnref>;

struct MainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};
using MainLoopHandle = std::unique_ptr<GMainLoop, MainLoopUnref>;

// An attached source: destroyed (detached, its socket closed) and released together.
struct SourceDestroy {
    void operator()(GSource* source) const {
        g_source_destroy(source);
        g_source_unref(source);
    }
};
using SourceHandle = std::unique_ptr<GSource, SourceDestroy>;

}  // namespace streaming
