/*
 * Builds the service's configuration from the program arguments. Most options are bound to fields
 * of one local ServiceConfig, so parsing writes straight into it; --listen, --access-log and
 * --title-data land in local variables first and are converted afterwards. The option library
 * checks single values, then Parse() checks formats of its own and rules that span several
 * options. The first failure ends the call with a message and status 2. The config is filled in
 * only on the last step, so its presence is the sign to go on.
 */
#include "server/http/ServiceCommandLine.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "server/store/RedisConnection.h"
#include "server/store/ServiceStore.h"

namespace server::http {

namespace {

// ADDRESS:PORT with an IPv4 address or a bracketed IPv6 one ([::1]:8080).
bool SplitListen(const std::string& text, std::string& address, unsigned short& port) {
    // The last colon splits off the port, because an IPv6 address has colons itself: "[::1]:8080"
    // gives the host "[::1]" and the digits "8080". An empty host or port is refused here, so
    // front() and stoul() below have at least one character to work on.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.back() != ']') {
            return false;
        }
        host = host.substr(1, host.size() - 2);
    }
    const std::string digits = text.substr(colon + 1);
    // stoul() alone would accept a sign or leading blanks, and it throws on a value out of range.
    // At most five digits cap the value at 99999, which fits; the next check then refuses 65536 to
    // 99999.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long value = std::stoul(digits);
    if (value > 65535) {
        return false;
    }
    // The outputs are written only after every check has passed, so a refused text leaves them
    // untouched.
    address = host;
    port = static_cast<unsigned short>(value);
    return true;
}

}  // namespace

ServiceCommandLine::Parsed ServiceCommandLine::Parse(int argc, const char* const* argv,
                                                     std::ostream& out, std::ostream& err) {
    // The options below keep references to these fields, so the object must stay in place until
    // parsing is done; it is moved out only at the end.
    ServiceConfig config;
    CLI::App app{
        "waveshot-service: the game's backend (accounts, profiles, publisher data, statistics "
        "and boards) over HTTP/1.1. Requests are POST /v1/<request> with a JSON body and the "
        "session ticket as \"Authorization: Bearer <ticket>\"; GET /health and GET /metrics "
        "(Prometheus text). SIGTERM or SIGINT stops it gracefully."};
    app.set_version_flag("--version", "waveshot-service 0.1.0");
    // This text decides the default address and port: SplitListen() overwrites both fields of the
    // config even when the option is not given. Changing the defaults in ServiceConfig alone would
    // have no effect here.
    std::string listen = "127.0.0.1:8080";
    app.add_option("--listen", listen, "ADDRESS:PORT to listen on (port 0: any free port)")
        ->default_val(listen);
    app.add_option("--database", config.database, "The store: an SQLite file, made when missing")
        ->default_val(config.database.string());
    app.add_option("--redis", config.service.ranks,
                   "With a PostgreSQL --database: Redis (unix:///path or redis://host:port) "
                   "keeping boards, sessions, request allowances and login bounds for every "
                   "process; its password, if any, comes from $WAVESHOT_REDIS_PASSWORD");
    app.add_option("--io-threads", config.ioThreads, "Threads reading and writing connections")
        ->default_val(config.ioThreads)
        ->check(CLI::Range(1, 64));
    app.add_option("--workers", config.workerThreads,
                   "Threads running requests on the store (over PostgreSQL each on a connection "
                   "of its own)")
        ->default_val(config.workerThreads)
        ->check(CLI::Range(1, 64));
    // Range takes one type for both bounds, hence the explicit size_t. The bounds are inclusive:
    // 512 to 1048576 bytes.
    app.add_option("--max-header-bytes", config.maxHeaderBytes, "Largest request head")
        ->default_val(config.maxHeaderBytes)
        ->check(CLI::Range(std::size_t{512}, std::size_t{1} << 20));
    app.add_option("--max-body-bytes", config.maxBodyBytes,
                   "Largest request body (the service refuses bodies over 64 KiB in any case)")
        ->default_val(config.maxBodyBytes)
        ->check(CLI::Range(std::size_t{1}, std::size_t{64} * 1024));
    app.add_option("--idle-timeout", config.idleSeconds,
                   "Seconds a connection may wait for the head of its next request")
        ->default_val(config.idleSeconds)
        ->check(CLI::Range(0.05, 3600.0));
    app.add_option("--transfer-timeout", config.transferSeconds,
                   "Seconds a request body, and an answer, may take to cross")
        ->default_val(config.transferSeconds)
        ->check(CLI::Range(0.05, 3600.0));
    app.add_option("--max-connections", config.maxConnections, "Open connections in all")
        ->default_val(config.maxConnections)
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20));
    app.add_option("--max-connections-per-address", config.maxConnectionsPerAddress,
                   "Open connections from one address")
        ->default_val(config.maxConnectionsPerAddress)
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20));
    // The upper bound, 1 << 30 or 1073741824, still fits a 32-bit int.
    app.add_option("--requests-per-minute", config.service.requestsPerMinute,
                   "Requests one player may make in a minute (login not counted)")
        ->default_val(config.service.requestsPerMinute)
        ->check(CLI::Range(1, 1 << 30));
    app.add_option("--logins-per-address", config.service.loginsPerMinutePerAddress,
                   "Logins in a minute from one address")
        ->default_val(config.service.loginsPerMinutePerAddress)
        ->check(CLI::Range(1, 1 << 30));
    app.add_option("--logins-per-device", config.service.loginsPerMinutePerDevice,
                   "Logins in a minute for one device (custom id)")
        ->default_val(config.service.loginsPerMinutePerDevice)
        ->check(CLI::Range(1, 1 << 30));
    // Only the existence of the file is checked during parsing; that certificate and key come as a
    // pair is checked further down.
    app.add_option("--tls-cert", config.tlsCertificate,
                   "PEM certificate chain; with --tls-key, serve HTTPS")
        ->check(CLI::ExistingFile);
    app.add_option("--tls-key", config.tlsKey, "PEM private key of --tls-cert")
        ->check(CLI::ExistingFile);
    app.add_option("--trusted-proxy", config.trustedProxies,
                   "Address of a balancer whose X-Forwarded-For names the client (repeatable)");
    app.add_option("--log-format", config.logFormat, "Log lines as json or text")
        ->default_val(config.logFormat)
        ->check(CLI::IsMember({"json", "text"}));
    std::string accessLog = "on";
    app.add_option("--access-log", accessLog, "One log line per request: on or off")
        ->default_val(accessLog)
        ->check(CLI::IsMember({"on", "off"}));
    std::vector<std::string> titleData;
    app.add_option("--title-data", titleData,
                   "KEY=VALUE title data set at start unless the key has a value (repeatable)");
    app.add_option("--content", config.contentFolder,
                   "Folder whose files are stored as content items under their names")
        ->check(CLI::ExistingDirectory);

    Parsed parsed;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive here as exceptions too. exit() prints the text or the error
        // to the matching stream and returns 0 for those two; the library's various error codes
        // are folded into 2.
        parsed.exitStatus = app.exit(error, out, err) == 0 ? 0 : 2;
        return parsed;
    }
    if (!SplitListen(listen, config.address, config.port)) {
        err << "waveshot-service: --listen: not ADDRESS:PORT: \"" << listen << "\"\n";
        parsed.exitStatus = 2;
        return parsed;
    }
    // Unequal emptiness means exactly one of the two was given; both or neither passes.
    if (config.tlsCertificate.empty() != config.tlsKey.empty()) {
        err << "waveshot-service: --tls-cert and --tls-key go together\n";
        parsed.exitStatus = 2;
        return parsed;
    }
    // The Redis rules apply only when an address was given. The database is checked first, so with
    // an SQLite file the message is about the database even if the address is malformed as well.
    if (!config.service.ranks.empty()) {
        if (!ServiceStore::IsPostgresLocation(config.database.string())) {
            err << "waveshot-service: --redis needs a PostgreSQL --database "
                   "(postgresql://...)\n";
            parsed.exitStatus = 2;
            return parsed;
        }
        if (!RedisConnection::IsAddress(config.service.ranks)) {
            err << "waveshot-service: --redis: not unix:///path or redis://host:port: \""
                << config.service.ranks << "\"\n";
            parsed.exitStatus = 2;
            return parsed;
        }
        // getenv() returns null for an unset variable, and the password then keeps its default.
        // Taking it from the environment keeps it out of the argument list, which process listings
        // show.
        if (const char* password = std::getenv("WAVESHOT_REDIS_PASSWORD")) {
            config.service.redisPassword = password;
        }
    }
    for (const auto& pair : titleData) {
        const auto equals = pair.find('=');
        // The first '=' separates key and value, so "motd=a=b" sets "motd" to "a=b" and "motd="
        // sets it to an empty text. A missing '=' or an empty key is refused.
        if (equals == std::string::npos || equals == 0) {
            err << "waveshot-service: --title-data: not KEY=VALUE: \"" << pair << "\"\n";
            parsed.exitStatus = 2;
            return parsed;
        }
        // For a key given twice the later value wins.
        config.titleData[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    config.accessLog = accessLog == "on";
    parsed.config = std::move(config);
    return parsed;
}

}  // namespace server::http
