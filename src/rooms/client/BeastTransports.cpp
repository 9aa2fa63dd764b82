// The native transport: every connection of one client runs on one Asio event loop,
// driven by a thread the factory owns, and speaks WebSocket through Boost.Beast
// (ClientConnection).
#include "rooms/client/ClientConnection.h"
#include "rooms/client/Transport.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>

namespace velmora::rooms {

namespace {

class BeastTransports final : public TransportFactory {
public:
    BeastTransports() : mWork(mIo.get_executor()), mThread([this] { mIo.run(); }) {}

    // The client closes its connections first; the thread ends once their close frames
    // are written (a second at most).
    ~BeastTransports() override {
        mWork.reset();
        mThread.join();
    }

    std::shared_ptr<Transport> open(ConnectOptions options, Transport::Sink sink) override {
        return std::make_shared<ClientConnection>(mIo, std::move(options), std::move(sink));
    }

private:
    boost::asio::io_context mIo;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> mWork;
    std::thread mThread;
};

} // namespace

std::unique_ptr<TransportFactory> makePlatformTransports() {
    return std::make_unique<BeastTransports>();
}

} // namespace velmora::rooms
