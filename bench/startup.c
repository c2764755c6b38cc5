/* bench_startup: time from start to the first window drawn, and peak memory
 * then, of two programs started in turn on the X display in $DISPLAY (a
 * private Xvfb: nothing else may open windows there).
 *
 *   bench_startup RUNS PROGRAM REFERENCE
 *
 * "Drawn" is the X server's own account: the first damage (XDamage) to a
 * top-level window the program made, that is its first frame put on screen.
 * Peak memory is the process's VmHWM at that moment. The first run of each
 * is a warm-up; the medians of the next RUNS are printed as two table rows. */
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

static xcb_connection_t* conn;
static uint8_t damage_event;

static double now_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double peak_mib(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    double kib = -1;
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0) kib = strtod(line + 6, NULL);
    fclose(f);
    return kib / 1024.0;
}

/* CPU seconds the process has run so far (all its threads), in ns steps. */
static double cpu_s(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
    FILE* f = fopen(path, "r");
    double ns = -1;
    if (!f) return -1;
    if (fscanf(f, "%lf", &ns) != 1) ns = -1;
    fclose(f);
    /* schedstat is per thread group leader only: add the other threads. */
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks) return ns / 1e9;
    ns = 0;
    for (struct dirent* e; (e = readdir(tasks)) != NULL;) {
        if (e->d_name[0] == '.') continue;
        char task[320];
        snprintf(task, sizeof task, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
        FILE* t = fopen(task, "r");
        double v = 0;
        if (t && fscanf(t, "%lf", &v) == 1) ns += v;
        if (t) fclose(t);
    }
    closedir(tasks);
    return ns / 1e9;
}

/* One start: seconds to the first frame, MiB and CPU seconds at that moment;
 * 0 on failure. */
static int run(const char* program, double* seconds, double* mib, double* cpu) {
    const double start = now_s();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    if (pid < 0) return 0;
    int drawn = 0;
    const int fd = xcb_get_file_descriptor(conn);
    while (!drawn && now_s() - start < 20.0) {
        xcb_generic_event_t* ev;
        while (!drawn && (ev = xcb_poll_for_event(conn)) != NULL) {
            const uint8_t type = ev->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const xcb_create_notify_event_t* c = (const xcb_create_notify_event_t*)ev;
                xcb_damage_create(conn, xcb_generate_id(conn), c->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(conn);
            } else if (type == damage_event + XCB_DAMAGE_NOTIFY) {
                *seconds = now_s() - start;
                *mib = peak_mib(pid);
                *cpu = cpu_s(pid);
                drawn = 1;
            }
            free(ev);
        }
        if (!drawn) {
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, 100);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    /* Let the server tidy up the windows before the next start. */
    free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), NULL));
    usleep(200 * 1000);
    xcb_generic_event_t* ev;
    while ((ev = xcb_poll_for_event(conn)) != NULL)
        free(ev);
    return drawn;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double median(double* v, int n) {
    qsort(v, (size_t)n, sizeof *v, by_value);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc != 4 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: bench_startup RUNS PROGRAM REFERENCE\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "bench_startup: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "bench_startup: the X server has no DAMAGE extension\n");
        return 1;
    }
    damage_event = damage->first_event;
    free(xcb_damage_query_version_reply(
        conn, xcb_damage_query_version(conn, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        NULL));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);

    double* t[2] = {calloc((size_t)runs, sizeof(double)), calloc((size_t)runs, sizeof(double))};
    double* m[2] = {calloc((size_t)runs, sizeof(double)), calloc((size_t)runs, sizeof(double))};
    double* c[2] = {calloc((size_t)runs, sizeof(double)), calloc((size_t)runs, sizeof(double))};
    const char* programs[2] = {argv[2], argv[3]};
    for (int i = -1; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            double s = 0, mib = 0, cpu = 0;
            if (!run(programs[k], &s, &mib, &cpu)) {
                fprintf(stderr, "bench_startup: %s drew no window\n", programs[k]);
                return 1;
            }
            if (i >= 0) {
                t[k][i] = s;
                m[k][i] = mib;
                c[k][i] = cpu;
            }
        }
    }
    const double t0 = median(t[0], runs), t1 = median(t[1], runs);
    const double m0 = median(m[0], runs), m1 = median(m[1], runs);
    const double c0 = median(c[0], runs), c1 = median(c[1], runs);
    printf("| start-up to the first window drawn | %.1f ms | bare Qt Widgets window: %.1f ms | "
           "%.3f× | ≤ 1.10× |\n",
           t0 * 1e3, t1 * 1e3, t0 / t1);
    printf("| CPU time to the first window drawn (all threads) | %.1f ms | bare window: %.1f ms | "
           "%.3f× | ≤ 1.10× |\n",
           c0 * 1e3, c1 * 1e3, c0 / c1);
    printf("| peak memory at the first window | %.1f MiB | bare window: %.1f MiB | %.3f× | "
           "≤ 1.05× |\n",
           m0, m1, m0 / m1);
    return 0;
}
