#pragma once
// H.264 clips that FFmpeg's libx264 encoder makes inside the tests, and FFmpeg's own decoding of them.

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
struct AVFrame;
}

namespace receiver_test {

using Bytes = std::vector<unsigned char>;

struct ClipOptions {
    int width = 640;
    int height = 360;
    int frames = 30;
    int slices = 4;
    bool global_header = false;     // parameter sets in the extra data instead of the first picture
    const char* pix_fmt = "yuv420p";
    int solid_y = -1;  // when set, every picture is this one colour
    int solid_u = 128;
    int solid_v = 128;
};

struct Clip {
    std::vector<Bytes> units;  // one Annex B access unit per picture
    Bytes extradata;           // Annex B parameter sets when global_header
};

Clip EncodeClip(const ClipOptions& options);

// A decoded picture, reduced to its size and a digest of its visible planes.
struct Picture {
    int width = 0;
    int height = 0;
    uint64_t digest = 0;
    bool operator==(const Picture&) const = default;
};
Picture Describe(const AVFrame* frame);

// What a plain FFmpeg decoder makes of the clip's units, fed one whole access unit at a time.
std::vector<Picture> ReferenceDecode(const Clip& clip);

// Splits Annex B data into NAL units without their start codes.
std::vector<Bytes> SplitNals(const Bytes& annexb);
// The 4-byte big-endian length-prefixed form the mirror-frame stream carries.
Bytes LengthPrefixed(const Bytes& annexb);
// An AVC decoder configuration record holding one SPS and one PPS.
Bytes AvcConfigRecord(const Bytes& sps, const Bytes& pps);

}  // namespace receiver_test
