// Child program of the process tests.
//   (no arguments)  write the working folder to ./cwd.txt and exit 0
//   sleep           sleep until killed
//   exit N          exit with N
#include <unistd.h>

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command.empty()) {
        std::string folder(4096, '\0');
        if (::getcwd(folder.data(), folder.size()) == nullptr) {
            return 2;
        }
        std::ofstream("cwd.txt") << folder.c_str();
        return 0;
    }
    if (command == "sleep") {
        for (;;) {
            ::pause();
        }
    }
    if (command == "exit" && argc == 3) {
        return std::stoi(argv[2]);
    }
    return 2;
}
