#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "server/ServiceOptions.h"

namespace server::http {

// How `waveshot-service` runs: where it listens, its store, its threads, the limits of the
// transport and its logging. The defaults are the production choices.
struct ServiceConfig {
    std::string address = "127.0.0.1";
    // 0 lets the system choose (the bound port is logged).
    unsigned short port = 8080;
    std::filesystem::path database = "waveshot-service.db";
    // Threads that read and write connections, and threads that run requests on the store.
    int ioThreads = 2;
    int workerThreads = 2;

    // Request head and body sizes; beyond them the request is refused (431, 413).
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
    // Seconds a connection may wait for (the head of) its next request, and that a body, and
    // then the answer, may take to cross; a slower client is cut off.
    double idleSeconds = 30.0;
    double transferSeconds = 10.0;
    // Open connections, in all and from one address; beyond them a connection is answered 503
    // and closed.
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerAddress = 64;

    // Both set: serve HTTPS with this certificate chain and private key (PEM files).
    std::filesystem::path tlsCertificate;
    std::filesystem::path tlsKey;

    // Balancers whose X-Forwarded-For names the client: for their connections the last address
    // of that header is the one login limits and logs use. Nobody else's header is believed.
    std::vector<std::string> trustedProxies;

    // "json" (one JSON object per line) or "text"; access lines for every request unless off.
    std::string logFormat = "json";
    bool accessLog = true;

    // The service's own rules (request and login allowances).
    ServiceOptions service;
    // Title data set at start when the key has none yet, and content stored from a folder.
    std::map<std::string, std::string> titleData;
    std::filesystem::path contentFolder;
};

}  // namespace server::http
