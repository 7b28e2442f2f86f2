// A 10,000-record item table read from its compiled binary form against the same rows parsed
// from their CSV source, in the same run. BM_BinaryVsCsv reports:
//   index_ratio  = indexing the binary table (count, lengths, keys) / parsing the CSV into records
//   decode_ratio = indexing plus decoding every record / parsing the CSV into records
//   lean_decode_ratio = the same against a lean CSV reader (one pass, no cell vectors): the
//                  honest baseline; both sides build the same std::string fields
//   lookup_ratio = one key lookup in the decoded binary table / a linear scan of the CSV rows
//   hash_lookup_ratio = the table's lookup / a std::unordered_map over the CSV rows
// BM_LookupGrowth/N: the table's lookup at N = 1,000, 10,000 and 100,000 records beside an
// unordered_map of the same keys (lookup_ns should not grow with N).

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "config/ItemInfo.h"
#include "config/MemoryStream.h"
#include "tools/tablec/TableCompiler.h"

namespace {

using config::item::ItemInfo;

constexpr int kRecords = 10000;
// Also the repetition count BestNanos gets for lookups, where it bounds the index into the key
// list. The lists are filled with exactly this many keys, so raising one without the other would
// read past the end.
constexpr int kLookups = 2000;
constexpr int kRounds = 5;

// Row i has the key 100000 + i, so keys are unique, consecutive and ascending, while id and type
// repeat. For i = 4321 the row is "104321,21,2,item_name_104321,icon_104321.png". ParseCsvRecords
// and ParseCsvLean read cells by position, so a change of column order here must be made in both.
std::string MakeCsv() {
    std::string csv = "uniqueId,id,type,itemName,icon\n";
    for (int i = 0; i < kRecords; ++i) {
        const int key = 100000 + i;
        csv += std::to_string(key) + "," + std::to_string(i % 100) + "," +
               std::to_string(1 + i % 4) + ",item_name_" + std::to_string(key) + ",icon_" +
               std::to_string(key) + ".png\n";
    }
    return csv;
}

// from_chars leaves value untouched when no number can be read, so an empty or non-numeric cell
// gives 0, and "12x" gives 12 because reading stops at the first other character.
int ParseInt(const std::string& cell) {
    int value = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

// The baseline: the CSV source read into records.
std::vector<ItemInfo> ParseCsvRecords(const std::string& csv) {
    const auto rows = tools::tablec::ParseCsv(csv, "ItemInfo.csv");
    std::vector<ItemInfo> records;
    // Row 0 is the header, which is why one record fewer than the row count is reserved and the
    // loop starts at 1.
    records.reserve(rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& cells = rows[r].cells;
        ItemInfo item;
        item.uniqueId = ParseInt(cells[0]);
        item.id = ParseInt(cells[1]);
        item.type = ParseInt(cells[2]);
        item.itemName = cells[3];
        item.icon = cells[4];
        records.push_back(std::move(item));
    }
    return records;
}

// The baseline a game would write without the binary format: one pass over the text, cells
// cut at commas, numbers read in place.
std::vector<ItemInfo> ParseCsvLean(const std::string& csv) {
    std::vector<ItemInfo> records;
    const char* at = csv.data();
    const char* const end = at + csv.size();
    // Skips the header line; the increment after the loop steps over its newline, leaving the
    // cursor on the first digit of the first key.
    while (at < end && *at != '\n') {
        ++at;
    }
    ++at;
    // Returns a view of the text up to the next comma or newline and consumes that one delimiter.
    // Because a newline ends a cell just as a comma does, five calls move the cursor exactly one
    // row. The format is therefore strict: quoted cells are not understood, and a row with four or
    // six cells would shift every field after it.
    const auto cell = [&]() {
        const char* begin = at;
        while (at < end && *at != ',' && *at != '\n') {
            ++at;
        }
        const std::string_view text(begin, static_cast<std::size_t>(at - begin));
        if (at < end) {
            ++at;
        }
        return text;
    };
    const auto number = [](std::string_view text) {
        int value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    while (at < end) {
        ItemInfo& item = records.emplace_back();
        // The calls must stay separate statements in column order, since each one advances the
        // shared cursor. The two string fields copy their text, so records don't depend on the CSV
        // buffer afterwards.
        item.uniqueId = number(cell());
        item.id = number(cell());
        item.type = number(cell());
        item.itemName = cell();
        item.icon = cell();
    }
    return records;
}

// Input shared by the 10,000-record benchmarks. The binary table is compiled from the very text
// the CSV readers parse, so both sides hold the same rows.
struct Data {
    Data() {
        csv = MakeCsv();
        tools::tablec::TableSchema schema{"ItemInfo", DictSchema<ItemInfo>()};
        binary = std::make_shared<const MemoryStream::Bytes>(
            tools::tablec::CompileTable(schema, csv, "ItemInfo.csv"));
        // Keys spread over the whole table, the same sequence for both sides.
        std::uint32_t seed = 12345;
        for (int i = 0; i < kLookups; ++i) {
            // Unsigned arithmetic wraps at 2^32, which keeps the sequence identical on each run.
            // The first step turns 12345 into 87628868, whose remainder by 10000 is 8868, giving
            // the key 108868. Every key drawn this way exists, so only successful lookups are
            // measured.
            seed = seed * 1664525u + 1013904223u;
            keys.push_back(100000 + static_cast<int>(seed % kRecords));
        }
    }

    std::string csv;
    std::shared_ptr<const MemoryStream::Bytes> binary;
    std::vector<int> keys;
};

// Built on the first call and kept for the process. Callers fetch it before their timing loop, so
// generating and compiling the table isn't counted.
const Data& TheData() {
    static const Data data;
    return data;
}

// Makes a new packer over the same shared bytes on each call, so one repetition can't profit from
// records an earlier one decoded.
std::unique_ptr<ItemInfo::Packer> Index(const Data& data) {
    auto packer = std::make_unique<ItemInfo::Packer>();
    packer->SetStream(std::make_unique<MemoryStream>(data.binary, "ItemInfo"));
    return packer;
}

void DecodeAll(ItemInfo::Packer& packer) {
    for (int i = 0; i < packer.Count(); ++i) {
        benchmark::DoNotOptimize(packer.ReadAt(i).get());
    }
}

// Costs one comparison per row up to the match: key 100000 takes 1, key 108868 takes 8,869.
// Returns null for an absent key; a result points into rows and lasts only as long as that vector
// is unchanged.
const ItemInfo* FindInCsvRows(const std::vector<ItemInfo>& rows, int key) {
    for (const ItemInfo& row : rows) {
        if (row.uniqueId == key) {
            return &row;
        }
    }
    return nullptr;
}

// Each round averages over its repetitions and the lowest average wins, so a round disturbed by
// other work on the machine is dropped. With 20 repetitions the body runs 100 times; a best round
// of 3,000,000 ns yields 150,000 ns. The body receives 0 to repetitions - 1 again in every round,
// and repetitions must be above zero.
template <typename F>
double BestNanos(int repetitions, F&& body) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repetitions; ++i) {
            body(i);
        }
        const auto end = std::chrono::steady_clock::now();
        best = std::min(
            best, std::chrono::duration<double, std::nano>(end - start).count() / repetitions);
    }
    return best;
}

// The packer is destroyed inside the loop, so its teardown is part of the measured time.
void BM_IndexBinary(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto packer = Index(data);
        benchmark::DoNotOptimize(packer.get());
    }
}
BENCHMARK(BM_IndexBinary)->Unit(benchmark::kMicrosecond);

void BM_IndexAndDecodeBinary(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto packer = Index(data);
        DecodeAll(*packer);
    }
}
BENCHMARK(BM_IndexAndDecodeBinary)->Unit(benchmark::kMicrosecond);

void BM_ParseCsv(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto rows = ParseCsvRecords(data.csv);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ParseCsv)->Unit(benchmark::kMicrosecond);

void BM_BinaryVsCsv(benchmark::State& state) {
    const Data& data = TheData();
    // This loop gives the library its iterations; the time it reports covers indexing alone. The
    // counters come from the BestNanos calls below, which run after the loop and outside its
    // timing.
    for (auto _ : state) {
        auto packer = Index(data);
        benchmark::DoNotOptimize(packer.get());
    }

    const double indexNs = BestNanos(20, [&](int) {
        auto packer = Index(data);
        benchmark::DoNotOptimize(packer.get());
    });
    const double decodeNs = BestNanos(10, [&](int) {
        auto packer = Index(data);
        DecodeAll(*packer);
    });
    const double csvNs = BestNanos(10, [&](int) {
        auto rows = ParseCsvRecords(data.csv);
        benchmark::DoNotOptimize(rows.data());
    });
    const double leanNs = BestNanos(10, [&](int) {
        auto rows = ParseCsvLean(data.csv);
        benchmark::DoNotOptimize(rows.data());
    });

    // Decoded in full before the lookups are timed, so they measure finding a record rather than
    // building it. Any setup left to the first Get falls in the first round, which taking the
    // minimum discards.
    auto packer = Index(data);
    DecodeAll(*packer);
    const std::vector<ItemInfo> rows = ParseCsvRecords(data.csv);
    // Holds pointers into rows, so rows must neither change nor be destroyed while the map is in
    // use.
    std::unordered_map<int, const ItemInfo*> hashed;
    for (const ItemInfo& row : rows) {
        hashed.emplace(row.uniqueId, &row);
    }
    const double lookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(packer->Get(data.keys[static_cast<std::size_t>(i)]).get());
    });
    const double csvLookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(FindInCsvRows(rows, data.keys[static_cast<std::size_t>(i)]));
    });
    const double hashLookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(hashed.find(data.keys[static_cast<std::size_t>(i)]));
    });

    state.counters["index_us"] = indexNs / 1000;
    state.counters["decode_us"] = decodeNs / 1000;
    state.counters["csv_us"] = csvNs / 1000;
    // Below 1 means the binary side is faster. decodeNs already contains the indexing, so it must
    // not be added again.
    state.counters["index_ratio"] = indexNs / csvNs;
    state.counters["decode_ratio"] = decodeNs / csvNs;
    state.counters["lean_csv_us"] = leanNs / 1000;
    state.counters["lean_decode_ratio"] = decodeNs / leanNs;
    state.counters["hash_lookup_ratio"] = lookupNs / hashLookupNs;
    state.counters["lookup_ns"] = lookupNs;
    state.counters["csv_lookup_ns"] = csvLookupNs;
    state.counters["lookup_ratio"] = lookupNs / csvLookupNs;
    state.counters["hash_lookup_ns"] = hashLookupNs;
    state.counters["binary_bytes"] = static_cast<double>(data.binary->size());
    state.counters["csv_bytes"] = static_cast<double>(data.csv.size());
}
// A fixed iteration count stops the library from calling the function repeatedly to find one,
// which would repeat all the BestNanos rounds each time.
BENCHMARK(BM_BinaryVsCsv)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LookupGrowth(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    std::string csv = "uniqueId,id,type,itemName,icon\n";
    for (int i = 0; i < records; ++i) {
        // Everything but the key is constant and short, so table sizes differ in record count and
        // hardly in record content.
        csv += std::to_string(100000 + i) + ",1,1,n,i\n";
    }
    tools::tablec::TableSchema schema{"ItemInfo", DictSchema<ItemInfo>()};
    const auto binary = std::make_shared<const MemoryStream::Bytes>(
        tools::tablec::CompileTable(schema, csv, "ItemInfo.csv"));
    ItemInfo::Packer packer;
    packer.SetStream(std::make_unique<MemoryStream>(binary, "ItemInfo"));
    std::unordered_map<int, int> hashed;
    std::vector<int> keys;
    std::uint32_t seed = 777;
    for (int i = 0; i < records; ++i) {
        hashed.emplace(100000 + i, i);
    }
    for (int i = 0; i < kLookups; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The number of lookups stays 2,000 for every table size, so only N varies. The first draw
        // is 2307240148: key 100148 at 1,000 records and 140148 at 100,000. At 1,000 records keys
        // must repeat; at 100,000 at most 2% of the records are touched.
        keys.push_back(100000 + static_cast<int>(seed % static_cast<std::uint32_t>(records)));
    }
    for (int key : keys) {
        benchmark::DoNotOptimize(packer.Get(key).get());  // decodes, and builds the index once
    }
    // One iteration is 2,000 lookups, so a reported 40 us means 20 ns each; the counters below are
    // already per lookup.
    for (auto _ : state) {
        for (int key : keys) {
            benchmark::DoNotOptimize(packer.Get(key).get());
        }
    }
    const double lookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(packer.Get(keys[static_cast<std::size_t>(i)]).get());
    });
    const double mapNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(hashed.find(keys[static_cast<std::size_t>(i)]));
    });
    state.counters["lookup_ns"] = lookupNs;
    state.counters["map_ns"] = mapNs;
    state.counters["ratio"] = lookupNs / mapNs;
}
BENCHMARK(BM_LookupGrowth)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
