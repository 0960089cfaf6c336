#pragma once
// Loads a display driver library as a driver host does: the shared object stays loaded while the handle
// lives, and its DriverEntry is looked up by name.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/vdisplay/DriverHost.h"

namespace platform::vdisplay {

class DriverLibrary {
  public:
    // Throws std::runtime_error with the loader's reason when the library or its entry cannot be found.
    explicit DriverLibrary(const std::filesystem::path& path);
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    DriverEntryFunction Entry() const { return entry_; }

  private:
    void* handle_ = nullptr;
    DriverEntryFunction entry_ = nullptr;
};

}  // namespace platform::vdisplay
