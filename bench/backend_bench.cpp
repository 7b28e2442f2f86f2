// The backend service in process, through its JSON form (the path the game's requests take),
// over a memory database holding 10,000, 100,000 or 1,000,000 players, each with a kill total,
// a display name, an avatar address and a location.
//
// Each benchmark reports requests_per_s and max_us (the slowest single request); top100Typed is
// the top 100 through the typed call, without the JSON form. BM_Summary,
// which runs last, prints a table and reports in the same run:
//   *_vs_read_<n>  = one request / the baseline, a bare primary-key read of a player row through
//                    the same SQLite connection (statement kept, as the service keeps its own),
//                    at n players
//   *_growth_10x   = the request at 100,000 players / at 10,000
//   *_growth_100x  = the request at 1,000,000 players / at 10,000
// A board query that grew linearly would show growth 10 and 100; the boards keep an in-memory
// order, so positions cost O(log n) and the growth stays near 1.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <pqxx/pqxx>
#include <unistd.h>

#include "server/BackendService.h"
#include "server/store/RedisRanks.h"

namespace {

constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";

struct Population {
    std::unique_ptr<server::BackendService> service;
    std::vector<std::string> publicIds;
    std::vector<std::string> tickets;  // sessions of the first players
    // Above every seeded total and growing across runs of a benchmark, so that every timed
    // update raises a total (the service ignores a value at or below the stored one).
    std::int64_t nextValue = 50'001;
    // The population's database folder or PostgreSQL schema, removed with it.
    std::filesystem::path dir;
    std::string schema;
    // PostgreSQL: the baseline's own connection, its read prepared.
    std::unique_ptr<pqxx::connection> direct;

    Population() = default;
    Population(Population&&) = default;
    Population& operator=(Population&&) = default;
    ~Population() {
        service.reset();
        if (!dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
        if (direct && !schema.empty()) {
            try {
                pqxx::nontransaction work(*direct);
                work.exec("DROP SCHEMA " + work.quote_name(schema) + " CASCADE");
            } catch (const std::exception&) {
                // Left in a throw-away cluster.
            }
        }
    }
};

// The engines measured: 0 the embedded SQLite store, 1 PostgreSQL (WAVESHOT_BENCH_POSTGRES,
// for example the WAVESHOT_TEST_POSTGRES that scripts/service-stores prints), 2 PostgreSQL with
// the boards in Redis (and WAVESHOT_BENCH_REDIS).
constexpr const char* kEngines[] = {"sqlite", "postgresql", "postgresql+redis"};

std::string PostgresUrl() {
    const char* url = std::getenv("WAVESHOT_BENCH_POSTGRES");
    return url != nullptr ? url : "";
}

std::string RedisUrl() {
    const char* url = std::getenv("WAVESHOT_BENCH_REDIS");
    return url != nullptr ? url : "";
}

// Bytes Redis holds for a board, by population: its used memory after the service built the
// board less before.
std::map<int, double>& RedisBytes() {
    static std::map<int, double> bytes;
    return bytes;
}

// Times of the start, by population: opening the service until its boards are in memory,
// and one top-100 request answered from SQL while they load.
struct StartTimes {
    double loadedMs = 0;
    double duringLoadUs = 0;
};
std::map<std::string, std::map<int, StartTimes>>& Starts() {
    static std::map<std::string, std::map<int, StartTimes>> starts;
    return starts;
}

const std::string& Top100Body() {
    static const std::string body = R"({"statisticName":")" + std::string(kKills) +
                                    R"(","maxResultsCount":100,"show":{"displayName":true,)"
                                    R"("avatarUrl":true,"locations":true}})";
    return body;
}

// Filled straight through SQL in one transaction: a million logins would only time the setup.
void SeedSqlite(Population& population, const std::string& path, int players) {
    std::filesystem::remove_all(population.dir);
    std::filesystem::create_directories(population.dir);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> kills(0, 50'000);
    {
        server::Database db(path);
        server::Transaction transaction(db);
        server::Statement player(db,
                                 "INSERT INTO players (public_id, custom_id, display_name, "
                                 "avatar_url, created) VALUES (?, ?, ?, ?, 0)");
        server::Statement stat(
            db, "INSERT INTO statistics (name, player, value, reached) VALUES (?, ?, ?, ?)");
        server::Statement location(
            db, "INSERT INTO locations (player, country, last_login) VALUES (?, 'BR', 0)");
        for (int i = 1; i <= players; ++i) {
            char id[17];
            std::snprintf(id, sizeof id, "%016x", static_cast<unsigned>(i * 2654435761u));
            population.publicIds.emplace_back(id);
            player.Bind(1, std::string(id))
                .Bind(2, "device-" + std::to_string(i))
                .Bind(3, "Player" + std::to_string(1000 + i % 9000))
                .Bind(4, std::string("50001"))
                .Run();
            player.Reset();
            stat.Bind(1, std::string(kKills)).Bind(2, std::int64_t{i});
            stat.Bind(3, std::int64_t{kills(random)}).Bind(4, std::int64_t{i}).Run();
            stat.Reset();
            location.Bind(1, std::int64_t{i}).Run();
            location.Reset();
        }
        transaction.Commit();
        db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
}

// The same population in a fresh schema, made by the server itself: ids, names and locations as
// in SeedSqlite, totals from a fixed formula instead of the generator.
void SeedPostgres(Population& population, const std::string& url, int players) {
    population.direct = std::make_unique<pqxx::connection>(PostgresUrl());
    {
        pqxx::nontransaction work(*population.direct);
        work.exec("DROP SCHEMA IF EXISTS " + work.quote_name(population.schema) + " CASCADE");
        work.exec("CREATE SCHEMA " + work.quote_name(population.schema));
    }
    // The service makes the tables; the rows come after.
    { server::BackendService make(url); }
    population.direct = std::make_unique<pqxx::connection>(url);
    pqxx::work work(*population.direct);
    const std::string n = std::to_string(players);
    work.exec(
        "INSERT INTO players (id, public_id, custom_id, display_name, avatar_url, created) "
        "SELECT g, lpad(to_hex((g::bigint * 2654435761) % 4294967296), 16, '0'), "
        "'device-' || g, 'Player' || (1000 + g % 9000), '50001', 0 "
        "FROM generate_series(1, " +
        n + ") AS g");
    work.exec("SELECT setval(pg_get_serial_sequence('players', 'id'), " + n + ")");
    work.exec("INSERT INTO statistics (name, player, value, reached) SELECT '" +
              std::string(kKills) + "', g, (g::bigint * 7919) % 50001, g FROM generate_series(1, " +
              n + ") AS g");
    // Writes from now on are reached after the seeded rows.
    work.exec("SELECT setval('reached_numbers', " + n + ")");
    work.exec(
        "INSERT INTO locations (player, country, last_login) SELECT g, 'BR', 0 "
        "FROM generate_series(1, " +
        n + ") AS g");
    work.commit();
    pqxx::nontransaction analyse(*population.direct);
    analyse.exec("ANALYZE");
    population.direct->prepare(
        "read", "SELECT public_id, display_name, avatar_url FROM players WHERE id = $1");
    for (int i = 1; i <= players; ++i) {
        char id[17];
        std::snprintf(id, sizeof id, "%016x", static_cast<unsigned>(i * 2654435761u));
        population.publicIds.emplace_back(id);
    }
}

// A database as the service runs it, then opened by the service as at a start: an SQLite file
// (WAL) or a PostgreSQL schema of its own.
Population& Populated(int players, int engine) {
    using Clock = std::chrono::steady_clock;
    static std::map<std::pair<int, int>, Population> cache;
    auto found = cache.find({players, engine});
    if (found != cache.end()) {
        return found->second;
    }
    // Only one population lives at a time, to bound memory and disk.
    cache.clear();
    Population population;
    std::string location;
    if (engine == 0) {
        population.dir = std::filesystem::temp_directory_path() /
                         ("waveshot-backend-bench-" + std::to_string(::getpid()));
        location = (population.dir / "service.db").string();
        SeedSqlite(population, location, players);
    } else {
        population.schema = "bench_" + std::to_string(::getpid()) + "_" + std::to_string(players) +
                            "_" + std::to_string(engine);
        const std::string url = PostgresUrl();
        location = url + (url.find('?') == std::string::npos ? "?" : "&") +
                   "options=-csearch_path%3D" + population.schema;
        SeedPostgres(population, location, players);
    }
    server::ServiceOptions options;
    options.nowMillis = [] { return 1'767'258'000'000LL; };
    options.requestsPerMinute = 1 << 30;
    std::unique_ptr<server::RedisRanks> redis;
    std::size_t redisBefore = 0;
    if (engine == 2) {
        options.ranks = RedisUrl();
        pqxx::nontransaction work(*population.direct);
        redis = std::make_unique<server::RedisRanks>(
            RedisUrl(), work.exec("SELECT current_database() || '.' || current_schema()")[0][0]
                            .as<std::string>());
        redisBefore = redis->UsedMemory();
    }
    const auto opened = Clock::now();
    population.service = std::make_unique<server::BackendService>(location, options);
    const std::string ticket =
        population.service->LoginWithCustomId({"device-1", true}).value().sessionTicket;
    const auto asked = Clock::now();
    if (!population.service->Handle("leaderboard", ticket, Top100Body()).ok) {
        std::fprintf(stderr, "the board refused a request while loading\n");
    }
    const char* name = kEngines[engine];
    Starts()[name][players].duringLoadUs =
        std::chrono::duration<double, std::micro>(Clock::now() - asked).count();
    while (!population.service->BoardsLoaded()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (redis) {
        RedisBytes()[players] =
            static_cast<double>(redis->UsedMemory()) - static_cast<double>(redisBefore);
    }
    Starts()[name][players].loadedMs =
        std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    population.tickets.push_back(ticket);
    for (int i = 2; i <= 256; ++i) {
        population.tickets.push_back(
            population.service->LoginWithCustomId({"device-" + std::to_string(i), true})
                .value()
                .sessionTicket);
    }
    return cache.emplace(std::make_pair(players, engine), std::move(population)).first->second;
}

struct Timing {
    double meanNs = 0;
    double p99Ns = 0;
    double maxNs = 0;
};

// Per request, by benchmark and population, for the summary.
std::map<std::string, std::map<std::string, std::map<int, Timing>>>& Timings() {
    static std::map<std::string, std::map<std::string, std::map<int, Timing>>> timings;
    return timings;
}

template <typename Body>
void Measure(benchmark::State& state, const char* name, Body body) {
    using Clock = std::chrono::steady_clock;
    const int players = static_cast<int>(state.range(0));
    const int engine = static_cast<int>(state.range(1));
    if ((engine >= 1 && PostgresUrl().empty()) || (engine == 2 && RedisUrl().empty())) {
        state.SkipWithError("WAVESHOT_BENCH_POSTGRES (or WAVESHOT_BENCH_REDIS) is not set");
        for (auto _ : state) {
        }
        return;
    }
    Population& population = Populated(players, engine);
    std::uint64_t i = 0;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto before = Clock::now();
        body(population, i++);
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - before).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(samples.begin(), samples.end());
    Timing& timing = Timings()[kEngines[engine]][name][players];
    timing.meanNs = seconds * 1e9 / static_cast<double>(state.iterations());
    if (!samples.empty()) {
        timing.p99Ns = samples[samples.size() * 99 / 100];
        timing.maxNs = samples.back();
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["p99_us"] = timing.p99Ns / 1000;
    state.counters["max_us"] = timing.maxNs / 1000;
}

// A request through the JSON form that must succeed: a refused one would time an error path.
void Expect(benchmark::State& state, const server::BackendService::JsonReply& reply) {
    if (!reply.ok) {
        state.SkipWithError(reply.body.dump().c_str());
    }
}

void BM_PrimaryKeyRead(benchmark::State& state) {
    Measure(state, "read", [](Population& p, std::uint64_t i) {
        const auto id = static_cast<std::int64_t>(1 + i % p.publicIds.size());
        if (p.direct) {
            pqxx::nontransaction work(*p.direct);
            benchmark::DoNotOptimize(work.exec_prepared("read", id));
            return;
        }
        server::Statement read(
            p.service->database(),
            "SELECT public_id, display_name, avatar_url FROM players WHERE id = ?");
        read.Bind(1, id);
        benchmark::DoNotOptimize(read.Step());
    });
}

void BM_Login(benchmark::State& state) {
    Measure(state, "login", [&state](Population& p, std::uint64_t i) {
        const std::string body =
            R"({"customId":"device-)" + std::to_string(1 + i * 7919 % p.publicIds.size()) + R"("})";
        Expect(state, p.service->Handle("login", "", body));
    });
}

void BM_UpdateStatistics(benchmark::State& state) {
    Measure(state, "updateStatistics", [&state](Population& p, std::uint64_t i) {
        const std::string body = R"({"statistics":[{"statisticName":")" + std::string(kKills) +
                                 R"(","value":)" + std::to_string(p.nextValue++) + "}]}";
        Expect(state, p.service->Handle("updateStatistics", p.tickets[i % p.tickets.size()], body));
    });
}

void BM_Top100(benchmark::State& state) {
    Measure(state, "top100", [&state](Population& p, std::uint64_t i) {
        Expect(state,
               p.service->Handle("leaderboard", p.tickets[i % p.tickets.size()], Top100Body()));
    });
}

// The same page through the typed call: the store and the service's rules without the JSON
// document, whose hundred rows cost most of the JSON form's time.
void BM_Top100Typed(benchmark::State& state) {
    Measure(state, "top100Typed", [&state](Population& p, std::uint64_t i) {
        server::GetLeaderboardRequest request{kKills, 0, 100, {true, true, true}};
        const auto result = p.service->GetLeaderboard(p.tickets[i % p.tickets.size()], request);
        if (!result.ok()) {
            state.SkipWithError(result.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.value().leaderboard.size());
    });
}

void BM_AroundPlayer(benchmark::State& state) {
    Measure(state, "aroundPlayer", [&state](Population& p, std::uint64_t i) {
        const std::string body = R"({"statisticName":")" + std::string(kKills) +
                                 R"(","maxResultsCount":1,"playerId":")" +
                                 p.publicIds[i * 104729 % p.publicIds.size()] + R"("})";
        Expect(state,
               p.service->Handle("leaderboardAroundPlayer", p.tickets[i % p.tickets.size()], body));
    });
}

void BM_Profile(benchmark::State& state) {
    Measure(state, "profile", [&state](Population& p, std::uint64_t i) {
        const std::string body = R"({"playerId":")" + p.publicIds[i * 104729 % p.publicIds.size()] +
                                 R"(","showDisplayName":true,"showAvatarUrl":true,)"
                                 R"("showLocations":true})";
        Expect(state, p.service->Handle("playerProfile", p.tickets[i % p.tickets.size()], body));
    });
}

void BM_TitleData(benchmark::State& state) {
    Measure(state, "titleData", [&state](Population& p, std::uint64_t i) {
        Expect(state, p.service->Handle("titleData", p.tickets[i % p.tickets.size()], "{}"));
    });
}

constexpr const char* kRequests[] = {"login",        "updateStatistics", "top100",   "top100Typed",
                                     "aroundPlayer", "profile",          "titleData"};
constexpr int kPopulations[] = {10'000, 100'000, 1'000'000};

void BM_Summary(benchmark::State& state) {
    for (auto _ : state) {
    }
    for (const char* engine : kEngines) {
        auto& t = Timings()[engine];
        if (t["read"].empty()) {
            continue;
        }
        std::printf("\n%-18s %24s %24s %24s\n%18s %24s %24s %24s\n", engine, "10k", "100k", "1M",
                    "", "mean us  x read  p99 us", "mean us  x read  p99 us",
                    "mean us  x read  p99 us");
        for (const char* name : {"read", "login", "updateStatistics", "top100", "top100Typed",
                                 "aroundPlayer", "profile", "titleData"}) {
            std::printf("%-18s", name);
            for (int players : kPopulations) {
                const Timing& timing = t[name][players];
                const double read = t["read"][players].meanNs;
                std::printf(" %8.1f %6.1fx %8.1f", timing.meanNs / 1000,
                            read > 0 ? timing.meanNs / read : 0.0, timing.p99Ns / 1000);
            }
            std::printf("\n");
        }
        std::printf("%-18s", "start: loaded ms");
        for (int players : kPopulations) {
            std::printf(" %24.0f", Starts()[engine][players].loadedMs);
        }
        std::printf("\n%-18s", "top100 at start us");
        for (int players : kPopulations) {
            std::printf(" %24.0f", Starts()[engine][players].duringLoadUs);
        }
        std::printf("\n");
        if (std::string(engine) == "postgresql+redis") {
            std::printf("%-18s", "redis B/player");
            for (int players : kPopulations) {
                std::printf(" %24.1f", RedisBytes()[players] / players);
            }
            const double perPlayer = RedisBytes()[1'000'000] / 1e6;
            std::printf("\n%-18s %24.0f MiB for 5,000,000 players (one board)\n", "redis estimate",
                        perPlayer * 5e6 / (1024.0 * 1024.0));
        }
        for (const char* name : kRequests) {
            const std::string prefix = std::string(engine) + "_" + name;
            for (int players : kPopulations) {
                const double read = t["read"][players].meanNs;
                if (read > 0 && t[name][players].meanNs > 0) {
                    state.counters[prefix + "_vs_read_" + std::to_string(players)] =
                        t[name][players].meanNs / read;
                }
            }
            const double base = t[name][10'000].meanNs;
            if (base > 0) {
                state.counters[prefix + "_growth_10x"] = t[name][100'000].meanNs / base;
                state.counters[prefix + "_growth_100x"] = t[name][1'000'000].meanNs / base;
            }
        }
    }
}

}  // namespace

// Grouped by engine and population, so each population is built once.
#define WAVESHOT_BACKEND_BENCHES(players, engine)            \
    BENCHMARK(BM_PrimaryKeyRead)->Args({players, engine});   \
    BENCHMARK(BM_Login)->Args({players, engine});            \
    BENCHMARK(BM_UpdateStatistics)->Args({players, engine}); \
    BENCHMARK(BM_Top100)->Args({players, engine});           \
    BENCHMARK(BM_Top100Typed)->Args({players, engine});      \
    BENCHMARK(BM_AroundPlayer)->Args({players, engine});     \
    BENCHMARK(BM_Profile)->Args({players, engine});          \
    BENCHMARK(BM_TitleData)->Args({players, engine})

WAVESHOT_BACKEND_BENCHES(10'000, 0);
WAVESHOT_BACKEND_BENCHES(100'000, 0);
WAVESHOT_BACKEND_BENCHES(1'000'000, 0);
WAVESHOT_BACKEND_BENCHES(10'000, 1);
WAVESHOT_BACKEND_BENCHES(100'000, 1);
WAVESHOT_BACKEND_BENCHES(1'000'000, 1);
WAVESHOT_BACKEND_BENCHES(10'000, 2);
WAVESHOT_BACKEND_BENCHES(100'000, 2);
WAVESHOT_BACKEND_BENCHES(1'000'000, 2);
BENCHMARK(BM_Summary)->Iterations(1);

BENCHMARK_MAIN();
