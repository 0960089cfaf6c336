#include "XdgTestHandler.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Waiting.h"

namespace suite_test {

XdgTestHandler::XdgTestHandler() {
    namespace fs = std::filesystem;
    const fs::path data = root_ / "data";
    const fs::path config = root_ / "config";
    documents_ = root_ / "documents";
    fs::create_directories(data / "applications");
    fs::create_directories(config);
    fs::create_directories(documents_);
    const fs::path handler = root_ / "handler.sh";
    std::ofstream(handler) << "#!/bin/sh\npwd > \"$1.opened.part\"\necho $$ >> \"$1.opened.part\"\n"
                              "mv \"$1.opened.part\" \"$1.opened\"\nexec sleep 30\n";
    fs::permissions(handler, fs::perms::owner_all);
    std::ofstream(data / "applications" / "suite-test-handler.desktop")
        << "[Desktop Entry]\nType=Application\nName=Suite test handler\nExec=" << handler.string()
        << " %f\nMimeType=text/plain;\nNoDisplay=true\n";
    std::ofstream(config / "mimeapps.list") << "[Default Applications]\ntext/plain=suite-test-handler.desktop\n";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

XdgTestHandler::~XdgTestHandler() {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

std::filesystem::path XdgTestHandler::MakeDocument(const std::string& name) const {
    const std::filesystem::path document = documents_ / name;
    std::ofstream(document) << "lesson notes\n";
    return document;
}

std::optional<XdgTestHandler::Opened> XdgTestHandler::WaitOpened(const std::filesystem::path& document,
                                                                 int timeout_ms) {
    const std::filesystem::path report = document.string() + ".opened";
    if (!WaitUntil([&] { return std::filesystem::exists(report); }, timeout_ms)) {
        return std::nullopt;
    }
    std::ifstream in(report);
    Opened opened;
    std::getline(in, opened.folder);
    in >> opened.pid;
    return opened;
}

}  // namespace suite_test
