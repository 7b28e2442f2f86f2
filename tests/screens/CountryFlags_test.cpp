// The flags the rankings can show against the country codes the service can report.

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "server/BackendService.h"
#include "ui/screens/RankMediator.h"

#include "platform/assets/AssetStore.h"

namespace country_flags_test {

namespace {

// ISO 3166-1 alpha-2, every officially assigned code.
const std::set<std::string, std::less<>> kIsoCodes = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ",
    "BA", "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS",
    "BT", "BV", "BW", "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN",
    "CO", "CR", "CU", "CV", "CW", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE",
    "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF",
    "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM",
    "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JE", "JM",
    "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB", "LC",
    "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
    "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA",
    "NC", "NE", "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG",
    "PH", "PK", "PL", "PM", "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW",
    "SA", "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS",
    "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO",
    "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY", "UZ", "VA", "VC", "VE", "VG", "VI",
    "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW"};

TEST(CountryFlagsTest, EveryAssignedCodeHasAFlagAndEveryFlagIsAnAssignedCode) {
    // Guards the table above: a set drops duplicates, so a code typed twice in place of another
    // would lower the count below 249.
    ASSERT_EQ(kIsoCodes.size(), 249u);
    // The asset root is set before the flags are asked for.
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    // Comparing whole sets fails in both directions, for a code without a flag and for a flag
    // without a code.
    EXPECT_EQ(RankMediator::KnownCountryCodes(), kIsoCodes);
    // The pictures the rows load by address are the same set.
    std::set<std::string, std::less<>> addressable;
    for (const auto& file : std::filesystem::directory_iterator(std::string(WAVESHOT_ASSET_DIR) +
                                                                "/Assets/UI/CountryFlag")) {
        // The file name without its extension is the code, so "AD.png" counts as "AD". Files with
        // other extensions in the folder are passed over.
        if (file.path().extension() == ".png") {
            addressable.insert(file.path().stem().string());
        }
    }
    EXPECT_EQ(addressable, kIsoCodes);
}

TEST(CountryFlagsTest, TheServiceReportsEveryAssignedCodeAsItWasSeenAndNoOtherTextHasAFlag) {
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    // One service handles all the logins of this test, which is why each login below uses a device
    // id of its own.
    server::BackendService service(":memory:");
    // Logs a device in from the given origin and returns the country its profile then reports, or
    // "UnKnown" if there is none. A failed call ends the test through value().
    const auto reported = [&service](const std::string& device,
                                     const std::optional<std::string>& origin) {
        const auto login = service.LoginWithCustomId({device, true}, origin).value();
        server::GetPlayerProfileRequest request;
        // The profile request names locations explicitly, as they are what the helper reads.
        request.showLocations = true;
        const auto profile = service.GetPlayerProfile(login.sessionTicket, request).value();
        const auto& locations = profile.playerProfile.locations;
        // The order of the two checks matters: front() may not be called on an empty vector, and
        // the country code may not be dereferenced unless it is present.
        return locations.empty() || !locations.front().countryCode ? std::string("UnKnown")
                                                                   : *locations.front().countryCode;
    };
    for (const std::string& code : kIsoCodes) {
        // For "AD" this is device "device-AD" seen from "AD", so no login can pick up the country
        // of an earlier one.
        const std::string shown = reported("device-" + code, code);
        EXPECT_EQ(shown, code);
        // The reported text is also looked up among the flags, which ties the service's spelling
        // of a code to the one the rankings use.
        EXPECT_EQ(RankMediator::KnownCountryCodes().count(shown), 1u) << code;
    }
    // What the service keeps of anything else never reaches a flag.
    for (const char* origin : {"us", "USA", "", "U", "1A", "../etc"}) {
        // The origins miss the form of two capital letters in different ways: lower case, too
        // long, too short, with a digit, or a path.
        const std::string shown =
            reported(std::string("device-odd-") + origin, std::string(origin));
        // What the service reports for these is left open, whether a kept text or "UnKnown"; the
        // rule is that it matches no flag.
        EXPECT_EQ(RankMediator::KnownCountryCodes().count(shown), 0u) << origin;
    }
}

}  // namespace

}  // namespace country_flags_test
