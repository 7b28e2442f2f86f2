// The backend service in process, through its JSON form (the path the game's requests take),
// over a memory database holding 10,000, 100,000 or 1,000,000 players, each with a kill total,
// a display name, an avatar address and a location.
//
// Each benchmark reports requests_per_s. BM_Summary, which runs last, reports in the same run:
//   *_vs_read      = one request / the baseline, a bare primary-key read of a player row
//                    through the same SQLite connection, at 100,000 players
//   *_growth_10x   = the request at 100,000 players / at 10,000
//   *_growth_100x  = the request at 1,000,000 players / at 10,000
// A board query that grew linearly would show growth 10 and 100; the boards keep an in-memory
// order, so positions cost O(log n) and the growth stays near 1.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "server/BackendService.h"

namespace {

constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";

struct Population {
    std::unique_ptr<server::BackendService> service;
    std::vector<std::string> publicIds;
    std::vector<std::string> tickets;  // sessions of the first players
};

// Filled straight through SQL in one transaction: a million logins would only time the setup.
Population& Populated(int players) {
    static std::map<int, Population> cache;
    auto found = cache.find(players);
    if (found != cache.end()) {
        return found->second;
    }
    // Only one population lives at a time, to bound memory.
    cache.clear();
    Population population;
    server::ServiceOptions options;
    options.nowMillis = [] { return 1'767'258'000'000LL; };
    options.requestsPerMinute = 1 << 30;
    population.service = std::make_unique<server::BackendService>(":memory:", options);
    auto& db = population.service->database();
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> kills(0, 50'000);
    {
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
    }
    for (int i = 1; i <= 256; ++i) {
        population.tickets.push_back(
            population.service->LoginWithCustomId({"device-" + std::to_string(i), true})
                .value()
                .sessionTicket);
    }
    // The first board query loads the board's order; keep that out of the timings.
    population.service->GetLeaderboard(population.tickets[0], {kKills, 0, 1, {}});
    return cache.emplace(players, std::move(population)).first->second;
}

// ns per request, by benchmark and population, for the summary.
std::map<std::string, std::map<int, double>>& Timings() {
    static std::map<std::string, std::map<int, double>> timings;
    return timings;
}

template <typename Body>
void Measure(benchmark::State& state, const char* name, Body body) {
    const int players = static_cast<int>(state.range(0));
    Population& population = Populated(players);
    std::uint64_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body(population, i++);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Timings()[name][players] = seconds * 1e9 / static_cast<double>(state.iterations());
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PrimaryKeyRead(benchmark::State& state) {
    Measure(state, "read", [](Population& p, std::uint64_t i) {
        server::Statement read(
            p.service->database(),
            "SELECT public_id, display_name, avatar_url FROM players WHERE id = ?");
        read.Bind(1, static_cast<std::int64_t>(1 + i % p.publicIds.size()));
        benchmark::DoNotOptimize(read.Step());
    });
}

void BM_Login(benchmark::State& state) {
    Measure(state, "login", [](Population& p, std::uint64_t i) {
        const std::string body =
            R"({"customId":"device-)" + std::to_string(1 + i * 7919 % p.publicIds.size()) + R"("})";
        benchmark::DoNotOptimize(p.service->Handle("login", "", body));
    });
}

void BM_UpdateStatistics(benchmark::State& state) {
    Measure(state, "updateStatistics", [](Population& p, std::uint64_t i) {
        const std::string body = R"({"statistics":[{"statisticName":")" + std::string(kKills) +
                                 R"(","value":)" + std::to_string(50'000 + i) + "}]}";
        benchmark::DoNotOptimize(
            p.service->Handle("updateStatistics", p.tickets[i % p.tickets.size()], body));
    });
}

void BM_Top100(benchmark::State& state) {
    const std::string body = R"({"statisticName":")" + std::string(kKills) +
                             R"(","maxResultsCount":100,"show":{"displayName":true,)"
                             R"("avatarUrl":true,"locations":true}})";
    Measure(state, "top100", [&body](Population& p, std::uint64_t i) {
        benchmark::DoNotOptimize(
            p.service->Handle("leaderboard", p.tickets[i % p.tickets.size()], body));
    });
}

void BM_AroundPlayer(benchmark::State& state) {
    Measure(state, "aroundPlayer", [](Population& p, std::uint64_t i) {
        const std::string body = R"({"statisticName":")" + std::string(kKills) +
                                 R"(","maxResultsCount":1,"playerId":")" +
                                 p.publicIds[i * 104729 % p.publicIds.size()] + R"("})";
        benchmark::DoNotOptimize(
            p.service->Handle("leaderboardAroundPlayer", p.tickets[i % p.tickets.size()], body));
    });
}

void BM_Summary(benchmark::State& state) {
    for (auto _ : state) {
    }
    auto& t = Timings();
    const double read = t["read"][100'000];
    for (const char* name : {"login", "updateStatistics", "top100", "aroundPlayer"}) {
        if (read > 0 && t[name][100'000] > 0) {
            state.counters[std::string(name) + "_vs_read"] = t[name][100'000] / read;
        }
    }
    for (const char* name : {"top100", "aroundPlayer"}) {
        const double base = t[name][10'000];
        if (base > 0) {
            state.counters[std::string(name) + "_growth_10x"] = t[name][100'000] / base;
            state.counters[std::string(name) + "_growth_100x"] = t[name][1'000'000] / base;
        }
    }
}

}  // namespace

// Grouped by population, so each one is built once.
BENCHMARK(BM_Top100)->Arg(10'000);
BENCHMARK(BM_AroundPlayer)->Arg(10'000);
BENCHMARK(BM_PrimaryKeyRead)->Arg(100'000);
BENCHMARK(BM_Login)->Arg(100'000);
BENCHMARK(BM_UpdateStatistics)->Arg(100'000);
BENCHMARK(BM_Top100)->Arg(100'000);
BENCHMARK(BM_AroundPlayer)->Arg(100'000);
BENCHMARK(BM_Top100)->Arg(1'000'000);
BENCHMARK(BM_AroundPlayer)->Arg(1'000'000);
BENCHMARK(BM_Summary)->Iterations(1);

BENCHMARK_MAIN();
