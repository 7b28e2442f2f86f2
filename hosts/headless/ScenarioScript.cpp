/*
 * Turns script text into ScenarioCommand values, checking names, argument counts and number ranges
 * while parsing, so that a bad line shows up before the script starts to play.
 * ScenarioScript::Parse feeds each line that is neither blank nor a comment to ParseLine, which
 * splits it into tokens, finds the first one in kCommands and fills the command's fields according
 * to its kind. A first word missing from that table goes to DriverLine instead. The helpers throw
 * ScenarioError without a position, and Parse adds the script name, line number and line text.
 * Nothing is remembered from one line to the next.
 */
#include "ScenarioScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

#include "DriverCommands.h"
#include "ElementPath.h"
#include "ScenarioError.h"
#include "ScreenNames.h"

#include "platform/backend/InProcessTransport.h"
#include "platform/engine/TimeZone.h"

namespace headless {

namespace {

using Kind = ScenarioCommand::Kind;

// The value has its quotes and escapes already removed. The quoted flag keeps what that loses: a
// quoted word is not taken as a command name or as tap's --force. For a quoted token, begin points
// at the opening quote.
struct Token {
    std::string value;
    std::size_t begin = 0;  // offset of the token in the line
    bool quoted = false;
};

// Counting '\r' as blank lets scripts with CRLF line ends parse, since std::getline leaves that
// character on the line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Works on the half-open range from begin to end, so text made of blanks alone gives an empty
// string. For "  a b " begin stops at 2 and end at 5, which gives "a b".
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// Shows at most 40 bytes of user text, so a very long argument cannot swamp an error message.
std::string Quoted(std::string_view text) {
    return "\"" + ScenarioScript::Shown(text, 40) + "\"";
}

// Splits at blanks, with "..." holding blanks together. An empty pair of quotes still makes a
// token, with an empty value. A quote counts as an opening one just at the start of a token, so
// a"b is a plain three-character word.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (IsBlank(line[pos])) {
            ++pos;
            continue;
        }
        Token token;
        token.begin = pos;
        if (line[pos] == '"') {
            token.quoted = true;
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                const char c = line[pos++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes just a quote or another backslash and is kept as written
                // before anything else, so "a\nb" stays four characters with no line break in it.
                if (c == '\\' && pos < line.size() && (line[pos] == '"' || line[pos] == '\\')) {
                    token.value += line[pos++];
                } else {
                    token.value += c;
                }
            }
            if (!closed) {
                throw ScenarioError("unterminated quoted argument");
            }
            // Without this check "a"b would quietly become two arguments, and the message would
            // then be about their count and not the misplaced quote.
            if (pos < line.size() && !IsBlank(line[pos])) {
                throw ScenarioError("a blank must follow a quoted argument");
            }
        } else {
            while (pos < line.size() && !IsBlank(line[pos])) {
                token.value += line[pos++];
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The usage line, and when the line has more arguments than the command takes and one of them
// looks like an element path or a query, the quoting rule: the likeliest slip is a name or text
// with blanks left unquoted, which splits it into several arguments.
std::string Usage(const char* usage, const std::vector<Token>& tokens, std::size_t most) {
    std::string message = std::string("usage: ") + usage;
    // The first token is the command name, so the list must not be empty here or the subtraction
    // would wrap around.
    const std::size_t arguments = tokens.size() - 1;
    if (arguments <= most) {
        return message;
    }
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& value = tokens[i].value;
        const bool locator =
            !tokens[i].quoted && !value.empty() &&
            (value[0] == '?' || value[0] == '@' || value.find('/') != std::string::npos);
        if (!locator) {
            continue;
        }
        // Joining the suspect with as many following tokens as there are surplus arguments brings
        // the count back to the limit. With most = 1, "tap Main/Big Button" has two arguments, so
        // i = 1, last = 2 and the hint shows "Main/Big Button". The min keeps last inside the list
        // when the suspect stands near the end.
        const std::size_t last = std::min(tokens.size() - 1, i + (arguments - most));
        std::string joined = tokens[i].value;
        for (std::size_t j = i + 1; j <= last; ++j) {
            joined += ' ' + tokens[j].value;
        }
        return message + " (a path or query with blanks must be quoted as one argument: \"" +
               ScenarioScript::Shown(joined, 80) + "\")";
    }
    return message;
}

// One row of the command table: the exact first word, the kind it selects and the usage text shown
// when the arguments do not fit.
struct Syntax {
    const char* name;
    Kind kind;
    const char* usage;
};

// A new command needs a row here, a case in ParseLine's switch and its name in CommandList, which
// is a separate string. Names must be unique, because the lookup keeps the last match.
constexpr Syntax kCommands[] = {
    {"wait", Kind::Wait, "wait SECONDS"},
    {"wait-real", Kind::WaitReal, "wait-real SECONDS"},
    {"step", Kind::Step, "step FRAMES"},
    {"tap", Kind::Tap, "tap PATH [--force]"},
    {"back", Kind::Back, "back"},
    {"expect-open", Kind::ExpectOpen, "expect-open SCREEN"},
    {"expect-closed", Kind::ExpectClosed, "expect-closed SCREEN"},
    {"until-open", Kind::UntilOpen, "until-open SCREEN [MAX-SECONDS]"},
    {"until-closed", Kind::UntilClosed, "until-closed SCREEN [MAX-SECONDS]"},
    {"until-shown", Kind::UntilShown, "until-shown PATH [MAX-SECONDS]"},
    {"expect-text", Kind::ExpectText, "expect-text PATH TEXT"},
    {"expect-scene", Kind::ExpectScene, "expect-scene NAME"},
    {"expect-pref", Kind::ExpectPref, "expect-pref KEY VALUE"},
    {"expect-quit", Kind::ExpectQuit, "expect-quit"},
    {"clock", Kind::Clock, "clock ISO-TIME"},
    {"tz", Kind::TimeZone, "tz POSIX-RULE"},
    {"prefs", Kind::Prefs, "prefs"},
    {"expect-page", Kind::ExpectPage, "expect-page PATH CONTROLLER PAGE"},
    {"expect-visible", Kind::Visible, "expect-visible PATH"},
    {"expect-hidden", Kind::Hidden, "expect-hidden PATH"},
    {"slide", Kind::Slide, "slide PATH VALUE"},
    {"touch", Kind::TouchHold, "touch CONTROL"},
    {"release", Kind::TouchRelease, "release CONTROL"},
    {"press", Kind::TouchPress, "press CONTROL"},
    {"joystick", Kind::Joystick, "joystick CONTROL X Y (each -1 to 1)"},
    {"look", Kind::Look, "look CONTROL DX DY FRAMES"},
    {"click", Kind::Click, "click OBJECT"},
    {"expect-ui-text", Kind::ExpectUiText, "expect-ui-text OBJECT TEXT"},
    {"bot", Kind::Bot, "bot on|off|aim|casual|skilled|idle"},
    {"until-battle-end", Kind::UntilBattleEnd, "until-battle-end [MAX-SECONDS]"},
    {"ads", Kind::Ads,
     "ads rewarded ready|none, ads next earn|close|fail, ads interstitial ready|none, "
     "ads banner fill|none"},
    {"pause", Kind::Pause, "pause SECONDS"},
    {"network", Kind::Network, "network on|off"},
    {"backend", Kind::Backend, "backend fail REQUEST [COUNT], backend latency REQUEST SECONDS"},
    {"restart", Kind::Restart,
     "restart [--clock ISO-TIME] [--tz POSIX-RULE] [--language NAME] [--offline|--online]"},
};

// Until-battle-end gives up after this many seconds unless told otherwise.
constexpr double kDefaultBattleSeconds = 300.0;

// Until-open/-closed give up after this many seconds unless told otherwise.
constexpr double kDefaultUntilSeconds = 30.0;
// A bound on waits, so a typo cannot hang a run for days of simulated frames.
constexpr double kMaxSeconds = 24.0 * 3600.0;

// std::from_chars ignores the locale and accepts neither leading blanks nor a plus sign. Comparing
// end with last refuses trailing characters, as in "5s". The isfinite test is needed because
// from_chars also reads "nan", which would pass both range comparisons.
double Seconds(const std::string& text) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value) || value < 0.0 ||
        value > kMaxSeconds) {
        throw ScenarioError(Quoted(text) + " is not a number of seconds from 0 to 86400");
    }
    return value;
}

// Takes whole numbers: on "2.5" the parse stops at the dot, end differs from last and the text is
// refused. A value too large for int comes back as an error code and is refused as well. The COUNT
// of "backend fail" goes through here too, so it has the same bounds.
int Frames(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < 1 || value > 10'000'000) {
        throw ScenarioError(Quoted(text) + " is not a number of frames from 1 to 10000000");
    }
    return value;
}

// Unlike a frame count, zero is valid here, as page indexes start at 0.
int PageIndex(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < 0 || value > 1000) {
        throw ScenarioError("\"" + text + "\" is not a page index from 0 to 1000");
    }
    return value;
}

// Sets no range, because slide, joystick and look share it. The joystick case adds its own limit
// of -1 to 1, while slide and look accept any finite number.
double SliderValue(const std::string& text) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        throw ScenarioError("\"" + text + "\" is not a slider value");
    }
    return value;
}

// Hands back a reference to the key that ScreenNames found, not a copy. ParseLine stores its
// address in the command, so the key has to outlive the parsed commands.
const UIKey& Screen(const std::string& name) {
    const UIKey* key = ScreenNames::Find(name);
    if (key == nullptr) {
        throw ScenarioError("unknown screen " + Quoted(name) + " (screens: " + ScreenNames::List() +
                            ")");
    }
    return *key;
}

// Returns its argument so that check and assignment fit in one expression. The result of Check is
// not used, so throwing is the one way it can refuse a path.
std::string Path(const std::string& path) {
    ElementPath::Check(path);
    return path;
}

// The rest of the line from token `index`: one quoted text, or the raw text as written.
std::string Rest(const std::string& line, const std::vector<Token>& tokens, std::size_t index) {
    // The token at index must exist; callers make sure of that with expect(2, ...) before asking
    // for index 2.
    if (tokens[index].quoted) {
        if (tokens.size() != index + 1) {
            throw ScenarioError("nothing may follow the quoted text");
        }
        return tokens[index].value;
    }
    // Cutting from the line itself and not joining tokens keeps runs of blanks and later quotes as
    // typed: Hello   "big" world stays exactly that. The offset is valid just for the line the
    // tokens were made from.
    return Trim(std::string_view(line).substr(tokens[index].begin));
}

// The optional returned here is never empty, since a failed parse throws. It keeps that type to
// fit the optional clock field of a relaunch.
std::optional<IsoTime> ClockOf(const std::string& text) {
    std::optional<IsoTime> time = IsoTime::Parse(text);
    if (!time) {
        throw ScenarioError(Quoted(text) +
                            " is not an ISO-8601 time (2026-03-14T08:30:00, optionally "
                            "with Z or +08:00)");
    }
    return time;
}

// Parses the rule just to find out whether it is valid and drops the result. The command carries
// the rule as text, and TimeZoneError is turned into ScenarioError so that Parse can add the
// position.
std::string ZoneOf(const std::string& rule) {
    try {
        (void)platform::engine::TimeZone::Parse(rule);
    } catch (const platform::engine::TimeZoneError& error) {
        // The zone's message quotes the rule, which may be any length.
        throw ScenarioError(ScenarioScript::Shown(error.what(), 160));
    }
    return rule;
}

// Reads the options in any order into fields that start out unset, so a bare "restart" yields a
// relaunch that asks for no change. The test for an unset field in each branch sends a repeated
// option to the final error.
ScenarioCommand::Relaunch RelaunchOf(const std::vector<Token>& tokens, const char* usage) {
    ScenarioCommand::Relaunch relaunch;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& option = tokens[i].value;
        const bool takesValue = option == "--clock" || option == "--tz" || option == "--language";
        // Must come before the branches below, which step to the next token with ++i and would
        // otherwise read past the end of the list.
        if (takesValue && i + 1 == tokens.size()) {
            throw ScenarioError(option + " needs a value (usage: " + usage + ")");
        }
        if (option == "--clock" && !relaunch.clock) {
            relaunch.clock = ClockOf(tokens[++i].value);
        } else if (option == "--tz" && !relaunch.timeZone) {
            relaunch.timeZone = ZoneOf(tokens[++i].value);
        } else if (option == "--language" && !relaunch.language) {
            relaunch.language = platform::engine::SystemLanguageFromName(tokens[++i].value);
            if (!relaunch.language) {
                // The index has already moved on to the value here, so the message quotes the
                // unknown language and not the option.
                throw ScenarioError("unknown system language " + Quoted(tokens[i].value));
            }
        } else if ((option == "--offline" || option == "--online") && !relaunch.network) {
            // Both options write the same field, so giving --offline together with --online is
            // refused just like giving one of them twice.
            relaunch.network = option == "--online";
        } else {
            throw ScenarioError(Quoted(option) +
                                " is not an option of restart, or is given twice (usage: " + usage +
                                ")");
        }
    }
    return relaunch;
}

}  // namespace

// Makes text fit for a one-line message: control characters become \x and two hex digits, so a tab
// shows as \x09, and text over the limit is cut. The limit counts bytes of the input, so escapes
// can make the result longer than that.
std::string ScenarioScript::Shown(std::string_view text, std::size_t longest) {
    std::string shown;
    std::size_t end = text.size();
    if (end > longest) {
        end = longest;
        // Here text[end] is the first byte left out. If it is a UTF-8 continuation byte (binary
        // 10xxxxxx), the cut would split a character, so end moves back to that character's first
        // byte. With "é" (C3 A9) and a limit of 1, text[1] is A9, so end drops to 0 and the whole
        // character is left out.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    for (std::size_t i = 0; i < end; ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20. The
        // cast lets UTF-8 text through unescaped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (end < text.size()) {
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return shown;
}

// The list shown for an unknown command. It is written out by hand and must be kept in step with
// kCommands.
const char* ScenarioScript::CommandList() {
    return "wait, wait-real, step, tap, back, expect-open, expect-closed, until-open, "
           "until-closed, until-shown, expect-text, expect-scene, expect-pref, expect-quit, clock, "
           "tz, prefs, expect-page, expect-visible, expect-hidden, slide, touch, release, press, "
           "joystick, look, click, expect-ui-text, bot, until-battle-end, ads, pause, network, "
           "backend, restart";
}

// A line that names none of the basic commands: one of the driver's, or an error listing both.
ScenarioCommand DriverLine(const std::string& line, const std::vector<Token>& tokens) {
    const DriverCommand* driver =
        tokens[0].quoted ? nullptr : DriverCommands::Find(tokens[0].value);
    if (driver == nullptr) {
        // The driver's commands are left out: the whole list would bury the message.
        throw ScenarioError("unknown command " + Quoted(tokens[0].value) +
                            " (commands: " + ScenarioScript::CommandList() + ")");
    }
    ScenarioCommand command;
    command.kind = Kind::Driver;
    command.text = ScenarioScript::Shown(Trim(line));
    // The command keeps a pointer to the driver entry, so that entry must live as long as the
    // command does.
    command.driver = driver;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        command.args.push_back(tokens[i].value);
    }
    if (command.args.size() < driver->least || command.args.size() > driver->most) {
        throw ScenarioError(Usage(driver->usage, tokens, driver->most));
    }
    // Runs after the count check, so it can rely on getting between least and most arguments. The
    // values no longer tell whether they were quoted.
    driver->check(command.args);
    return command;
}

// Parses one line that stands on its own. Blank text is an error here, and '#' has no special
// meaning, because Parse filters such lines out beforehand. The line number is left for the caller
// to set.
ScenarioCommand ScenarioScript::ParseLine(const std::string& line) {
    const std::vector<Token> tokens = Tokenize(line);
    if (tokens.empty()) {
        throw ScenarioError("empty command");
    }
    const Syntax* syntax = nullptr;
    for (const Syntax& candidate : kCommands) {
        if (!tokens[0].quoted && tokens[0].value == candidate.name) {
            syntax = &candidate;
        }
    }
    if (syntax == nullptr) {
        return DriverLine(line, tokens);
    }

    ScenarioCommand command;
    command.kind = syntax->kind;
    command.text = Shown(Trim(line));
    const std::size_t arguments = tokens.size() - 1;
    // Has to run before a case indexes into tokens, since it is what guarantees that the arguments
    // are there. The count leaves out the command name.
    auto expect = [&](std::size_t least, std::size_t most) {
        if (arguments < least || arguments > most) {
            throw ScenarioError(Usage(syntax->usage, tokens, most));
        }
    };

    switch (command.kind) {
        // No row of kCommands has this kind, as driver commands have already returned through
        // DriverLine.
        case Kind::Driver:
            break;
        case Kind::Wait:
        case Kind::WaitReal:
            expect(1, 1);
            command.number = Seconds(tokens[1].value);
            break;
        case Kind::Step:
            expect(1, 1);
            command.number = Frames(tokens[1].value);
            break;
        case Kind::Tap:
            expect(1, 2);
            command.subject = Path(tokens[1].value);
            if (arguments == 2) {
                if (tokens[2].quoted || tokens[2].value != "--force") {
                    // Passes 1 as the limit although tap takes up to two arguments. The second
                    // word is not the option, so it counts as surplus and Usage can suggest
                    // quoting a path that contains blanks.
                    throw ScenarioError(Usage(syntax->usage, tokens, 1));
                }
                command.force = true;
            }
            break;
        case Kind::Visible:
        case Kind::Hidden:
            expect(1, 1);
            command.subject = Path(tokens[1].value);
            break;
        case Kind::ExpectPage:
            expect(3, 3);
            command.subject = Path(tokens[1].value);
            command.value = tokens[2].value;
            command.number = PageIndex(tokens[3].value);
            break;
        case Kind::Slide:
            expect(2, 2);
            command.subject = Path(tokens[1].value);
            command.number = SliderValue(tokens[2].value);
            break;
        case Kind::TouchHold:
        case Kind::TouchRelease:
        case Kind::TouchPress:
        case Kind::Click:
            expect(1, 1);
            // The name is stored without a check, so a misspelt control or object does not fail at
            // this stage.
            command.subject = tokens[1].value;
            break;
        case Kind::Joystick:
            expect(3, 3);
            command.subject = tokens[1].value;
            command.number = SliderValue(tokens[2].value);
            command.number2 = SliderValue(tokens[3].value);
            if (std::abs(command.number) > 1.0 || std::abs(command.number2) > 1.0) {
                throw ScenarioError(std::string("usage: ") + syntax->usage);
            }
            break;
        case Kind::Look:
            expect(4, 4);
            command.subject = tokens[1].value;
            command.number = SliderValue(tokens[2].value);
            command.number2 = SliderValue(tokens[3].value);
            command.number3 = Frames(tokens[4].value);
            break;
        case Kind::ExpectUiText:
            // The high upper limit leaves room for unquoted text of many words, which Rest then
            // takes from the line as one value.
            expect(2, 1000);
            command.subject = tokens[1].value;
            command.value = Rest(line, tokens, 2);
            break;
        case Kind::Bot:
            expect(1, 1);
            {
                // "on" keeps the meaning it always had: the aim bot.
                static constexpr const char* kProfiles[] = {"aim", "casual", "skilled", "idle"};
                const std::string& name = tokens[1].value;
                const bool known = name == "on" || name == "off" ||
                                   std::find(std::begin(kProfiles), std::end(kProfiles), name) !=
                                       std::end(kProfiles);
                if (!known || tokens[1].quoted) {
                    throw ScenarioError(std::string("usage: ") + syntax->usage);
                }
                // Stores "on" as "aim", so code that reads the command meets five values: aim,
                // casual, skilled, idle and off.
                command.value = name == "on" ? "aim" : name;
                break;
            }
        case Kind::UntilBattleEnd:
            expect(0, 1);
            command.number = arguments == 1 ? Seconds(tokens[1].value) : kDefaultBattleSeconds;
            break;
        case Kind::Ads: {
            expect(2, 2);
            // The states each format takes.
            static constexpr std::pair<const char*, const char*> kAdsStates[] = {
                {"rewarded", "ready"},    {"rewarded", "none"}, {"next", "earn"},
                {"next", "close"},        {"next", "fail"},     {"interstitial", "ready"},
                {"interstitial", "none"}, {"banner", "fill"},   {"banner", "none"},
            };
            bool known = false;
            for (const auto& [format, state] : kAdsStates) {
                // The two words must match as a pair. "rewarded fill" is refused although each
                // word is valid in some other pair.
                known = known || (tokens[1].value == format && tokens[2].value == state);
            }
            if (!known) {
                throw ScenarioError(std::string("usage: ") + syntax->usage);
            }
            command.subject = tokens[1].value;
            command.value = tokens[2].value;
            break;
        }
        case Kind::Pause:
            expect(1, 1);
            command.number = Seconds(tokens[1].value);
            break;
        case Kind::Network:
            expect(1, 1);
            if (tokens[1].value != "on" && tokens[1].value != "off") {
                throw ScenarioError(std::string("usage: ") + syntax->usage);
            }
            command.value = tokens[1].value;
            break;
        case Kind::Backend: {
            expect(2, 3);
            const std::string& action = tokens[1].value;
            if (action != "fail" && action != "latency") {
                throw ScenarioError(std::string("usage: ") + syntax->usage);
            }
            if (!platform::backend::InProcessTransport::IsRequestName(tokens[2].value)) {
                std::string names;
                for (const auto& name : server::BackendService::RequestNames()) {
                    names += (names.empty() ? "" : ", ") + name;
                }
                throw ScenarioError(Quoted(tokens[2].value) +
                                    " is not a backend request; one of: " + names);
            }
            command.subject = action;
            command.value = tokens[2].value;
            if (action == "latency") {
                // The count check above allows two arguments because COUNT is optional for fail.
                // For latency the seconds are required, so the count is checked again before
                // tokens[3] is read.
                expect(3, 3);
                command.number = Seconds(tokens[3].value);
            } else {
                // Without a COUNT, one request is to fail. A given COUNT starts at 1, so "backend
                // fail" with 0 is refused.
                command.number = arguments == 3 ? Frames(tokens[3].value) : 1;
            }
            break;
        }
        case Kind::Restart:
            // Needs no expect call, because RelaunchOf goes through all the tokens and refuses
            // what it does not know.
            command.relaunch = RelaunchOf(tokens, syntax->usage);
            break;
        case Kind::Back:
        case Kind::ExpectQuit:
        case Kind::Prefs:
            expect(0, 0);
            break;
        case Kind::ExpectOpen:
        case Kind::ExpectClosed:
            expect(1, 1);
            command.screen = &Screen(tokens[1].value);
            break;
        case Kind::UntilOpen:
        case Kind::UntilClosed:
            expect(1, 2);
            command.screen = &Screen(tokens[1].value);
            // The limit is always filled in, so code that runs the command need not know whether
            // the script gave one.
            command.number = arguments == 2 ? Seconds(tokens[2].value) : kDefaultUntilSeconds;
            break;
        case Kind::UntilShown:
            expect(1, 2);
            command.subject = Path(tokens[1].value);
            command.number = arguments == 2 ? Seconds(tokens[2].value) : kDefaultUntilSeconds;
            break;
        case Kind::ExpectText:
            // The largest std::size_t means no upper limit, so the text may have any number of
            // words. Usage therefore never gives its quoting hint here: in "expect-text Main/Big
            // Button Play" the path becomes Main/Big and the text "Button Play", so a path with
            // blanks has to be quoted.
            expect(2, static_cast<std::size_t>(-1));
            command.subject = Path(tokens[1].value);
            command.value = Rest(line, tokens, 2);
            break;
        case Kind::ExpectPref:
            expect(2, static_cast<std::size_t>(-1));
            command.subject = tokens[1].value;
            // The value may be typed with or without quotes, but an empty one has to be written as
            // "" to count as an argument.
            command.value = Rest(line, tokens, 2);
            break;
        case Kind::ExpectScene:
            expect(1, 1);
            command.subject = tokens[1].value;
            break;
        case Kind::Clock:
            expect(1, 1);
            command.time = ClockOf(tokens[1].value);
            break;
        case Kind::TimeZone:
            expect(1, 1);
            command.subject = ZoneOf(tokens[1].value);
            break;
    }
    return command;
}

// Gives back all the commands or throws at the first bad line, so a caller never gets part of a
// script.
std::vector<ScenarioCommand> ScenarioScript::Parse(std::istream& in, const std::string& name) {
    std::vector<ScenarioCommand> commands;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so that the numbers match what an editor shows.
        ++number;
        // Editors that save UTF-8 with a byte-order mark put it before the first line.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
            // Left in place, the three bytes would become part of the first word, and a valid
            // command there would be reported as unknown.
            line.erase(0, 3);
        }
        const std::string trimmed = Trim(line);
        // A '#' starts a comment just as the first non-blank character. Further along it is an
        // ordinary argument, so "back # note" fails with the usage message.
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        try {
            ScenarioCommand command = ParseLine(line);
            command.line = number;
            commands.push_back(std::move(command));
        } catch (const ScenarioError& error) {
            throw ScenarioError(name + ":" + std::to_string(number) + ": " + Shown(trimmed) + ": " +
                                error.what());
        }
    }
    // std::getline ends the loop at the end of the input and on a read error alike. Without this
    // test a script cut off by such an error would pass as a shorter one.
    if (in.bad()) {
        throw ScenarioError(name + ": cannot be read");
    }
    return commands;
}

}  // namespace headless
