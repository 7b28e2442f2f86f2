/*
 * Checks the way from a package descriptor to a tree of elements. A package is registered under
 * its address, either from assets in memory or from a PackageData built in the test, and
 * CreateObject then builds an item with its nested parts, using a registered class where one is
 * set for the item's url. The binding classes fetch their parts in OnConstruct, which runs for
 * nested items before it runs for the item that holds them. Other tests cover the refusals: broken
 * descriptors, parts of the wrong kind, items that contain themselves and items that grow too
 * large. Extensions and the string source must be installed before the object is created, because
 * they take effect while it is built.
 */
#include "platform/uikit/Package.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/assets/AssetTestSupport.h"
#include "tests/uikit/UikitTestSupport.h"

#include "platform/assets/Asset.h"
#include "platform/engine/FrameLoop.h"
#include "platform/l10n/TranslationDocument.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Group.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/ObjectFactory.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/StringSource.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"

namespace package_test {

namespace {

using namespace platform::uikit;
namespace assets = platform::assets;

// The common prefix of the package's assets: the descriptor adds "_fui.bytes" to it and the first
// atlas "_atlas0.png".
constexpr const char* kAddress = "Assets/FGUI/Res/Demo";

assets::AssetPtr MakeAsset(const std::string& address, const std::string& bytes) {
    // Copies by iterator range, so zero bytes inside a serialized descriptor are kept.
    return assets::Asset::FromBytes(address, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The descriptor comes first and the atlas second; the test for a missing descriptor picks the
// atlas by index 1.
std::vector<assets::AssetPtr> DemoAssets() {
    return {
        MakeAsset(std::string(kAddress) + "_fui.bytes", uitest::DemoPackage().Serialize()),
        MakeAsset(std::string(kAddress) + "_atlas0.png", assettest::TempAssetRoot::Png(256, 256))};
}

// Binding classes as the generator writes them: bind by position in the construction hook.
std::vector<std::string> constructed;

class UI_Btn_Ok : public Button {
public:
    Image* m_bg = nullptr;
    Text* m_title = nullptr;

protected:
    void OnConstruct() override {
        Button::OnConstruct();
        // The index finds the part. The second argument is the field's name, which the error text
        // quotes when the part has another kind.
        m_bg = BindChild<Image>(0, "m_bg");
        m_title = BindChild<Text>(1, "m_title");
        // Written at the end of the hook, so the order of the entries shows which item finished
        // first.
        constructed.push_back("Btn_Ok");
    }
};

class UI_Panel : public Component {
public:
    UI_Btn_Ok* m_Btn_Ok = nullptr;
    Text* m_Caption = nullptr;
    List* m_Items = nullptr;
    // Bound to index 40, far past the panel's 11 parts: a binding without a part leaves the field
    // null and does not throw.
    Element* m_Missing = nullptr;
    Controller* m_c1 = nullptr;
    Transition* m_t0 = nullptr;

protected:
    void OnConstruct() override {
        Component::OnConstruct();
        m_Btn_Ok = BindChild<UI_Btn_Ok>(1, "m_Btn_Ok");
        m_Caption = BindChild<Text>(2, "m_Caption");
        // Index 3 is skipped because the panel's loader sits there and this class has no field for
        // it.
        m_Items = BindChild<List>(4, "m_Items");
        m_Missing = BindChild<Element>(40, "m_Missing");
        m_c1 = BindController(0);
        m_t0 = BindTransition(0);
        constructed.push_back("Panel");
    }
};

class UI_Panel_WrongKind : public Component {
protected:
    // Part 2 of the panel is a text, so asking for a button has to fail construction.
    void OnConstruct() override { BindChild<Button>(2, "m_Caption"); }
};

class UIPackage : public testing::Test {
protected:
    // The record is a global shared by the tests of this program, so entries from an earlier test
    // must go first.
    void SetUp() override { constructed.clear(); }
    Package& Register() { return Package::AddPackage(kAddress, DemoAssets()); }
};

TEST_F(UIPackage, RegistersUnderItsAddressAndNameAndFillsTheTextureTable) {
    EXPECT_FALSE(Package::IsRegistered(kAddress));
    Package& package = Register();
    // Registering the same address again returns the package that is already there, so references
    // to it stay valid.
    EXPECT_EQ(&Package::AddPackage(kAddress, DemoAssets()), &package);
    EXPECT_TRUE(Package::IsRegistered(kAddress));
    EXPECT_EQ(Package::GetByName("Demo"), &package);
    EXPECT_EQ(Package::GetById("demo0001"), &package);
    // Textures are looked up by the full address of the atlas asset, and registration alone makes
    // them available.
    EXPECT_TRUE(Package::IsTextureLoaded("Assets/FGUI/Res/Demo_atlas0.png"));
    EXPECT_EQ(Package::GetTexture("Assets/FGUI/Res/Demo_atlas0.png")->width, 256);

    // An unknown item or package gives null; exceptions are kept for content that exists but
    // cannot be built.
    EXPECT_EQ(Package::CreateObject("Demo", "Nothing"), nullptr);
    EXPECT_EQ(Package::CreateObject("Nothing", "Panel"), nullptr);
    EXPECT_EQ(Package::CreateObjectFromURL("ui://Demo/Row")->name(), "Row");
    EXPECT_EQ(Package::CreateObjectFromURL("ui://demo0001row1")->name(), "Row");
    // Normalizing turns the name form into the id form, so both spellings lead to the same key.
    EXPECT_EQ(Package::NormalizeURL("ui://Demo/Row"), "ui://demo0001row1");

    // Removal goes by package name, yet the address is free again afterwards.
    EXPECT_TRUE(Package::RemovePackage("Demo"));
    EXPECT_FALSE(Package::IsRegistered(kAddress));
    EXPECT_EQ(Package::CreateObject("Demo", "Panel"), nullptr);
}

TEST_F(UIPackage, RefusesMissingOrBrokenDescriptorsNamingTheAddress) {
    const std::vector<assets::AssetPtr> noDescriptor = {DemoAssets()[1]};
    // Caught by hand instead of with EXPECT_THROW, because the message must name the descriptor
    // that was looked for.
    try {
        Package::AddPackage(kAddress, noDescriptor);
        ADD_FAILURE() << "registered without a descriptor";
    } catch (const UIError& e) {
        EXPECT_NE(std::string(e.what()).find("Assets/FGUI/Res/Demo_fui.bytes"), std::string::npos)
            << e.what();
    }
    const std::vector<assets::AssetPtr> broken = {
        MakeAsset(std::string(kAddress) + "_fui.bytes", "WSUI garbage")};
    EXPECT_THROW(Package::AddPackage(kAddress, broken), UIError);
    // Neither failed attempt may leave a half-registered package behind.
    EXPECT_FALSE(Package::IsRegistered(kAddress));
}

TEST_F(UIPackage, BuildsEveryKindOfPartAtItsIndex) {
    Register();
    auto panel = std::dynamic_pointer_cast<Component>(Package::CreateObject("Demo", "Panel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->resourceURL(), "ui://demo0001pnl1");
    EXPECT_EQ(panel->packageName(), "Demo");
    EXPECT_EQ(panel->width(), 1280.0f);

    // The position in this table is the part index that the generated classes bind to, so the
    // order matters as much as the kinds.
    const std::vector<ElementKind> kinds = {
        ElementKind::Image,     ElementKind::Button,    ElementKind::Text,  ElementKind::Loader,
        ElementKind::List,      ElementKind::MovieClip, ElementKind::Group, ElementKind::Text,
        ElementKind::TextInput, ElementKind::Button,    ElementKind::Button};
    // Fatal on purpose: with a different count the loop below would ask for children that do not
    // exist.
    ASSERT_EQ(panel->numChildren(), static_cast<int>(kinds.size()));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(panel->GetChildAt(static_cast<int>(i))->kind(), kinds[i]) << i;
    }

    auto* ok = panel->GetChildAs<Button>("Btn_Ok");
    // The part in the panel overrides the title of the button item, which is "OK" when the button
    // is created alone. The override must also reach the text part inside the button.
    EXPECT_EQ(ok->title(), "Go");
    EXPECT_EQ(ok->GetChild("title")->text(), "Go");
    EXPECT_EQ(ok->x(), 100.0f);
    EXPECT_EQ(ok->GetChild("bg")->kind(), ElementKind::Image);

    auto* icon = panel->GetChildAs<ImageLoader>("Icon");
    ASSERT_TRUE(icon->texture());
    // The texture carries the url of its package item, while its atlas carries the address of the
    // image it is cut from.
    EXPECT_EQ(icon->texture()->address, "ui://demo0001img1");
    ASSERT_TRUE(icon->texture()->atlas);
    EXPECT_EQ(icon->texture()->atlas->address, "Assets/FGUI/Res/Demo_atlas0.png");

    auto* items = panel->GetChildAs<List>("Items");
    ASSERT_EQ(items->numChildren(), 2);
    EXPECT_EQ(items->GetChildAt(1)->name(), "second");
    // The second entry sits below the first row, which is 50 pixels high.
    EXPECT_EQ(items->GetChildAt(1)->y(), 50.0f);

    EXPECT_EQ(panel->GetChildAs<MovieClip>("Spark")->frameCount(), 4);
    EXPECT_EQ(panel->GetChildAs<TextInput>("Name")->maxLength(), 5);

    Element* inBox = panel->GetChild("InBox");
    EXPECT_EQ(inBox->group(), panel->GetChild("Box"));
    // The text is hidden on the first page of c1 and shown on the second. The same page change
    // selects Tab1 and releases Tab0.
    EXPECT_FALSE(inBox->IsVisibleSelf());
    panel->GetController("c1")->SetSelectedIndex(1);
    EXPECT_TRUE(inBox->IsVisibleSelf());
    EXPECT_TRUE(panel->GetChildAs<Button>("Tab1")->selected());
    EXPECT_FALSE(panel->GetChildAs<Button>("Tab0")->selected());

    ASSERT_EQ(panel->numTransitions(), 2);
    EXPECT_EQ(panel->GetTransition("t0")->duration(), 0.5f);
    EXPECT_EQ(panel->GetTransition("t0")->itemCount(), 1);
    EXPECT_TRUE(panel->GetTransition("t1")->autoPlay());
}

TEST_F(UIPackage, RegisteredClassesAreCreatedNestedAndAtTopLevelInnermostFirst) {
    Register();
    // Classes are registered per item url. The button class therefore serves both the button
    // nested in the panel and one created by itself.
    ObjectFactory::SetPackageItemExtension<UI_Btn_Ok>("ui://demo0001btn1");
    ObjectFactory::SetPackageItemExtension<UI_Panel>("ui://demo0001pnl1");

    auto panel = Package::CreateObjectAs<UI_Panel>("Demo", "Panel");
    ASSERT_TRUE(panel);
    // The button finishes before the panel's hook starts, so the panel binds a child whose own
    // fields are already set.
    EXPECT_EQ(constructed, (std::vector<std::string>{"Btn_Ok", "Panel"}));
    ASSERT_NE(panel->m_Btn_Ok, nullptr);
    EXPECT_EQ(panel->m_Btn_Ok->m_title->text(), "Go");
    EXPECT_EQ(panel->m_Caption->text(), "Hello");
    EXPECT_EQ(panel->m_Items->numChildren(), 2);
    EXPECT_EQ(panel->m_Missing, nullptr);
    EXPECT_EQ(panel->m_c1->name(), "c1");
    EXPECT_EQ(panel->m_t0->name(), "t0");

    auto button = Package::CreateObjectAs<UI_Btn_Ok>("Demo", "Btn_Ok");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->m_title->text(), "OK");
    // A missing item gives null, but an item that exists and is built as another class throws.
    EXPECT_EQ(Package::CreateObjectAs<UI_Btn_Ok>("Demo", "Nothing"), nullptr);
    EXPECT_THROW(Package::CreateObjectAs<UI_Panel>("Demo", "Btn_Ok"), UIError);
}

TEST_F(UIPackage, WrongKindsFailConstructionWithAClearError) {
    Register();
    ObjectFactory::SetPackageItemExtension<UI_Panel_WrongKind>("ui://demo0001pnl1");
    try {
        Package::CreateObject("Demo", "Panel");
        ADD_FAILURE() << "built";
    } catch (const UIError& e) {
        const std::string what = e.what();
        // The message has to name the class, the item, the part index, the field, the part
        // actually found and the type asked for.
        for (const char* expected : {"UI_Panel_WrongKind", "\"Panel\"", "part 2", "m_Caption",
                                     "text \"Caption\"", "platform::uikit::Button"}) {
            EXPECT_NE(what.find(expected), std::string::npos) << expected << " in " << what;
        }
    }
    // A plain component class for a button item does not fit.
    ObjectFactory::SetPackageItemExtension<Component>("ui://demo0001btn1");
    EXPECT_THROW(Package::CreateObject("Demo", "Btn_Ok"), UIError);
}

TEST_F(UIPackage, TextsComeFromTheInstalledStringSource) {
    Register();
    // Entries are keyed by package, component and element name. They are installed before the
    // panel is built, since texts are taken during construction.
    StringSource::Install(platform::l10n::TranslationDocument::Parse(
        R"(<translations language="cn">
             <package name="Demo">
               <component name="Panel">
                 <string element="Caption">你好</string>
                 <string element="Btn_Ok">开始</string>
               </component>
               <component name="Row"><string element="label">行</string></component>
             </package>
           </translations>)",
        "cn"));
    auto panel = std::dynamic_pointer_cast<Component>(Package::CreateObject("Demo", "Panel"));
    EXPECT_EQ(panel->GetChild("Caption")->text(), "你好");
    EXPECT_EQ(panel->GetChild("Btn_Ok")->text(), "开始");
    // The row inside the list is translated through the entry of its own component, Row, not
    // through that of the panel.
    EXPECT_EQ(panel->GetChildByPath("Items.first.label")->text(), "行");
    EXPECT_EQ(panel->GetChild("InBox")->text(), "");

    StringSource::Uninstall();
    // Built anew to show that the authored text returns once the source is gone.
    panel = std::dynamic_pointer_cast<Component>(Package::CreateObject("Demo", "Panel"));
    EXPECT_EQ(panel->GetChild("Caption")->text(), "Hello");
}

TEST_F(UIPackage, AnItemThatContainsItselfIsRefused) {
    PackageData data;
    data.id = "loop0001";
    data.name = "Loop";
    ItemData item;
    item.id = "a";
    item.name = "A";
    PartData self = uitest::Part("n0", "self", ElementKind::Component);
    // The url joins the package id "loop0001" and the item id "a", so the item's only part is the
    // item itself.
    self.itemUrl = "ui://loop0001a";
    item.parts.push_back(self);
    data.items.push_back(item);
    Package::AddPackage("Assets/FGUI/Res/Loop", data);
    // Registration accepts the loop; it is refused when the item is built.
    EXPECT_THROW(Package::CreateObject("Loop", "A"), UIError);
}

// Item "L0" holds `width` parts built from "L1", which holds `width` built from "L2", and so on:
// width^depth elements from a descriptor of a few hundred bytes.
PackageData NestedPackage(int width, int depth, int listEntries = 0) {
    PackageData data;
    data.id = "nest0001";
    data.name = "Nest";
    // Runs to depth inclusive, which gives depth + 1 items. The last one has no parts and ends the
    // nesting.
    for (int level = 0; level <= depth; ++level) {
        ItemData item;
        item.id = "l" + std::to_string(level);
        item.name = "L" + std::to_string(level);
        if (level < depth) {
            for (int i = 0; i < width; ++i) {
                PartData part = uitest::Part("n" + std::to_string(i), "p" + std::to_string(i),
                                             ElementKind::Component);
                part.itemUrl = "ui://nest0001l" + std::to_string(level + 1);
                item.parts.push_back(part);
            }
        }
        if (level == 0 && listEntries > 0) {
            PartData list = uitest::Part("n99", "list", ElementKind::List);
            list.defaultItem = "ui://nest0001l1";
            // The entries are left at their defaults, so each of them builds the list's default
            // item, L1.
            list.listItems.resize(static_cast<std::size_t>(listEntries));
            item.parts.push_back(list);
        }
        data.items.push_back(item);
    }
    return data;
}

TEST_F(UIPackage, ItemsThatWouldBuildTooManyElementsAreRefused) {
    struct Case {
        const char* what;
        PackageData data;
        bool refused;
    };
    // The second case adds 1024 * (1 + 30) = 31744 elements through its list and so passes the cap
    // of 10000. The third builds 1 + 99 + 9801 = 9901 and stays below it.
    const Case cases[] = {
        // 16^6 parts: about 17 million elements.
        {"16 parts nested 6 levels", NestedPackage(16, 6), true},
        // 931 elements without the list; each of its 1024 entries builds 31 more.
        {"authored list entries multiply too", NestedPackage(30, 2, 1024), true},
        {"just under the cap", NestedPackage(99, 2), false},  // 1 + 99 + 99 * 99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one address, id and name, so the package of the previous case has to go
        // first.
        Package::RemoveAllPackages();
        Package::AddPackage("Assets/FGUI/Res/Nest", c.data);
        if (c.refused) {
            try {
                Package::CreateObject("Nest", "L0");
                ADD_FAILURE() << "built";
            } catch (const UIError& error) {
                EXPECT_STREQ(error.what(),
                             "Item \"L0\" of package \"Nest\" builds more than 10000 elements "
                             "(its nested items and list entries multiply); refused");
            }
        } else {
            EXPECT_NE(Package::CreateObject("Nest", "L0"), nullptr);
        }
        // The budget belongs to one creation: the next one starts afresh.
        EXPECT_NE(Package::CreateObject("Nest", "L" + std::to_string(c.data.items.size() - 2)),
                  nullptr);
    }
}

TEST_F(UIPackage, ProgressBarItemsShowTheirValueOnTheirParts) {
    PackageData data;
    data.id = "prog0001";
    data.name = "Prog";
    ItemData bar;
    bar.id = "bar";
    bar.name = "Bar";
    bar.extension = ElementKind::ProgressBar;
    bar.width = 800;
    bar.height = 20;
    // The progress bar drives its parts by name: "bar" is resized and "title" shows the
    // percentage. The authored width of 800 stands for the full bar.
    bar.parts.push_back(uitest::Part("n0", "bar", ElementKind::Image, 0, 0, 800, 20));
    bar.parts.push_back(uitest::Part("n1", "title", ElementKind::Text));
    data.items.push_back(bar);
    ItemData screen;
    screen.id = "scr";
    screen.name = "Screen";
    PartData part =
        uitest::Part("n0", "progressBarLoading", ElementKind::ProgressBar, 10, 600, 800, 20);
    part.itemUrl = "ui://prog0001bar";
    part.value = 25;
    screen.parts.push_back(part);
    data.items.push_back(screen);
    Package::AddPackage("Assets/FGUI/Res/Prog", data);

    auto built = std::dynamic_pointer_cast<Component>(Package::CreateObject("Prog", "Screen"));
    auto* progress = built->GetChildAs<ProgressBar>("progressBarLoading");
    ASSERT_NE(progress, nullptr);
    // A value of 25 gives 800 * 25 / 100 = 200. The value set on the part is applied during
    // construction, before any call to SetValue.
    EXPECT_EQ(progress->GetChild("bar")->width(), 200.0f);
    EXPECT_EQ(progress->GetChild("title")->text(), "25%");
    progress->SetValue(50);
    EXPECT_EQ(progress->GetChild("bar")->width(), 400.0f);
    EXPECT_EQ(progress->GetChild("title")->text(), "50%");
    // The bar stops at its full width while the stored value stays at 150.
    progress->SetValue(150);
    EXPECT_EQ(progress->GetChild("bar")->width(), 800.0f);
    EXPECT_EQ(progress->value(), 150);
}

TEST_F(UIPackage, AutoPlayTransitionsOfBuiltComponentsRunOnStage) {
    Register();
    auto panel = std::dynamic_pointer_cast<Component>(Package::CreateObject("Demo", "Panel"));
    // Playback depends on the stage: t1 starts when the panel is added to the root, while t0 is
    // not marked for automatic play and stays still.
    Root::inst().AddChild(panel);
    EXPECT_TRUE(panel->GetTransition("t1")->playing());
    EXPECT_FALSE(panel->GetTransition("t0")->playing());
    platform::engine::FrameLoop::Step(3);
    // The local pointer keeps the panel object alive after disposal, so its transition can still
    // be asked.
    panel->Dispose();
    EXPECT_FALSE(panel->GetTransition("t1")->playing());
}

}  // namespace

}  // namespace package_test
