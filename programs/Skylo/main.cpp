// Skylo, the streaming program: mirroring receiver, desktop pushes, live broadcasts and the RTSP server,
// driven through its main form's command endpoint.
#include "streamfront/WinMain.h"

int main(int argc, char** argv) {
    return streamfront::WinMain(argc, argv);
}
