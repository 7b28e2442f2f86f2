#include "DriverCommands.h"

// [SECTION] Argument parsing
// [SECTION] Elements and properties
// [SECTION] Waits
// [SECTION] The commands

#include <charconv>
#include <cmath>
#include <functional>
#include <ostream>

#include "ElementPath.h"
#include "EngineObjectPath.h"
#include "GameTimeWait.h"
#include "PreferenceText.h"
#include "SaveEditor.h"
#include "ScenarioError.h"
#include "ScenarioScript.h"
#include "ScreenshotCommand.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ElementKind.h"
#include "platform/uikit/List.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/UIDriver.h"
#include "platform/uikit/UIError.h"

namespace headless {

namespace {

using Args = std::vector<std::string>;
using platform::engine::FrameLoop;
using platform::uikit::Element;

// Waits without a limit of their own give up after this many game seconds.
constexpr double kDefaultWaitSeconds = 30.0;

// [SECTION] Argument parsing
double Number(const std::string& text, const char* what, double low, double high) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < low || value > high) {
        char range[96];
        std::snprintf(range, sizeof range, " from %g to %g", low, high);
        throw ScenarioError("\"" + text + "\" is not " + what + range);
    }
    return value;
}

double Seconds(const std::string& text) {
    return Number(text, "a number of seconds", 0.0, 86400.0);
}

float Coordinate(const std::string& text) {
    return static_cast<float>(Number(text, "a coordinate", -1e6, 1e6));
}

int Finger(const std::string& text) {
    return static_cast<int>(Number(text, "a finger id", 0, 9));
}

void CheckLocator(const std::string& path) {
    if (!EngineObjectPath::IsEnginePath(path)) {
        ElementPath::Check(path);
    }
}

void CheckNothing(const Args&) {}

void CheckFirstLocator(const Args& args) {
    CheckLocator(args[0]);
}

// [SECTION] Elements and properties
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool Flag(const std::string& text) {
    if (text == "true" || text == "on" || text == "1") {
        return true;
    }
    if (text == "false" || text == "off" || text == "0") {
        return false;
    }
    throw ScenarioError("\"" + text + "\" is not on/off (true/false, 1/0)");
}

platform::uikit::Controller& ControllerOf(Element& element, const std::string& name) {
    auto* component = dynamic_cast<platform::uikit::Component*>(&element);
    platform::uikit::Controller* controller =
        component != nullptr ? component->GetController(name) : nullptr;
    if (controller == nullptr) {
        throw ScenarioError("the element has no controller \"" + name + "\"");
    }
    return *controller;
}

std::string GetProperty(const std::string& locator, const std::string& property) {
    if (EngineObjectPath::IsEnginePath(locator)) {
        if (property == "text") {
            return EngineObjectPath::Text(locator);
        }
        if (property == "active") {
            return EngineObjectPath::Resolve(locator).activeInHierarchy() ? "true" : "false";
        }
        throw ScenarioError("an engine object has the properties text and active, not \"" +
                            property + "\"");
    }
    Element& element = ElementPath::Resolve(locator);
    if (property.rfind("page:", 0) == 0) {
        return std::to_string(ControllerOf(element, property.substr(5)).selectedIndex());
    }
    const std::pair<const char*, std::function<std::string()>> table[] = {
        {"text", [&] { return element.text(); }},
        {"kind", [&] { return std::string(platform::uikit::KindName(element.kind())); }},
        {"visible", [&] { return std::string(element.IsVisibleInHierarchy() ? "true" : "false"); }},
        {"touchable", [&] { return std::string(element.touchable() ? "true" : "false"); }},
        {"grayed", [&] { return std::string(element.grayed() ? "true" : "false"); }},
        {"x", [&] { return NumberText(element.x()); }},
        {"y", [&] { return NumberText(element.y()); }},
        {"width", [&] { return NumberText(element.width()); }},
        {"height", [&] { return NumberText(element.height()); }},
        {"alpha", [&] { return NumberText(element.alpha()); }},
        {"icon", [&] { return element.icon(); }},
    };
    for (const auto& [name, get] : table) {
        if (property == name) {
            return get();
        }
    }
    if (property == "selected") {
        if (auto* button = dynamic_cast<platform::uikit::Button*>(&element)) {
            return button->selected() ? "true" : "false";
        }
        throw ScenarioError("only a button has \"selected\"");
    }
    if (property == "value") {
        if (auto* slider = dynamic_cast<platform::uikit::Slider*>(&element)) {
            return NumberText(slider->value());
        }
        if (auto* bar = dynamic_cast<platform::uikit::ProgressBar*>(&element)) {
            return NumberText(bar->value());
        }
        throw ScenarioError("only a slider or a progress bar has \"value\"");
    }
    throw ScenarioError("unknown property \"" + property +
                        "\" (text, kind, visible, touchable, grayed, x, y, width, height, alpha, "
                        "icon, selected, value, page:CONTROLLER)");
}

// Sets a property as code would (no listeners run), for tests that need a state a player
// cannot reach quickly.
void SetProperty(const std::string& locator, const std::string& property,
                 const std::string& value) {
    if (EngineObjectPath::IsEnginePath(locator)) {
        if (property == "active") {
            EngineObjectPath::Resolve(locator).SetActive(Flag(value));
            return;
        }
        throw ScenarioError("only \"active\" of an engine object can be set");
    }
    Element& element = ElementPath::Resolve(locator);
    if (property == "text") {
        element.SetText(value);
    } else if (property == "visible") {
        element.SetVisible(Flag(value));
    } else if (property == "touchable") {
        element.SetTouchable(Flag(value));
    } else if (property == "x") {
        element.SetX(Coordinate(value));
    } else if (property == "y") {
        element.SetY(Coordinate(value));
    } else if (property == "alpha") {
        element.SetAlpha(static_cast<float>(Number(value, "an alpha", 0.0, 1.0)));
    } else if (property == "selected") {
        auto* button = dynamic_cast<platform::uikit::Button*>(&element);
        if (button == nullptr) {
            throw ScenarioError("only a button has \"selected\"");
        }
        button->SetSelected(Flag(value));
    } else if (property.rfind("page:", 0) == 0) {
        platform::uikit::Controller& controller = ControllerOf(element, property.substr(5));
        const int page = static_cast<int>(Number(value, "a page index", 0, 1000));
        if (page >= controller.pageCount()) {
            throw ScenarioError("the controller has " + std::to_string(controller.pageCount()) +
                                " pages");
        }
        controller.SetSelectedIndex(page);
    } else {
        throw ScenarioError("property \"" + property +
                            "\" cannot be set (text, visible, touchable, x, y, alpha, selected, "
                            "page:CONTROLLER)");
    }
}

// The element's or object's state as one line of a dump.
void DumpElement(const Element& element, int depth, int maxDepth, int& budget, std::ostream& out) {
    if (budget-- <= 0) {
        return;
    }
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << ElementPath::PathOf(element)
        << " [" << platform::uikit::KindName(element.kind()) << "]"
        << (element.IsVisibleInHierarchy() ? "" : " hidden");
    if (const std::string text = element.text(); !text.empty()) {
        out << " \"" << text << "\"";
    }
    const auto* component = dynamic_cast<const platform::uikit::Component*>(&element);
    if (component != nullptr) {
        for (int i = 0; i < component->numControllers(); ++i) {
            const platform::uikit::Controller* controller = component->GetControllerAt(i);
            out << " " << controller->name() << "=" << controller->selectedIndex();
        }
    }
    out << "\n";
    if (component != nullptr && depth < maxDepth) {
        for (int i = 0; i < component->numChildren(); ++i) {
            if (const Element* child = component->GetChildAt(i)) {
                DumpElement(*child, depth + 1, maxDepth, budget, out);
            }
        }
    }
}

// [SECTION] Waits
double LimitArgument(const Args& args, std::size_t index) {
    return args.size() > index ? Seconds(args[index]) : kDefaultWaitSeconds;
}

bool Exists(const std::string& locator) {
    try {
        if (EngineObjectPath::IsEnginePath(locator)) {
            return EngineObjectPath::Resolve(locator).activeInHierarchy();
        }
        const Element& element = ElementPath::Resolve(locator);
        return element.onStage() && element.IsVisibleInHierarchy();
    } catch (const ScenarioError&) {
        return false;
    }
}

std::string TextOrEmpty(const std::string& locator) {
    try {
        return EngineObjectPath::IsEnginePath(locator) ? EngineObjectPath::Text(locator)
                                                       : ElementPath::Resolve(locator).text();
    } catch (const ScenarioError&) {
        return {};
    }
}

// [SECTION] The commands
void TapAt(const Args& args, std::ostream&) {
    try {
        platform::uikit::UIDriver::Tap(Coordinate(args[0]), Coordinate(args[1]));
    } catch (const platform::uikit::UIError& error) {
        throw ScenarioError(error.what());
    }
}

void CheckPoint(const Args& args) {
    (void)Coordinate(args[0]);
    (void)Coordinate(args[1]);
    if (args.size() > 2) {
        (void)Seconds(args[2]);
    }
}

void LongPress(const Args& args, std::ostream&) {
    using platform::engine::Input;
    const platform::engine::Vector2 point{Coordinate(args[0]), Coordinate(args[1])};
    Input::BeginTouch(0, point);
    FrameLoop::RunForGameTime(Seconds(args[2]), GameTimeWait::FrameLimit(Seconds(args[2])));
    Input::EndTouch(0);
    FrameLoop::Step(1);
}

void CheckTouch(const Args& args) {
    (void)Finger(args[0]);
    if (args.size() > 1) {
        if (args.size() != 3) {
            throw ScenarioError("give a finger and both coordinates");
        }
        (void)Coordinate(args[1]);
        (void)Coordinate(args[2]);
    }
}

void TouchDown(const Args& args, std::ostream&) {
    platform::engine::Input::BeginTouch(Finger(args[0]),
                                        {Coordinate(args[1]), Coordinate(args[2])});
}

void TouchMove(const Args& args, std::ostream&) {
    platform::engine::Input::MoveTouch(Finger(args[0]), {Coordinate(args[1]), Coordinate(args[2])});
}

void TouchUp(const Args& args, std::ostream&) {
    platform::engine::Input::EndTouch(Finger(args[0]));
}

void Type(const Args& args, std::ostream&) {
    auto* input = dynamic_cast<platform::uikit::TextInput*>(&ElementPath::Resolve(args[0]));
    if (input == nullptr) {
        throw ScenarioError("expected a text input, found another kind of element");
    }
    try {
        platform::uikit::UIDriver::Type(*input, args[1]);
        platform::uikit::UIDriver::Leave(*input);
    } catch (const platform::uikit::UIError& error) {
        throw ScenarioError(error.what());
    }
}

void Select(const Args& args, std::ostream&) {
    Element& element = ElementPath::Resolve(args[0]);
    try {
        if (auto* list = dynamic_cast<platform::uikit::List*>(&element)) {
            platform::uikit::UIDriver::ClickItem(
                *list, static_cast<int>(Number(args[1], "an item index", 0, 1e6)));
        } else if (auto* button = dynamic_cast<platform::uikit::Button*>(&element)) {
            platform::uikit::UIDriver::Select(*button, Flag(args[1]));
        } else {
            throw ScenarioError(
                "expected a list (select PATH INDEX) or a button (select PATH "
                "on|off)");
        }
    } catch (const platform::uikit::UIError& error) {
        throw ScenarioError(error.what());
    }
}

void Get(const Args& args, std::ostream& out) {
    out << GetProperty(args[0], args[1]) << "\n";
}

void Set(const Args& args, std::ostream&) {
    SetProperty(args[0], args[1], args[2]);
}

void ExpectProperty(const Args& args, std::ostream&) {
    const std::string found = GetProperty(args[0], args[1]);
    if (found != args[2]) {
        throw ScenarioError("expected " + args[1] + " \"" + args[2] + "\", found \"" + found +
                            "\"");
    }
}

void Dump(const Args& args, std::ostream& out) {
    int budget = 2000;
    const int depth = args.size() > 1 ? static_cast<int>(Number(args[1], "a depth", 0, 64)) : 64;
    const Element& from =
        args.empty() ? platform::uikit::Root::inst() : ElementPath::Resolve(args[0]);
    DumpElement(from, 0, depth, budget, out);
}

void CheckDump(const Args& args) {
    if (!args.empty()) {
        ElementPath::Check(args[0]);
    }
    if (args.size() > 1) {
        (void)Number(args[1], "a depth", 0, 64);
    }
}

void Find(const Args& args, std::ostream& out) {
    for (const Element* element : ElementPath::FindAll(args[0], 2000)) {
        out << ElementPath::PathOf(*element) << "\n";
    }
}

void CheckQuery(const Args& args) {
    if (args[0].empty() || args[0][0] != '?') {
        throw ScenarioError("find takes a query (?name=...;kind=...;text=...)");
    }
    ElementPath::Check(args[0]);
}

void CheckScene(const Args& args) {
    // The engine would log an unknown name and load nothing; the request must fail instead.
    if (!platform::engine::SceneManager::HasBuilder(args[0])) {
        throw ScenarioError("no scene named \"" + ScenarioScript::Shown(args[0], 80) + "\"");
    }
}

void LoadScene(const Args& args, std::ostream&) {
    CheckScene(args);
    platform::engine::SceneManager::LoadScene(args[0]);
    FrameLoop::Step(1);
}

void TimeScale(const Args& args, std::ostream&) {
    platform::engine::Time::SetTimeScale(
        static_cast<float>(Number(args[0], "a time scale", 0, 100)));
}

void CheckTimeScale(const Args& args) {
    (void)Number(args[0], "a time scale", 0, 100);
}

void PrefGet(const Args& args, std::ostream& out) {
    const auto value = platform::engine::PlayerPrefs::Store().Get(args[0]);
    if (!value) {
        throw ScenarioError("no key \"" + args[0] + "\" is stored");
    }
    out << PreferenceText::Format(*value) << "\n";
}

void CheckPrefSet(const Args& args) {
    // The same bound as the save editor's, so that whatever is set here exports and imports.
    if (args[0].empty() || args[0].size() > SaveEditor::kMaxKeyBytes) {
        throw ScenarioError("a key has 1 to " + std::to_string(SaveEditor::kMaxKeyBytes) +
                            " bytes, this one has " + std::to_string(args[0].size()));
    }
    const auto type = SaveEditor::ParseType(args[1]);
    if (!type) {
        throw ScenarioError("the type must be int, float or string, found \"" + args[1] + "\"");
    }
    try {
        (void)SaveEditor::ParseValue(args[2], *type);
    } catch (const SaveFileError& error) {
        throw ScenarioError(error.what());
    }
}

void PrefSet(const Args& args, std::ostream&) {
    platform::engine::PlayerPrefs::Store().Set(
        args[0], SaveEditor::ParseValue(args[2], *SaveEditor::ParseType(args[1])));
}

void PrefDelete(const Args& args, std::ostream&) {
    platform::engine::PlayerPrefs::DeleteKey(args[0]);
}

void ExpectTrace(const Args& args, std::ostream&) {
    for (const auto& entry : platform::engine::Trace::Entries()) {
        if (entry.category == args[0] &&
            (args.size() < 2 || entry.detail.find(args[1]) != std::string::npos)) {
            return;
        }
    }
    throw ScenarioError("expected a trace entry " + args[0] +
                        (args.size() > 1 ? " holding \"" + args[1] + "\"" : std::string()) +
                        ", found none");
}

void CheckWait(const Args& args) {
    CheckLocator(args[0]);
    if (args.size() > 1) {
        (void)Seconds(args.back());
    }
}

void WaitFor(const Args& args, std::ostream&) {
    const std::string& locator = args[0];
    if (!GameTimeWait::Until(LimitArgument(args, 1), [&] { return Exists(locator); })) {
        throw ScenarioError("expected the element within " + NumberText(LimitArgument(args, 1)) +
                            " s, found it missing or hidden");
    }
}

void WaitGone(const Args& args, std::ostream&) {
    const std::string& locator = args[0];
    if (!GameTimeWait::Until(LimitArgument(args, 1), [&] { return !Exists(locator); })) {
        throw ScenarioError("expected the element gone within " +
                            NumberText(LimitArgument(args, 1)) + " s, found it still shown");
    }
}

void CheckWaitText(const Args& args) {
    CheckLocator(args[0]);
    if (args.size() > 2) {
        (void)Seconds(args[2]);
    }
}

void WaitText(const Args& args, std::ostream&) {
    const std::string& locator = args[0];
    const std::string& text = args[1];
    const double limit = LimitArgument(args, 2);
    if (!GameTimeWait::Until(limit, [&] { return TextOrEmpty(locator) == text; })) {
        throw ScenarioError("expected the text \"" + text + "\" within " + NumberText(limit) +
                            " s, found \"" + TextOrEmpty(locator) + "\"");
    }
}

void CheckWaitPage(const Args& args) {
    ElementPath::Check(args[0]);
    (void)Number(args[2], "a page index", 0, 1000);
    if (args.size() > 3) {
        (void)Seconds(args[3]);
    }
}

void WaitPage(const Args& args, std::ostream&) {
    const double limit = LimitArgument(args, 3);
    const std::string property = "page:" + args[1];
    const auto page = [&] {
        try {
            return GetProperty(args[0], property);
        } catch (const ScenarioError&) {
            return std::string("none");
        }
    };
    const std::string wanted = std::to_string(static_cast<int>(Number(args[2], "a page", 0, 1000)));
    if (!GameTimeWait::Until(limit, [&] { return page() == wanted; })) {
        throw ScenarioError("expected page " + wanted + " of " + args[1] + " within " +
                            NumberText(limit) + " s, found " + page());
    }
}

constexpr DriverCommand kCommands[] = {
    {"tap-at", "tap-at X Y", 2, 2, CheckPoint, TapAt},
    {"long-press", "long-press X Y SECONDS", 3, 3, CheckPoint, LongPress},
    {"touch-down", "touch-down FINGER X Y", 3, 3, CheckTouch, TouchDown},
    {"touch-move", "touch-move FINGER X Y", 3, 3, CheckTouch, TouchMove},
    {"touch-up", "touch-up FINGER", 1, 1, CheckTouch, TouchUp},
    {"type", "type PATH TEXT", 2, 2, CheckFirstLocator, Type},
    {"select", "select PATH INDEX|on|off", 2, 2, CheckFirstLocator, Select},
    {"get", "get PATH PROPERTY", 2, 2, CheckFirstLocator, Get},
    {"set", "set PATH PROPERTY VALUE", 3, 3, CheckFirstLocator, Set},
    {"expect", "expect PATH PROPERTY VALUE", 3, 3, CheckFirstLocator, ExpectProperty},
    {"dump", "dump [PATH [DEPTH]]", 0, 2, CheckDump, Dump},
    {"find", "find QUERY", 1, 1, CheckQuery, Find},
    {"wait-for", "wait-for PATH [MAX-SECONDS]", 1, 2, CheckWait, WaitFor},
    {"wait-gone", "wait-gone PATH [MAX-SECONDS]", 1, 2, CheckWait, WaitGone},
    {"wait-text", "wait-text PATH TEXT [MAX-SECONDS]", 2, 3, CheckWaitText, WaitText},
    {"wait-page", "wait-page PATH CONTROLLER PAGE [MAX-SECONDS]", 3, 4, CheckWaitPage, WaitPage},
    {"load-scene", "load-scene NAME", 1, 1, CheckNothing, LoadScene},
    {"timescale", "timescale VALUE", 1, 1, CheckTimeScale, TimeScale},
    {"pref-get", "pref-get KEY", 1, 1, CheckNothing, PrefGet},
    {"pref-set", "pref-set KEY int|float|string VALUE", 3, 3, CheckPrefSet, PrefSet},
    {"pref-delete", "pref-delete KEY", 1, 1, CheckNothing, PrefDelete},
    {"expect-trace", "expect-trace CATEGORY [TEXT]", 1, 2, CheckNothing, ExpectTrace},
};

}  // namespace

const DriverCommand* DriverCommands::Find(std::string_view name) {
    if (name == ScreenshotCommand::Command().name) {
        return &ScreenshotCommand::Command();
    }
    for (const DriverCommand& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace headless
