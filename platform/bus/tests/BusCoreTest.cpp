// The bus inside one process: frames, records, the folder check, text payloads and threads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/bus/Frame.h"
#include "platform/bus/tests/BusTestSupport.h"

namespace bus = platform::bus;

namespace {

bus::Frame SampleFrame(bus::FrameKind kind) {
    bus::Frame frame;
    frame.kind = kind;
    frame.endpoint_id = 0x12345678;
    frame.sequence = 99;
    frame.message = 1124;
    frame.w_param = 0xFFFFFFFFFFFFFFF0u;
    frame.l_param = -3;
    frame.dw_data = 12;
    if (kind == bus::FrameKind::CopyData) {
        frame.payload = {1, 0, 2, 0, 3};
    }
    return frame;
}

TEST(BusFrameTest, EveryKindSurvivesEncodeAndDecode) {
    for (const auto kind :
         {bus::FrameKind::Send, bus::FrameKind::Post, bus::FrameKind::CopyData, bus::FrameKind::Reply}) {
        const bus::Frame sent = SampleFrame(kind);
        std::vector<std::uint8_t> bytes = bus::EncodeFrame(sent);
        bytes.push_back(0xAB);  // the start of the next frame stays in the buffer
        bus::Frame got;
        const bus::DecodeResult result = bus::DecodeFrame(bytes, 16, got);
        ASSERT_EQ(result.status, bus::DecodeStatus::Complete);
        EXPECT_EQ(result.consumed_bytes, bytes.size() - 1);
        EXPECT_EQ(got.kind, sent.kind);
        EXPECT_EQ(got.endpoint_id, sent.endpoint_id);
        EXPECT_EQ(got.sequence, sent.sequence);
        EXPECT_EQ(got.message, sent.message);
        EXPECT_EQ(got.w_param, sent.w_param);
        EXPECT_EQ(got.l_param, sent.l_param);
        EXPECT_EQ(got.dw_data, sent.dw_data);
        EXPECT_EQ(got.payload, sent.payload);
    }
}

TEST(BusFrameTest, PartialFramesWaitAndBadHeadersAreRefusedBeforeTheirPayload) {
    const std::vector<std::uint8_t> copy = bus::EncodeFrame(SampleFrame(bus::FrameKind::CopyData));
    bus::Frame frame;
    for (std::size_t length = 0; length < copy.size(); ++length) {
        EXPECT_EQ(bus::DecodeFrame(std::span(copy).first(length), 16, frame).status,
                  bus::DecodeStatus::NeedMore)
            << length;
    }
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"magic", 0, 0x00},
        {"kind 0", 4, 0},
        {"kind 5", 4, 5},
        {"reserved", 6, 1},
        {"payload above limit", 20, 17},
        {"huge payload", 23, 0xFF},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> header(copy.begin(), copy.begin() + bus::kFrameHeaderBytes);
        header[c.offset] = c.value;
        EXPECT_EQ(bus::DecodeFrame(header, 16, frame).status, bus::DecodeStatus::Malformed) << c.name;
    }
    std::vector<std::uint8_t> send = bus::EncodeFrame(SampleFrame(bus::FrameKind::Send));
    send[20] = 1;
    EXPECT_EQ(bus::DecodeFrame(send, 16, frame).status, bus::DecodeStatus::Malformed) << "payload on a send";
}

TEST(BusRecordTest, RecordsKeepAnyTextAndRefuseDamage) {
    const bus::EndpointRecord record{"FMTSkyloForm", "Lumora投屏:12\n3", false};
    const std::string bytes = bus::EncodeRecord(record);
    const auto decoded = bus::DecodeRecord(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->class_name, record.class_name);
    EXPECT_EQ(decoded->caption, record.caption);
    EXPECT_FALSE(decoded->is_visible);
    for (const std::string& damaged :
         {std::string(), std::string("SVE1"), bytes.substr(0, bytes.size() - 1), bytes + "x",
          std::string("SVE12:ab"), std::string("SVE1199999999999999999999:a0:"), std::string("XVE10:0:")}) {
        EXPECT_FALSE(bus::DecodeRecord(damaged)) << damaged;
    }
}

class BusFolderTest : public bus_test::PrivateBusTest {};

TEST_F(BusFolderTest, OnlyAPrivateFolderOfOursIsUsed) {
    const std::filesystem::path fresh = dir_ / "fresh";
    ::setenv("SELVARA_BUS_DIR", fresh.c_str(), 1);
    EXPECT_EQ(bus::BusDir(), fresh);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::filesystem::path loose = dir_ / "loose";
    ASSERT_EQ(::mkdir(loose.c_str(), 0777), 0);
    ::chmod(loose.c_str(), 0777);
    ::setenv("SELVARA_BUS_DIR", loose.c_str(), 1);
    EXPECT_EQ(bus::BusDir(), loose);
    ASSERT_EQ(::stat(loose.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "our own folder is made private";

    const std::filesystem::path link = dir_ / "link";
    std::filesystem::create_directory_symlink(fresh, link);
    ::setenv("SELVARA_BUS_DIR", link.c_str(), 1);
    EXPECT_THROW(bus::BusDir(), bus::BusError);
    EXPECT_EQ(bus::FindWindow("", ""), bus::kNoWindow) << "finders fail quietly";
    EXPECT_THROW(bus::Endpoint("FMTSkyloForm", "SkyloForm"), bus::BusError);

    const std::filesystem::path file = dir_ / "file";
    std::ofstream(file) << "x";
    ::setenv("SELVARA_BUS_DIR", file.c_str(), 1);
    EXPECT_THROW(bus::BusDir(), bus::BusError);

    if (::geteuid() == 0) {
        const std::filesystem::path foreign = dir_ / "foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        ::setenv("SELVARA_BUS_DIR", foreign.c_str(), 1);
        EXPECT_THROW(bus::BusDir(), bus::BusError);
    }
}

TEST(BusTextTest, Utf16PayloadsRoundTrip) {
    const std::string text = "Lumora投屏 😀 end";
    const std::vector<std::uint8_t> bytes = bus::EncodeUtf8AsUtf16(text);
    EXPECT_EQ(bytes.size(), 2 * std::u16string(u"Lumora投屏 😀 end").size()) << "no NUL, two bytes per unit";
    EXPECT_EQ(bus::DecodeUtf16ToUtf8(bytes), text);
    EXPECT_EQ(bytes[0], 'L');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bus::DecodeUtf16(std::vector<std::uint8_t>{'A', 0, 'B'}), u"A") << "an odd byte is ignored";
    EXPECT_EQ(bus::DecodeUtf16ToUtf8(std::vector<std::uint8_t>{0x00, 0xD8, 'A', 0}),
              "\xEF\xBF\xBD"
              "A")
        << "a lone surrogate becomes U+FFFD";
    EXPECT_EQ(bus::DecodeUtf16(bus::EncodeUtf8AsUtf16("\xC0\xAF")), u"\uFFFD") << "overlong UTF-8 is refused";
}

class BusInProcessTest : public bus_test::PrivateBusTest {};

TEST_F(BusInProcessTest, RegisteredNumbersAreStablePerName) {
    const bus::UINT qor = bus::RegisterWindowMessage("WM_VENTA_QOR");
    const bus::UINT room = bus::RegisterWindowMessage("WM_VENTA_QOR_ROOM");
    EXPECT_GE(qor, bus::kFirstRegisteredMessage);
    EXPECT_NE(qor, room);
    EXPECT_EQ(bus::RegisterWindowMessage("WM_VENTA_QOR"), qor);
    EXPECT_EQ(bus::RegisterWindowMessage("wm_venta_qor"), qor);
    EXPECT_EQ(bus::RegisterWindowMessage(""), 0u);
    EXPECT_EQ(bus::RegisterWindowMessage("two\nlines"), 0u);
}

TEST_F(BusInProcessTest, SendToOwnEndpointOnTheSameThreadIsHandled) {
    bus::Endpoint own("FMTSkyloForm", "SkyloForm");
    own.SetMessageHandler([](bus::UINT, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        return static_cast<bus::LRESULT>(w) * l;
    });
    EXPECT_EQ(bus::SendMessageTimeout(own.Handle(), 1, 6, 7), 42);
    EXPECT_TRUE(bus::PostMessage(own.Handle(), 1, 0, 0));
    EXPECT_EQ(bus::ProcessMessages(1000), 1);
}

TEST_F(BusInProcessTest, HiddenEndpointIsFoundButNotVisibleAndDestroyedOneIsGone) {
    bus::HWND handle = bus::kNoWindow;
    {
        bus::Endpoint hidden("FMTNavMainForm", "NavMainForm", false);
        handle = hidden.Handle();
        EXPECT_EQ(bus::FindWindow("FMTNavMainForm", ""), handle);
        EXPECT_TRUE(bus::IsWindow(handle));
        EXPECT_FALSE(bus::IsWindowVisible(handle));
        hidden.SetVisible(true);
        EXPECT_TRUE(bus::IsWindowVisible(handle));
    }
    EXPECT_FALSE(bus::IsWindow(handle));
    EXPECT_EQ(bus::FindWindow("FMTNavMainForm", ""), bus::kNoWindow);
    EXPECT_FALSE(bus::IsWindow(bus::kNoWindow));
    EXPECT_EQ(bus::SendMessageTimeout(bus::kNoWindow, 1, 0, 0), std::nullopt);
}

TEST_F(BusInProcessTest, HandlerThatThrowsAnswersZeroAndTheEndpointGoesOn) {
    std::atomic<bool> stop{false};
    std::atomic<bus::HWND> handle{bus::kNoWindow};
    std::thread owner([&] {
        bus::Endpoint endpoint("FMTWorker", "Worker");
        endpoint.SetMessageHandler([](bus::UINT msg, bus::WPARAM, bus::LPARAM) -> bus::LRESULT {
            if (msg == 1) {
                throw std::runtime_error("handler failure");
            }
            return 5;
        });
        handle = endpoint.Handle();
        while (!stop) {
            bus::ProcessMessages(20);
        }
    });
    ASSERT_TRUE(suite_test::WaitUntil([&] { return handle != bus::kNoWindow; }));
    EXPECT_EQ(bus::SendMessageTimeout(handle, 1, 0, 0, 2000), 0);
    EXPECT_EQ(bus::SendMessageTimeout(handle, 2, 0, 0, 2000), 5);
    stop = true;
    owner.join();
    EXPECT_FALSE(bus::IsWindow(handle));
}

TEST_F(BusInProcessTest, TwoThreadsCallingEachOtherDoNotDeadlock) {
    std::atomic<bool> stop{false};
    std::atomic<bus::HWND> worker_handle{bus::kNoWindow};
    bus::Endpoint main_endpoint("FMTMain", "Main");
    main_endpoint.SetMessageHandler([](bus::UINT, bus::WPARAM w, bus::LPARAM) -> bus::LRESULT {
        return static_cast<bus::LRESULT>(w) + 1;
    });
    const bus::HWND main_handle = main_endpoint.Handle();
    std::thread worker([&] {
        bus::Endpoint endpoint("FMTWorker", "Worker");
        endpoint.SetMessageHandler([&](bus::UINT, bus::WPARAM w, bus::LPARAM) -> bus::LRESULT {
            // Calls back into the thread that is waiting for this very answer.
            return bus::SendMessageTimeout(main_handle, 0, w, 0, 2000).value_or(-1) * 10;
        });
        worker_handle = endpoint.Handle();
        while (!stop) {
            bus::ProcessMessages(20);
        }
    });
    ASSERT_TRUE(suite_test::WaitUntil([&] { return worker_handle != bus::kNoWindow; }));
    EXPECT_EQ(bus::SendMessageTimeout(worker_handle, 0, 4, 0, 2000), 50);
    stop = true;
    worker.join();
}

}  // namespace
