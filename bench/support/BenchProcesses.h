#pragma once
// What the benchmarks that drive whole programs share: an Xvfb of their own and the CPU time of a process.

#include <QProcess>
#include <string>

namespace bench {

// User plus system CPU seconds of a process, from procfs; 0 when it cannot be read.
double CpuSeconds(qint64 pid);

// An Xvfb of the given size on the first free display number from 150 on; DISPLAY points at it while it
// lives (for this process and the ones it starts). Stopped by its own pid.
class OwnXServer {
  public:
    OwnXServer(int width, int height);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool Running() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

  private:
    std::string display_;
    QProcess server_;
};

}  // namespace bench
