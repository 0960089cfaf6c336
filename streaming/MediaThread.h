#pragma once
// A thread object created suspended: Start runs Execute on its own thread once, Terminate asks it to end
// (Execute polls Terminated), WaitFor joins. The owner destroys it; a derived class calls TerminateAndWait
// first thing in its destructor so that Execute never outlives the derived members it uses.

#include <atomic>
#include <thread>

namespace streaming {

class TMediaThread {
  public:
    TMediaThread() = default;
    TMediaThread(const TMediaThread&) = delete;
    TMediaThread& operator=(const TMediaThread&) = delete;
    virtual ~TMediaThread();

    // Starts Execute on a new thread; later calls do nothing.
    void Start();
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    // Joins the thread when it was started; returns at once otherwise.
    void WaitFor();
    void TerminateAndWait();

  protected:
    virtual void Execute() = 0;

  private:
    std::atomic<bool> terminated_{false};
    bool started_ = false;
    std::thread thread_;
};

}  // namespace streaming
