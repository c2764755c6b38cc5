/* bench_floor_server: the least a device on 127.0.0.1 can do, the other end
 * of the loopback floor. Serves one connection at a time; answers every read
 * of holding registers (function 3) with zeros, in Modbus TCP ("mbap") or RTU
 * over TCP ("rtu") framing, with nothing looked at but the length of the
 * request. It prints "port N" when it listens, and when a connection ends,
 * "gaps" and the time in microseconds from each reply sent to the next
 * request's first byte: the pause a master made, as the wire sees it.
 *
 *   bench_floor_server mbap|rtu */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

/* Reads exactly n bytes; 0 when the connection ends first. */
static int read_all(int fd, uint8_t* b, size_t n) {
    for (size_t got = 0; got < n;) {
        const ssize_t r = read(fd, b + got, n - got);
        if (r <= 0) return 0;
        got += (size_t)r;
    }
    return 1;
}

static uint16_t crc16(const uint8_t* p, size_t n) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (uint16_t)((crc >> 1) ^ 0xA001) : (uint16_t)(crc >> 1);
    }
    return crc;
}

enum { kMaxGaps = 100000 };
static double gaps[kMaxGaps];

static void serve(int fd, int mbap) {
    uint8_t req[260], rep[300];
    int ngaps = 0;
    double replied = -1;
    for (;;) {
        const size_t head = mbap ? 7 : 8;
        if (!read_all(fd, req, 1)) break;
        if (replied >= 0 && ngaps < kMaxGaps) gaps[ngaps++] = now_us() - replied;
        if (!read_all(fd, req + 1, head - 1)) break;
        size_t n = 0; /* registers asked */
        size_t len = 0;
        if (mbap) {
            const size_t rest = (size_t)((req[4] << 8) | req[5]);
            if (rest < 2 || rest > 253 || !read_all(fd, req + 7, rest - 1)) break;
            n = (size_t)((req[10] << 8) | req[11]);
            if (n > 125) n = 125;
            memcpy(rep, req, 4); /* transaction and protocol */
            rep[4] = 0;
            rep[5] = (uint8_t)(3 + 2 * n);
            rep[6] = req[6];
            rep[7] = 3;
            rep[8] = (uint8_t)(2 * n);
            memset(rep + 9, 0, 2 * n);
            len = 9 + 2 * n;
        } else {
            n = (size_t)((req[4] << 8) | req[5]);
            if (n > 125) n = 125;
            rep[0] = req[0];
            rep[1] = 3;
            rep[2] = (uint8_t)(2 * n);
            memset(rep + 3, 0, 2 * n);
            const uint16_t crc = crc16(rep, 3 + 2 * n);
            rep[3 + 2 * n] = (uint8_t)(crc & 0xFF);
            rep[4 + 2 * n] = (uint8_t)(crc >> 8);
            len = 5 + 2 * n;
        }
        if (write(fd, rep, len) != (ssize_t)len) break;
        replied = now_us();
    }
    printf("gaps");
    for (int i = 0; i < ngaps; ++i)
        printf(" %.1f", gaps[i]);
    printf("\n");
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc != 2 || (strcmp(argv[1], "mbap") != 0 && strcmp(argv[1], "rtu") != 0)) {
        fprintf(stderr, "usage: bench_floor_server mbap|rtu\n");
        return 2;
    }
    const int mbap = strcmp(argv[1], "mbap") == 0;
    const int ls = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof a;
    if (ls < 0 || bind(ls, (struct sockaddr*)&a, sizeof a) != 0 || listen(ls, 4) != 0 ||
        getsockname(ls, (struct sockaddr*)&a, &alen) != 0) {
        perror("bench_floor_server");
        return 1;
    }
    printf("port %d\n", ntohs(a.sin_port));
    fflush(stdout);
    for (;;) {
        const int fd = accept(ls, NULL, NULL);
        if (fd < 0) continue;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        serve(fd, mbap);
        close(fd);
    }
}
