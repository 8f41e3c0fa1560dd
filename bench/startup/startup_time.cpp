// Runs a program and prints how long it ran, in microseconds of wall time:
//   startup_time PROGRAM [ARGUMENTS...]
// Fails (status 1, the program's status on standard error) when the program did
// not end with status 0.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_time PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 1;
    const double end = Now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup_time: %s ended with status %d\n", argv[1], status);
        return 1;
    }
    std::printf("%.0f\n", end - start);
    return 0;
}
