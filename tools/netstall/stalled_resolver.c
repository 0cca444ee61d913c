/* A name resolver that never answers in time: loaded with LD_PRELOAD, every
 * getaddrinfo() sleeps STALLED_RESOLVER_SECONDS (default 60) and then fails,
 * as a lookup does when the DNS server is unreachable and the resolver keeps
 * retrying. The quit benchmark and the exit test run the game with it. */
#define _GNU_SOURCE
#include <netdb.h>
#include <stdlib.h>
#include <time.h>

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
    (void)node;
    (void)service;
    (void)hints;
    (void)res;
    const char* s = getenv("STALLED_RESOLVER_SECONDS");
    struct timespec t = {s ? atoi(s) : 60, 0};
    while (nanosleep(&t, &t) != 0) {
    }
    return EAI_AGAIN;
}
