// The end statement closes the program's TCP connections before it waits for a key, so a peer
// sees the program end while "Press any key to continue" is still on the screen.
#include "platform/clock.h"
#include "runtime/core/program_end.h"
#include "runtime/core/startup.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/screen/pages.h"
#include "tests/debugger/tcp_test_peer.h"
#include "tests/support/page_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

using tcp_test::LoopbackListener;
using tcp_test::PeerSocket;

constexpr unsigned hang_limit_seconds = 60;
constexpr int32_t last_row = 25;

char program[] = "/opt/calc/calc";
char* arguments[] = {program, nullptr};

// The listener the child process inherits from the test.
LoopbackListener* listener = nullptr;

bool message_shown() {
    return page_row(*display_page_record(), last_row).rfind("Press any key to continue", 0) == 0;
}

const char* state_of(const PeerSocket& peer) {
    uint8_t byte;
    switch (platform::socket_receive(peer.handle(), &byte, 1).status) {
    case platform::TransferStatus::closed:
        return "closed";
    case platform::TransferStatus::would_block:
        return "open";
    default:
        return "other";
    }
}

// Stands for the peers and the user: once the message is shown, says what each peer sees,
// then presses a key.
void report_peers_once_the_message_is_shown() {
    PeerSocket debugger_peer = listener->accept();
    PeerSocket program_peer = listener->accept();
    while (!message_shown())
        platform::sleep_ms(5);
    // A closed connection reads as closed at once; an open one waits, so give it the patience.
    tcp_test::eventually([&] { return std::string(state_of(program_peer)) != "open"; });
    std::fprintf(stderr, "program peer %s, debugger peer %s\n", state_of(program_peer),
                 state_of(debugger_peer));
    key_down('x');
    key_up('x');
}

[[noreturn]] void run_program_with_two_connections() {
    alarm(hang_limit_seconds);
    process_main(1, arguments, [] {
        tcp_test::open_client_to(listener->port()); // the first connection is the debugger's
        tcp_test::open_client_to(listener->port());
        std::thread(report_peers_once_the_message_is_shown).detach();
        end_program();
    });
    _exit(3);
}

} // namespace

TEST(ProgramEndTcpThreadsDeathTest, TheProgramsConnectionsEndBeforeTheKeyWait) {
    LoopbackListener test_listener;
    listener = &test_listener;
    EXPECT_EXIT(run_program_with_two_connections(), ::testing::ExitedWithCode(0),
                "^program peer closed, debugger peer open\n$");
    listener = nullptr;
}
