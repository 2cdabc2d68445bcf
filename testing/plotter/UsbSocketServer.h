// Serves a USB back end over a local socket, so that another process's socket back end reaches it.
#pragma once

#include <string>
#include <thread>

#include "UsbBackend.h"

class UsbSocketServer {
public:
    ~UsbSocketServer();
    // Listens on the socket path (an old socket file there is replaced) and serves `backend` to one
    // client at a time. Returns false when the socket cannot be made.
    bool Start(const std::string& path, const UsbBackend& backend);
    void Stop();

private:
    void Loop();
    void Serve(int fd);
    const UsbBackend* fBackend = nullptr;
    std::string fPath;
    int fListen = -1;
    int fWake[2] = {-1, -1};
    std::thread fThread;
};
