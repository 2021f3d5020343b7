/* Times two commands in turn, one run of each after the other, and prints
 * the median wall time of each in milliseconds. A sub-millisecond start-up
 * drifts with the machine from second to second: timed in alternation, both
 * commands meet the same drift, where two blocks of runs one after the other
 * (as hyperfine times them) would each meet their own. Each run's standard
 * output goes to a pipe that is read to its end, as hyperfine's
 * --output=pipe does; standard error goes to /dev/null.
 *
 * interleaved RUNS COMMAND-A... -- COMMAND-B...
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* One run: the time from the spawn until the child has ended and its output
 * is read; -1 when it could not be started. */
static double RunOnce(char** command) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const double start = Now();
    pid_t child;
    const int spawned = posix_spawn(&child, command[0], &actions, NULL, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    char buffer[65536];
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    int status;
    waitpid(child, &status, 0);
    const double took = Now() - start;
    close(out[0]);
    return took;
}

static int ByValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double Median(double* times, int count) {
    qsort(times, (size_t)count, sizeof *times, ByValue);
    return count % 2 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
}

int main(int argc, char** argv) {
    int split = 2;
    while (split < argc && strcmp(argv[split], "--") != 0) ++split;
    const int runs = argc > 1 ? atoi(argv[1]) : 0;
    if (runs < 1 || split == 2 || split >= argc - 1) {
        fprintf(stderr, "usage: interleaved RUNS COMMAND-A... -- COMMAND-B...\n");
        return 2;
    }
    argv[split] = NULL;
    char** commands[2] = {argv + 2, argv + split + 1};
    double* times[2] = {malloc(sizeof(double) * runs), malloc(sizeof(double) * runs)};
    for (int warm = 0; warm < 10; ++warm) {
        RunOnce(commands[0]);
        RunOnce(commands[1]);
    }
    for (int run = 0; run < runs; ++run) {
        /* Each takes the first turn in every other pair. */
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2;
            times[which][run] = RunOnce(commands[which]);
            if (times[which][run] < 0) {
                fprintf(stderr, "interleaved: cannot start %s\n", commands[which][0]);
                return 1;
            }
        }
    }
    printf("%.4f %.4f\n", Median(times[0], runs), Median(times[1], runs));
    return 0;
}
