#include "RaopFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "PlistEntries.h"
#include "platform/crypto/Crypto.h"
#include "receiver/dnssd.h"
#include "tests/support/ScratchFolder.h"

namespace receiver_test {

const char kRaopHardwareAddress[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

void RaopCalls::Add(const std::string& line) {
    std::lock_guard lock(mutex);
    log.push_back(line);
}

std::vector<std::string> RaopCalls::Log() {
    std::lock_guard lock(mutex);
    return log;
}

namespace {

RaopCalls* current = nullptr;

int ConnAllowed(raop_connection_t* conn, const unsigned char*, int) {
    std::lock_guard lock(current->mutex);
    current->connections.push_back(conn);
    return 1;
}
void MirrorSetKey(raop_connection_t*, const unsigned char key[16], const unsigned char iv[16]) {
    std::lock_guard lock(current->mutex);
    current->mirror_keys.push_back(Hex(key, 16) + " " + Hex(iv, 16));
}
void MirrorSetFmtp(raop_connection_t*, const char* fmtp) {
    std::lock_guard lock(current->mutex);
    current->fmtps.push_back(fmtp != nullptr ? fmtp : "<null>");
}
void AudioInit(const char*, int, int, int, int) {}
void AudioProcess(const char*, const void* data, int length, int, int, int) {
    std::lock_guard lock(current->mutex);
    const auto* bytes = static_cast<const unsigned char*>(data);
    current->frames.emplace_back(bytes, bytes + length);
}
void AudioStop(const char*) {}
void AudioVolume(const char*, int volume) {
    current->Add("volume " + std::to_string(volume));
}
void CodecData(void*, int, int, const unsigned char*, int, int, int, int) {
    std::lock_guard lock(current->mutex);
    current->codec_units++;
}
void VideoData(void*, const unsigned char*, int, int kind, int, int) {
    std::lock_guard lock(current->mutex);
    current->rtp_packets += kind == 3 ? 1 : 0;
}
void MirrorStop(void*) {
    std::lock_guard lock(current->mutex);
    current->mirror_stops++;
}

std::string MakeKey() {
    char* pem = rsakey_generate_pem();
    std::string text(pem);
    free(pem);
    return text;
}

}  // namespace

ReceiverCallbacks RaopCallbacks(RaopCalls* calls) {
    current = calls;
    ReceiverCallbacks callbacks{};
    callbacks.conn_allowed = ConnAllowed;
    callbacks.mirror_set_key = MirrorSetKey;
    callbacks.mirror_set_fmtp = MirrorSetFmtp;
    callbacks.audio_init = AudioInit;
    callbacks.audio_process = AudioProcess;
    callbacks.audio_stop = AudioStop;
    callbacks.audio_set_volume = AudioVolume;
    callbacks.mirror_codec_data = CodecData;
    callbacks.mirror_video_data = VideoData;
    callbacks.mirror_stop = MirrorStop;
    return callbacks;
}

const std::string& RaopKeyPem() {
    static const std::string key = MakeKey();
    return key;
}

std::filesystem::path RaopPublicKeyFile() {
    static const std::filesystem::path file = [] {
        static const ScratchFolder scratch("raop-key");
        const std::filesystem::path folder = scratch.path();
        const std::string& pem = RaopKeyPem();
        // The tool wants its Base64 in lines of 64.
        const size_t begin = pem.find("-----", 5) + 5;
        const size_t end = pem.find("-----END");
        std::string lines = pem.substr(0, begin) + "\n";
        for (size_t at = begin; at < end; at += 64) {
            lines += pem.substr(at, std::min<size_t>(64, end - at)) + "\n";
        }
        lines += pem.substr(end) + "\n";
        std::ofstream(folder / "key.pem") << lines;
        RunCommand("openssl pkey -in '" + (folder / "key.pem").string() + "' -pubout -out '" +
                   (folder / "public.pem").string() + "' 2>/dev/null");
        return folder / "public.pem";
    }();
    return file;
}

RaopServer::RaopServer(const char* password) {
    receiver_plist_init();
    const ReceiverCallbacks callbacks = RaopCallbacks(&calls_);
    raop_ = raop_server_new(10, &callbacks, RaopKeyPem().c_str());
    if (raop_ != nullptr) {
        raop_server_start(raop_, &port_, kRaopHardwareAddress, 6, password, 1920, 1080);
    }
}

RaopServer::~RaopServer() {
    raop_server_destroy(raop_);
    current = nullptr;
}

raop_connection_t* RaopServer::LastConnection() {
    std::lock_guard lock(calls_.mutex);
    return calls_.connections.empty() ? nullptr : calls_.connections.back();
}

std::string Rtsp(const std::string& method, const std::string& url, int cseq, const Headers& headers,
                 const std::string& body) {
    std::string text = method + " " + url + " RTSP/1.0\r\n";
    if (cseq >= 0) {
        text += "CSeq: " + std::to_string(cseq) + "\r\n";
    }
    for (const auto& [name, value] : headers) {
        text += name + ": " + value + "\r\n";
    }
    if (!body.empty()) {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "\r\n" + body;
}

std::string HeaderValue(const std::string& response, const std::string& name) {
    const size_t at = response.find("\r\n" + name + ": ");
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + name.size() + 4;
    return response.substr(start, response.find("\r\n", start) - start);
}

std::string Hex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; i++) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::vector<std::string> PlistKeys(const std::string& bin) {
    const receiver_plist_binding* plist = receiver_plist();
    plist_t root = nullptr;
    plist->plist_from_bin(bin.data(), static_cast<uint32_t>(bin.size()), &root);
    std::vector<std::string> keys;
    if (root == nullptr) {
        return keys;
    }
    for (const PlistEntry& entry : PlistEntries(root)) {
        keys.push_back(entry.key);
    }
    plist->plist_free(root);
    return keys;
}

long PlistNumber(const std::string& bin, const std::string& key, bool in_first_stream) {
    const receiver_plist_binding* plist = receiver_plist();
    plist_t root = nullptr;
    plist->plist_from_bin(bin.data(), static_cast<uint32_t>(bin.size()), &root);
    if (root == nullptr) {
        return -1;
    }
    plist_t dict = root;
    if (in_first_stream) {
        plist_t streams = plist->plist_dict_get_item(root, "streams");
        dict = streams != nullptr ? plist->plist_array_get_item(streams, 0) : nullptr;
    }
    plist_t node = dict != nullptr ? plist->plist_dict_get_item(dict, key.c_str()) : nullptr;
    uint64_t value = 0;
    const bool found = node != nullptr && plist->plist_get_node_type(node) == RECEIVER_PLIST_UINT;
    if (found) {
        plist->plist_get_uint_val(node, &value);
    }
    plist->plist_free(root);
    return found ? static_cast<long>(value) : -1;
}

std::string XmlToBin(const std::string& xml) {
    uint32_t length = 0;
    char* bin = receiver_plist_xml_to_bin(xml.c_str(), &length);
    std::string result(bin, length);
    free(bin);
    return result;
}

}  // namespace receiver_test
