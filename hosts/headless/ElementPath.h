#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::uikit {
class Element;
}

namespace headless {

// A UI element named by a locator, in one of three forms:
// - a path from a layer: the layer id, then the names of the children down to the element,
//   separated by '/' ("0/Hall/Hallmiddle/Btn_Battle"). A segment "#N" is the child at index N
//   ("3/GameSetting/#2"). Names may hold blanks and dots; a path with blanks is quoted in a script.
// - a query, '?' then criteria separated by ';': name=N, kind=K (button, text, list, ...),
//   text=T, nth=I (0 by default), under=PATH ("?name=Btn_Battle",
//   "?kind=button;text=BATTLE;nth=1"). Elements are searched in drawing order, depth first, from
//   the stage or the `under` element.
// - a point of the stage, '@' then x,y ("@640,360"): the element a finger there would touch.
class ElementPath {
public:
    // What a query asks for; unset criteria match anything.
    struct Query {
        std::optional<std::string> name;
        std::optional<std::string> kind;
        std::optional<std::string> text;
        std::string under;
    };

    // Every element under the query's `under` element (the stage by default) that matches, in
    // drawing order, depth first, at most `limit` of them.
    static std::vector<platform::uikit::Element*> FindAll(const Query& query, int limit);
    // The criteria of a query locator ("?kind=button;text=OK"), its nth left out; ScenarioError
    // when it is not one.
    static Query QueryOf(std::string_view query);
    // The same for a query locator ("?kind=button;text=OK"); its nth is ignored.
    static std::vector<platform::uikit::Element*> FindAll(std::string_view query, int limit);
    // The path Resolve takes back to this element: names where they find it, "#N" where a name
    // is empty or an earlier sibling has the same one.
    static std::string PathOf(const platform::uikit::Element& element);

    // Throws ScenarioError naming the first segment that is not there, with the children that
    // are.
    static platform::uikit::Element& Resolve(std::string_view path);
    // Whether a path has no empty segment, a query only known criteria and a point two numbers
    // (checked when a script is read).
    static bool IsWellFormed(std::string_view path);
    // The same check, throwing ScenarioError that says what is wrong.
    static void Check(std::string_view path);
};

}  // namespace headless
