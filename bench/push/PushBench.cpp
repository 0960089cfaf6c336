// The desktop pusher against the ffmpeg command line doing the same work: CPU, frame rate at every receiver
// and screen-to-receiver latency, for 1, 4 and 16 group screens on 127.0.0.2 onwards. The program starts its
// own Xvfb (1920x1080x24) with a stamp client that draws a 64-bit millisecond clock as black and white
// 16x16 blocks every 5 ms beside a moving bar; the first receiver is a probe that decodes every picture and
// reads the stamp. Every process it starts is stopped by its own pid. See README.md.
//   bench_push            the whole run (about three minutes)
//   bench_push N...       only these numbers of group screens (the goals need 1 and 16)
//   bench_push --runner URL...   (internal) our pusher in a process of its own
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchGoals.h"
#include "streaming/DxgiPusherThread.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBlock = 16;
constexpr int kBits = 64;
constexpr int kWarmUpS = 5;
constexpr int kMeasureS = 20;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// User plus system CPU seconds of a process, from procfs.
double CpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::stod(field);
        } else if (index == 15) {
            stime = std::stod(field);
            break;
        }
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Our Xvfb, on the first free display number from 150 on.
class OwnXServer {
  public:
    OwnXServer() {
        for (int number = 150; number < 200; ++number) {
            if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) {
                continue;
            }
            display_ = ":" + std::to_string(number);
            server_.start("Xvfb", {QString::fromStdString(display_), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
            for (int wait = 0; wait < 100; ++wait) {
                if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) {
                    setenv("DISPLAY", display_.c_str(), 1);
                    return;
                }
                SleepMs(50);
            }
            server_.kill();
            server_.waitForFinished();
        }
        display_.clear();
    }
    ~OwnXServer() {
        server_.kill();
        server_.waitForFinished();
    }
    bool Running() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

  private:
    std::string display_;
    QProcess server_;
};

// Draws the millisecond clock as blocks at the top left, every 5 ms, beside a bar that moves.
class StampClient {
  public:
    StampClient() : thread_([this] { Run(); }) {}
    ~StampClient() {
        stop_ = true;
        thread_.join();
    }

  private:
    void Run() {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {0x404040, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(c, window);
        xcb_gcontext_t gcs[3];
        const std::uint32_t colours[3] = {0x000000, 0xFFFFFF, 0x404040};
        for (int i = 0; i < 3; ++i) {
            gcs[i] = xcb_generate_id(c);
            xcb_create_gc(c, gcs[i], window, XCB_GC_FOREGROUND, &colours[i]);
        }
        for (int n = 0; !stop_.load(); ++n) {
            const auto value = static_cast<std::uint64_t>(NowMs());
            std::vector<xcb_rectangle_t> ones;
            std::vector<xcb_rectangle_t> zeros;
            for (int bit = 0; bit < kBits; ++bit) {
                const xcb_rectangle_t block{static_cast<std::int16_t>(bit * kBlock), 0, kBlock, kBlock};
                ((value >> (kBits - 1 - bit)) & 1 ? ones : zeros).push_back(block);
            }
            xcb_poly_fill_rectangle(c, window, gcs[1], static_cast<std::uint32_t>(ones.size()), ones.data());
            xcb_poly_fill_rectangle(c, window, gcs[0], static_cast<std::uint32_t>(zeros.size()), zeros.data());
            const auto bar_x = static_cast<std::int16_t>((n * 4) % (kWidth - 64));
            const xcb_rectangle_t field{0, 64, kWidth, 64};
            const xcb_rectangle_t bar{bar_x, 64, 64, 64};
            xcb_poly_fill_rectangle(c, window, gcs[2], 1, &field);
            xcb_poly_fill_rectangle(c, window, gcs[1], 1, &bar);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            SleepMs(5);
        }
        xcb_disconnect(c);
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// FFmpeg listening as the first group screen: decodes every picture, reads the stamp.
class Probe {
  public:
    explicit Probe(const std::string& url) : url_(url), thread_([this] { Run(); }) {}
    ~Probe() {
        stop_ = true;
        thread_.join();
    }
    void StartMeasuring() {
        std::lock_guard lock(lock_);
        latencies_.clear();
        frames_at_start_ = frames_;
    }
    int FramesSinceStart() {
        std::lock_guard lock(lock_);
        return frames_ - frames_at_start_;
    }
    std::vector<double> Latencies() {
        std::lock_guard lock(lock_);
        return latencies_;
    }

  private:
    static int Interrupt(void* opaque) { return static_cast<Probe*>(opaque)->stop_.load() ? 1 : 0; }

    void Run() {
        AVFormatContext* input = avformat_alloc_context();
        input->interrupt_callback = {&Probe::Interrupt, this};
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rtsp_flags", "listen", 0);
        // Port 5000 may be held for a moment by a receiver elsewhere on the machine: try again.
        int opened = AVERROR(EADDRINUSE);
        for (int attempt = 0; attempt < 60 && opened == AVERROR(EADDRINUSE) && !stop_.load(); ++attempt) {
            if (attempt > 0) {
                SleepMs(500);
            }
            AVDictionary* attempt_options = nullptr;
            av_dict_copy(&attempt_options, options, 0);
            if (input == nullptr) {
                input = avformat_alloc_context();
                input->interrupt_callback = {&Probe::Interrupt, this};
            }
            opened = avformat_open_input(&input, url_.c_str(), nullptr, &attempt_options);
            av_dict_free(&attempt_options);
        }
        av_dict_free(&options);
        if (opened < 0) {
            if (!stop_.load()) {
                char text[AV_ERROR_MAX_STRING_SIZE] = {};
                av_strerror(opened, text, sizeof text);
                std::fprintf(stderr, "bench_push: the probe cannot listen on %s: %s\n", url_.c_str(), text);
            }
            return;
        }
        avformat_find_stream_info(input, nullptr);
        const AVCodec* codec = nullptr;
        const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVCodecContext* decoder = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder == nullptr || avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar) < 0 ||
            avcodec_open2(decoder, codec, nullptr) < 0) {
            avcodec_free_context(&decoder);
            avformat_close_input(&input);
            return;
        }
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (!stop_.load() && av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) {
                while (avcodec_receive_frame(decoder, frame) >= 0) {
                    Read(*frame);
                    av_frame_unref(frame);
                }
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    void Read(const AVFrame& frame) {
        if (frame.width < kBits * kBlock || frame.height < kBlock) {
            return;
        }
        std::uint64_t value = 0;
        for (int bit = 0; bit < kBits; ++bit) {
            const int luma = frame.data[0][(kBlock / 2) * frame.linesize[0] + bit * kBlock + kBlock / 2];
            value = value << 1 | (luma > 128 ? 1u : 0u);
        }
        const double latency = static_cast<double>(NowMs() - static_cast<std::int64_t>(value));
        std::lock_guard lock(lock_);
        ++frames_;
        if (latency >= 0 && latency < 10000) {
            latencies_.push_back(latency);
        }
    }

    std::string url_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    int frames_ = 0;
    int frames_at_start_ = 0;
    std::vector<double> latencies_;
    std::thread thread_;
};

// ffmpeg listening as a further group screen; its progress lines give the frames it got.
class Receiver {
  public:
    explicit Receiver(const std::string& url) {
        process_.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-nostats", "-progress", "pipe:1",
                                  "-stats_period", "0.5", "-rtsp_flags", "listen", "-i", QString::fromStdString(url),
                                  "-c", "copy", "-f", "null", "-"});
    }
    ~Receiver() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    int Frames() {
        process_.waitForReadyRead(0);
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith("frame=")) {
                frames_ = line.mid(6).toInt();
            }
        }
        return frames_;
    }

  private:
    QProcess process_;
    int frames_ = 0;
};

struct RunResult {
    double cpu_per_s = 0;
    double slowest_fps = 0;
    double median_ms = 0;
    double p95_ms = 0;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Waits (up to a minute) until every group screen's address:5000 can be bound, as a receiver of another
// program may hold port 5000 on every address for a while.
void WaitForFreePorts(int count) {
    for (int attempt = 0; attempt < 120; ++attempt) {
        bool all_free = true;
        for (int k = 0; k < count && all_free; ++k) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int yes = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(5000);
            address.sin_addr.s_addr = htonl(0x7F000002u + static_cast<std::uint32_t>(k));
            all_free = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            close(fd);
        }
        if (all_free) {
            return;
        }
        SleepMs(500);
    }
    std::fprintf(stderr, "bench_push: port 5000 stays taken; the run goes on\n");
}

std::vector<std::string> Urls(int count) {
    std::vector<std::string> urls;
    for (int k = 0; k < count; ++k) {
        urls.push_back("rtsp://127.0.0." + std::to_string(2 + k) + ":5000/live");
    }
    return urls;
}

QStringList TheirArguments(const std::string& display, const std::vector<std::string>& urls) {
    QString slaves;
    for (const std::string& url : urls) {
        slaves += (slaves.isEmpty() ? "" : "|") + QString("[f=rtsp:rtsp_transport=tcp]") + QString::fromStdString(url);
    }
    return {"-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate", "10", "-video_size", "1920x1080",
            "-i", QString::fromStdString(display), "-sws_flags", "bilinear", "-pix_fmt", "yuv420p", "-c:v",
            "libx264", "-preset", "ultrafast", "-qp", "16", "-g", "9", "-bf", "0", "-qmin", "10", "-qmax", "51",
            "-qdiff", "4", "-qcomp", "0.6", "-me_range", "0", "-thread_type", "slice", "-flush_packets", "1",
            "-max_delay", "0", "-map", "0:v", "-f", "tee", slaves};
}

RunResult RunOnce(const std::string& display, int count, bool ours, const QString& self) {
    const std::vector<std::string> urls = Urls(count);
    WaitForFreePorts(count);
    Probe probe(urls[0]);
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (std::size_t k = 1; k < urls.size(); ++k) {
        receivers.push_back(std::make_unique<Receiver>(urls[k]));
    }
    SleepMs(1500);
    QProcess pusher;
    if (ours) {
        QStringList arguments{"--runner"};
        for (const std::string& url : urls) {
            arguments << QString::fromStdString(url);
        }
        pusher.start(self, arguments);
    } else {
        pusher.start("ffmpeg", TheirArguments(display, urls));
    }
    pusher.waitForStarted();
    SleepMs(kWarmUpS * 1000);
    const double cpu_start = CpuSeconds(pusher.processId());
    probe.StartMeasuring();
    std::vector<int> frames_start;
    for (auto& receiver : receivers) {
        frames_start.push_back(receiver->Frames());
    }
    for (int tenth = 0; tenth < kMeasureS * 10; ++tenth) {
        SleepMs(100);
        for (auto& receiver : receivers) {
            receiver->Frames();
        }
    }
    RunResult result;
    result.cpu_per_s = (CpuSeconds(pusher.processId()) - cpu_start) / kMeasureS;
    result.slowest_fps = probe.FramesSinceStart() / static_cast<double>(kMeasureS);
    for (std::size_t k = 0; k < receivers.size(); ++k) {
        result.slowest_fps =
            std::min(result.slowest_fps, (receivers[k]->Frames() - frames_start[k]) / static_cast<double>(kMeasureS));
    }
    const std::vector<double> latencies = probe.Latencies();
    result.median_ms = Percentile(latencies, 0.5);
    result.p95_ms = Percentile(latencies, 0.95);
    pusher.kill();
    pusher.waitForFinished(5000);
    return result;
}

int Runner(int argc, char** argv) {
    std::set<std::string> urls;
    for (int i = 2; i < argc; ++i) {
        urls.insert(argv[i]);
    }
    streaming::TDxgiPusherThread::SetTargets("", urls, kWidth, kHeight);
    while (true) {
        pause();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--runner") == 0) {
        return Runner(argc, argv);
    }
    QCoreApplication application(argc, argv);
    avformat_network_init();
    av_log_set_level(AV_LOG_QUIET);
    OwnXServer server;
    if (!server.Running()) {
        std::fprintf(stderr, "bench_push: no Xvfb could be started\n");
        return 1;
    }
    StampClient stamps;
    SleepMs(500);
    const unsigned cores = std::thread::hardware_concurrency();
    std::map<int, std::pair<RunResult, RunResult>> results;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {1, 4, 16};
    }
    for (const int count : counts) {
        const RunResult ours = RunOnce(server.Display(), count, true, QCoreApplication::applicationFilePath());
        const RunResult theirs = RunOnce(server.Display(), count, false, {});
        results[count] = {ours, theirs};
    }
    const RunResult ours1 = results.count(1) ? results[1].first : RunResult{};
    const RunResult theirs1 = results.count(1) ? results[1].second : RunResult{};
    for (const auto& [count, pair] : results) {
        const auto& [ours, theirs] = pair;
        std::printf("\nN = %d group screens (%u cores)\n", count, cores);
        std::printf("%-28s %12s %12s\n", "", "ours", "ffmpeg");
        std::printf("%-28s %12.3f %12.3f   ours/ffmpeg %.2f\n", "CPU s per s", ours.cpu_per_s, theirs.cpu_per_s,
                    theirs.cpu_per_s > 0 ? ours.cpu_per_s / theirs.cpu_per_s : 0);
        std::printf("%-28s %12.2f %12.2f\n", "CPU(N) / CPU(1)", ours1.cpu_per_s > 0 ? ours.cpu_per_s / ours1.cpu_per_s : 0,
                    theirs1.cpu_per_s > 0 ? theirs.cpu_per_s / theirs1.cpu_per_s : 0);
        std::printf("%-28s %12.2f %12.2f\n", "fps at the slowest receiver", ours.slowest_fps, theirs.slowest_fps);
        std::printf("%-28s %12.0f %12.0f\n", "latency median ms", ours.median_ms, theirs.median_ms);
        std::printf("%-28s %12.0f %12.0f\n", "latency p95 ms", ours.p95_ms, theirs.p95_ms);
        const std::string n = " at N=" + std::to_string(count);
        bench::NoteGoal("fps off 10 at the slowest receiver, ours" + n, std::abs(ours.slowest_fps - 10), 0.5, "fps");
        bench::NoteGoal("fps off 10 at the slowest receiver, ffmpeg" + n, std::abs(theirs.slowest_fps - 10), 0.5,
                        "fps");
        bench::NoteGoal("median latency ours / ffmpeg" + n,
                        theirs.median_ms > 0 ? ours.median_ms / theirs.median_ms : 99, 1.1, "x");
    }
    if (results.count(1)) {
        bench::NoteGoal("CPU ours / ffmpeg at N=1",
                        theirs1.cpu_per_s > 0 ? ours1.cpu_per_s / theirs1.cpu_per_s : 99, 1.0, "x");
    }
    if (results.count(1) && results.count(16)) {
        bench::NoteGoal("CPU ours N=16 / N=1",
                        ours1.cpu_per_s > 0 ? results[16].first.cpu_per_s / ours1.cpu_per_s : 99, 1.10, "x");
    }
    std::printf("\n");
    int no_arguments = 1;
    return bench::RunWithGoals(no_arguments, argv);
}
