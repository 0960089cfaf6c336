#pragma once
// A desktop whose default application for plain text (".txt") is a test handler: private XDG data and
// config folders with its .desktop file and mimeapps.list, set for this process while the object lives.
// Create it before the process's first GIO call (GIO reads the folders once). The handler writes its
// working folder and its pid, one per line, into "<document>.opened", then sleeps.

#include <filesystem>
#include <optional>
#include <string>

#include "ScratchFolder.h"

namespace suite_test {

class XdgTestHandler {
  public:
    XdgTestHandler();
    ~XdgTestHandler();
    XdgTestHandler(const XdgTestHandler&) = delete;
    XdgTestHandler& operator=(const XdgTestHandler&) = delete;

    // A folder of its own for documents.
    const std::filesystem::path& Documents() const { return documents_; }
    // A new plain-text document there.
    std::filesystem::path MakeDocument(const std::string& name) const;

    struct Opened {
        std::string folder;
        int pid = 0;
    };
    // What the handler wrote for document, waiting up to timeout_ms.
    static std::optional<Opened> WaitOpened(const std::filesystem::path& document, int timeout_ms = 5000);

  private:
    ScratchFolder root_{"xdg-handler"};
    std::filesystem::path documents_;
};

}  // namespace suite_test
