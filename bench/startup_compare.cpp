// Runs two start-up programs in turn (A B A B ...), each from fork to its
// first painted frame, and reports the median time, the median of the pairwise
// ratios A/B and the peak resident memory of each.
//   bench_startup_compare PAIRS PROGRAM_A PROGRAM_B
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Run {
    double ms = 0;
    double cpuMs = 0; // user and system time of the whole process
    long maxRssKb = 0;
};

bool runOnce(const char *program, Run &run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    timespec t0 {};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const std::string stamp = std::to_string(t0.tv_sec * 1000000000LL + t0.tv_nsec);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("BENCH_T0_NS", stamp.c_str(), 1);
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.ms = static_cast<double>(std::atoll(out.c_str())) / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run.ms > 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PAIRS PROGRAM_A PROGRAM_B\n", argv[0]);
        return 2;
    }
    const int pairs = std::atoi(argv[1]);
    std::vector<double> timeA, timeB, ratio, cpuRatio, rssA, rssB, rssRatio;
    Run warm;
    runOnce(argv[2], warm);
    runOnce(argv[3], warm);
    for (int i = 0; i < pairs; ++i) {
        Run a, b;
        if (!runOnce(argv[2], a) || !runOnce(argv[3], b)) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        timeA.push_back(a.ms);
        timeB.push_back(b.ms);
        ratio.push_back(a.ms / b.ms);
        if (a.cpuMs > 0 && b.cpuMs > 0)
            cpuRatio.push_back(a.cpuMs / b.cpuMs);
        rssA.push_back(static_cast<double>(a.maxRssKb));
        rssB.push_back(static_cast<double>(b.maxRssKb));
        rssRatio.push_back(static_cast<double>(a.maxRssKb) / static_cast<double>(b.maxRssKb));
    }
    std::printf("pairs: %d\n", pairs);
    std::printf(
        "start-up to the first frame, median ms: A %.1f  B %.1f\n", median(timeA), median(timeB));
    std::printf("start-up ratio A/B, median of pairs: %.3f (min %.3f, max %.3f)\n", median(ratio),
        *std::min_element(ratio.begin(), ratio.end()),
        *std::max_element(ratio.begin(), ratio.end()));
    // On a loaded machine the wall time also counts the waits for a core;
    // the processor time of each run (tear-down included) does not.
    if (!cpuRatio.empty())
        std::printf("processor time ratio A/B, median of pairs: %.3f\n", median(cpuRatio));
    std::printf("peak resident memory, median KiB: A %.0f  B %.0f\n", median(rssA), median(rssB));
    std::printf("peak memory ratio A/B, median of pairs: %.3f\n", median(rssRatio));
    return 0;
}
