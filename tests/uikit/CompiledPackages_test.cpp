/*
 * Loads each compiled UI package found in the asset folder, builds every component in it and puts
 * each one on stage and off again. The files are read and registered first and the components
 * built afterwards. For each one the numbers of children, controllers and transitions are compared
 * with the package data, and the size of the largest is kept for a final check against the
 * toolkit's element limit.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/uikit/Component.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"

namespace compiled_packages_test {

namespace {

using namespace platform::uikit;
namespace fs = std::filesystem;

// Every item of every package the build compiled is built by the toolkit (nested parts from
// other packages included) and can go on stage and come off again.
TEST(UICompiledPackages, EveryItemOfEveryPackageBuilds) {
    // The root folder is a macro that the build has to define; the files are found by scanning, so
    // a new package is covered without touching this test.
    const fs::path folder = fs::path(WAVESHOT_ASSET_DIR) / "Assets/FGUI/Res";
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The suffix "_fui.bytes" is 10 characters long, and asking for more than 10 leaves at
            // least one for the name. The same 10 are cut off below: "Main_fui.bytes" gives an
            // address ending in "Main".
            if (name.size() > 10 && name.ends_with("_fui.bytes")) {
                files.push_back(entry.path());
            }
        }
    }
    // The build compiles them before this test runs: none there means the content step broke.
    ASSERT_FALSE(files.empty()) << "no compiled packages in " << folder;
    // All packages are registered before any item is built, since a component may contain parts
    // from a package that comes later in the folder listing.
    std::vector<Package*> packages;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string name = file.filename().string();
        const std::string address = "Assets/FGUI/Res/" + name.substr(0, name.size() - 10);
        packages.push_back(
            &Package::AddPackage(address, PackageData::Deserialize(bytes, file.string())));
    }
    int built = 0;
    int largest = 0;
    // A lambda can't refer to itself by name, so it receives itself as its first argument. It
    // counts the element and everything below it: a component with two plain children gives 3.
    const auto countElements = [](const auto& self, const Element& element) -> int {
        int count = 1;
        if (const auto* component = dynamic_cast<const Component*>(&element)) {
            for (int i = 0; i < component->numChildren(); ++i) {
                count += self(self, *component->GetChildAt(i));
            }
        }
        return count;
    };
    for (const Package* package : packages) {
        for (const ItemData& item : package->data().items) {
            if (item.type != ItemType::Component) {
                continue;
            }
            SCOPED_TRACE(package->name() + "/" + item.name);
            std::shared_ptr<Element> element;
            ASSERT_NO_THROW(element = package->Create(item));
            ASSERT_TRUE(element);
            auto* component = dynamic_cast<Component*>(element.get());
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->numChildren(), static_cast<int>(item.parts.size()));
            EXPECT_EQ(component->numControllers(), static_cast<int>(item.controllers.size()));
            EXPECT_EQ(component->numTransitions(), static_cast<int>(item.transitions.size()));
            largest = std::max(largest, countElements(countElements, *component));
            Root::inst().AddChild(element);
            // Disposing must also take the element off the stage; the check at the end that the
            // root has no children depends on it.
            element->Dispose();
            ++built;
        }
    }
    EXPECT_GT(built, 0);
    // The element cap leaves the shipped screens plenty of room to grow.
    EXPECT_LT(largest * 20, Package::kMaxBuiltElements) << "largest item builds " << largest;
    EXPECT_EQ(Root::inst().numChildren(), 0);
}

}  // namespace

}  // namespace compiled_packages_test
