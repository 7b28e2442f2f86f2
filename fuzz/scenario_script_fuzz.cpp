// Any text as a scenario script: reading it either yields commands or throws ScenarioError,
// never crashes or throws anything else.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        headless::ScenarioScript::Parse(in, "fuzz.txt");
    } catch (const headless::ScenarioError&) {
    }
    return 0;
}
