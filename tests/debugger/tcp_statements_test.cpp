// The string face of the TCP layer: strings written as they are, read into new temporaries.
#include "debugger/tcp_statements.h"

#include "runtime/values/string_desc.h"
#include "runtime/values/string_invariants.h"
#include "runtime/values/string_startup.h"
#include "tests/debugger/tcp_test_peer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

using tcp_test::eventually;
using tcp_test::LoopbackListener;
using tcp_test::open_client_to;
using tcp_test::PeerSocket;

// The error numbers that pending_error() is compared against in these tests.
constexpr int32_t illegal_function_call = 5;
constexpr int32_t bad_file_name_or_number = 52;

// Runs like a statement of the module: temporaries made by a test are freed at its end.
class TcpStatements : public tcp_test::TcpLayerTest {
  protected:
    // The string store is started before the mark is taken, so base_ marks the temporary list as
    // it stood before the test.
    void SetUp() override {
        TcpLayerTest::SetUp();
        string_storage_startup();
        base_ = temp_list_fill();
    }
    void TearDown() override {
        // Temporaries made since base_ are freed before the invariants are checked, so the check
        // sees the store as a finished statement would leave it.
        temp_cleanup(base_);
        std::string why;
        EXPECT_TRUE(string_invariants_hold(&why)) << why;
        TcpLayerTest::TearDown();
    }

    static StringDesc* temporary(std::string_view text) {
        // The new string has exactly the text's length, and the bytes are copied in with no
        // terminator added.
        StringDesc* s = string_new(static_cast<uint32_t>(text.size()), true);
        std::memcpy(s->text, text.data(), text.size());
        return s;
    }

    // Everything the handle receives until `count` bytes have come or the wait gives up.
    static std::string read_strings_until(int32_t handle, std::size_t count) {
        std::string received;
        // Each poll must hand back a new temporary. Its text is appended until count bytes have
        // come or eventually gives up.
        eventually([&] {
            const StringDesc* piece = stream_read_available(handle);
            EXPECT_TRUE(piece->temporary);
            received += text_of(piece);
            return received.size() >= count;
        });
        return received;
    }

  private:
    uint32_t base_ = 0;
};

TEST_F(TcpStatements, StringsGoOutAsTheirBytesAndComeBackAsNewTemporaries) {
    LoopbackListener listener;
    const int32_t handle =
        open_client_connection(temporary(tcp_test::client_address(listener.port())));
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();

    const StringDesc* nothing = stream_read_available(handle);
    EXPECT_EQ(nothing->length, 0);

    // The four leading bytes are written as plain data, and the layer adds no length of its own.
    // Writing the empty string sends nothing, so the peer receives exactly 9 bytes.
    stream_write(handle, temporary(std::string_view("\x05\0\0\0hello", 9)));
    stream_write(handle, empty_string());
    EXPECT_EQ(peer.receive(9), std::string("\x05\0\0\0hello", 9));

    peer.send_all("reply:ok");
    EXPECT_EQ(read_strings_until(handle, 8), "reply:ok");
    EXPECT_EQ(text_of(connection_address(handle)),
              "TCP/IP:" + std::to_string(listener.port()) + ":127.0.0.1");
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpStatements, ExactReadFillsAFixedLengthStringOnlyWhenEnoughHasArrived) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();
    uint8_t storage[4] = {'-', '-', '-', '-'};
    // The fixed string uses storage as its bytes. An exact read fills all four bytes or leaves
    // "----" as it is.
    StringDesc* field = string_new_fixed(storage, sizeof storage, false);

    stream_read_exact(handle, field);
    EXPECT_EQ(text_of(field), "----");
    EXPECT_TRUE(tcp_short_read(handle));

    peer.send_all("abcdef");
    ASSERT_TRUE(eventually([&] {
        stream_read_exact(handle, field);
        return !tcp_short_read(handle);
    }));
    // Of "abcdef", the exact read takes four bytes and "ef" waits for the next read.
    EXPECT_EQ(text_of(field), "abcd");
    EXPECT_EQ(text_of(stream_read_available(handle)), "ef");
    // The test frees this string itself; TearDown frees only the temporaries made since base_.
    string_free(field);
}

TEST_F(TcpStatements, HostOpensFromItsAddressAndMalformedOnesRaiseAnError) {
    // The lower-case scheme is accepted. Port 0 lets the system choose one.
    const int32_t host = open_host_listener(temporary("tcp/ip:0"));
    EXPECT_LT(host, 0);
    // An address part after the port is malformed for a host.
    EXPECT_EQ(open_host_listener(temporary("TCP/IP:0:127.0.0.1")), 0);
    EXPECT_EQ(pending_error(), illegal_function_call);
}

TEST_F(TcpStatements, NoStreamGivesErrorAndEmptyStrings) {
    // -1000 names no stream, so the result is the empty string along with bad file name or number.
    const StringDesc* read = stream_read_available(-1000);
    EXPECT_EQ(read->length, 0);
    EXPECT_EQ(pending_error(), bad_file_name_or_number);
    clear_error();
    // Handle 0 also names no stream and raises the same error.
    EXPECT_EQ(connection_address(0)->length, 0);
    EXPECT_EQ(pending_error(), bad_file_name_or_number);
}

} // namespace
