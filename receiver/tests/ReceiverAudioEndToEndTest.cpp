// The whole player with real peers: a mirroring sender from 127.0.0.2 whose RAOP audio session carries an ALAC
// tone, an ffmpeg RTSP push beside it, the private PulseAudio server's null sink recorded by ffmpeg, and the
// window on the headless X session.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "AudioSender.h"
#include "H264Clip.h"
#include "LoopbackPeer.h"
#include "PulseTestServer.h"
#include "RaopFixture.h"
#include "WaitFor.h"
#include "receiver/CloseClock.h"
#include "receiver/MirrorWindow.h"
#include "receiver/VideoScreen.h"
#include "receiver/dnssd.h"
#include "streamfront/ExeDir.h"

using namespace receiver;
using namespace receiver_test;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The player's one-line key as the openssl tool reads PEM, and its public half.
fs::path PublicKeyOf(const fs::path& key_file, const fs::path& folder) {
    std::string pem = ReadFile(key_file);
    const std::string begin = "-----BEGIN RSA PRIVATE KEY-----", end = "-----END RSA PRIVATE KEY-----";
    const size_t from = pem.find(begin) + begin.size(), to = pem.find(end);
    std::string body;
    for (char c : pem.substr(from, to - from)) {
        if (c != '\n' && c != '\r' && c != ' ') {
            body += c;
        }
    }
    std::string lines = begin + "\n";
    for (size_t i = 0; i < body.size(); i += 64) {
        lines += body.substr(i, 64) + "\n";
    }
    lines += end + "\n";
    std::ofstream(folder / "private.pem") << lines;
    RunCommand("openssl rsa -in '" + (folder / "private.pem").string() + "' -pubout -out '" +
               (folder / "public.pem").string() + "' 2>/dev/null");
    fs::remove(folder / "private.pem");
    return folder / "public.pem";
}

std::string Wrap(const std::string& key, const fs::path& public_key, const fs::path& folder) {
    std::ofstream(folder / "plain.bin", std::ios::binary) << key;
    RunCommand("openssl pkeyutl -encrypt -pubin -inkey '" + public_key.string() +
               "' -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -in '" + (folder / "plain.bin").string() +
               "' -out '" + (folder / "wrapped.bin").string() + "' 2>/dev/null");
    return Base64Text(ReadFile(folder / "wrapped.bin"));
}

std::string Exchange(Peer& peer, const std::string& request) {
    bool closed = false;
    peer.Send(request);
    return peer.Read(std::chrono::seconds(5), &closed);
}

TEST(ReceiverAudioEndToEnd, AMirroringSendersToneAndASecondStreamPlayTogether) {
    suite_test::PulseTestServer pulse;
    ASSERT_TRUE(pulse.IsRunning()) << pulse.Error();
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    unsetenv("SDL_VIDEODRIVER");
    fs::path home = fs::temp_directory_path() / ("audio-e2e-" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ASSERT_EQ(chdir(streamfront::GetExeDir().c_str()), 0);
    dnssd_set_library_file(DNSSD_FAILING_LIBRARY);
    SetLastCloseTime(0);
    ASSERT_TRUE(WaitFor(ReceiverPortsFree, std::chrono::seconds(15)));
    std::atomic<bool> labelled{false};
    SetFrameProbeForTest([&](int w, int h, const std::vector<uint32_t>& argb) {
        auto label_at = [&](int x0) {
            int black = 0, white = 0;
            for (int y = 0; y < 40; y++) {
                for (int x = x0; x < x0 + 120; x++) {
                    const uint32_t p = argb[static_cast<size_t>(y * w + x)];
                    black += (p & 0xF0F0F0) == 0 ? 1 : 0;
                    white += (p & 0xE0E0E0) == 0xE0E0E0 ? 1 : 0;
                }
            }
            return black > 120 * 40 / 2 && white > 20;
        };
        if (w == 1280 && h == 720 && label_at(0) && label_at(640)) {
            labelled = true;
        }
    });
    const unsigned char mac[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    VideoScreenStart("Lumora-1", mac, 1280, 720, nullptr,
                     [](std::u16string_view a) { return u"组 " + std::u16string(a); }, u"");

    // The mirroring sender: a libx264 clip, over and over, at 30 pictures a second.
    ClipOptions o;
    o.frames = 30;
    const Clip clip = EncodeClip(o);
    std::atomic<bool> stop{false};
    std::thread mirror([&] {
        Peer peer("127.0.0.2", 7100);
        auto next = std::chrono::steady_clock::now();
        for (size_t i = 0; !stop && peer.connected(); i++) {
            peer.SendUnit(LengthPrefixed(clip.units[i % clip.units.size()]));
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
        }
    });
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard lock(CurrentScreen()->hMutex);
        return CurrentScreen()->Channels.count(u"127.0.0.2") > 0;
    }));

    auto recording = std::async(std::launch::async, [&] {
        RunCommand("ffmpeg -hide_banner -loglevel error -f pulse -i test_sink.monitor -t 7 -ac 1 -ar 44100 -f s16le '" +
                   (home / "recorded.raw").string() + "' 2>&1");
    });
    // The audio session: the key wrapped with the receiver's own public key, ALAC frames of a 1 kHz tone.
    std::vector<int32_t> tone;
    const int frames = 54;  // five seconds of 4096-sample frames
    for (int i = 0; i < frames * 4096; i++) {
        const auto v = static_cast<int32_t>(12000 * std::sin(2 * M_PI * 1000.0 * i / 44100.0));
        tone.push_back(v);
        tone.push_back(v);
    }
    const AlacFixture fixture = MakeAlacFixtureOf(tone);
    const unsigned char key[16] = {'a', 'u', 'd', 'i', 'o', '-', 'k', 'e', 'y', '-', 's', 'i', 'x', 't', 'e', 'n'};
    const unsigned char iv[16] = {'a', 'u', 'd', 'i', 'o', '-', 'i', 'v', '-', 's', 'i', 'x', 't', 'e', 'e', 'n'};
    const fs::path public_key = PublicKeyOf(home / "selvara" / "receiver-key.pem", home);
    const std::string sdp = "v=0\r\no=iTunes 1 0 IN IP4 127.0.0.2\r\ns=iTunes\r\nc=IN IP4 127.0.0.2\r\nt=0 0\r\n"
                            "m=audio 0 RTP/AVP 96\r\na=rtpmap:96 AppleLossless\r\na=fmtp:" + fixture.fmtp +
                            "\r\na=rsaaeskey:" + Wrap(std::string(reinterpret_cast<const char*>(key), 16), public_key, home) +
                            "\r\na=aesiv:" + Base64Text(std::string(reinterpret_cast<const char*>(iv), 16)) + "\r\n";
    Peer rtsp("127.0.0.2", 5000);
    const std::string url = "rtsp://127.0.0.1/3413821438";
    ASSERT_EQ(Exchange(rtsp, Rtsp("ANNOUNCE", url, 1, {{"Content-Type", "application/sdp"}}, sdp)).rfind("RTSP/1.0 200", 0),
              0u);
    UdpPeer control("127.0.0.2");
    const std::string setup = Exchange(
        rtsp, Rtsp("SETUP", url, 2,
                   {{"Transport", "RTP/AVP/UDP;unicast;interleaved=0-1;mode=record;control_port=" +
                                      std::to_string(control.port()) + ";timing_port=6003"}}));
    const std::string transport = HeaderValue(setup, "Transport");
    const size_t at = transport.find("server_port=");
    ASSERT_NE(at, std::string::npos) << setup;
    const auto data_port = static_cast<unsigned short>(std::stoi(transport.substr(at + 12)));
    Exchange(rtsp, Rtsp("RECORD", url, 3));
    UdpPeer sender("127.0.0.2");
    // About two seconds ahead of real time, then one frame per frame interval. Once the device plays, an RTSP
    // push adds a second stream; its own audio stream finds the device taken, and it outlasts the recording,
    // whose device its audio stop would close.
    std::future<int> push;
    auto next = std::chrono::steady_clock::now();
    for (size_t f = 0; f < fixture.frames.size(); f++) {
        sender.SendTo(data_port, RtpPacket(static_cast<unsigned short>(f), EncryptPayload(fixture.frames[f], key, iv)));
        if (f == 22) {
            push = std::async(std::launch::async, [] {
                int status = -1;
                RunCommand("ffmpeg -hide_banner -loglevel error -re -f lavfi -i testsrc2=size=640x360:rate=30 -t 8 "
                           "-c:v libx264 -bf 0 -f rtsp -rtsp_transport tcp rtsp://127.0.0.1:5000/live 2>&1",
                           &status);
                return status;
            });
        }
        if (f >= 22) {
            next += std::chrono::microseconds(92880);
            std::this_thread::sleep_until(next);
        }
    }
    recording.get();
    EXPECT_EQ(push.get(), 0);
    EXPECT_TRUE(labelled);
    stop = true;
    mirror.join();
    rtsp.Close();
    VideoScreenShutdown();
    SetFrameProbeForTest(nullptr);
    dnssd_set_library_file(nullptr);

    // The tone from its start: 1 kHz, and no silent stretch of 10 ms or more.
    const std::string raw = ReadFile(home / "recorded.raw");
    std::vector<int16_t> pcm(raw.size() / 2);
    std::memcpy(pcm.data(), raw.data(), pcm.size() * 2);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < pcm.size(); i++) {
        if (std::abs(pcm[i]) > 2000) {
            if (!first) {
                first = i;
            }
            last = i;
        }
    }
    ASSERT_GT(last - first, 44100u * 3) << "the tone lasted " << (last - first) / 44.1 << " ms";
    size_t quiet = 0, longest_quiet = 0, crossings = 0;
    for (size_t i = first + 1; i <= last; i++) {
        quiet = std::abs(pcm[i]) < 300 ? quiet + 1 : 0;
        longest_quiet = std::max(longest_quiet, quiet);
        crossings += pcm[i - 1] < 0 && pcm[i] >= 0 ? 1 : 0;
    }
    EXPECT_LT(longest_quiet, 441u);
    EXPECT_NEAR(static_cast<double>(crossings) * 44100.0 / static_cast<double>(last - first), 1000.0, 5.0);
    fs::remove_all(home);
}

}  // namespace
