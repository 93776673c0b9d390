// Standard streams that cannot be taken by other descriptors nor kill the process.
#include "platform/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

bool is_open(int descriptor) {
    return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

bool write_whole(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void protect_standard_streams() {
    // open() takes the lowest free descriptor: the streams are filled in order, so a closed
    // standard input cannot end up as the replacement of a closed standard error.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (is_open(stream)) continue;
        const int null_device = open("/dev/null", O_RDWR);
        if (null_device >= 0 && null_device != stream) close(null_device);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool write_to_standard_error(std::string_view text) {
    return write_whole(STDERR_FILENO, text);
}

bool write_to_standard_output(std::string_view text) {
    return write_whole(STDOUT_FILENO, text);
}

} // namespace platform
