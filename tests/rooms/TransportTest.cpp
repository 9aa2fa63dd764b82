// The room client over a transport of the test's own: what a browser build plugs in.
// The client must speak the protocol through whatever transport it is given, keep its
// picture of the room from the events alone, and ignore what a closed transport still
// reports.
#include "rooms/client/RoomClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::rooms {
namespace {

using nlohmann::json;

// One scripted connection: records what the client sends; the test plays the server.
struct ScriptedTransport final : Transport {
    explicit ScriptedTransport(Sink sinkIn) : sink(std::move(sinkIn)) {}
    void start() override { started = true; }
    void send(std::string frame) override { sent.push_back(json::parse(frame)); }
    void setNick(std::string nickIn) override { nick = std::move(nickIn); }
    void close() override { closed = true; }

    void report(RoomEventKind kind, RoomEvent event = {}) {
        event.kind = kind;
        sink(std::move(event));
    }

    Sink sink;
    bool started = false;
    bool closed = false;
    std::string nick;
    std::vector<json> sent;
};

struct ScriptedTransports final : TransportFactory {
    std::shared_ptr<Transport> open(ConnectOptions options, Transport::Sink sink) override {
        opened.push_back(options);
        connections.push_back(std::make_shared<ScriptedTransport>(std::move(sink)));
        return connections.back();
    }
    std::vector<ConnectOptions> opened;
    std::vector<std::shared_ptr<ScriptedTransport>> connections;
};

RoomEvent joinedAs(long long actor, long long master) {
    RoomEvent joined;
    joined.room.name = "table";
    joined.room.localActor = actor;
    joined.room.master = master;
    joined.room.players = {{1, "one", json::object()}, {2, "two", json::object()}};
    return joined;
}

TEST(TransportTest, TheClientSpeaksThroughTheTransportItIsGiven) {
    auto owned = std::make_unique<ScriptedTransports>();
    ScriptedTransports& transports = *owned;
    RoomClient client({}, std::move(owned));
    std::vector<RoomEvent> events;
    client.setEventHandler([&](const RoomEvent& event) { events.push_back(event); });

    ConnectOptions options;
    options.host = "rooms.example";
    options.nick = "two";
    client.connect(options);
    ASSERT_EQ(transports.connections.size(), 1u);
    ScriptedTransport& connection = *transports.connections[0];
    EXPECT_TRUE(connection.started);
    EXPECT_EQ(transports.opened[0].host, "rooms.example");
    EXPECT_EQ(client.state(), ClientState::Connecting);
    // A request made while connecting is the transport's to hold behind the hello.
    ASSERT_TRUE(client.joinRoom("table"));
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0], json({{"op", "joinRoom"}, {"room", "table"}}));
    EXPECT_FALSE(client.setProps({{"a", 1}})) << "room requests need a room";

    connection.report(RoomEventKind::Connected);
    EXPECT_EQ(client.state(), ClientState::Connecting) << "events wait for poll()";
    EXPECT_EQ(client.poll(), 1u);
    EXPECT_EQ(client.state(), ClientState::Lobby);

    connection.report(RoomEventKind::Joined, joinedAs(2, 1));
    client.poll();
    ASSERT_TRUE(client.inRoom());
    EXPECT_FALSE(client.isMaster());

    // A call to the master from a client that is not the master only goes out; one to
    // all runs here at once as well.
    events.clear();
    client.call(CallTargets::Master, "dealACK", json::array({2}));
    client.call(CallTargets::All, "setPlayerTurn", json::array({1}));
    ASSERT_EQ(connection.sent.size(), 3u);
    EXPECT_EQ(connection.sent[1]["target"], "master");
    EXPECT_EQ(connection.sent[2]["target"], "others");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "setPlayerTurn");
    EXPECT_EQ(events[0].actor, 2);

    client.setNick("deux");
    EXPECT_EQ(connection.nick, "deux") << "a later hello must carry the new nick";
    EXPECT_EQ(client.room().player(2)->nick, "deux");
}

TEST(TransportTest, AClosedTransportIsNotHeardAnyMore) {
    auto owned = std::make_unique<ScriptedTransports>();
    ScriptedTransports& transports = *owned;
    RoomClient client({}, std::move(owned));
    std::vector<RoomEvent> events;
    client.setEventHandler([&](const RoomEvent& event) { events.push_back(event); });

    client.connect({});
    transports.connections[0]->report(RoomEventKind::Connected);
    client.poll();
    client.connect({}); // a second connect closes the first
    ASSERT_EQ(transports.connections.size(), 2u);
    EXPECT_TRUE(transports.connections[0]->closed);
    transports.connections[0]->report(RoomEventKind::Joined, joinedAs(1, 1)); // late
    client.poll();
    EXPECT_FALSE(client.inRoom());
    ASSERT_EQ(events.size(), 1u) << "only the first Connected; the old connection is stale";
    EXPECT_EQ(client.state(), ClientState::Connecting);

    client.disconnect();
    EXPECT_TRUE(transports.connections[1]->closed);
    client.poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, RoomEventKind::Disconnected);
    EXPECT_EQ(events[1].code, "local");
    EXPECT_EQ(client.state(), ClientState::Disconnected);
}

} // namespace
} // namespace velmora::rooms
