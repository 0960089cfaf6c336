// The player's handlers in the callbacks record for admission and the mirror streams. They run on the
// receiver's threads and reach the screen through its one pointer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "receiver/AddressText.h"
#include "receiver/CloseClock.h"
#include "receiver/MirrorAudio.h"
#include "receiver/VideoScreen.h"

namespace receiver {
namespace {

int ConnAllowed(raop_connection_t* conn, const unsigned char*, int) {
    VideoScreen* screen = CurrentScreen();
    if (!screen || InQuietPeriod()) {
        return 0;
    }
    if (screen->ChannelCount.load() > 5) {
        return 0;  // at most six senders are shown at once
    }
    if (!screen->OnAllow) {
        return 1;
    }
    return screen->OnAllow(AddressText(conn)) ? 1 : 0;
}

void MirrorSetKey(raop_connection_t* conn, const unsigned char key[16], const unsigned char iv[16]) {
    VideoScreen* screen = CurrentScreen();
    if (!screen) {
        return;
    }
    MirrorKey entry{};
    rcrypto_AES_set_encrypt_key(key, 128, &entry.Schedule);
    std::memcpy(entry.Key, key, 16);
    std::memcpy(entry.Counter, iv, 16);
    const std::u16string address = AddressText(conn);
    std::lock_guard lock(screen->hMutex);
    screen->Keys.try_emplace(address, entry);  // a key the sender already has stays
}

std::vector<unsigned char> Base64Decode(const std::string& text) {
    std::vector<unsigned char> bytes;
    base64_t* base64 = base64_init(nullptr, 0, 0);
    if (!base64) {
        return bytes;
    }
    unsigned char* decoded = nullptr;
    const int n = base64_decode(base64, &decoded, text.c_str(), static_cast<int>(text.size()));
    if (n > 0 && decoded) {
        bytes.assign(decoded, decoded + n);
    }
    std::free(decoded);
    base64_destroy(base64);
    return bytes;
}

void MirrorSetFmtp(raop_connection_t* conn, const char* fmtp) {
    VideoScreen* screen = CurrentScreen();
    if (!screen || !fmtp) {
        return;
    }
    const std::string text(fmtp);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of("; \t\r\n", at);
        const std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const size_t eq = item.find('=');
        if (item.size() <= 5 || eq == std::string::npos || item.compare(0, eq, "sprop-parameter-sets") != 0) {
            continue;
        }
        const std::string value = item.substr(eq + 1);
        const size_t comma = value.find(',');
        const std::vector<unsigned char> sps = Base64Decode(value.substr(0, comma));
        const std::vector<unsigned char> pps =
            comma == std::string::npos ? std::vector<unsigned char>{} : Base64Decode(value.substr(comma + 1));
        ParamSet set{};
        if (sps.size() + pps.size() + 8 > sizeof set.Data) {
            receiver_log(nullptr, 4, "parameter sets of %zu bytes are not kept", sps.size() + pps.size() + 8);
            continue;
        }
        static constexpr unsigned char start[4] = {0, 0, 0, 1};
        unsigned char* p = set.Data;
        p = std::copy(start, start + 4, p);
        p = std::copy(sps.begin(), sps.end(), p);
        p = std::copy(start, start + 4, p);
        std::copy(pps.begin(), pps.end(), p);
        set.Length = static_cast<uint32_t>(sps.size() + pps.size() + 8);
        const std::u16string address = AddressText(conn);
        std::lock_guard lock(screen->hMutex);
        screen->ParamSets.try_emplace(address, set);
    }
}

// Under the screen lock.
VideoChannel& ChannelFor(VideoScreen& screen, void* conn, const std::u16string& address, bool* created) {
    auto found = screen.Channels.find(address);
    *created = found == screen.Channels.end();
    if (!*created) {
        return *found->second;
    }
    auto channel = std::make_unique<VideoChannel>(conn);
    if (screen.OnName) {
        channel->Name = screen.OnName(address);
    }
    VideoChannel& made = *channel;
    screen.Channels.emplace(address, std::move(channel));
    screen.ChannelCount = screen.Channels.size();
    return made;
}

void OpenChannel(VideoChannel& channel, const unsigned char* data, int length) {
    try {
        channel.Open(data, length);
    } catch (const std::exception& e) {
        receiver_log(nullptr, 3, "%s", e.what());
    }
}

void MirrorCodecData(void* conn, int, int, const unsigned char* data, int length, int, int, int) {
    VideoScreen* screen = CurrentScreen();
    if (!screen || InQuietPeriod()) {
        return;
    }
    const std::u16string address = AddressText(conn);
    {
        std::lock_guard lock(screen->hMutex);
        if (auto set = screen->ParamSets.find(address); set != screen->ParamSets.end()) {
            data = set->second.Data;
            length = static_cast<int>(set->second.Length);
        }
        bool created = false;
        OpenChannel(ChannelFor(*screen, conn, address, &created), data, length);
    }
    screen->Wake();
}

void MirrorVideoData(void* conn, const unsigned char* data, int length, int kind, int, int) {
    VideoScreen* screen = CurrentScreen();
    if (!screen || length < 1 || !data || InQuietPeriod()) {
        return;
    }
    const std::u16string address = AddressText(conn);
    {
        std::lock_guard lock(screen->hMutex);
        bool created = false;
        VideoChannel& channel = ChannelFor(*screen, conn, address, &created);
        if (created) {
            OpenChannel(channel, nullptr, 0);
        }
        if (auto key = screen->Keys.find(address); key != screen->Keys.end()) {
            // One continuous counter-mode stream across calls; the receiver's buffer is not ours to change.
            thread_local std::vector<unsigned char> plain;
            plain.resize(static_cast<size_t>(length));
            MirrorKey& k = key->second;
            new_AES_ctr128_encrypt(data, plain.data(), plain.size(), &k.Schedule, k.Counter, k.Keystream, &k.Position);
            channel.Put(plain.data(), length, kind);
        } else {
            channel.Put(data, length, kind);
        }
    }
    screen->Wake();
}

void MirrorStop(void* conn) {
    VideoScreen* screen = CurrentScreen();
    if (!screen) {
        return;
    }
    const std::u16string address = AddressText(conn);
    std::lock_guard lock(screen->hMutex);
    if (auto found = screen->Channels.find(address); found != screen->Channels.end()) {
        if (screen->Selected == found->second.get()) {
            screen->Selected = nullptr;  // never left pointing at a freed channel
        }
        found->second->Close();
        screen->Channels.erase(found);
        screen->ChannelCount = screen->Channels.size();
    }
    screen->Keys.erase(address);
}

}  // namespace

void FillReceiverCallbacks(ReceiverCallbacks& callbacks, VideoScreen* owner) {
    callbacks = ReceiverCallbacks{};
    callbacks.owner = owner;
    callbacks.conn_allowed = ConnAllowed;
    callbacks.mirror_set_key = MirrorSetKey;
    callbacks.mirror_set_fmtp = MirrorSetFmtp;
    FillAudioCallbacks(callbacks);
    callbacks.mirror_codec_data = MirrorCodecData;
    callbacks.mirror_video_data = MirrorVideoData;
    callbacks.mirror_stop = MirrorStop;
}

}  // namespace receiver
