#include "RecordingEndpoint.h"

#include <utility>

namespace suite_test {

RecordingEndpoint::RecordingEndpoint(std::string class_name, std::string caption, EndpointReplies replies)
    : endpoint_(std::move(class_name), std::move(caption)) {
    Record(endpoint_, std::move(replies));
}

}  // namespace suite_test
