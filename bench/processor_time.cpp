// vantrel_processor_time PID: prints the processor time that process PID has used so far (user and system time
// of all its threads), in seconds with nanosecond digits, read from its processor-time clock.
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    clockid_t clock;
    timespec t{};
    if (argc != 2 || clock_getcpuclockid(static_cast<pid_t>(std::atol(argv[1])), &clock) != 0 ||
        clock_gettime(clock, &t) != 0) {
        std::fprintf(stderr, "usage: vantrel_processor_time PID (of a running process)\n");
        return 1;
    }
    std::printf("%lld.%09ld\n", static_cast<long long>(t.tv_sec), t.tv_nsec);
    return 0;
}
