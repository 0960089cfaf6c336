#pragma once
// One RTSP output of a desktop pusher: one group screen's URL, one session that announces and records an
// H.264 stream over TCP, and one thread. The pusher queues packet references; in the writing kind the
// thread writes each one at once (the DirectShow pusher writes its packets itself, its targets' threads
// only wait). The thread sleeps until there is work, a mark or an end.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "streaming/FfmpegHandles.h"

namespace streaming {

class TPushTarget {
  public:
    // Opens the session for a stream of these parameters and time base (the header is written here);
    // throws std::runtime_error "Could not create output context\n", "Could not open output URL\n" or
    // "Error occurred when opening output URL\n".
    TPushTarget(const std::string& url, const AVCodecParameters& video, AVRational time_base,
                bool thread_writes);
    virtual ~TPushTarget();
    TPushTarget(const TPushTarget&) = delete;
    TPushTarget& operator=(const TPushTarget&) = delete;

    // The 10 s deadline of blocking network output; tests shorten it.
    static void SetIoDeadlineMs(std::int64_t deadline_ms);

    // Appends a packet reference for the thread to write; IoStamp := now.
    void Queue(PacketHandle packet);
    std::size_t Queued() const;
    // Writes a packet on the caller's thread (the DirectShow pusher's way); the result of the write.
    int Write(AVPacket& packet);
    // A reference to the packet with its times moved from the encoder's time base to this stream's.
    PacketHandle Converted(const AVPacket& packet, AVRational from) const;
    // Ends the thread and waits for it; then the output is the caller's alone.
    void EndThread();
    // The removal of a marked target: its thread ended, then its trailer.
    void Close() {
        EndThread();
        WriteTrailer();
    }
    // Also closes the session. For an abandoned output nothing more is waited for.
    void WriteTrailer();

    const std::string Url;
    std::atomic<bool> RemoveMark{false};
    std::atomic<bool> KeepMark{true};
    std::atomic<std::int64_t> IoStamp{0};  // media-clock ms; 0 means no deadline
    // Set when the deadline abandoned an output operation. The RTSP muxer does not report an abandoned TCP
    // write, so the thread takes this as the write's failure.
    std::atomic<bool> Abandoned{false};

  private:
    static int TargetInterruptCallback(void* opaque);
    void Execute();

    AVFormatContext* OutputContext = nullptr;
    AVStream* Stream = nullptr;
    const bool ThreadWrites;
    mutable std::mutex QueueLock;
    std::condition_variable QueueChanged;
    std::deque<PacketHandle> Packets;
    bool Ending = false;
    bool TrailerWritten = false;
    std::thread Thread;
};

}  // namespace streaming
