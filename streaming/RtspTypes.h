#pragma once
// The RTSP server and client types of the built-in server: GStreamer's, except that the SDP's session name
// is "RTSP Streaming Session" instead of GStreamer's own.

#include <gst/rtsp-server/rtsp-server.h>

namespace streaming {

// A new server whose clients describe the stream as "RTSP Streaming Session"; the caller owns the reference.
GstRTSPServer* NewRtspServer();

}  // namespace streaming
