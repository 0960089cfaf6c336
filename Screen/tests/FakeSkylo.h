#pragma once
// Skylo's main window for the tests: a logging endpoint ("FMTSkyloForm", "SkyloForm" unless told otherwise) on
// a thread of its own that answers every command 1 and the projection-code check as told: 1 when the text
// equals the code it was given (never while it has none), else 0, after an optional delay.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <QString>

#include "EndpointThread.h"

namespace screen::test {

class FakeSkylo : public suite_test::EndpointThread {
  public:
    explicit FakeSkylo(std::string caption = "SkyloForm");

    void SetProjectionCode(const QString& code);
    void SetAnswerDelayMs(int delay_ms) { answers_->delay_ms = delay_ms; }

  private:
    // Shared with the endpoint's thread, which may answer before this object is fully made.
    struct Answers {
        std::mutex lock;
        QString code;
        std::atomic<int> delay_ms = 0;
    };
    FakeSkylo(std::string caption, std::shared_ptr<Answers> answers);

    std::shared_ptr<Answers> answers_;
};

}  // namespace screen::test
