// What the tests that start programs (vhost, the simulated plotter, cutcheck) share: a word quoted for the shell,
// a shell command's output and exit status, a whole file's bytes, and a program started with a pipe on its
// standard output whose first line says it is ready.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The word as /bin/sh reads it back unchanged, whatever it holds (blanks, quotes, brackets, $, `, \): in single
// quotes, each ' in it written as '\''. Every path or argument that a test pastes into a command line or into a
// script it writes goes through here.
inline std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs the command in the shell with its standard error joined to the output; returns the exit status (-1 when
// the command did not exit by itself) and appends what it printed to output.
inline int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program started with its standard output on a pipe, read up to the end of its first line; the rest of the
// output stays readable through Output(). The child is ended (SIGTERM) and reaped when the object goes.
class ChildWithFirstLine {
public:
    explicit ChildWithFirstLine(const std::vector<std::string>& argv) {
        int out[2];
        if (argv.empty() || pipe(out) != 0) return;
        fPid = fork();
        if (fPid < 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        if (fPid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        fOut = out[0];
        char c;
        while (read(fOut, &c, 1) == 1 && c != '\n') fFirstLine += c;
    }
    ~ChildWithFirstLine() {
        Stop(SIGTERM);
        if (fOut >= 0) close(fOut);
    }
    ChildWithFirstLine(const ChildWithFirstLine&) = delete;
    ChildWithFirstLine& operator=(const ChildWithFirstLine&) = delete;

    const std::string& FirstLine() const { return fFirstLine; }
    // Sends the signal, waits for the child and returns its wait status (-1 when there was none to wait for).
    int Stop(int signal) {
        if (fPid <= 0) return -1;
        kill(fPid, signal);
        int status = 0;
        waitpid(fPid, &status, 0);
        fPid = -1;
        return status;
    }
    // What the child printed after its first line, up to its end (call after Stop).
    std::string Output() {
        std::string rest;
        char c;
        while (fOut >= 0 && read(fOut, &c, 1) == 1) rest += c;
        return rest;
    }

private:
    pid_t fPid = -1;
    int fOut = -1;
    std::string fFirstLine;
};

// The simulated plotter (the program at simplotter) on a pseudo-terminal, recording into a folder until it is
// stopped, with any further options; Pty() is empty when it did not start.
class PtyPlotter {
public:
    PtyPlotter(const std::string& simplotter, const std::string& folder, std::vector<std::string> options = {})
        : fChild(Arguments(simplotter, folder, std::move(options))) {
        if (fChild.FirstLine().rfind("pty ", 0) == 0) fPty = fChild.FirstLine().substr(4);
    }
    const std::string& Pty() const { return fPty; }
    // Ends the plotter, which then writes its drawings of the jobs into the folder.
    void Stop() { fChild.Stop(SIGTERM); }

    ChildWithFirstLine& Child() { return fChild; }

private:
    static std::vector<std::string> Arguments(const std::string& simplotter, const std::string& folder,
                                              std::vector<std::string> options) {
        std::vector<std::string> argv{simplotter, "--pty", "--record", folder};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    ChildWithFirstLine fChild;
    std::string fPty;
};

}  // namespace testsupport
