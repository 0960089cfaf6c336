#include "platform/vdisplay/DriverLibrary.h"

#include <dlfcn.h>
#include <stdexcept>

namespace platform::vdisplay {

namespace {

std::string LoaderError(const std::string& what) {
    const char* reason = dlerror();
    return what + ": " + (reason != nullptr ? reason : "unknown reason");
}

}  // namespace

DriverLibrary::DriverLibrary(const std::filesystem::path& path) {
    // RTLD_LOCAL: the driver's symbols never bind to those of the host or of another driver.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw std::runtime_error(LoaderError("cannot load " + path.string()));
    }
    void* symbol = dlsym(handle_, kDriverEntrySymbol);
    if (symbol == nullptr) {
        std::string message = LoaderError(std::string("no ") + kDriverEntrySymbol + " in " + path.string());
        dlclose(handle_);
        throw std::runtime_error(message);
    }
    entry_ = reinterpret_cast<DriverEntryFunction>(symbol);
}

DriverLibrary::~DriverLibrary() {
    dlclose(handle_);
}

}  // namespace platform::vdisplay
