// Starts a program and waits for its first top-level window to be mapped on the X display; prints the
// milliseconds from the start to the map and the window's size ("<ms> <width> <height>"), then ends
// the program. The display must be one of the bench's own: any client's first window counts.
//
//   zoliq_map_wait [--timeout SECONDS] program [arguments...]

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// SIGTERM first, so the program ends as it would on a logout; SIGKILL if it lingers.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (exited(pid)) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    double timeoutSeconds = 60;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
        timeoutSeconds = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--timeout SECONDS] program [arguments...]\n", argv[0]);
        return 64;
    }

    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "map_wait: cannot open the display (xcb error %d)\n", xcb_connection_has_error(x));
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // Map notices of the root's children: the top-level windows of every client.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the selection is in force before the program starts.
    Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr), &std::free);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("map_wait: fork");
        return 1;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::perror("map_wait: exec");
        _exit(127);
    }

    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const Reply<xcb_generic_event_t> owned(event, &std::free);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->event != root || map->override_redirect) continue;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(x, xcb_get_geometry(x, map->window), nullptr), &std::free);
            std::printf("%.1f %d %d\n", ms, geometry ? geometry->width : 0, geometry ? geometry->height : 0);
            std::fflush(stdout);
            stop(pid);
            xcb_disconnect(x);
            return 0;
        }
        if (xcb_connection_has_error(x)) {
            std::fprintf(stderr, "map_wait: lost the display\n");
            stop(pid);
            return 1;
        }
        if (exited(pid)) {
            std::fprintf(stderr, "map_wait: %s ended before it mapped a window\n", argv[first]);
            return 1;
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "map_wait: no window from %s in %.0f s\n", argv[first], timeoutSeconds);
            stop(pid);
            return 1;
        }
        poll(&fd, 1, 20);
    }
}
