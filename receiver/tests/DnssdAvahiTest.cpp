#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HttpServerFixture.h"
#include "receiver/dnssd.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// dbus-daemon and avahi-daemon in private network and mount namespaces; the bus socket lies in our folder,
// so this process and avahi-browse reach the daemon while nothing is announced outside.
class AvahiNamespace {
public:
    AvahiNamespace() : folder_(scratch_.path()) {
        std::ofstream(folder_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>system</type><listen>unix:path="
            << (folder_ / "bus").string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
        std::ofstream(folder_ / "avahi.conf") << "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n"
                                                 "enable-dbus=yes\n[publish]\npublish-hinfo=no\npublish-workstation=no\n";
        const std::string f = folder_.string();
        std::ofstream(folder_ / "run.sh")
            << "set -e\nip link set lo up\nip link set lo multicast on\nmount -t tmpfs tmpfs /run\n"
               "mkdir -p /run/avahi-daemon\nexport DBUS_SYSTEM_BUS_ADDRESS=unix:path=" << f << "/bus\n"
            << "dbus-daemon --config-file=" << f << "/bus.conf --nofork --nopidfile & echo $! > " << f << "/dbus.pid\n"
            << "for i in $(seq 100); do [ -S " << f << "/bus ] && break; sleep 0.05; done\n"
            << "avahi-daemon -f " << f << "/avahi.conf --no-drop-root --no-chroot --no-rlimits & echo $! > " << f
            << "/avahi.pid\nwait\n";
        pid_ = fork();
        if (pid_ == 0) {
            const std::string log = f + "/daemons.log";
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            const std::string script = f + "/run.sh";
            if (geteuid() == 0) {
                execlp("unshare", "unshare", "--net", "--mount", "--fork", "sh", script.c_str(), nullptr);
            } else {
                execlp("unshare", "unshare", "--user", "--map-root-user", "--net", "--mount", "--fork", "sh",
                       script.c_str(), nullptr);
            }
            _exit(127);
        }
        bus_address_ = "unix:path=" + f + "/bus";
        for (int i = 0; i < 200 && !started(); i++) {
            std::this_thread::sleep_for(50ms);
        }
    }

    ~AvahiNamespace() {
        for (const char* name : {"avahi.pid", "dbus.pid"}) {
            const pid_t daemon = static_cast<pid_t>(std::atoi(ReadFile(folder_ / name).c_str()));
            if (daemon > 0) {
                kill(daemon, SIGTERM);
            }
        }
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    bool started() const { return ReadFile(folder_ / "daemons.log").find("Server startup complete") != std::string::npos; }
    const std::string& bus_address() const { return bus_address_; }

    // The resolved TXT strings of an instance of "_raop._tcp", as avahi-browse prints them.
    std::vector<std::string> Browse(const std::string& instance) const {
        const std::string escaped = [&] {
            std::string text;
            for (char c : instance) {
                text += c == '@' ? std::string("\\064") : std::string(1, c);
            }
            return text;
        }();
        for (int attempt = 0; attempt < 20; attempt++) {
            const std::string output =
                receiver_test::RunCommand("DBUS_SYSTEM_BUS_ADDRESS=" + bus_address_ + " avahi-browse -r -t -p _raop._tcp 2>/dev/null");
            std::istringstream lines(output);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("=;", 0) == 0 && line.find(";" + escaped + ";") != std::string::npos) {
                    return Strings(line.substr(line.rfind(';') + 1));
                }
            }
            std::this_thread::sleep_for(200ms);
        }
        return {};
    }

private:
    static std::vector<std::string> Strings(const std::string& field) {
        std::vector<std::string> strings;
        for (size_t at = field.find('"'); at != std::string::npos; at = field.find('"', at)) {
            const size_t end = field.find('"', at + 1);
            strings.push_back(field.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        return strings;
    }

    ScratchFolder scratch_{"avahi-test"};
    fs::path folder_;
    pid_t pid_ = -1;
    std::string bus_address_;
};

// Namespaces need root or unprivileged user namespaces; a host without either cannot run the daemons.
bool NamespacesAvailable() {
    const std::string user = geteuid() == 0 ? "" : "--user --map-root-user ";
    int status = -1;
    receiver_test::RunCommand("unshare " + user + "--net --mount true >/dev/null 2>&1", &status);
    return status == 0;
}

TEST(DnssdAvahi, RaopInstanceCarriesTheTxtRecordInOrder) {
    if (!NamespacesAvailable()) {
        GTEST_SKIP() << "no private network and mount namespaces on this host";
    }
    AvahiNamespace avahi;
    ASSERT_TRUE(avahi.started());
    setenv("DBUS_SYSTEM_BUS_ADDRESS", avahi.bus_address().c_str(), 1);

    // avahi-publish puts its strings on the wire in argument order; see how avahi-browse prints them.
    const std::string publish = "DBUS_SYSTEM_BUS_ADDRESS=" + avahi.bus_address() +
                                " exec avahi-publish -s Calibrate _raop._tcp 5001 a=1 b=2 c=3 >/dev/null 2>&1";
    const pid_t publisher = fork();
    if (publisher == 0) {
        execl("/bin/sh", "sh", "-c", publish.c_str(), nullptr);
        _exit(127);
    }
    const std::vector<std::string> calibration = avahi.Browse("Calibrate");
    kill(publisher, SIGTERM);
    waitpid(publisher, nullptr, 0);
    ASSERT_EQ(calibration.size(), 3u);
    const bool reversed = calibration.front() == "c=3";

    int error = -1;
    dnssd_t* dnssd = dnssd_service_new(&error);
    ASSERT_NE(dnssd, nullptr);
    ASSERT_EQ(error, DNSSD_ERROR_NONE);
    const char hardware_address[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    ASSERT_EQ(dnssd_service_register_raop(dnssd, "VENTA_Room", 5000, hardware_address, 6, nullptr), 1);

    unsigned char public_key[32];
    unsigned char private_key[64];
    dnssd_get_process_keys(public_key, private_key);
    char hex[65];
    for (int i = 0; i < 32; i++) {
        std::snprintf(hex + 2 * i, 3, "%02x", public_key[i]);
    }
    std::vector<std::string> expected = {"txtvers=1", "ch=2",   "cn=0,1,3", "et=0,3,5",      "sv=false",
                                         "da=true",   "sr=44100", "ss=16",   "pw=false",      "vn=3",
                                         "tp=UDP",    "md=0,1,2", "vs=220.68", "sm=false",    "ek=1",
                                         "sf=0x4",    "am=AppleTV2,1", std::string("pk=") + hex};
    if (reversed) {
        std::reverse(expected.begin(), expected.end());
    }
    EXPECT_EQ(avahi.Browse("001A2B3C4D5E@VENTA_Room"), expected);
    dnssd_service_unregister_raop(dnssd);
    dnssd_service_destroy(dnssd);
}

}  // namespace
