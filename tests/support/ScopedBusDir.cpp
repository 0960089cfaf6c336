#include "ScopedBusDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace suite_test {

ScopedBusDir::ScopedBusDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "selvara-bus.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a private bus folder in " + pattern);
    }
    folder_ = pattern;
    ::setenv("SELVARA_BUS_DIR", folder_.c_str(), 1);
}

ScopedBusDir::~ScopedBusDir() {
    ::unsetenv("SELVARA_BUS_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace suite_test
