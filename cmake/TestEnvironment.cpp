// Gives every test the source and build folders in its environment, unless the caller set them already.
// A test that compares what the screen shows runs on a display of its own (VELOSTA_PRIVATE_DISPLAY=1):
// tests run in parallel on one shared display, where another test's dialog may open on top of the window
// being read. With VELOSTA_WINDOW_MANAGER=1 as well, a window manager (openbox) runs on it, as on a user's
// desktop: it stacks, places and focuses the windows.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a virtual X server on a free display and makes it this process's display; the server ends with
// the process. On any failure the shared display stays (the test then reports what it reads).
class PrivateDisplay {
public:
    // A child process with a pipe (closed on exec) between it and this one; -1, with nothing left open, when
    // either cannot be made.
    static pid_t ForkWithPipe(int fds[2]) {
        if (pipe2(fds, O_CLOEXEC) != 0) return -1;
        const pid_t child = fork();
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
        }
        return child;
    }
    void Start() {
        int fds[2];
        const pid_t child = ForkWithPipe(fds);
        if (child < 0) return;
        if (child == 0) {
            // The server writes the display number it chose to this descriptor.
            const int out = dup(fds[1]);
            const std::string fd = std::to_string(out);
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, 20000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return;
        }
        server = child;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    // Starts openbox on this process's display and waits until it manages the screen: it runs its start-up
    // command (which writes a line to the pipe that is its standard output) once it does.
    void StartWindowManager() {
        int fds[2];
        const pid_t child = ForkWithPipe(fds);
        if (child < 0) return;
        if (child == 0) {
            dup2(fds[1], 1);
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) dup2(devnull, 2);
            execlp("openbox", "openbox", "--sm-disable", "--startup", "echo managing", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Openbox prints its own messages there too (a missing menu file): the line of the start-up command.
        std::string line;
        bool managing = false;
        pollfd wait{fds[0], POLLIN, 0};
        while (!managing && poll(&wait, 1, 60000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1) break;
            if (c != '\n') {
                line += c;
                continue;
            }
            managing = line == "managing";
            line.clear();
        }
        // The pipe stays open while openbox runs: whatever it prints later finds a reader.
        managerOutput = fds[0];
        manager = child;
        if (!managing) std::fprintf(stderr, "the window manager did not start\n");
    }
    ~PrivateDisplay() {
        if (manager > 0) {
            kill(manager, SIGTERM);
            waitpid(manager, nullptr, 0);
            close(managerOutput);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    bool Started() const { return server > 0; }

private:
    pid_t server = -1;
    pid_t manager = -1;
    int managerOutput = -1;
};

// The folders and programs of the tree that the test programs name: their definitions read them from the
// environment (cmake/VelostaTest.cmake), set here before any other initialisation of the program.
struct TreePaths {
    TreePaths() {
        static const char* const kPaths[][2] = {
#include "TreePaths.inc"
            {nullptr, nullptr}};
        for (const auto& path : kPaths)
            if (path[0] != nullptr) setenv(path[0], path[1], 1);
    }
};
__attribute__((init_priority(101))) TreePaths sTreePaths;

struct TestEnvironment {
    TestEnvironment() {
        setenv("VELOSTA_SOURCE_DIR", VELOSTA_TEST_SOURCE_DIR, 0);
        setenv("VELOSTA_BUILD_DIR", VELOSTA_TEST_BUILD_DIR, 0);
        const char* own = std::getenv("VELOSTA_PRIVATE_DISPLAY");
        if (own != nullptr && std::string(own) == "1") display.Start();
        const char* manager = std::getenv("VELOSTA_WINDOW_MANAGER");
        if (display.Started() && manager != nullptr && std::string(manager) == "1") display.StartWindowManager();
    }
    PrivateDisplay display;
} sTestEnvironment;

}  // namespace
