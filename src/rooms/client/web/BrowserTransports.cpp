// The page's transport: each connection is one of the browser's WebSockets, opened to the
// same address and path and speaking the same frames as the desktop's, hello first. The
// browser calls back on the page's one thread; what the server says goes through the same
// decoder, so the client above hears the same events. A connection that has not opened
// within the connect timeout gives up, as the desktop's handshake does. The address is
// wss:// for a secure service (a page served over https may open no other).
//
// A cluster node's redirect is followed as the desktop follows it: a new socket to the
// node that holds the room, the hello and the join there, and the game hears one
// connection.
#include "rooms/client/EventDecoder.h"
#include "rooms/client/Redirect.h"
#include "rooms/client/Transport.h"

#include <emscripten/emscripten.h>

#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

namespace velmora::rooms {

namespace {

class BrowserTransport;

// The open sockets by the number the page's script knows them by: the browser's callbacks
// find their connection here, and one that is gone is not called.
std::unordered_map<int, std::weak_ptr<BrowserTransport>>& openSockets() {
    static std::unordered_map<int, std::weak_ptr<BrowserTransport>> sockets;
    return sockets;
}

int nextSocketNumber = 1;

EM_JS(void, browserSocketOpen, (int number, const char* address, int timeoutMs), {
    Module.velmoraSockets = Module.velmoraSockets || {};
    const report = (kind, text, code) => {
        const size = lengthBytesUTF8(text) + 1;
        const copy = _malloc(size);
        stringToUTF8(text, copy, size);
        Module._velmora_socket_event(number, kind, copy, code);
        _free(copy);
    };
    let socket;
    try {
        socket = new WebSocket(UTF8ToString(address));
    } catch (error) {
        setTimeout(() => report(2, String(error), 1006), 0);
        return;
    }
    Module.velmoraSockets[number] = socket;
    const timer = setTimeout(() => {
        if (socket.readyState === WebSocket.CONNECTING) {
            socket.onclose = null;
            socket.close();
            report(2, "the server did not answer in time", 1006);
        }
    }, timeoutMs);
    socket.onopen = () => { clearTimeout(timer); report(0, "", 0); };
    socket.onmessage = (message) => {
        if (typeof message.data === "string") {
            report(1, message.data, 0);
        }
    };
    socket.onclose = (closed) => {
        clearTimeout(timer);
        delete Module.velmoraSockets[number];
        report(2, closed.reason || "", closed.code);
    };
});

EM_JS(void, browserSocketSend, (int number, const char* frame), {
    const socket = Module.velmoraSockets && Module.velmoraSockets[number];
    if (socket && socket.readyState === WebSocket.OPEN) {
        socket.send(UTF8ToString(frame));
    }
});

// Frames already handed to send() still go out before the close.
EM_JS(void, browserSocketClose, (int number), {
    const socket = Module.velmoraSockets && Module.velmoraSockets[number];
    if (socket) {
        socket.onclose = null;
        socket.onmessage = null;
        socket.close(1000);
        delete Module.velmoraSockets[number];
    }
});

class BrowserTransport final : public Transport,
                               public std::enable_shared_from_this<BrowserTransport> {
public:
    BrowserTransport(ConnectOptions options, Sink sink) : mOptions(std::move(options)), mSink(std::move(sink)) {}

    ~BrowserTransport() override { openSockets().erase(mNumber); }

    void start() override {
        mWaiting.push_back(helloFrame(mOptions));
        openSocket();
    }

    void send(std::string frame) override {
        if (mEnded) {
            return;
        }
        if (!mOpen) {
            mWaiting.push_back(std::move(frame));
            return;
        }
        browserSocketSend(mNumber, frame.c_str());
    }

    void setNick(std::string nick) override { mOptions.nick = std::move(nick); }

    void close() override {
        mEnded = true; // the closing side reports its own disconnection
        openSockets().erase(mNumber);
        browserSocketClose(mNumber);
    }

    void opened() {
        mOpen = true;
        for (const std::string& frame : mWaiting) {
            browserSocketSend(mNumber, frame.c_str());
        }
        mWaiting.clear();
    }

    void received(const std::string& text) {
        if (std::optional<Redirect> redirect = readRedirect(text)) {
            follow(*redirect);
            return;
        }
        RoomEvent event = decodeServerFrame(text);
        if (event.kind == RoomEventKind::Connected) {
            mWelcomed = true;
            if (std::exchange(mRedirected, false)) {
                return; // the game was welcomed once, by the first node
            }
        }
        report(std::move(event));
    }

    void closed(const std::string& reason, int code) {
        if (mEnded) {
            return;
        }
        mEnded = true;
        openSockets().erase(mNumber);
        // 1006: the connection went without a close frame from the server.
        const bool closedByServer = code != 1006 && code != 0;
        RoomEvent event;
        event.kind = mWelcomed ? RoomEventKind::Disconnected : RoomEventKind::ConnectFailed;
        event.code = mWelcomed ? (closedByServer ? "closed" : "lost") : "connectFailed";
        event.message = !reason.empty()  ? reason
                        : closedByServer ? "the server closed the connection"
                                         : "the connection failed";
        report(std::move(event));
    }

private:
    // Each socket of this connection (the first, then one per redirect) has a number of
    // its own, so the events of a socket left behind find nothing.
    void openSocket() {
        mNumber = nextSocketNumber++;
        openSockets()[mNumber] = weak_from_this();
        const ServiceAddress node{mOptions.secure, mOptions.host, mOptions.port, mOptions.path};
        browserSocketOpen(mNumber, serviceUrl(node).c_str(), static_cast<int>(mOptions.connectTimeout.count()));
    }

    // Leaves this node politely and takes the held seat on the room's node; what the
    // game sends meanwhile waits behind the join.
    void follow(const Redirect& redirect) {
        openSockets().erase(mNumber);
        browserSocketClose(mNumber);
        mOpen = false;
        mRedirected = true;
        mWaiting.push_front(seatFrame(redirect));
        setAddress(mOptions, redirect.node);
        mWaiting.push_front(helloFrame(mOptions));
        openSocket();
    }

    void report(RoomEvent event) {
        if (!mEnded || event.kind == RoomEventKind::Disconnected ||
            event.kind == RoomEventKind::ConnectFailed) {
            mSink(std::move(event));
        }
    }

    ConnectOptions mOptions;
    Sink mSink;
    int mNumber = 0;
    std::deque<std::string> mWaiting; // until the socket opens, the hello first
    bool mOpen = false;
    bool mWelcomed = false;
    bool mRedirected = false; // the welcome of the node we were sent to is not news
    bool mEnded = false;
};

class BrowserTransports final : public TransportFactory {
public:
    std::shared_ptr<Transport> open(ConnectOptions options, Transport::Sink sink) override {
        return std::make_shared<BrowserTransport>(std::move(options), std::move(sink));
    }
};

} // namespace

std::unique_ptr<TransportFactory> makePlatformTransports() {
    return std::make_unique<BrowserTransports>();
}

} // namespace velmora::rooms

// Called by the page's script for every event of a socket: 0 opened, 1 a text frame, 2
// closed (with the close code and reason).
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_socket_event(int number, int kind, const char* text,
                                                          int code) {
    using velmora::rooms::openSockets;
    auto found = openSockets().find(number);
    if (found == openSockets().end()) {
        return;
    }
    std::shared_ptr<velmora::rooms::BrowserTransport> transport = found->second.lock();
    if (!transport) {
        return;
    }
    if (kind == 0) {
        transport->opened();
    } else if (kind == 1) {
        transport->received(text);
    } else {
        transport->closed(text, code);
    }
}
