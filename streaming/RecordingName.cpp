#include "streaming/RecordingName.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace streaming {

namespace {

constexpr int kMaxSuffix = 10000;

std::string WithSuffix(const std::string& path, int suffix) {
    if (suffix == 0) {
        return path;
    }
    const std::filesystem::path original(path);
    std::filesystem::path named = original;
    named.replace_filename(original.stem().string() + "_" + std::to_string(suffix) +
                           original.extension().string());
    return named.string();
}

}  // namespace

std::string ReserveRecordingName(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
        const std::string candidate = WithSuffix(path, suffix);
        // "x" creates the file only when it does not exist yet, atomically.
        std::FILE* file = std::fopen(candidate.c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            return candidate;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

}  // namespace streaming
