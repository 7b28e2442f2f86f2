// A real waveshot-service on a loopback port, as clients meet it: the requests of the game
// with their statuses, hostile clients refused cleanly while a well-behaved one is served,
// the connection caps, the graceful stop, durability through SIGKILL, TLS and the command line.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <gtest/gtest.h>

#include "tests/http/RawConnection.h"
#include "tests/http/ServiceProcess.h"
#include "tests/services/TempFolder.h"

namespace http_server_test {

namespace {

using namespace std::chrono_literals;

// The single statistic these tests write and read back; SetKills and TopBody both name it, so a
// value stored by one must show up on the board asked for by the other.
constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";

// Logs a device in and returns its session ticket for the later requests. A missing or non-200
// answer is recorded as a failure without stopping the test, and the ticket is then usually "", so
// a test that cannot go on without it asserts that it is not empty. The device name is pasted into
// the JSON unescaped, so it must hold no quotes or backslashes.
std::string Login(RawConnection& connection, const std::string& device) {
    const auto reply =
        connection.Exchange(RawConnection::Post("login", R"({"customId":")" + device + R"("})"));
    EXPECT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no answer");
    return reply ? reply->json.value("sessionTicket", "") : "";
}

// Builds the body of an updateStatistics request with one entry: SetKills(42) gives
// {"statistics":[{"statisticName":"GlobalKillLeaderboard_MaxNum","value":42}]}. The value stands
// without quotes, as a JSON number.
std::string SetKills(int value) {
    return R"({"statistics":[{"statisticName":")" + std::string(kKills) + R"(","value":)" +
           std::to_string(value) + "}]}";
}

std::string TopBody() {
    return R"({"statisticName":")" + std::string(kKills) + R"(","maxResultsCount":100})";
}

// Each test gets a fixture of its own, and with it a fresh folder, database and log. Within one
// test, every service started with Arguments() opens the same service.db, which is what lets the
// durability tests start a second process and look for what the first one stored.
class HttpServiceTest : public testing::Test {
protected:
    // Short deadlines unless `extra` sets its own.
    std::vector<std::string> Arguments(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--database",
                                              (folder.path() / "service.db").string()};
        // A deadline is added only if its flag is absent from `extra`, so the two are settled
        // separately: Arguments({"--idle-timeout", "30"}) keeps the 30 and still adds
        // "--transfer-timeout 1".
        for (const char* deadline : {"--idle-timeout", "--transfer-timeout"}) {
            if (std::find(extra.begin(), extra.end(), deadline) == extra.end()) {
                arguments.insert(arguments.end(), {deadline, "1"});
            }
        }
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    // Must stay declared above `log`: members are initialised in declaration order, and the path
    // of the log is taken from this folder.
    TempFolder folder;
    std::filesystem::path log = folder.path() / "service.log";
};

// Everything here goes over one connection, so a refused request must leave it usable for the next
// one. The metrics checked at the end count what the test itself sent, so adding a login or a
// forged ticket to it changes the expected numbers.
TEST_F(HttpServiceTest, RequestsRunThroughTheServiceOnOneKeptConnection) {
    ServiceProcess service(log, Arguments());
    RawConnection client(service.port());
    ASSERT_TRUE(client.connected());
    const std::string ticket = Login(client, "device-a");
    ASSERT_FALSE(ticket.empty());

    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* error;  // the JSON error, or "" for an answer
    };
    // The cases run in this order. The write comes first, so the board has an entry, and the
    // refused requests after it must neither change that entry nor close the connection.
    const std::vector<Case> cases = {
        {"a write", RawConnection::Post("updateStatistics", SetKills(42), ticket), 200, ""},
        {"a board", RawConnection::Post("leaderboard", TopBody(), ticket), 200, ""},
        {"a forged ticket", RawConnection::Post("leaderboard", TopBody(), "0123456789abcdef"), 401,
         "NotAuthenticated"},
        {"no ticket", RawConnection::Post("playerProfile", "{}"), 401, "NotAuthenticated"},
        {"malformed JSON", RawConnection::Post("updateStatistics", "{\"statistics\":[", ticket),
         400, "InvalidRequest"},
        {"a boolean as a number",
         RawConnection::Post(
             "updateStatistics",
             R"({"statistics":[{"statisticName":")" + std::string(kKills) + R"(","value":true}]})",
             ticket),
         400, "InvalidRequest"},
        {"an unknown request", RawConnection::Post("dropTables", "{}", ticket), 400,
         "InvalidRequest"},
        {"an unknown statistic",
         RawConnection::Post("leaderboard", R"({"statisticName":"Nope"})", ticket), 404,
         "StatisticNotFound"},
        {"an address outside /v1", RawConnection::Get("/admin"), 404, "InvalidRequest"},
        {"a request without POST", RawConnection::Get("/v1/login"), 405, "InvalidRequest"},
        {"health", RawConnection::Get("/health"), 200, ""},
    };
    for (const Case& c : cases) {
        const auto reply = client.Exchange(c.bytes);
        ASSERT_TRUE(reply) << c.what << ": no answer on the kept connection";
        EXPECT_EQ(reply->status, c.status) << c.what << ": " << reply->body;
        ASSERT_TRUE(reply->json.is_object()) << c.what << ": " << reply->body;
        // An answer without an "error" member reads as "", which is what the successful cases
        // expect, so one comparison covers both kinds.
        EXPECT_EQ(reply->json.value("error", ""), c.error) << c.what;
    }
    const auto board = client.Exchange(RawConnection::Post("leaderboard", TopBody(), ticket));
    ASSERT_TRUE(board);
    // Still 42 after the table: neither the cut-off JSON nor the `true` sent as a value has
    // touched the stored number.
    EXPECT_EQ(board->json["leaderboard"][0]["statValue"], 42);

    const auto metrics = client.Exchange(RawConnection::Get("/metrics"));
    ASSERT_TRUE(metrics);
    // These are looked for as substrings. The last ones stop short of a number where it depends on
    // timing; the others follow from the requests above: one login answered 200, one leaderboard
    // request with a forged ticket, one unknown request, and this client as the only open
    // connection.
    for (const char* line : {"waveshot_requests_total{request=\"login\",status=\"200\"} 1",
                             "waveshot_requests_total{request=\"leaderboard\",status=\"401\"} 1",
                             "waveshot_requests_total{request=\"unknown\",status=\"400\"} 1",
                             "waveshot_request_duration_seconds_bucket{request=\"leaderboard\"",
                             "waveshot_open_connections 1", "waveshot_store_seconds_total"}) {
        EXPECT_NE(metrics->body.find(line), std::string::npos) << line;
    }
    // The access log names requests and statuses, never a ticket.
    const std::string text = service.Log();
    EXPECT_NE(text.find(R"("event":"request","request":"updateStatistics")"), std::string::npos);
    EXPECT_EQ(text.find(ticket), std::string::npos);
}

// Each hostile case is followed, singly or in groups, by a request from the good client, so a
// failure names the stage after which the service stopped serving others.
TEST_F(HttpServiceTest, HostileClientsAreRefusedWhileAWellBehavedClientIsServed) {
    ServiceProcess service(log, Arguments());
    std::string ticket;
    {
        RawConnection good(service.port(), "127.0.0.2");
        ticket = Login(good, "good");
    }
    // The well-behaved client connects for each request, as the idle deadline is short here.
    const int port = service.port();
    // Opens a new connection, sends a request that carries the ticket, and expects 200. `after`
    // only labels the failure message.
    const auto served = [port, &ticket](const char* after) {
        RawConnection good(port, "127.0.0.2");
        const auto reply = good.Exchange(RawConnection::Post("titleData", "{}", ticket));
        EXPECT_TRUE(reply && reply->status == 200) << "after " << after;
    };

    // Heads and bodies over the limits: a status and a JSON error, then the connection closes.
    {
        RawConnection big(service.port());
        const auto reply =
            big.Exchange("POST /v1/login HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(20000, 'a') +
                         "\r\n\r\n{}");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 431);
        EXPECT_EQ(reply->json.value("error", ""), "InvalidRequest");
        EXPECT_TRUE(big.ClosedWithin(3s));
    }
    served("an oversized head");
    {
        RawConnection big(service.port());
        // Only the head is sent, declaring a body of 1 MiB. The 413 therefore has to come from the
        // declared length; a service that waited for the body first would not give it.
        const auto reply =
            big.Exchange("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 413);
        EXPECT_EQ(reply->json.value("error", ""), "InvalidRequest");
    }
    {
        RawConnection chunked(service.port());
        // A chunked body declares no total length, so the limit has to be applied to the bytes as
        // they arrive. Each chunk is hex 1000, that is 4096 bytes, and 20 of them make 81920. The
        // closing zero-length chunk is never sent, so the refusal cannot wait for the end of the
        // body.
        std::string bytes =
            "POST /v1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 20; ++i) {
            bytes += "1000\r\n" + std::string(4096, ' ') + "\r\n";
        }
        chunked.Send(bytes);
        const auto reply = chunked.Read();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 413);
    }
    served("oversized bodies");

    // A head that trickles in, a body that stops half way and a connection that says nothing
    // are all cut off at their deadline; the good client is answered meanwhile.
    RawConnection slowHead(service.port());
    slowHead.Send("POST /v1/login HTTP/1.1\r\nHo");
    RawConnection slowBody(service.port());
    // Promises 100 bytes of body and sends 5, so the head is complete and it is the body that runs
    // out of time.
    slowBody.Send("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"cus");
    RawConnection silent(service.port());
    served("slow clients connected");
    // Arguments() sets both deadlines to 1 here, so waiting up to 4 seconds leaves a margin for a
    // busy machine.
    const auto headCut = slowHead.Read(4s);
    ASSERT_TRUE(headCut);
    EXPECT_EQ(headCut->status, 408);
    const auto bodyCut = slowBody.Read(4s);
    ASSERT_TRUE(bodyCut);
    EXPECT_EQ(bodyCut->status, 408);
    // A connection that never began a request is only expected to be closed; unlike the two above,
    // no status is asked of it.
    EXPECT_TRUE(silent.ClosedWithin(4s));

    // Bytes that are not HTTP, and bodies the JSON form refuses.
    {
        RawConnection garbage(service.port());
        const auto reply = garbage.Exchange("GARBAGE\x01\x02\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_TRUE(reply->json.is_object());
    }
    // Four bodies in turn: arrays nested 20000 deep, bytes that are not valid UTF-8, a complete
    // object followed by a NUL and an "x", and the same key twice. The explicit length 18 is
    // needed for the third, as 16 characters of JSON are followed by the NUL, at which a plain C
    // string would end. The first is about 40000 bytes and must be refused for its form with 400,
    // not for its size with 413.
    for (const std::string& body :
         {std::string(R"({"customId":)") + std::string(20000, '[') + std::string(20000, ']') + "}",
          std::string("{\"customId\":\"\xff\xfe\"}"), std::string("{\"customId\":\"a\"}\0x", 18),
          std::string(R"({"customId":"a","customId":"b"})")}) {
        RawConnection hostile(service.port());
        const auto reply = hostile.Exchange(RawConnection::Post("login", body));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << reply->body;
        EXPECT_EQ(reply->json.value("error", ""), "InvalidRequest") << reply->body;
    }
    served("everything");
    const auto health = RawConnection(service.port()).Exchange(RawConnection::Get("/health"));
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(HttpServiceTest, FloodsBeyondTheConnectionCapsAreAnswered503) {
    ServiceProcess service(
        log, Arguments({"--max-connections", "10", "--max-connections-per-address", "4"}));
    RawConnection good(service.port(), "127.0.0.2");
    // Waiting for an answer makes sure this connection is already counted before the flood starts.
    ASSERT_TRUE(good.Exchange(RawConnection::Get("/health")));
    // Owns the flood's connections and so keeps them open; one destroyed inside the loop would
    // free its place and the caps would not be reached.
    std::vector<std::unique_ptr<RawConnection>> flood;
    int refusedFromAddress = 0;
    for (int i = 0; i < 10; ++i) {
        flood.push_back(std::make_unique<RawConnection>(service.port()));
        const auto reply = flood.back()->Exchange(RawConnection::Get("/health"));
        ASSERT_TRUE(reply) << i;
        if (reply->status == 503) {
            ++refusedFromAddress;
            EXPECT_EQ(reply->json.value("error", ""), "ServiceUnavailable");
            EXPECT_NE(reply->json.value("message", "").find("this address"), std::string::npos);
            EXPECT_NE(reply->head.find("Retry-After"), std::string::npos);
        }
    }
    // Ten attempts less the 4 that the address may hold.
    EXPECT_EQ(refusedFromAddress, 6);
    // Two more addresses bring the total to its cap of 10.
    for (int i = 0; i < 4; ++i) {
        flood.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.3"));
        EXPECT_EQ(flood.back()->Exchange(RawConnection::Get("/health"))->status, 200);
    }
    flood.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.4"));
    EXPECT_EQ(flood.back()->Exchange(RawConnection::Get("/health"))->status, 200);
    flood.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.4"));
    const auto full = flood.back()->Exchange(RawConnection::Get("/health"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 503);
    EXPECT_NE(full->json.value("message", "").find("too many connections to the service"),
              std::string::npos);
    // The connections already open are still served.
    const auto kept = good.Exchange(RawConnection::Get("/metrics"));
    ASSERT_TRUE(kept);
    // The counters keep the two reasons apart: 6 from the first flood and 1 from the last
    // connection of 127.0.0.4.
    EXPECT_NE(kept->body.find("waveshot_refused_connections_total{reason=\"address_cap\"} 6"),
              std::string::npos);
    EXPECT_NE(kept->body.find("waveshot_refused_connections_total{reason=\"total_cap\"} 1"),
              std::string::npos);
    // Once the flood is gone there is room again.
    flood.clear();
    bool room = false;
    // The service learns of the closed connections in its own time, so the test asks again every
    // 20 ms, up to 50 times, and stops at the first 200.
    for (int i = 0; i < 50 && !room; ++i) {
        std::this_thread::sleep_for(20ms);
        const auto reply = RawConnection(service.port()).Exchange(RawConnection::Get("/health"));
        room = reply && reply->status == 200;
    }
    EXPECT_TRUE(room);
}

TEST_F(HttpServiceTest, LoginsOverTheNetworkAreBoundedPerAddress) {
    ServiceProcess service(
        log, Arguments({"--logins-per-address", "3", "--trusted-proxy", "127.0.0.3"}));
    // Returns the status of one login, or 0 if no answer came. An empty `forwarded` sends no
    // X-Forwarded-For header at all.
    const auto login = [](RawConnection& connection, int device, const std::string& forwarded) {
        const auto reply = connection.Exchange(RawConnection::Post(
            "login", R"({"customId":"device-)" + std::to_string(device) + R"("})", "",
            forwarded.empty() ? "" : "X-Forwarded-For: " + forwarded + "\r\n"));
        return reply ? reply->status : 0;
    };
    RawConnection client(service.port());
    // Each login names another device, so the limit of 3 can only be reached by counting the
    // address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(login(client, i, ""), 200) << i;
    }
    const auto refused =
        client.Exchange(RawConnection::Post("login", R"({"customId":"device-9"})"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->json.value("error", ""), "TooManyRequests");
    // A client that is no balancer cannot name another address for itself.
    EXPECT_EQ(login(client, 9, "10.9.9.9"), 429);
    RawConnection other(service.port(), "127.0.0.2");
    EXPECT_EQ(login(other, 9, ""), 200);
    // A trusted balancer's clients are told apart by the last address it forwards.
    RawConnection proxy(service.port(), "127.0.0.3");
    for (int i = 10; i < 13; ++i) {
        EXPECT_EQ(login(proxy, i, "1.2.3.4, 10.0.0.1"), 200) << i;
    }
    EXPECT_EQ(login(proxy, 13, "10.0.0.1"), 429);
    EXPECT_EQ(login(proxy, 13, "10.0.0.2"), 200);
    // The access log, too, gives the forwarded client as the remote address, not the balancer's
    // 127.0.0.3.
    EXPECT_NE(service.Log().find(R"("remote":"10.0.0.2")"), std::string::npos);
}

TEST_F(HttpServiceTest, SigtermFinishesTheRequestInFlightThenExitsAndKeepsIt) {
    // With an idle timeout of 30, the idle connection closing within 3 seconds can only be the
    // shutdown's doing.
    auto service = std::make_unique<ServiceProcess>(log, Arguments({"--idle-timeout", "30"}));
    const int port = service->port();
    RawConnection idle(port);
    const std::string ticket = Login(idle, "device-a");
    RawConnection busy(port);
    const std::string body = SetKills(77);
    const std::string request = RawConnection::Post("updateStatistics", body, ticket);
    // The body ends the request, so this cut lies in the middle of it: the whole head and the
    // first half of the body go out before the signal, the rest after it.
    const std::size_t half = request.size() - body.size() / 2;
    busy.Send(request.substr(0, half));
    // Gives the service time to read the first half, so that the request counts as in flight when
    // the signal comes. The pause after the signal lets the shutdown begin; both together stay
    // well below the transfer deadline of 1.
    std::this_thread::sleep_for(100ms);
    service->SendTerm();
    std::this_thread::sleep_for(200ms);
    // The idle connection is let go, no new one is taken, and the one in flight is answered.
    EXPECT_TRUE(idle.ClosedWithin(3s));
    EXPECT_FALSE(RawConnection(port).connected());
    busy.Send(request.substr(half));
    const auto reply = busy.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    // The answer itself tells the client not to reuse the connection, as the service is about to
    // exit.
    EXPECT_NE(reply->head.find("Connection: close"), std::string::npos);
    const auto [status, seconds] = service->WaitExit();
    EXPECT_EQ(status, 0);
    EXPECT_LT(seconds, 10.0);
    EXPECT_NE(service->Log().find(R"("event":"stopped")"), std::string::npos);

    // A second process on the same database must show the value whose request was finished during
    // the shutdown.
    ServiceProcess again(log, Arguments());
    RawConnection check(again.port());
    const auto board =
        check.Exchange(RawConnection::Post("leaderboard", TopBody(), Login(check, "device-a")));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->json["leaderboard"][0]["statValue"], 77);
}

// SIGKILL cannot be caught, so the process gets no chance to flush or close anything. Whatever it
// had already answered with 200 must be in the database by then; a statistic and a piece of
// publisher data are both checked.
TEST_F(HttpServiceTest, AnAcknowledgedWriteSurvivesSigkill) {
    auto service = std::make_unique<ServiceProcess>(log, Arguments());
    {
        RawConnection client(service->port());
        const std::string ticket = Login(client, "device-a");
        ASSERT_EQ(
            client.Exchange(RawConnection::Post("updateStatistics", SetKills(5), ticket))->status,
            200);
        ASSERT_EQ(
            client
                .Exchange(RawConnection::Post(
                    "updatePublisherData",
                    R"({"data":{"VKPlayerDataRudezu":"saved"},"permission":"Public"})", ticket))
                ->status,
            200);
    }
    service->Kill();
    // The first process is gone before the second opens the same database file.
    service.reset();
    ServiceProcess again(log, Arguments());
    RawConnection client(again.port());
    // Logging in with the same customId must lead back to the same player, as the publisher data
    // below is asked for with this new ticket and no player named.
    const std::string ticket = Login(client, "device-a");
    const auto board = client.Exchange(RawConnection::Post("leaderboard", TopBody(), ticket));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->json["leaderboard"][0]["statValue"], 5);
    const auto data = client.Exchange(RawConnection::Post("publisherData", "{}", ticket));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->json["data"]["VKPlayerDataRudezu"]["value"], "saved");
}

// A request over TLS with Beast's client; the certificate is made for the test only.
int HealthOverTls(int port) {
    namespace net = boost::asio;
    namespace beast = boost::beast;
    net::io_context io;
    net::ssl::context context(net::ssl::context::tls_client);
    context.set_verify_mode(net::ssl::verify_none);
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    beast::get_lowest_layer(stream).expires_after(5s);
    beast::get_lowest_layer(stream).connect(net::ip::tcp::endpoint(
        net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    stream.handshake(net::ssl::stream_base::client);
    // The 11 is Beast's way of writing HTTP/1.1.
    beast::http::request<beast::http::empty_body> request(beast::http::verb::get, "/health", 11);
    request.set(beast::http::field::host, "127.0.0.1");
    beast::http::write(stream, request);
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> response;
    beast::http::read(stream, buffer, response);
    return static_cast<int>(response.result_int());
}

TEST_F(HttpServiceTest, ServesHttpsWithACertificateAndKey) {
    const auto cert = folder.path() / "cert.pem";
    const auto key = folder.path() / "key.pem";
    // Makes a self-signed certificate with the openssl command, which must be on the PATH. -nodes
    // leaves the key unencrypted, so nothing asks for a passphrase, and the quotes keep the shell
    // from splitting the paths.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
        "-days 1 -keyout '" +
        key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ServiceProcess service(log,
                           Arguments({"--tls-cert", cert.string(), "--tls-key", key.string()}));
    EXPECT_EQ(HealthOverTls(service.port()), 200);
    // Plain HTTP on the TLS port is dropped without an answer, and TLS still works after.
    RawConnection plain(service.port());
    plain.Send(RawConnection::Get("/health"));
    EXPECT_FALSE(plain.Read(2s));
    EXPECT_EQ(HealthOverTls(service.port()), 200);
}

// Runs the service's command through the shell and returns its exit status, or -1 if it did not
// exit normally, with all it printed. It returns only once the command has ended, so it suits
// arguments that make the service exit by itself. Paths in `arguments` need shell quotes.
std::pair<int, std::string> RunService(const std::string& arguments) {
    std::string output;
    // Errors go to stderr, and 2>&1 brings them into the same pipe, where the caller looks for the
    // message.
    const std::string command = std::string(WAVESHOT_SERVICE_COMMAND) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 512> buffer{};
    std::size_t n;
    // Reads to the end before pclose waits for the exit, so a long help text cannot leave the
    // command blocked on a full pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_F(HttpServiceTest, TheCommandDescribesItselfAndRefusesBadSettings) {
    const auto [helpStatus, help] = RunService("--help");
    EXPECT_EQ(helpStatus, 0);
    for (const char* option :
         {"--listen", "--database", "--workers", "--max-header-bytes", "--idle-timeout",
          "--max-connections-per-address", "--tls-cert", "--log-format"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    struct Bad {
        std::string arguments;
        int status;
        const char* says;
    };
    // A plain text file that serves twice: as a database that cannot be opened, and as the
    // certificate given without a key, where the missing key is what gets refused.
    const auto notADatabase = folder.path() / "text.db";
    TempFolder::WriteBytes(notADatabase, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd',
                                          ' ', 'n', 'o', 't', ' ', 'a', ' ', 'd', 'b', '!', '\n'});
    const std::vector<Bad> bad = {
        {"--listen nonsense", 2, "not ADDRESS:PORT"},
        {"--listen 127.0.0.1:70000", 2, "not ADDRESS:PORT"},
        {"--workers 0", 2, "--workers"},
        {"--tls-cert '" + notADatabase.string() + "'", 2, "go together"},
        {"--listen 127.0.0.1:0 --database '" + notADatabase.string() + "'", 1, "store_failed"},
        {"--listen 256.1.1.1:0 --database '" + (folder.path() / "x.db").string() + "'", 1,
         "not an IP address"},
    };
    for (const Bad& b : bad) {
        const auto [status, output] = RunService(b.arguments);
        EXPECT_EQ(status, b.status) << b.arguments << ": " << output;
        EXPECT_NE(output.find(b.says), std::string::npos) << b.arguments << ": " << output;
    }
}

}  // namespace

}  // namespace http_server_test
