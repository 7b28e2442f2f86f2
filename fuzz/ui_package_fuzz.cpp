// Any bytes as a UI package descriptor: reading either refuses them with UIError or yields a
// package that validates, writes back to the same package, registers, and builds its items
// within the element cap.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/UIError.h"

using namespace platform::uikit;

namespace {

// Each item builds at most the element cap; a few items keep one input well inside a second.
constexpr int kItemsBuiltPerInput = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::engine::Debug::SetLogEnabled(false);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PackageData package;
    try {
        package = PackageData::Deserialize(bytes, "fuzz");
    } catch (const UIError&) {
        return 0;
    }
    // What was read must survive being written and read again unchanged.
    if (!(PackageData::Deserialize(package.Serialize(), "fuzz again") == package)) {
        __builtin_trap();
    }
    Package& registered = Package::AddPackage("Assets/FGUI/Res/" + package.name, package);
    int built = 0;
    for (const ItemData& item : registered.data().items) {
        if (item.type != ItemType::Component) {
            continue;
        }
        if (built++ == kItemsBuiltPerInput) {
            break;
        }
        try {
            if (const auto element = registered.Create(item)) {
                element->Dispose();
            }
        } catch (const UIError&) {
        }
    }
    platform::engine::Process::Reset();
    return 0;
}
