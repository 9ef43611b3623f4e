#pragma once

// A listening socket of the benchmarks' local servers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

// A socket listening on 127.0.0.1, on a free port put in `porta`; `fila` connections may
// wait. Aborts when the machine gives none: the benchmark cannot run.
inline int Escutar_Local(int& porta, int fila) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int um = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, fila) != 0)
        std::abort();
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    porta = ntohs(a.sin_port);
    return s;
}
