#include <csignal>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>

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
    // SIGTERM and SIGINT are taken by one thread that waits for them; every other thread
    // (made after this) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ServiceLog log(std::cerr, parsed.config->logFormat == "json");
    try {
        HttpServer server(*parsed.config, log);
        server.Listen();
        std::thread signals([&server, &log, stopSignals] {
            int signal = 0;
            if (sigwait(&stopSignals, &signal) == 0 && signal != 0) {
                log.Write("info", "signal", {{"signal", signal == SIGTERM ? "SIGTERM" : "SIGINT"}});
            }
            server.Stop();
        });
        std::string failure;
        try {
            server.Run();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Wakes the signal thread when the server ended without a signal.
        pthread_kill(signals.native_handle(), SIGTERM);
        signals.join();
        if (!failure.empty()) {
            log.Write("error", "failed", {{"reason", failure}});
            return 1;
        }
    } catch (const server::DatabaseError& error) {
        log.Write("error", "store_failed", {{"reason", error.what()}});
        return 1;
    } catch (const std::exception& error) {
        log.Write("error", "start_failed", {{"reason", error.what()}});
        return 1;
    }
    return 0;
}
