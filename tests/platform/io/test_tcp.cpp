// TCP conversations against a server on the loopback interface, run by the
// same event loop as the client.
#include "platform/open_failure.h"
#include "platform/tcp.h"
#include "platform/util.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kWaitSeconds = 10.0; // bound of every wait in these tests

// What a conversation's callback saw, and how it behaves.
struct Recorder {
    // Each event type the callback received, in order; tests compare the whole sequence, not just
    // the last one.
    std::vector<int> events;
    // Return value of every `ClientTCPRead` made inside the callback, zero and error codes
    // included; one test checks each lies in 1..255.
    std::vector<int> readResults;
    QByteArray data;
    // The callback reads into a 256-byte buffer, so this limit must not go above 256.
    int readLimit = 255;      // as the link's callback: at most 255 bytes an event
    bool readNothing = false; // a callback that ignores the data
    bool disconnectOnData = false;
    // Runs once, inside the first callback and before its read, so whatever it triggers happens
    // while that call is still on the stack.
    std::function<void()> duringFirstEvent;
    int depth = 0;
    // Highest value `depth` ever reached; 1 means no callback ever ran inside another.
    int maxDepth = 0;
};

// Every event in these tests is expected to arrive without an error code. The depth counter goes
// up on entry and down on exit, so `maxDepth` above 1 would mean the callback was called again
// from inside itself. `callbackData` must point to a `Recorder` that is still alive whenever the
// connection can deliver an event.
int recordingCallback(unsigned handle, int xType, int errCode, void* callbackData) {
    auto* r = static_cast<Recorder*>(callbackData);
    EXPECT_EQ(errCode, 0);
    r->maxDepth = std::max(r->maxDepth, ++r->depth);
    r->events.push_back(xType);
    // `events.size() == 1` right after the push is what limits the hook to the first event only.
    if (r->events.size() == 1 && r->duringFirstEvent) r->duringFirstEvent();
    if (xType == TCP_DATAREADY && !r->readNothing) {
        char buffer[256] = {};
        // Reads at most `readLimit` bytes with a zero time-out; a result of 0 or below adds
        // nothing to `data`.
        const int n = ClientTCPRead(handle, buffer, r->readLimit, 0);
        r->readResults.push_back(n);
        if (n > 0) r->data.append(buffer, n);
    }
    // Done after the read, so the bytes of the event that ends the conversation are still
    // recorded.
    if (r->disconnectOnData) {
        EXPECT_EQ(DisconnectFromTCPServer(handle), 0);
    }
    --r->depth;
    return 0;
}

// The loopback server only makes progress through the event loop, so tests wait through this
// rather than sleeping; callers treat a false result as the condition not being met within 10 s.
bool waitFor(const std::function<bool()>& condition) {
    return platform::waitWithoutInput(kWaitSeconds, condition);
}

class TcpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, which `serverPort` then reports.
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        port_ = server_.serverPort();
    }
    void TearDown() override {
        // Zero means no open conversation; tests that end theirs themselves reset `handle_` so it
        // is not disconnected twice.
        if (handle_ != 0) DisconnectFromTCPServer(handle_);
    }

    // Connects the client and takes the server's side of the connection.
    void connectClient(Recorder& recorder) {
        ASSERT_EQ(ConnectToTCPServer(&handle_, port_, "127.0.0.1", recordingCallback, &recorder, 0),
                  0);
        EXPECT_GT(handle_, 0u);
        // The server only sees the new connection after the event loop has run.
        ASSERT_TRUE(waitFor([this] { return server_.hasPendingConnections(); }));
        // `QPointer` turns null if the socket is deleted, which one test checks for after the peer
        // disconnects.
        peer_ = server_.nextPendingConnection();
        ASSERT_NE(peer_, nullptr);
    }

    // What the server received, once `count` bytes have come.
    QByteArray serverReceives(qsizetype count) {
        // The wait's result is ignored: if too few bytes come, `read` returns what is there and
        // the caller's comparison fails.
        waitFor([&] { return peer_->bytesAvailable() >= count; });
        return peer_->read(count);
    }

    QTcpServer server_;
    quint16 port_ = 0;
    unsigned handle_ = 0;
    QPointer<QTcpSocket> peer_;
};

TEST_F(TcpTest, RequestAndReplyGoThrough) {
    Recorder recorder;
    connectClient(recorder);
    // The explicit length of 12 is needed because the bytes contain zeros, where a plain C-string
    // constructor would stop.
    const QByteArray request("\x00\x01\x00\x00\x00\x06\x01\x03\x00\x00\x00\x02", 12);
    EXPECT_EQ(ClientTCPWrite(handle_, request.constData(), 12, 0), 12);
    EXPECT_EQ(serverReceives(12), request);

    // Same reason: 13 bytes with embedded zeros.
    const QByteArray reply("\x00\x01\x00\x00\x00\x07\x01\x03\x04\x00\x2A\x00\x00", 13);
    peer_->write(reply);
    // As the transaction polls: a short pause, then the TCP events.
    for (int poll = 0; poll < 1000 && recorder.data.size() < reply.size(); ++poll) {
        // At most 1000 polls of 10 ms, so about 10 s, ending early once all 13 bytes have reached
        // the recorder.
        Delay(0.01);
        ProcessTCPEvents();
    }
    EXPECT_EQ(recorder.data, reply);
    // However many events the reply took, each one must have been a data event.
    EXPECT_EQ(recorder.events, std::vector<int>(recorder.events.size(), TCP_DATAREADY));
}

TEST_F(TcpTest, DataBeyondOneReadIsOfferedAgainUntilAllIsTaken) {
    Recorder recorder;
    connectClient(recorder);
    QByteArray block;
    // `i * 7` cut to a char gives varied byte values over the 1000 bytes.
    for (int i = 0; i < 1000; ++i)
        block.append(static_cast<char>(i * 7));
    peer_->write(block);
    ASSERT_TRUE(waitFor([&] { return recorder.data.size() >= block.size(); }));
    EXPECT_EQ(recorder.data, block);
    // Worked: 3 × 255 = 765 < 1000, so at least four events are needed.
    EXPECT_GE(recorder.events.size(), 4u) << "255 bytes at most per event";
    for (const int n : recorder.readResults)
        EXPECT_TRUE(n > 0 && n <= 255) << n;
    // Data left over is offered again only after the callback returns, never from inside it.
    EXPECT_EQ(recorder.maxDepth, 1);
}

TEST_F(TcpTest, ServerCloseGivesOneDisconnectAfterTheData) {
    Recorder recorder;
    connectClient(recorder);
    peer_->write("bye");
    // Closing right after writing checks that the data is delivered before the disconnect.
    peer_->disconnectFromHost();
    ASSERT_TRUE(waitFor(
        [&] { return !recorder.events.empty() && recorder.events.back() == TCP_DISCONNECT; }));
    // Give a second disconnect every chance to come.
    for (int turn = 0; turn < 20; ++turn)
        ProcessTCPEvents();
    EXPECT_EQ(recorder.data, "bye");
    ASSERT_GE(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events.front(), TCP_DATAREADY);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), TCP_DISCONNECT), 1);
    EXPECT_EQ(recorder.events.back(), TCP_DISCONNECT);

    char buffer[16];
    // After the peer's close the handle stays valid but dead: reads and writes fail with an I/O
    // error until it is disconnected, and a second disconnect finds no handle.
    EXPECT_EQ(ClientTCPRead(handle_, buffer, 16, 0), TCP_IO_ERROR);
    EXPECT_EQ(ClientTCPWrite(handle_, "x", 1, 0), TCP_IO_ERROR);
    EXPECT_EQ(DisconnectFromTCPServer(handle_), 0);
    EXPECT_EQ(DisconnectFromTCPServer(handle_), TCP_INVALID_HANDLE);
    // Already disconnected above; keeps `TearDown` from disconnecting again.
    handle_ = 0;
}

TEST_F(TcpTest, CallbackNeverRunsInsideItself) {
    Recorder recorder;
    // The first callback waits in a local loop while more data and the
    // server's close come in.
    recorder.duringFirstEvent = [&] {
        peer_->write("second");
        peer_->disconnectFromHost();
        // Runs the loop for 0.3 s with no condition while the second data and the close arrive;
        // `ProcessTCPEvents` is then called from inside the callback, and neither may re-enter it.
        platform::waitWithoutInput(0.3);
        ProcessTCPEvents();
    };
    connectClient(recorder);
    peer_->write("first");
    ASSERT_TRUE(waitFor(
        [&] { return !recorder.events.empty() && recorder.events.back() == TCP_DISCONNECT; }));
    // Both writes must be read, in order, once the first callback has returned.
    EXPECT_EQ(recorder.data, "firstsecond");
    EXPECT_EQ(recorder.maxDepth, 1);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), TCP_DISCONNECT), 1);
}

TEST_F(TcpTest, CallbackMayEndTheConversation) {
    Recorder recorder;
    recorder.disconnectOnData = true;
    connectClient(recorder);
    peer_->write("one");
    ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
    // The callback has already disconnected, so the handle is taken out of `handle_` for the check
    // below and `TearDown` skips it.
    const unsigned ended = std::exchange(handle_, 0u);
    peer_->write("two");
    peer_->disconnectFromHost();
    waitFor(
        [&] { return peer_ == nullptr || peer_->state() == QAbstractSocket::UnconnectedState; });
    for (int turn = 0; turn < 20; ++turn)
        ProcessTCPEvents();
    // After the callback's own disconnect, neither "two" nor the peer's close may produce another
    // event.
    EXPECT_EQ(recorder.events, std::vector<int>{TCP_DATAREADY});
    char buffer[4];
    EXPECT_EQ(ClientTCPRead(ended, buffer, 4, 0), TCP_INVALID_HANDLE);
}

TEST_F(TcpTest, CallbackThatReadsNothingIsNotCalledWithoutEnd) {
    Recorder recorder;
    recorder.readNothing = true;
    connectClient(recorder);
    peer_->write("unread");
    ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
    // With the data left unread, 100 turns must not bring one event per turn.
    for (int turn = 0; turn < 100; ++turn)
        ProcessTCPEvents();
    EXPECT_LT(recorder.events.size(), 5u);
    char buffer[16] = {};
    EXPECT_EQ(ClientTCPRead(handle_, buffer, 16, 0), 6) << "the bytes are still there";
    EXPECT_EQ(QByteArray(buffer, 6), "unread");
    // Zero means connected with nothing waiting, unlike the I/O error after a close.
    EXPECT_EQ(ClientTCPRead(handle_, buffer, 16, 0), 0) << "connected, nothing there";
}

TEST_F(TcpTest, ReadWithATimeOutWaitsForTheFirstByte) {
    Recorder recorder;
    recorder.readNothing = true;
    connectClient(recorder);
    // Passing `peer_` as the context drops the timer if the socket goes away; the write comes
    // about 50 ms into a 10 s read.
    QTimer::singleShot(50, peer_, [this] { peer_->write("late"); });
    char buffer[8] = {};
    // The read returns 4 as soon as bytes come, without waiting to fill all 8.
    EXPECT_EQ(ClientTCPRead(handle_, buffer, 8, static_cast<int>(kWaitSeconds * 1000)), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "late");
}

// The short wait on the connection alone: what came reaches the callback
// before it returns, without the event loop; silence is waited out; the
// peer's close is news as well.
TEST_F(TcpTest, AWaitOnTheConnectionAloneDeliversWhatCame) {
    Recorder recorder;
    connectClient(recorder);
    peer_->write("now");
    ASSERT_TRUE(peer_->flush());
    // 1 means something came (data here, the peer's close below), and the callback has already run
    // when the call returns.
    EXPECT_EQ(WaitForTCPData(handle_, static_cast<int>(kWaitSeconds * 1000)), 1);
    EXPECT_EQ(recorder.data, "now");
    EXPECT_EQ(recorder.events, std::vector<int>{TCP_DATAREADY});

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(WaitForTCPData(handle_, 30), 0);
    // 25 rather than 30 leaves 5 ms of slack for timer granularity.
    EXPECT_GE(waited.elapsed(), 25);
    EXPECT_EQ(recorder.events.size(), 1u);

    peer_->disconnectFromHost();
    EXPECT_EQ(WaitForTCPData(handle_, static_cast<int>(kWaitSeconds * 1000)), 1);
    ASSERT_TRUE(waitFor([&] { return recorder.events.back() == TCP_DISCONNECT; }));
    EXPECT_EQ(WaitForTCPData(0xDEAD, 10), TCP_INVALID_HANDLE);
}

// Each failed connect says why, and to what (lastOpenFailure).
TEST_F(TcpTest, FailedConnectsAndInvalidHandles) {
    using platform::OpenFailureKind;
    Recorder recorder;
    // Sentinel value, checked at the end to show that no failed connect wrote a handle.
    unsigned handle = 77;
    // A port that was just listening and no longer is refuses at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refusingPort = closed.serverPort();
    // The port was bound a moment ago and is now closed, so a connect to it is refused rather than
    // left hanging.
    closed.close();
    EXPECT_EQ(ConnectToTCPServer(&handle, refusingPort, "127.0.0.1", recordingCallback, &recorder,
                                 static_cast<int>(kWaitSeconds * 1000)),
              TCP_CONNECT_FAILED);
    const platform::OpenFailure refused = platform::lastOpenFailure();
    EXPECT_EQ(refused.kind, OpenFailureKind::ConnectionRefused);
    // The failure's target is written as host, colon, port; with an empty host it starts with the
    // colon.
    EXPECT_EQ(refused.target, "127.0.0.1:" + std::to_string(refusingPort));
    EXPECT_FALSE(refused.systemText.empty());
    const struct {
        unsigned* handle;
        unsigned port;
        const char* host;
        std::string target;
    } invalid[] = {
        {&handle, 0, "127.0.0.1", "127.0.0.1:0"},
        {&handle, 70000, "127.0.0.1", "127.0.0.1:70000"},
        {&handle, port_, "", ":" + std::to_string(port_)},
        {nullptr, port_, "127.0.0.1", "127.0.0.1:" + std::to_string(port_)},
    };
    for (const auto& row : invalid) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(
            ConnectToTCPServer(row.handle, row.port, row.host, recordingCallback, &recorder, 0),
            TCP_CONNECT_FAILED);
        EXPECT_EQ(platform::lastOpenFailure().kind, OpenFailureKind::InvalidArgument);
        EXPECT_EQ(platform::lastOpenFailure().target, row.target);
    }
    EXPECT_EQ(handle, 77u) << "no handle on failure";
    connectClient(recorder);
    // A successful connect resets the failure kind; no events come, since nothing was sent.
    EXPECT_EQ(platform::lastOpenFailure().kind, OpenFailureKind::None) << "after a success";
    EXPECT_TRUE(recorder.events.empty());

    char buffer[4];
    EXPECT_EQ(ClientTCPRead(12345, buffer, 4, 0), TCP_INVALID_HANDLE);
    EXPECT_EQ(ClientTCPWrite(12345, buffer, 4, 0), TCP_INVALID_HANDLE);
    EXPECT_EQ(DisconnectFromTCPServer(12345), TCP_INVALID_HANDLE);
    // Handle 0 is never valid; the fixture relies on this to mean "none".
    EXPECT_EQ(DisconnectFromTCPServer(0), TCP_INVALID_HANDLE);
}

TEST_F(TcpTest, ConnectTimeOutIsBounded) {
    // A listener that accepts nothing and whose queue is full leaves further
    // handshakes unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // A backlog of 0 plus four non-blocking connects fills the queue, so later handshakes get no
    // answer; the connect results are ignored because non-blocking connects report that they are
    // in progress.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        fillers.push_back(filler);
    }

    Recorder recorder;
    unsigned handle = 0;
    // The port comes back in network byte order, hence `ntohs`; 300 ms is the time-out under test.
    const int result = ConnectToTCPServer(&handle, ntohs(address.sin_port), "127.0.0.1",
                                          recordingCallback, &recorder, 300);
    EXPECT_EQ(result, TCP_TIMEOUT);
    EXPECT_EQ(platform::lastOpenFailure().kind, platform::OpenFailureKind::TimedOut);
    // Only if the connect unexpectedly succeeded, so the conversation is not left open.
    if (result == 0) DisconnectFromTCPServer(handle);
    for (const int fd : fillers)
        ::close(fd);
    ::close(listener);
}

} // namespace
