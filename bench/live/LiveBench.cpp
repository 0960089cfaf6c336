// Skylo's live pusher against the ffmpeg command line doing the same work: on one 1600x1080 headless screen
// at 10 frames a second with a microphone, each records an FLV for 20 s in a process of its own, and the
// CPU time of each (user + system, procfs) is printed with their ratio. Goal: ours at most 1.0 x theirs.
//   bench_live                 the run (about a minute); needs Xvfb, PulseAudio and ffmpeg
//   bench_live --runner FILE   (internal) the live pusher recording into FILE
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "BenchGoals.h"
#include "BenchProcesses.h"
#include "PulseTestServer.h"
#include "StampClient.h"
#include "streaming/CaptureWorkerFactory.h"
#include "streaming/LivePusher.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1080;
constexpr int kWarmUpS = 3;
constexpr int kMeasureS = 20;

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Runner(const char* file) {
    streaming::TLivePusher::SetWorkerFactory(streaming::MakeCaptureWorkerFactory());
    streaming::TLivePusher::Start(10.0f, "", "", file, kWidth, kHeight, 10, 9, "CI Microphone", 100, 100, nullptr);
    while (true) {
        pause();
    }
}

double Measure(QProcess& process) {
    SleepMs(kWarmUpS * 1000);
    const double start = bench::CpuSeconds(process.processId());
    SleepMs(kMeasureS * 1000);
    return (bench::CpuSeconds(process.processId()) - start) / kMeasureS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--runner") == 0) {
        return Runner(argv[2]);
    }
    QCoreApplication application(argc, argv);
    bench::OwnXServer server(kWidth, kHeight);
    suite_test::PulseTestServer pulse({"CI Microphone"});
    QTemporaryDir folder;
    if (!server.Running() || !pulse.IsRunning() || !folder.isValid()) {
        std::fprintf(stderr, "bench_live: no Xvfb, sound server or folder: %s\n", pulse.Error().c_str());
        return 1;
    }
    bench::StampClient moving(kWidth, kHeight);
    QProcess ours;
    ours.start(QCoreApplication::applicationFilePath(), {"--runner", folder.filePath("ours.flv")});
    const double ours_cpu = Measure(ours);
    ours.kill();
    ours.waitForFinished(5000);

    QProcess theirs;
    theirs.start("ffmpeg",
                 {"-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate", "10", "-video_size",
                  QString("%1x%2").arg(kWidth).arg(kHeight), "-i", QString::fromStdString(server.Display()), "-f",
                  "pulse", "-i", "test_mic0", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "veryfast", "-tune",
                  "zerolatency", "-g", "9", "-bf", "0", "-qmin", "30", "-qmax", "51", "-qdiff", "4", "-qcomp", "0.8",
                  "-me_range", "0", "-c:a", "aac", "-ac", "1", "-ar", "44100", "-f", "flv",
                  folder.filePath("theirs.flv")});
    const double theirs_cpu = Measure(theirs);
    theirs.kill();
    theirs.waitForFinished(5000);

    std::printf("\n1600x1080 at 10 frames a second with a microphone, %d s each (%u cores)\n", kMeasureS,
                std::thread::hardware_concurrency());
    std::printf("%-22s %10s %10s\n", "", "ours", "ffmpeg");
    std::printf("%-22s %10.3f %10.3f   ours/ffmpeg %.2f\n\n", "CPU s per s", ours_cpu, theirs_cpu,
                theirs_cpu > 0 ? ours_cpu / theirs_cpu : 0);
    bench::NoteGoal("live recording CPU ours / ffmpeg", theirs_cpu > 0 ? ours_cpu / theirs_cpu : 99, 1.0, "x");
    int no_arguments = 1;
    return bench::RunWithGoals(no_arguments, argv);
}
