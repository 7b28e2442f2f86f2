#include <csignal>
#include <iostream>

#include <boost/asio/signal_set.hpp>

#include "server/Database.h"
#include "server/http/HttpServer.h"
#include "server/http/ServiceCommandLine.h"
#include "server/http/ServiceLog.h"

int main(int argc, char** argv) {
    using namespace server::http;
    auto parsed = ServiceCommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.config) {
        return parsed.exitStatus;
    }
    // A peer that goes away mid-write must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    ServiceLog log(std::cerr, parsed.config->logFormat == "json");
    try {
        HttpServer server(*parsed.config, log);
        boost::asio::signal_set signals(server.context(), SIGTERM, SIGINT);
        signals.async_wait([&server, &log](const boost::system::error_code& error, int signal) {
            if (!error) {
                log.Write("info", "signal", {{"signal", signal == SIGTERM ? "SIGTERM" : "SIGINT"}});
                server.Stop();
            }
        });
        server.Listen();
        server.Run();
    } catch (const server::DatabaseError& error) {
        log.Write("error", "store_failed", {{"reason", error.what()}});
        return 1;
    } catch (const std::exception& error) {
        log.Write("error", "start_failed", {{"reason", error.what()}});
        return 1;
    }
    return 0;
}
