// Thread names through pthread_setname_np.
#include "platform/thread_name.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

void name_this_thread(const char* name) {
    constexpr std::size_t kernel_name_limit = 15;
    const std::string kept(name, std::min(std::strlen(name), kernel_name_limit));
    pthread_setname_np(pthread_self(), kept.c_str());
}

std::string this_thread_name() {
    char name[16] = {}; // the kernel's limit and its terminator
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return "?";
    return name;
}

} // namespace platform
