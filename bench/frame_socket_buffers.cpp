// A socket() interposer for the latency farm (latency_farm.sh), preloaded into its VDE hubs and
// its wirefilter (LD_PRELOAD): every Unix datagram socket they make gets send and receive
// buffers of TARNWICK_BENCH_FRAME_BUFFER bytes (4 MiB unless set). The VDE tools pass each
// Ethernet frame as one datagram and drop the frame when the socket is full; with the system's
// default buffer (about 200 KiB, which namespaces cannot change) a burst of a thousand new
// connections loses frames, and TCP's retransmission timer, not the wire's delay, then sets
// the pace. The *FORCE options need CAP_NET_ADMIN, which the farm has as root; without it the
// socket keeps the default and nothing else changes.
#include <dlfcn.h>
#include <sys/socket.h>

#include <cstdlib>

namespace {

using Socket = int (*)(int, int, int);

Socket RealSocket() {
    static const auto real = reinterpret_cast<Socket>(dlsym(RTLD_NEXT, "socket"));
    return real;
}

int BufferBytes() {
    const char* text = std::getenv("TARNWICK_BENCH_FRAME_BUFFER");
    const long bytes = text ? std::strtol(text, nullptr, 10) : 0;
    return bytes > 0 && bytes <= (1L << 30) ? static_cast<int>(bytes) : 4 << 20;
}

}  // namespace

extern "C" int socket(int domain, int type, int protocol) {
    const int fd = RealSocket()(domain, type, protocol);
    if (fd >= 0 && domain == AF_UNIX && (type & 0xf) == SOCK_DGRAM) {
        const int bytes = BufferBytes();
        setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes);
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
    }
    return fd;
}
