#include "BenchProcesses.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace bench {

double CpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos || end + 2 >= text.size()) {
        return 0;
    }
    // Fields from the third on; utime and stime are the 14th and 15th.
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

OwnXServer::OwnXServer(int width, int height) {
    const QString size = QString("%1x%2x24").arg(width).arg(height);
    for (int number = 150; number < 200; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(socket.c_str(), F_OK) == 0) {
            continue;
        }
        display_ = ":" + std::to_string(number);
        server_.start("Xvfb", {QString::fromStdString(display_), "-screen", "0", size, "-nolisten", "tcp"});
        for (int wait = 0; wait < 100; ++wait) {
            if (access(socket.c_str(), F_OK) == 0) {
                setenv("DISPLAY", display_.c_str(), 1);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server_.kill();
        server_.waitForFinished();
    }
    display_.clear();
}

OwnXServer::~OwnXServer() {
    server_.kill();
    server_.waitForFinished();
}

}  // namespace bench
