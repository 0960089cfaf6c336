#include "FakeSkylo.h"

#include <chrono>
#include <thread>
#include <utility>

#include "Screen/SkyloHandOff.h"

namespace screen::test {

namespace bus = platform::bus;

FakeSkylo::FakeSkylo(std::string caption) : FakeSkylo(std::move(caption), std::make_shared<Answers>()) {}

FakeSkylo::FakeSkylo(std::string caption, std::shared_ptr<Answers> answers)
    : EndpointThread(kSkyloFormClass, std::move(caption),
                     {.copy_data =
                          [answers](const suite_test::ReceivedCopyData& copy) -> bus::LRESULT {
                              const int delay_ms = answers->delay_ms;
                              if (delay_ms > 0) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                              }
                              if (copy.w_param != SKYLO_COPY_CHECK_CODE) {
                                  return 1;
                              }
                              const std::lock_guard guard(answers->lock);
                              return !answers->code.isEmpty() && copy.Text() == answers->code ? 1 : 0;
                          },
                      .message = 1}),
      answers_(std::move(answers)) {}

void FakeSkylo::SetProjectionCode(const QString& code) {
    const std::lock_guard guard(answers_->lock);
    answers_->code = code;
}

}  // namespace screen::test
