// The simulated camera in a child process of the benchmark, killed at the
// end, so that the benchmark's own CPU time is the receiver's alone; the
// camera's own CPU time is read from the system beside it.
#pragma once

#include "camera_sim.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace livecam {

class CameraProcess {
public:
    CameraProcess() = default;
    CameraProcess(const CameraProcess&) = delete;
    CameraProcess& operator=(const CameraProcess&) = delete;

    // The camera's address, or empty with *error set.
    std::string start(int width, int height, int fps, std::string* error)
    {
        int link[2];
        if (pipe(link) != 0) {
            *error = "no pipe";
            return std::string();
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Gone with the benchmark, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(link[0]);
            camsim::CameraSim camera;
            camsim::CamsimOptions options;
            options.address = "auto";
            options.source = "pattern";
            options.width = width;
            options.height = height;
            options.fps = fps;
            std::string reason;
            const std::string said = camera.start(options, &reason) ? camera.address() : std::string();
            const ssize_t written = write(link[1], said.c_str(), said.size() + 1);
            close(link[1]);
            for (; written > 1;) {
                pause();
            }
            _exit(1);
        }
        close(link[1]);
        std::string address;
        char c = 0;
        while (pid_ > 0 && read(link[0], &c, 1) == 1 && c != '\0') {
            address += c;
        }
        close(link[0]);
        if (address.empty()) {
            *error = "the camera did not start";
        }
        return address;
    }

    // The camera process's CPU time so far in seconds; -1 when unknown.
    double cpu_seconds() const
    {
        if (pid_ <= 0) {
            return -1;
        }
        const std::string path = "/proc/" + std::to_string(pid_) + "/stat";
        FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) {
            return -1;
        }
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        // The fields after the command name, which ends at the last ')'.
        const char* rest = read ? std::strrchr(line, ')') : nullptr;
        unsigned long user = 0, system = 0;
        if (rest == nullptr ||
            std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
            return -1;
        }
        return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    ~CameraProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

}  // namespace livecam
