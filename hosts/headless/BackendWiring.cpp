/*
 * Gives the game's backend client its transport and the profile its device id. Install branches on
 * the service option: an http or https address becomes an HTTP transport, anything else is a
 * database path whose service is opened, seeded and filled with content inside the process. Both
 * branches end in SetTransport on the single BackendClient instance, so nothing reaches the client
 * until its transport has been built. DeviceId works apart from this and keeps its state in one
 * file in the profile folder, which has to exist already.
 */
#include "BackendWiring.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <openssl/rand.h>

#include "HostError.h"
#include "HostPaths.h"
#include "server/BackendService.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/HttpTransport.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"

namespace headless {

namespace {

constexpr const char* kDeviceIdFile = "device-id";

// Two digits per byte, high half first: 0x3f becomes "3f", so 16 bytes give 32 characters.
std::string RandomHexFromOs(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    // RAND_bytes returns 1 only on success; after any other result the buffer must not be used as
    // an id.
    if (RAND_bytes(data.data(), static_cast<int>(data.size())) != 1) {
        throw HostError("the OS random generator failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : data) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// splitmix64: a stream of its own, so backend traffic never shifts the game's random numbers.
std::function<void(std::uint8_t*, std::size_t)> SeededBytes(std::uint32_t seed) {
    // Held by shared_ptr because std::function may be copied: the copies then continue one stream
    // instead of each repeating it from the start.
    auto state = std::make_shared<std::uint64_t>(0x9E3779B97F4A7C15ULL ^ seed);
    return [state](std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            // One step of the state yields one byte, the top 8 bits of the mixed value, so two
            // requests for 4 bytes give the same bytes as one request for 8.
            data[i] = static_cast<std::uint8_t>((z ^ (z >> 31)) >> 56);
        }
    };
}

}  // namespace

std::filesystem::path BackendWiring::DefaultServiceDatabase(const std::filesystem::path& profile) {
    std::filesystem::path folder;
    try {
        folder = HostPaths::DefaultProfile().parent_path();
    } catch (const HostError&) {
        // Made absolute first, since a relative path such as "p" has an empty parent, while
        // "/work/p" gives "/work".
        folder = std::filesystem::absolute(profile).parent_path();
    }
    return folder / "waveshot-service" / "backend.db";
}

bool BackendWiring::IsDeviceId(std::string_view id) {
    if (id.empty() || id.size() > 64) {
        return false;
    }
    // Explicit ASCII ranges keep the answer independent of the locale; a space, a slash or a byte
    // of a multi-byte character fails.
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string BackendWiring::DeviceId(const std::filesystem::path& profile,
                                    const std::string& given) {
    if (!given.empty()) {
        if (!IsDeviceId(given)) {
            throw HostError("--device-id \"" + given +
                            "\" is not 1 to 64 letters, digits or \"._-\"");
        }
        return given;
    }
    const std::filesystem::path file = profile / kDeviceIdFile;
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The id is stored with a line end, which is not part of it. Other white space stays, so
        // "abc " is rejected below.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // A file that exists but cannot be opened has failed without reaching its end; it is
        // reported here, not as an empty id.
        if (!in.good() && !in.eof()) {
            throw HostError("cannot read the device id in " + file.string());
        }
        if (!IsDeviceId(text)) {
            throw HostError(file.string() +
                            " does not hold a device id (1 to 64 letters, digits or \"._-\"); "
                            "fix or remove it");
        }
        return text;
    }
    const std::string id = RandomHexFromOs(16);
    // Written whole to a side file and renamed, so a crash never leaves half an id.
    const std::filesystem::path partial = profile / (std::string(kDeviceIdFile) + ".new");
    {
        // The inner block closes the file before it is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << id << "\n";
        // Without the flush a full disk would show only in the destructor, which reports nothing.
        out.flush();
        if (!out) {
            throw HostError("cannot write the device id to " + partial.string());
        }
    }
    // Both names are in the same folder, so the rename stays within one file system.
    std::filesystem::rename(partial, file, error);
    if (error) {
        throw HostError("cannot keep the device id in " + file.string() + ": " + error.message());
    }
    return id;
}

// Only the prefix is tested, in lower case; whether the rest is a usable address is left to
// ParseUrl in Install.
bool BackendWiring::IsServiceUrl(const std::string& service) {
    return service.rfind("http://", 0) == 0 || service.rfind("https://", 0) == 0;
}

void BackendWiring::Install(const HostOptions& options) {
    if (IsServiceUrl(options.service.string())) {
        auto http = platform::backend::HttpTransport::ParseUrl(options.service.string());
        if (!http) {
            throw HostError("--service " + options.service.string() +
                            " is not http://HOST:PORT or https://HOST:PORT");
        }
        if (!options.serviceCa.empty() && !http->tls) {
            throw HostError("--service-ca is for an https:// service");
        }
        http->caFile = options.serviceCa.string();
        // Frames here are not real time: answers come at the frames they would in process.
        http->paced = true;
        // The in-process transport's own default, so that both kinds of transport share one delay.
        http->latency = platform::backend::InProcessTransport::kDefaultLatency;
        try {
            platform::backend::BackendClient::Instance().SetTransport(
                std::make_shared<platform::backend::HttpTransport>(std::move(*http)));
        } catch (const std::runtime_error& error) {
            throw HostError(std::string("--service: ") + error.what());
        }
        return;
    }
    const std::filesystem::path database =
        options.service.empty() ? DefaultServiceDatabase(options.profile) : options.service;
    std::error_code error;
    // A bare file name such as "backend.db" has no folder to make.
    if (database.has_parent_path()) {
        std::filesystem::create_directories(database.parent_path(), error);
        if (error) {
            throw HostError("cannot create the folder of the service database " +
                            database.string() + ": " + error.message());
        }
    }
    server::ServiceOptions serviceOptions;
    serviceOptions.nowMillis = [] { return platform::engine::Clock::UtcNowMilliseconds(); };
    serviceOptions.randomBytes = SeededBytes(options.seed);
    std::shared_ptr<server::BackendService> service;
    try {
        service = std::make_shared<server::BackendService>(database.string(), serviceOptions);
        service->SeedTitleData("OpenPromotion", "1");
        const std::filesystem::path content = options.assets / "Promotion";
        // Without a Promotion folder this is false and the service simply gets no content from
        // here.
        if (std::filesystem::is_directory(content, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(content, error)) {
                // Subfolders are passed over, not searched; each file is stored under its bare
                // name.
                if (!entry.is_regular_file()) {
                    continue;
                }
                std::ifstream in(entry.path(), std::ios::binary);
                // The extra parentheses around the first argument keep this from being read as a
                // function declaration.
                const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                      std::istreambuf_iterator<char>());
                // A file the service refuses costs a warning, not the run; a DatabaseError still
                // goes to the outer handler.
                try {
                    service->PutContent(entry.path().filename().string(), bytes);
                } catch (const std::invalid_argument& bad) {
                    platform::engine::Debug::LogWarning(std::string("service content skipped: ") +
                                                        bad.what());
                }
            }
        }
    } catch (const server::DatabaseError& failure) {
        throw HostError(failure.what());
    }
    // Comes last, so the client meets the service only after the seeding and the content are done.
    platform::backend::BackendClient::Instance().SetTransport(
        std::make_shared<platform::backend::InProcessTransport>(service));
}

}  // namespace headless
