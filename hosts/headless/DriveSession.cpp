/*
 * Answers JSON requests, one per line, with one JSON object per line, so another program can
 * inspect and steer the running game. Serve feeds lines to Handle, which checks a request, carries
 * it out and turns exceptions into an answer with an error text, so the session goes on. A few
 * commands read state (screens, trees, trace, log); other names become a script line for a runner
 * that lives as long as the session. Helpers report bad input by throwing. One failed request is
 * enough to change the final exit status.
 */
#include "DriveSession.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "ElementPath.h"
#include "EngineObjectPath.h"
#include "LogBook.h"
#include "ScenarioError.h"
#include "ScenarioScript.h"
#include "ScreenNames.h"
#include "ui/framework/GUIManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/json/BoundedJson.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ElementKind.h"
#include "platform/uikit/Root.h"

namespace headless {

namespace {

using Json = nlohmann::ordered_json;
using platform::uikit::Component;
using platform::uikit::Element;

// A request that cannot be carried out; its text is the answer's "error".
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// [SECTION] Script commands
// A script line's argument: quoted so that blanks, quotes and backslashes survive the parser.
std::string ScriptArgument(const Json& value) {
    std::string text;
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
        // Numbers and booleans take their JSON spelling, so 5 becomes the text 5 and true the text
        // true. Null, arrays and objects are refused below.
        text = value.dump();
    } else {
        throw RequestError("\"args\" may hold only texts and numbers");
    }
    // The explicit length of 3 is needed: without it the string_view would stop at the NUL and
    // that character would not be searched for.
    if (text.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos) {
        throw RequestError("an argument may not hold a line break or a NUL character");
    }
    // Wraps the text in quotes and puts a backslash before each quote or backslash inside: say
    // "hi" becomes "say \"hi\"".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// A command name is one script word: a blank or a line break would make the rest of it
// arguments or further lines of the script.
void CheckCommandName(const std::string& name) {
    if (name.empty()) {
        throw RequestError("\"cmd\" may not be empty");
    }
    for (const char c : name) {
        // The cast matters where char is signed: bytes of a multi-byte UTF-8 character would be
        // negative there and count as control characters in the comparison below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            throw RequestError(
                "\"cmd\" must be one command name, without blanks, line breaks or control "
                "characters");
        }
    }
}

// Builds the text a script author would have typed: cmd "tap" with args ["a b", 5] gives tap "a b"
// "5". The name goes in unquoted, which is why it is checked first.
std::string ScriptLine(const std::string& name, const Json& request) {
    CheckCommandName(name);
    std::string line = name;
    const auto args = request.find("args");
    if (args != request.end()) {
        if (!args->is_array()) {
            throw RequestError("\"args\" must be an array");
        }
        for (const Json& arg : *args) {
            line += ' ' + ScriptArgument(arg);
        }
    }
    return line;
}

// [SECTION] Elements
Json Describe(const Element& element) {
    Json node = {{"name", element.name()},
                 {"path", ElementPath::PathOf(element)},
                 {"kind", std::string(platform::uikit::KindName(element.kind()))},
                 {"visible", element.IsVisibleInHierarchy()},
                 {"touchable", element.touchable()},
                 {"x", element.x()},
                 {"y", element.y()},
                 {"width", element.width()},
                 {"height", element.height()}};
    // Left out when empty, so a reader must treat a missing "text" as no text.
    const std::string text = element.text();
    if (!text.empty()) {
        node["text"] = text;
    }
    if (const auto* component = dynamic_cast<const Component*>(&element)) {
        if (component->numControllers() > 0) {
            Json pages = Json::object();
            for (int i = 0; i < component->numControllers(); ++i) {
                const platform::uikit::Controller* controller = component->GetControllerAt(i);
                pages[controller->name()] = {{"index", controller->selectedIndex()},
                                             {"page", controller->selectedPage()}};
            }
            node["controllers"] = pages;
        }
        // A plain count here. Tree replaces it with an array when it descends into the component,
        // so the type of "children" tells whether the node was expanded.
        node["children"] = component->numChildren();
    }
    return node;
}

// Walks depth first, with one budget shared by reference across the whole walk; each described
// element costs one. With a budget of 3, a root with two children that each have one child yields
// the root, the first child and its child, and the second child is left out. A depth of 0 gives
// the element alone, with its child count.
Json Tree(const Element& element, int depth, int& budget) {
    Json node = Describe(element);
    --budget;
    const auto* component = dynamic_cast<const Component*>(&element);
    if (component == nullptr || depth <= 0) {
        return node;
    }
    Json children = Json::array();
    for (int i = 0; i < component->numChildren() && budget > 0; ++i) {
        if (const Element* child = component->GetChildAt(i)) {
            children.push_back(Tree(*child, depth - 1, budget));
        }
    }
    node["children"] = children;
    return node;
}

// Without a "path" the whole interface is meant, starting at the root. The reference points into
// the live element tree, so it is used within the same request.
const Element& Subject(const Json& request) {
    const auto path = request.find("path");
    if (path == request.end()) {
        return platform::uikit::Root::inst();
    }
    if (!path->is_string()) {
        throw RequestError("\"path\" must be a text");
    }
    return ElementPath::Resolve(path->get<std::string>());
}

int IntMember(const Json& request, const char* name, int fallback, int low, int high) {
    const auto member = request.find(name);
    if (member == request.end()) {
        return fallback;
    }
    // Both bounds are inclusive. A number written with a fraction, such as 5.0, is a
    // floating-point value to the parser and is refused, as is a text like "5".
    if (!member->is_number_integer() || *member < low || *member > high) {
        throw RequestError(std::string("\"") + name + "\" must be a whole number from " +
                           std::to_string(low) + " to " + std::to_string(high));
    }
    return member->get<int>();
}

// An absent member gives nullopt, which differs from an empty text. An explicit null is present
// but no text, so it is an error.
std::optional<std::string> TextMember(const Json& request, const char* name) {
    const auto member = request.find(name);
    if (member == request.end()) {
        return std::nullopt;
    }
    if (!member->is_string()) {
        throw RequestError(std::string("\"") + name + "\" must be a text");
    }
    return member->get<std::string>();
}

// Elements that match every given criterion, in drawing order, depth first.
Json Find(const Json& request) {
    ElementPath::Query query;
    query.name = TextMember(request, "name");
    query.kind = TextMember(request, "kind");
    query.text = TextMember(request, "text");
    query.under = TextMember(request, "path").value_or("");
    // A misspelt kind fails here, where it would otherwise look like a search without matches.
    if (query.kind && !platform::uikit::KindFromName(*query.kind)) {
        throw RequestError("unknown element kind \"" + *query.kind + "\"");
    }
    // The fallback -1 means that no "nth" was given; a request cannot send it, since the lowest
    // accepted value is 0. Counting starts at 0.
    const int nth = IntMember(request, "nth", -1, 0, 1'000'000);
    // The search may stop once the wanted match is reached: nth = 2 asks for 3 matches, and the
    // loop below then lists just the last of them. Without "nth" the list is capped at kMaxListed.
    // The upper limit on nth keeps nth + 1 far from overflow.
    const auto matches = ElementPath::FindAll(query, nth < 0 ? DriveSession::kMaxListed : nth + 1);
    if (nth >= 0 && static_cast<int>(matches.size()) <= nth) {
        throw RequestError("no match number " + std::to_string(nth) + " (found " +
                           std::to_string(matches.size()) + ")");
    }
    Json list = Json::array();
    for (std::size_t i = nth < 0 ? 0 : static_cast<std::size_t>(nth); i < matches.size(); ++i) {
        list.push_back(Describe(*matches[i]));
    }
    return list;
}

// [SECTION] Engine objects
Json DescribeEngine(const platform::engine::GameObject& object) {
    Json node = {{"name", object.name()},
                 {"path", EngineObjectPath::PathOf(object)},
                 {"active", object.activeInHierarchy()}};
    if (const auto* button = object.GetComponent<platform::engine::ui::Button>()) {
        node["button"] = button->IsInteractable() ? "interactable" : "not interactable";
    }
    if (const auto* text = object.GetComponent<platform::engine::ui::Text>()) {
        node["text"] = text->text();
    }
    // Counts inactive children too, whereas EngineTree lists the active ones, so the number can be
    // larger than the array that replaces it.
    node["children"] = object.childCount();
    return node;
}

// Works like Tree, with the same shared budget, but skips inactive children together with
// everything below them. An object without children keeps the number 0 instead of getting an empty
// array.
Json EngineTree(const platform::engine::GameObject& object, int depth, int& budget) {
    Json node = DescribeEngine(object);
    --budget;
    if (depth <= 0 || object.childCount() == 0) {
        return node;
    }
    Json children = Json::array();
    for (int i = 0; i < object.childCount() && budget > 0; ++i) {
        const platform::engine::GameObject* child = object.GetChild(i);
        if (child != nullptr && child->activeInHierarchy()) {
            children.push_back(EngineTree(*child, depth - 1, budget));
        }
    }
    node["children"] = children;
    return node;
}

// Engine objects below the request's engine "path" ("/" for all) by name and text.
Json FindEngine(const Json& request) {
    // CheckMembers lets "kind" through because both sorts of "find" share one member list, so it
    // is refused here for engine paths.
    if (request.contains("kind")) {
        throw RequestError("engine objects have no kind; ask for \"name\" or \"text\"");
    }
    const std::string under = TextMember(request, "path").value_or("/");
    const int nth = IntMember(request, "nth", -1, 0, 1'000'000);
    // An empty view stands for no starting object, which is what "/" means. Otherwise the view
    // points into `under`, which outlives the call.
    const auto matches =
        EngineObjectPath::FindAll(TextMember(request, "name"), TextMember(request, "text"),
                                  under == "/" ? std::string_view() : std::string_view(under),
                                  nth < 0 ? DriveSession::kMaxListed : nth + 1);
    if (nth >= 0 && static_cast<int>(matches.size()) <= nth) {
        throw RequestError("no match number " + std::to_string(nth) + " (found " +
                           std::to_string(matches.size()) + ")");
    }
    Json list = Json::array();
    for (std::size_t i = nth < 0 ? 0 : static_cast<std::size_t>(nth); i < matches.size(); ++i) {
        list.push_back(DescribeEngine(*matches[i]));
    }
    return list;
}

// [SECTION] Game state
Json State() {
    // Lists the names of the open screens in the order of the ScreenNames table, not in the order
    // they were opened.
    Json open = Json::array();
    for (const ScreenNames::Entry& screen : ScreenNames::All()) {
        if (GUIManager::isOpen(*screen.key)) {
            open.push_back(std::string(screen.name));
        }
    }
    return {{"frame", platform::engine::Time::frameCount()},
            {"time", platform::engine::Time::timeAsDouble()},
            {"timeScale", platform::engine::Time::timeScale()},
            {"scene", platform::engine::SceneManager::GetActiveScene().name()},
            {"screens", open}};
}

Json TraceSince(const Json& request, Json& answer) {
    using platform::engine::Trace;
    // A position in the count of entries recorded so far. A reader starts at 0 and sends back the
    // "next" of the previous answer to get what came after it.
    const long long since = IntMember(request, "since", 0, 0, 2'000'000'000);
    Json list = Json::array();
    for (const auto& entry : Trace::Since(since)) {
        list.push_back(
            {{"frame", entry.frame}, {"category", entry.category}, {"detail", entry.detail}});
    }
    const long long next = Trace::Recorded();
    // Entries that fell out of the ring before this reader asked for them.
    const long long kept = static_cast<long long>(Trace::Entries().size());
    // With 500 entries recorded and 200 still kept, the oldest kept one has position 300. A reader
    // asking from 250 is told that it missed 50; one asking from 300 or later gets no "missed"
    // member.
    const long long firstKept = next - kept;
    if (since < firstKept) {
        answer["missed"] = firstKept - since;
    }
    answer["next"] = next;
    return list;
}

Json LogSince(const Json& request, Json& answer) {
    const long long since = IntMember(request, "since", 0, 0, 2'000'000'000);
    const std::optional<std::string> levelName = TextMember(request, "level");
    const platform::engine::LogLevel* level = levelName ? LogBook::ParseLevel(*levelName) : nullptr;
    Json list = Json::array();
    for (const LogBook::Line& line : LogBook::Since(since)) {
        if (level == nullptr || line.level == *level) {
            list.push_back({{"frame", line.frame},
                            {"level", LogBook::LevelName(line.level)},
                            {"message", line.message}});
        }
    }
    // Counts all lines, including those the level filter left out. A reader that continues from
    // here with another level will not be shown the skipped ones.
    answer["next"] = LogBook::Recorded();
    return list;
}

// The members each request takes besides "id" and "cmd". One it does not know fails the request
// by name: a misspelt "dpeth" would otherwise be dropped and the request answered as if unasked.
std::vector<std::string_view> MembersOf(const std::string& name) {
    // The views refer to string literals, so they stay valid after the return. Any name not listed
    // is taken for a script command; whether it exists is decided later, when the line is parsed
    // and run.
    if (name == "quit" || name == "state") {
        return {};
    }
    if (name == "trace" || name == "log") {
        return name == "log" ? std::vector<std::string_view>{"since", "level"}
                             : std::vector<std::string_view>{"since"};
    }
    if (name == "dump") {
        return {"path", "depth"};
    }
    if (name == "find") {
        return {"name", "kind", "text", "path", "nth"};
    }
    return {"args"};
}

// Gathers all unknown members before throwing, so one answer names them together. A "dump" with
// "dpeth" is told that it takes id, cmd, path, depth. Handle calls this before running anything,
// so a refused request has changed nothing in the game.
void CheckMembers(const Json& request, const std::string& name) {
    const std::vector<std::string_view> known = MembersOf(name);
    std::string unknown;
    int count = 0;
    for (auto it = request.begin(); it != request.end(); ++it) {
        const std::string& key = it.key();
        if (key == "id" || key == "cmd" ||
            std::find(known.begin(), known.end(), key) != known.end()) {
            continue;
        }
        unknown += (count++ == 0 ? "\"" : ", \"") + ScenarioScript::Shown(key, 40) + "\"";
    }
    if (count == 0) {
        return;
    }
    std::string takes = "id, cmd";
    for (const std::string_view member : known) {
        takes += ", " + std::string(member);
    }
    throw RequestError(std::string(count == 1 ? "unknown member " : "unknown members ") + unknown +
                       " in a \"" + ScenarioScript::Shown(name, 40) + "\" request (it takes " +
                       takes + ")");
}

}  // namespace

// The runner prints into output_, from which Handle takes the text for the answer.
DriveSession::DriveSession() : runner_(output_) {}

std::string DriveSession::Handle(std::string_view line) {
    Json answer = Json::object();
    Json request;
    // Tested before parsing, so an oversized line costs no parsing work. Its answer carries no
    // "id", since none has been read.
    if (line.size() > kMaxRequestBytes) {
        answer["ok"] = false;
        answer["error"] = "a request may have at most " + std::to_string(kMaxRequestBytes) +
                          " bytes, this one has " + std::to_string(line.size());
        anyFailed_ = true;
        return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    try {
        // The parser would take a NUL as the end of the text and ignore what follows it.
        if (const auto nul = line.find('\0'); nul != std::string_view::npos) {
            throw RequestError("a request may not hold a NUL byte (found at byte " +
                               std::to_string(nul) + ")");
        }
        // Rethrown as a RequestError so that nesting that is too deep is reported with the same
        // opening words as a syntax error.
        try {
            request = platform::json::BoundedJson::Parse<Json>(line);
        } catch (const platform::json::JsonDepthError& error) {
            throw RequestError(std::string("not a JSON request: ") + error.what());
        }
        if (!request.is_object()) {
            throw RequestError("a request must be a JSON object");
        }
        // Copied before the command is looked at, so errors found from here on still carry the id
        // and the reader can match them to the request. Any JSON value will do as an id.
        if (const auto id = request.find("id"); id != request.end()) {
            answer["id"] = *id;
        }
        const auto cmd = request.find("cmd");
        if (cmd == request.end() || !cmd->is_string()) {
            throw RequestError("a request needs a \"cmd\" text");
        }
        const std::string name = cmd->get<std::string>();
        CheckMembers(request, name);
        if (name == "quit") {
            // Just sets the flag: this request is still answered with ok, and Serve stops after
            // writing that answer.
            finished_ = true;
        } else if (name == "state") {
            answer["state"] = State();
        } else if (name == "trace") {
            // The right side of an assignment is evaluated first, so TraceSince has added "missed"
            // and "next" before the reference to "entries" is taken. The order matters because
            // ordered_json keeps its members in a vector, and adding one can move the others. The
            // same holds for the log below.
            answer["entries"] = TraceSince(request, answer);
        } else if (name == "log") {
            answer["lines"] = LogSince(request, answer);
        } else if (name == "dump") {
            int budget = kMaxListed;
            const int depth = IntMember(request, "depth", 64, 0, 64);
            const std::optional<std::string> path = TextMember(request, "path");
            // The form of the path chooses between engine objects and interface elements; without
            // a path the interface is dumped.
            answer["tree"] = path && EngineObjectPath::IsEnginePath(*path)
                                 ? EngineTree(EngineObjectPath::Resolve(*path), depth, budget)
                                 : Tree(Subject(request), depth, budget);
        } else if (name == "find") {
            const std::optional<std::string> under = TextMember(request, "path");
            answer["matches"] = under && EngineObjectPath::IsEnginePath(*under)
                                    ? FindEngine(request)
                                    : Find(request);
        } else {
            ScenarioCommand command;
            try {
                command = ScenarioScript::ParseLine(ScriptLine(name, request));
            } catch (const ScenarioError& error) {
                throw RequestError(error.what());
            }
            // Emptied first, so the answer holds what this command printed and nothing from
            // earlier ones. The runner itself is kept from request to request.
            output_.str({});
            if (!runner_.RunCommand(command)) {
                throw RequestError(runner_.error());
            }
            if (!output_.str().empty()) {
                answer["output"] = output_.str();
            }
        }
        // Set last, so any exception above leaves the verdict to the handlers below.
        answer["ok"] = true;
    } catch (const Json::parse_error& error) {
        answer["ok"] = false;
        answer["error"] = std::string("not a JSON request: ") + error.what();
    } catch (const ScenarioError& error) {
        answer["ok"] = false;
        answer["error"] = error.what();
    } catch (const RequestError& error) {
        answer["ok"] = false;
        answer["error"] = error.what();
    } catch (const std::exception& error) {
        // Handlers are tried in order, so this general one must stay last; placed earlier it would
        // catch a RequestError and blame the game for a faulty request.
        answer["ok"] = false;
        answer["error"] = std::string("the game threw: ") + error.what();
    }
    // Once set, the flag stays set: later successes do not clear it.
    if (!answer["ok"].get<bool>()) {
        anyFailed_ = true;
    }
    // Keep "ok" first so a reader can decide on the first few bytes.
    Json ordered = {{"ok", answer["ok"]}};
    // The other members keep the order in which they were added, so an "id" comes right after
    // "ok".
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it.key() != "ok") {
            ordered[it.key()] = it.value();
        }
    }
    // An indent of -1 writes everything on one line, and line breaks inside texts are escaped, so
    // one answer is one line. The replace handler substitutes invalid UTF-8, where the default
    // would throw outside the try block.
    return ordered.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int DriveSession::Serve(std::istream& in, std::ostream& out) {
    std::string line;
    // The flag is tested before reading, so after "quit" the loop does not wait for another line
    // that may never come.
    while (!finished_ && std::getline(in, line)) {
        // Input with Windows line ends leaves a carriage return, since getline removes just the
        // line feed.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines get no answer, so a reader that pairs answers with requests by order must
        // not count them.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        out << Handle(line) << "\n";
        // The other side may wait for this answer before it sends its next request; left in the
        // buffer, it would stall both.
        out.flush();
    }
    // The end of the input and "quit" finish alike: 0 when every request succeeded, also when
    // there was none, and 1 otherwise.
    return anyFailed_ ? 1 : 0;
}

}  // namespace headless
