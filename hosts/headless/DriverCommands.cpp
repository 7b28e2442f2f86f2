/*
 * Carries out the automation driver's commands: touches, typing, list scrolling, property access,
 * dumps, searches, waits, preference edits and expectations about trace entries and log lines.
 * Find hands the caller a table entry. The entry's check looks at the arguments when the script is
 * read, and its run later parses the same text again and acts on the game. The functions index
 * their required arguments without testing the size, so the caller must first hold to the entry's
 * least and most. A failed expectation leaves as a ScenarioError. Nothing is remembered here
 * between commands: the state lives in the engine, the elements and the preference store.
 */
#include "DriverCommands.h"

// [SECTION] Argument parsing
// [SECTION] Elements and properties
// [SECTION] Waits
// [SECTION] The commands

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "ElementPath.h"
#include "EngineObjectPath.h"
#include "GameTimeWait.h"
#include "LogBook.h"
#include "PreferenceText.h"
#include "SaveEditor.h"
#include "ScenarioError.h"
#include "ScenarioScript.h"
#include "ScreenshotCommand.h"
#include "TouchTarget.h"
#include "save/GamePlayData.h"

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

// The preference holding the data version of the cloud record.
constexpr const char* kSavedDataVersion = "SavedDataVersion";

// Waits without a limit of their own give up after this many game seconds.
constexpr double kDefaultWaitSeconds = 30.0;

// [SECTION] Argument parsing
double Number(const std::string& text, const char* what, double low, double high) {
    // Shared by the numeric arguments below, so they follow one syntax: std::from_chars ignores
    // the locale and skips no leading blanks.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "5s" parses as 5 but leaves `end` at the "s" and is
    // refused. from_chars also accepts "nan" and "inf", and a NaN would pass both range
    // comparisons, so isfinite has to be asked separately. Both bounds are inclusive.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < low || value > high) {
        char range[96];
        // Completes the message after `what`; "5s" given to Seconds reads: "5s" is not a number of
        // seconds from 0 to 86400.
        std::snprintf(range, sizeof range, " from %g to %g", low, high);
        throw ScenarioError("\"" + text + "\" is not " + what + range);
    }
    return value;
}

double Seconds(const std::string& text) {
    // Zero is allowed, and the upper bound is one day.
    return Number(text, "a number of seconds", 0.0, 86400.0);
}

float Coordinate(const std::string& text) {
    return static_cast<float>(Number(text, "a coordinate", -1e6, 1e6));
}

int Finger(const std::string& text) {
    return static_cast<int>(Number(text, "a finger id", 0, 9));
}

void CheckLocator(const std::string& path) {
    // Only element paths have their syntax checked at this point. An engine path passes as it is,
    // so a mistake in one shows up when the command resolves it.
    if (!EngineObjectPath::IsEnginePath(path)) {
        ElementPath::Check(path);
    }
}

// For commands whose arguments have nothing to verify before the game runs, or whose run function
// does the checking itself.
void CheckNothing(const Args&) {}

void CheckFirstLocator(const Args& args) {
    CheckLocator(args[0]);
}

// [SECTION] Elements and properties
std::string NumberText(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 12.0 becomes "12" and 1234567
    // becomes "1.23457e+06". ExpectProperty compares this text, so a script has to write its
    // numbers in the same form.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool Flag(const std::string& text) {
    // The spellings are matched exactly, so "True" or "ON" falls through to the error.
    if (text == "true" || text == "on" || text == "1") {
        return true;
    }
    if (text == "false" || text == "off" || text == "0") {
        return false;
    }
    throw ScenarioError("\"" + text + "\" is not on/off (true/false, 1/0)");
}

platform::uikit::Controller& ControllerOf(Element& element, const std::string& name) {
    // Only components have controllers. For any other element the cast gives null, which ends in
    // the same error as an unknown controller name, so callers get a valid reference or an
    // exception.
    auto* component = dynamic_cast<platform::uikit::Component*>(&element);
    platform::uikit::Controller* controller =
        component != nullptr ? component->GetController(name) : nullptr;
    if (controller == nullptr) {
        throw ScenarioError("the element has no controller \"" + name + "\"");
    }
    return *controller;
}

std::string GetProperty(const std::string& locator, const std::string& property) {
    // Engine objects answer to two properties only, and are handled first because their locators
    // are not element paths.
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
    // The controller's name is part of the property, so it cannot be a row in the table below. The
    // 5 is the length of "page:", which turns "page:tab" into a lookup of the controller "tab".
    if (property.rfind("page:", 0) == 0) {
        return std::to_string(ControllerOf(element, property.substr(5)).selectedIndex());
    }
    // The getters capture `element` by reference and only the matching one is called, so asking
    // for one property does not read the others. A new property that every element has belongs
    // here; those of a single class need a cast, as below. The error text at the end lists the
    // names by hand and has to be extended too.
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
    // "selected" and "value" exist only on certain classes, so the element's dynamic type decides
    // whether the request makes sense. The error names the classes that would have worked.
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
    // The table checks only the locator of `set`. The property name and the value are therefore
    // judged here, when the command runs.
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
        // The cast is tested before the value is parsed, so a wrong element is reported ahead of a
        // wrong value.
        auto* button = dynamic_cast<platform::uikit::Button*>(&element);
        if (button == nullptr) {
            throw ScenarioError("only a button has \"selected\"");
        }
        button->SetSelected(Flag(value));
    } else if (property.rfind("page:", 0) == 0) {
        platform::uikit::Controller& controller = ControllerOf(element, property.substr(5));
        const int page = static_cast<int>(Number(value, "a page index", 0, 1000));
        // Number's limit of 1000 only bounds the input; the controller's own page count decides.
        // With 3 pages, 0 to 2 are accepted and 3 is refused before the selection changes.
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
    // `budget` is one counter shared by reference across the whole recursion, so it limits the
    // total number of lines and not the lines per level. Once it is used up, the remaining calls
    // return without printing or descending.
    if (budget-- <= 0) {
        return;
    }
    // Indents two spaces per level and prints the full path, which can be copied into another
    // command as its locator. Visibility is judged through the hierarchy, so a visible child of a
    // hidden parent is marked hidden as well.
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << ElementPath::PathOf(element)
        << " [" << platform::uikit::KindName(element.kind()) << "]"
        << (element.IsVisibleInHierarchy() ? "" : " hidden");
    if (const std::string text = element.text(); !text.empty()) {
        out << " \"" << text << "\"";
    }
    const auto* component = dynamic_cast<const platform::uikit::Component*>(&element);
    if (component != nullptr) {
        // Each controller is printed as name=index, the same index that the property page:NAME
        // returns.
        for (int i = 0; i < component->numControllers(); ++i) {
            const platform::uikit::Controller* controller = component->GetControllerAt(i);
            out << " " << controller->name() << "=" << controller->selectedIndex();
        }
    }
    out << "\n";
    // Depth counts from the element the dump started at: a maxDepth of 0 prints that element
    // alone, 2 goes down to its grandchildren.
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
    // `index` is the position of the optional limit, which differs by command: 1 for wait-for and
    // wait-gone, 2 for wait-text, 3 for wait-page.
    return args.size() > index ? Seconds(args[index]) : kDefaultWaitSeconds;
}

bool Exists(const std::string& locator) {
    // The waits ask this repeatedly, often before the element has been created, so a locator that
    // does not resolve is a plain "no" and must not end the command. Other exception types still
    // pass through.
    try {
        if (EngineObjectPath::IsEnginePath(locator)) {
            return EngineObjectPath::Resolve(locator).activeInHierarchy();
        }
        const Element& element = ElementPath::Resolve(locator);
        // Both tests are needed: an element can have its visible flags set while it is not
        // attached to the stage.
        return element.onStage() && element.IsVisibleInHierarchy();
    } catch (const ScenarioError&) {
        return false;
    }
}

std::string TextOrEmpty(const std::string& locator) {
    // Like Exists, this turns a failed lookup into an ordinary result, so that WaitText can go on
    // polling until the element appears.
    try {
        return EngineObjectPath::IsEnginePath(locator) ? EngineObjectPath::Text(locator)
                                                       : ElementPath::Resolve(locator).text();
    } catch (const ScenarioError&) {
        return {};
    }
}

// [SECTION] The commands
void TapAt(const Args& args, std::ostream&) {
    // Scripts handle ScenarioError, the type that DriverCommand promises, so the UI driver's own
    // exception is converted and keeps its message.
    try {
        platform::uikit::UIDriver::Tap(Coordinate(args[0]), Coordinate(args[1]));
    } catch (const platform::uikit::UIError& error) {
        throw ScenarioError(error.what());
    }
}

void CheckPoint(const Args& args) {
    (void)Coordinate(args[0]);
    (void)Coordinate(args[1]);
    // The third argument is there only when CheckLongPress calls this for the point form; tap-at
    // takes exactly two.
    if (args.size() > 2) {
        (void)Seconds(args[2]);
    }
}

// The commands that touch an element take a trailing --force, which skips the check that a
// player's finger would reach it. `fixed` is how many arguments they take without it.
bool Forced(const Args& args, std::size_t fixed) {
    // --force counts only in the place right after the fixed arguments. In `type PATH --force`
    // there are two arguments, not three, so "--force" is the text to type and not the option.
    return args.size() == fixed + 1 && args.back() == "--force";
}

void CheckForce(const Args& args, std::size_t fixed) {
    // An extra argument is accepted only if it is --force, so a misspelt option fails while the
    // script is read and is not silently ignored.
    if (args.size() > fixed && !Forced(args, fixed)) {
        throw ScenarioError("\"" + ScenarioScript::Shown(args.back(), 40) +
                            "\" where only --force may follow");
    }
}

// long-press X Y SECONDS at a point, or long-press PATH SECONDS [--force] at the element's
// visible centre.
bool PressesPoint(const Args& args) {
    // Both forms can have three arguments, and the last one tells them apart: `long-press 100 200
    // 1.5` is a point, `long-press PATH 1.5 --force` an element. With two arguments it is always
    // an element.
    return args.size() == 3 && args[2] != "--force";
}

void CheckLongPress(const Args& args) {
    if (PressesPoint(args)) {
        CheckPoint(args);
        return;
    }
    // The element form goes through ElementPath::Check and not CheckLocator, because LongPress
    // resolves its target as a UI element and needs a size to aim at.
    ElementPath::Check(args[0]);
    (void)Seconds(args[1]);
    CheckForce(args, 2);
}

void LongPress(const Args& args, std::ostream&) {
    using platform::engine::Input;
    platform::engine::Vector2 point;
    double seconds = 0.0;
    if (PressesPoint(args)) {
        point = {Coordinate(args[0]), Coordinate(args[1])};
        seconds = Seconds(args[2]);
    } else {
        const Element& element = ElementPath::Resolve(args[0]);
        const TouchTarget::Aim aim = TouchTarget::AimAt(element);
        // A non-empty `why` means a finger could not reach the element. Require is then left to
        // raise the error, unless --force was given.
        if (!aim.why.empty() && !Forced(args, 2)) {
            TouchTarget::Require(element);
        }
        // Reached with a reason in `why` only when forced. The press then goes to the geometric
        // centre, (50, 20) in local coordinates for a 100 by 40 element, converted to the global
        // coordinates that touches use.
        point = aim.why.empty()
                    ? aim.point
                    : element.LocalToGlobal({element.width() / 2.0f, element.height() / 2.0f});
        seconds = Seconds(args[1]);
    }
    // The press takes finger 0, the same id that `touch-down 0` uses. The order matters: the touch
    // has to be down while game time runs, and one more frame follows the lift before the next
    // command gets its turn.
    Input::BeginTouch(0, point);
    FrameLoop::RunForGameTime(seconds, GameTimeWait::FrameLimit(seconds));
    Input::EndTouch(0);
    FrameLoop::Step(1);
}

void CheckTouch(const Args& args) {
    (void)Finger(args[0]);
    // Serves three commands: touch-up gives the finger alone, touch-down and touch-move also give
    // both coordinates. Two arguments would be a point with one coordinate missing.
    if (args.size() > 1) {
        if (args.size() != 3) {
            throw ScenarioError("give a finger and both coordinates");
        }
        (void)Coordinate(args[1]);
        (void)Coordinate(args[2]);
    }
}

void TouchDown(const Args& args, std::ostream&) {
    // Unlike LongPress, no frames are run after the touch. The script decides how long a finger
    // stays down by the commands it puts between touch-down and touch-up, and can put down several
    // fingers in between.
    platform::engine::Input::BeginTouch(Finger(args[0]),
                                        {Coordinate(args[1]), Coordinate(args[2])});
}

void TouchMove(const Args& args, std::ostream&) {
    platform::engine::Input::MoveTouch(Finger(args[0]), {Coordinate(args[1]), Coordinate(args[2])});
}

void TouchUp(const Args& args, std::ostream&) {
    platform::engine::Input::EndTouch(Finger(args[0]));
}

void CheckTouchElement(const Args& args) {
    // Used by type and select. The second argument is not checked, because for select its meaning,
    // an index or on/off, depends on the kind of element, which is known only once the path is
    // resolved.
    CheckFirstLocator(args);
    CheckForce(args, 2);
}

void Type(const Args& args, std::ostream&) {
    auto* input = dynamic_cast<platform::uikit::TextInput*>(&ElementPath::Resolve(args[0]));
    if (input == nullptr) {
        throw ScenarioError("expected a text input, found another kind of element");
    }
    // The reach check comes before any typing, so an input that a player could not touch keeps its
    // text when the command fails.
    if (!Forced(args, 2)) {
        TouchTarget::Require(*input);
    }
    try {
        platform::uikit::UIDriver::Type(*input, args[1]);
        platform::uikit::UIDriver::Leave(*input);
    } catch (const platform::uikit::UIError& error) {
        throw ScenarioError(error.what());
    }
}

// Scrolls the item into view as a player's swipe would, then taps it where it shows.
void SelectItem(platform::uikit::List& list, const std::string& text) {
    // The list, the ad cover and the index are all tested before the scroll, so a request refused
    // on those grounds leaves the list where it was.
    const int index = static_cast<int>(Number(text, "an item index", 0, 1e6));
    if (const std::string why = platform::uikit::UIDriver::WhyUnreachable(list); !why.empty()) {
        throw ScenarioError("expected a list a player can touch, found: " + why);
    }
    if (const std::string ad = TouchTarget::WhyAdCovers(); !ad.empty()) {
        throw ScenarioError("expected a list a player can touch, found: " + ad);
    }
    // Item indices start at 0: with 5 items, 4 is the last one accepted.
    if (index >= list.numItems()) {
        throw ScenarioError("the list has no item " + std::to_string(index) + " (it has " +
                            std::to_string(list.numItems()) + ")");
    }
    list.ScrollToView(index);
    // An item's index in the list and its index among the list's children are different numbers,
    // and scrolling can change how they correspond. The conversion therefore has to follow
    // ScrollToView; a negative result means that no child shows the item.
    const int child = list.ItemIndexToChildIndex(index);
    Element* item = child < 0 ? nullptr : list.GetChildAt(child);
    if (item == nullptr) {
        throw ScenarioError("item " + std::to_string(index) + " is not in view after scrolling");
    }
    // A reachable list does not prove that this item is reachable, so the item is tested again at
    // the place the scroll brought it to.
    TouchTarget::Require(*item);
    platform::uikit::UIDriver::Click(*item);
}

void Select(const Args& args, std::ostream&) {
    Element& element = ElementPath::Resolve(args[0]);
    const bool forced = Forced(args, 2);
    try {
        if (auto* list = dynamic_cast<platform::uikit::List*>(&element)) {
            // The forced path hands the index straight to ClickItem and skips SelectItem with its
            // reach checks and its scroll.
            if (forced) {
                platform::uikit::UIDriver::ClickItem(
                    *list, static_cast<int>(Number(args[1], "an item index", 0, 1e6)));
            } else {
                SelectItem(*list, args[1]);
            }
        } else if (auto* button = dynamic_cast<platform::uikit::Button*>(&element)) {
            const bool selected = Flag(args[1]);
            // Reach matters only if a tap is needed. `select PATH on` for a button that is already
            // selected passes even when the button is covered.
            if (!forced && button->selected() != selected) {
                TouchTarget::Require(*button);
            }
            platform::uikit::UIDriver::Select(*button, selected);
        } else {
            throw ScenarioError(
                "expected a list (select PATH INDEX) or a button (select PATH "
                "on|off)");
        }
    } catch (const platform::uikit::UIError& error) {
        throw ScenarioError(error.what());
    }
}

// Scrolls every list the element sits in so that the item holding it is in view, as a player's
// swipe would, innermost list first.
void ScrollTo(const Args& args, std::ostream&) {
    Element& element = ElementPath::Resolve(args[0]);
    // Climbs from the element to the top, testing each parent. A list that is itself the target is
    // not scrolled, only the lists around it, and an element in no list makes the command succeed
    // without doing anything.
    for (Element* item = &element; item->parent() != nullptr; item = item->parent()) {
        auto* list = dynamic_cast<platform::uikit::List*>(item->parent());
        if (list == nullptr) {
            continue;
        }
        // Each list is tested when the climb gets to it, so inner lists may already have scrolled
        // when an outer one raises the error.
        if (const std::string why = platform::uikit::UIDriver::WhyUnreachable(*list);
            !why.empty()) {
            throw ScenarioError("expected a list a player can swipe, found: " + why);
        }
        // `item` is a direct child of the list at this point, as GetChildIndex needs. The result
        // is converted because ScrollToView takes an item index; a negative one means that the
        // child stands for no item, and the list is left alone.
        const int index = list->ChildIndexToItemIndex(list->GetChildIndex(item));
        if (index >= 0) {
            list->ScrollToView(index);
        }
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
    // The comparison is between exact texts as GetProperty writes them. Boolean properties read
    // "true" or "false", so `expect PATH visible on` fails although `set` accepts "on".
    if (found != args[2]) {
        throw ScenarioError("expected " + args[1] + " \"" + args[2] + "\", found \"" + found +
                            "\"");
    }
}

void Dump(const Args& args, std::ostream& out) {
    int budget = 2000;
    // Without a DEPTH the largest accepted value is used, so the line budget is what normally
    // limits a full dump.
    const int depth = args.size() > 1 ? static_cast<int>(Number(args[1], "a depth", 0, 64)) : 64;
    if (!args.empty() && EngineObjectPath::IsEnginePath(args[0])) {
        EngineObjectPath::Dump(EngineObjectPath::Resolve(args[0]), depth, budget, out);
        return;
    }
    // With no path the dump starts at the UI root.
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
    const ElementPath::Query query = ElementPath::QueryOf(args[0]);
    if (EngineObjectPath::IsEnginePath(query.under)) {
        // Refused with an error, since dropping the kind would return more objects than were asked
        // for.
        if (query.kind) {
            throw ScenarioError("engine objects have no kind; ask for name= or text=");
        }
        // "under=/" searches every engine object.
        const std::string_view under = query.under == "/" ? std::string_view() : query.under;
        // `under` is a view into query.under, so `query` has to stay alive until the search is
        // done.
        for (const auto* object : EngineObjectPath::FindAll(query.name, query.text, under, 2000)) {
            out << EngineObjectPath::PathOf(*object) << "\n";
        }
        return;
    }
    for (const Element* element : ElementPath::FindAll(query, 2000)) {
        out << ElementPath::PathOf(*element) << "\n";
    }
}

void CheckQuery(const Args& args) {
    // A plain name such as Btn_Battle is refused: the leading "?" marks a query, and without it
    // the text would be taken for a path.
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
    // The table gives load-scene no check at reading time, so the name is tested here, right
    // before the load.
    CheckScene(args);
    platform::engine::SceneManager::LoadScene(args[0]);
    // One frame runs after the load before the next command is carried out.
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
    // A missing key is a failure and not an empty answer, which lets a script tell it from a key
    // that holds zero or an empty text.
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
    // The value is parsed only to see whether it fits the type, and the result is dropped.
    // SaveFileError becomes the ScenarioError that a check is expected to throw.
    try {
        (void)SaveEditor::ParseValue(args[2], *type);
    } catch (const SaveFileError& error) {
        throw ScenarioError(error.what());
    }
}

void PrefSet(const Args& args, std::ostream&) {
    // CheckPrefSet has to have passed before this runs: the result of ParseType is dereferenced
    // below without a test, and it is empty for an unknown type.
    auto& store = platform::engine::PlayerPrefs::Store();
    const platform::engine::PreferenceValue value =
        SaveEditor::ParseValue(args[2], *SaveEditor::ParseType(args[1]));
    // A changed value the cloud record carries raises the data version, as the game's own
    // setters do, so the next login uploads it instead of taking the older record back.
    if (GamePlayData::IsRecordKey(args[0]) && store.Get(args[0]) != value) {
        store.Set(kSavedDataVersion, GamePlayData::NextVersion(store.GetInt(kSavedDataVersion, 0)));
    }
    store.Set(args[0], value);
}

void PrefDelete(const Args& args, std::ostream&) {
    platform::engine::PlayerPrefs::DeleteKey(args[0]);
}

// [SECTION] Counted and negative expectations
// An expectation about events: its positional arguments, and how many times the event is to
// happen (--count N) within how many seconds of game time from now (--within SECONDS).
// Without a window the entries kept so far count.
struct EventExpectation {
    // The arguments left after the options are taken out: the category or level, then the optional
    // text.
    Args positional;
    // Unset means at least one event is enough. That differs from 0, which demands that there be
    // none.
    std::optional<long long> count;
    // Unset means the entries already kept are judged without waiting. Any value, even 0, counts
    // only entries recorded from the start of the command on.
    std::optional<double> within;
};

EventExpectation ParseEvents(const Args& args, std::size_t least, std::size_t most, bool counted,
                             const char* usage) {
    EventExpectation parsed;
    // Options may stand before, between or after the positional arguments: `screen.open --count 2
    // --within 5` gives one positional, a count of 2 and a window of 5. For the negative forms
    // `counted` is false and --count is not an option, so `screen.open --count 2` gives three
    // positionals and a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool option = args[i] == "--within" || (counted && args[i] == "--count");
        if (!option) {
            parsed.positional.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) {
            throw ScenarioError(args[i] + " needs a value (usage: " + usage + ")");
        }
        // Moves `i` on to the value, so the option's own name is at i - 1 from here on.
        const std::string& value = args[++i];
        if (args[i - 1] == "--within") {
            if (parsed.within) {
                throw ScenarioError("--within is given twice");
            }
            parsed.within = Seconds(value);
        } else {
            if (parsed.count) {
                throw ScenarioError("--count is given twice");
            }
            const double count = Number(value, "a count", 0, 1e9);
            // The upper bound of 1e9 fits a long long, so the cast is well defined. Casting back
            // finds fractions: 2.5 becomes 2, which no longer equals 2.5. "1e3" is accepted as
            // 1000.
            parsed.count = static_cast<long long>(count);
            if (static_cast<double>(*parsed.count) != count) {
                throw ScenarioError("\"" + value + "\" is not a whole count");
            }
        }
    }
    if (parsed.positional.size() < least || parsed.positional.size() > most) {
        throw ScenarioError(std::string("usage: ") + usage);
    }
    return parsed;
}

// The details of the matching events recorded from `since` on.
using EventMatcher = std::function<std::vector<std::string>(long long since)>;

std::string Times(long long count) {
    return count == 1 ? "once" : std::to_string(count) + " times";
}

std::string FirstOf(const std::vector<std::string>& found) {
    return found.empty() ? std::string()
                         : " (the first: \"" + ScenarioScript::Shown(found.front(), 160) + "\")";
}

// `negative` is the expect-no-* form: a match fails the expectation, as soon as one happens.
// `noun` names the event without its article ("trace entry screen.open"); `article` is "a" or
// "an".
void CheckEvents(const EventExpectation& expectation, bool negative, const EventMatcher& matches,
                 long long now, const std::string& article, const std::string& noun) {
    const std::string what = article + " " + noun;
    // With a window, events from before the command are ignored; without one the search starts at
    // the oldest entry kept.
    const long long since = expectation.within ? now : 0;
    const std::string window =
        expectation.within ? " within " + NumberText(*expectation.within) + " s" : std::string();
    if (negative || (!expectation.count && expectation.within)) {
        // Stops at the first match: the expectation is decided by then either way.
        if (expectation.within) {
            GameTimeWait::Until(*expectation.within, [&] { return !matches(since).empty(); });
        }
        // Asked again after the wait, because Until reports only whether something matched and the
        // messages need the entries themselves. Without a window this is the single look at what
        // has been kept.
        const std::vector<std::string> found = matches(since);
        if (negative && !found.empty()) {
            throw ScenarioError("expected no " + noun + window + ", found " +
                                Times(static_cast<long long>(found.size())) + FirstOf(found));
        }
        if (!negative && found.empty()) {
            throw ScenarioError("expected " + what + window + ", found none");
        }
        return;
    }
    if (expectation.within) {
        // A positive expectation with a count cannot stop early, since a later event could still
        // exceed it. With `--count 2 --within 5`, two matches in the first second prove nothing; a
        // third at second 4 makes it fail. The condition that is always false lets the whole
        // window pass.
        GameTimeWait::Until(*expectation.within, [] { return false; });
    }
    const std::vector<std::string> found = matches(since);
    const auto count = static_cast<long long>(found.size());
    // A given count has to be met exactly, so too many matches fail just as too few do. Without a
    // count a single match is enough.
    if (expectation.count ? count != *expectation.count : count == 0) {
        throw ScenarioError("expected " + what +
                            (expectation.count ? " " + Times(*expectation.count) : std::string()) +
                            window + ", found " + (count == 0 ? "none" : Times(count)) +
                            FirstOf(found));
    }
}

constexpr const char* kTraceUsage = "expect-trace CATEGORY [TEXT] [--count N] [--within SECONDS]";
constexpr const char* kNoTraceUsage = "expect-no-trace CATEGORY [TEXT] [--within SECONDS]";
constexpr const char* kLogUsage =
    "expect-log any|log|warning|error [TEXT] [--count N] [--within SECONDS]";
constexpr const char* kNoLogUsage = "expect-no-log any|log|warning|error [TEXT] [--within SECONDS]";

void TraceEvents(const Args& args, bool negative) {
    // `!negative` decides whether --count is an option. The checks at reading time have to pass
    // ParseEvents the same limits and flag, or a script could pass its check and then fail on
    // usage when it runs.
    const EventExpectation expectation =
        ParseEvents(args, 1, 2, !negative, negative ? kNoTraceUsage : kTraceUsage);
    const std::string& category = expectation.positional[0];
    const std::string text = expectation.positional.size() > 1 ? expectation.positional[1] : "";
    // Captures the category and text by reference, which holds because CheckEvents uses the
    // matcher only during the call below. The category has to be equal, while the text may stand
    // anywhere in the detail.
    const EventMatcher matches = [&](long long since) {
        std::vector<std::string> found;
        for (const auto& entry : platform::engine::Trace::Since(since)) {
            if (entry.category == category && entry.detail.find(text) != std::string::npos) {
                found.push_back(entry.detail);
            }
        }
        return found;
    };
    // Recorded() is read before CheckEvents runs any frames, and so marks where a --within window
    // begins.
    CheckEvents(
        expectation, negative, matches, platform::engine::Trace::Recorded(), "a",
        "trace entry " + category + (text.empty() ? std::string() : " holding \"" + text + "\""));
}

void LogEvents(const Args& args, bool negative) {
    const EventExpectation expectation =
        ParseEvents(args, 1, 2, !negative, negative ? kNoLogUsage : kLogUsage);
    // A null level means that lines of every level count, and the message then speaks of a "log"
    // line.
    const platform::engine::LogLevel* level = LogBook::ParseLevel(expectation.positional[0]);
    const std::string text = expectation.positional.size() > 1 ? expectation.positional[1] : "";
    const EventMatcher matches = [&](long long since) {
        std::vector<std::string> found;
        for (const LogBook::Line& line : LogBook::Since(since)) {
            if ((level == nullptr || line.level == *level) &&
                line.message.find(text) != std::string::npos) {
                found.push_back(line.message);
            }
        }
        return found;
    };
    // Needed only for the grammar of the messages: "an" before an error line, "a" before the
    // others.
    const bool error = level != nullptr && *level == platform::engine::LogLevel::Error;
    const std::string noun = std::string(level == nullptr ? "log" : LogBook::LevelName(*level)) +
                             " line" + (text.empty() ? std::string() : " holding \"" + text + "\"");
    CheckEvents(expectation, negative, matches, LogBook::Recorded(), error ? "an" : "a", noun);
}

void ExpectTrace(const Args& args, std::ostream&) {
    TraceEvents(args, false);
}

void ExpectNoTrace(const Args& args, std::ostream&) {
    TraceEvents(args, true);
}

void ExpectLog(const Args& args, std::ostream&) {
    LogEvents(args, false);
}

void ExpectNoLog(const Args& args, std::ostream&) {
    LogEvents(args, true);
}

void CheckTrace(const Args& args) {
    (void)ParseEvents(args, 1, 2, true, kTraceUsage);
}

void CheckNoTrace(const Args& args) {
    (void)ParseEvents(args, 1, 2, false, kNoTraceUsage);
}

void CheckLog(const Args& args) {
    // The level is parsed only so that a bad one is reported while the script is read; the result
    // is not used.
    const EventExpectation parsed = ParseEvents(args, 1, 2, true, kLogUsage);
    (void)LogBook::ParseLevel(parsed.positional[0]);
}

void CheckNoLog(const Args& args) {
    const EventExpectation parsed = ParseEvents(args, 1, 2, false, kNoLogUsage);
    (void)LogBook::ParseLevel(parsed.positional[0]);
}

void ExpectNoPref(const Args& args, std::ostream&) {
    // Looks once and does not wait. The value found goes into the message through Shown, with a
    // limit of 160, so that a large record does not flood the answer.
    if (const auto value = platform::engine::PlayerPrefs::Store().Get(args[0])) {
        throw ScenarioError("expected no key \"" + ScenarioScript::Shown(args[0], 160) +
                            "\", found it holding " +
                            ScenarioScript::Shown(PreferenceText::Format(*value), 160));
    }
}

void CheckWait(const Args& args) {
    CheckLocator(args[0]);
    if (args.size() > 1) {
        (void)Seconds(args.back());
    }
}

void WaitFor(const Args& args, std::ostream&) {
    const std::string& locator = args[0];
    // Until gives false when the limit runs out first. `wait-for PATH` waits up to 30 game
    // seconds, `wait-for PATH 5` up to 5.
    if (!GameTimeWait::Until(LimitArgument(args, 1), [&] { return Exists(locator); })) {
        throw ScenarioError("expected the element within " + NumberText(LimitArgument(args, 1)) +
                            " s, found it missing or hidden");
    }
}

void WaitGone(const Args& args, std::ostream&) {
    const std::string& locator = args[0];
    // An element that is hidden, off the stage or was never there counts as gone, so this can
    // succeed at once.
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
    // The text has to match as a whole, unlike the expectations about trace entries and log lines.
    // The message reads the text anew, so it shows what was there at the end of the wait.
    if (!GameTimeWait::Until(limit, [&] { return TextOrEmpty(locator) == text; })) {
        throw ScenarioError("expected the text \"" + text + "\" within " + NumberText(limit) +
                            " s, found \"" + TextOrEmpty(locator) + "\"");
    }
}

void CheckWaitPage(const Args& args) {
    // Engine objects have no controllers, so only an element path makes sense here.
    ElementPath::Check(args[0]);
    (void)Number(args[2], "a page index", 0, 1000);
    if (args.size() > 3) {
        (void)Seconds(args[3]);
    }
}

void WaitPage(const Args& args, std::ostream&) {
    const double limit = LimitArgument(args, 3);
    const std::string property = "page:" + args[1];
    // Reads the page through GetProperty, so `get`, `expect` and this wait agree on what the
    // current page is. A missing element or controller gives "none", which cannot equal a number,
    // and the wait goes on.
    const auto page = [&] {
        try {
            return GetProperty(args[0], property);
        } catch (const ScenarioError&) {
            return std::string("none");
        }
    };
    // Going through a number gives the page the same form as GetProperty's text, so "2.0" is
    // compared as "2".
    const std::string wanted = std::to_string(static_cast<int>(Number(args[2], "a page", 0, 1000)));
    if (!GameTimeWait::Until(limit, [&] { return page() == wanted; })) {
        throw ScenarioError("expected page " + wanted + " of " + args[1] + " within " +
                            NumberText(limit) + " s, found " + page());
    }
}

// `least` and `most` count raw arguments, options included: expect-trace allows 6, for CATEGORY,
// TEXT, --count N and --within SECONDS, while the negative form has no count and stops at 4. A
// function reads its arguments by position, so a change to a usage has to be carried through the
// limits, the check and the run function together.
constexpr DriverCommand kCommands[] = {
    {"tap-at", "tap-at X Y", 2, 2, CheckPoint, TapAt},
    {"long-press", "long-press X Y SECONDS | long-press PATH SECONDS [--force]", 2, 3,
     CheckLongPress, LongPress},
    {"touch-down", "touch-down FINGER X Y", 3, 3, CheckTouch, TouchDown},
    {"touch-move", "touch-move FINGER X Y", 3, 3, CheckTouch, TouchMove},
    {"touch-up", "touch-up FINGER", 1, 1, CheckTouch, TouchUp},
    {"type", "type PATH TEXT [--force]", 2, 3, CheckTouchElement, Type},
    {"select", "select PATH INDEX|on|off [--force]", 2, 3, CheckTouchElement, Select},
    {"scroll-to", "scroll-to PATH", 1, 1, CheckFirstLocator, ScrollTo},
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
    {"expect-trace", kTraceUsage, 1, 6, CheckTrace, ExpectTrace},
    {"expect-no-trace", kNoTraceUsage, 1, 4, CheckNoTrace, ExpectNoTrace},
    {"expect-log", kLogUsage, 1, 6, CheckLog, ExpectLog},
    {"expect-no-log", kNoLogUsage, 1, 4, CheckNoLog, ExpectNoLog},
    {"expect-no-pref", "expect-no-pref KEY", 1, 1, CheckNothing, ExpectNoPref},
};

}  // namespace

const DriverCommand* DriverCommands::Find(std::string_view name) {
    // The screenshot command is defined elsewhere and is not in kCommands, so it is asked for by
    // name first.
    if (name == ScreenshotCommand::Command().name) {
        return &ScreenshotCommand::Command();
    }
    // Names are compared exactly. The pointer returned refers to a constant table that lasts as
    // long as the program, so callers may keep it and must not free it; an unknown name gives
    // null.
    for (const DriverCommand& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace headless
