/*
 * Turns JSON text into battle layouts and weapon lists, checking it while reading. Small readers
 * copy members into structs and carry a path such as "blocks[3].size" along, so that a refusal
 * says where the trouble is. They refuse by throwing, and the two public parsers catch that, put
 * the reason in `error` and return nullopt, so the caller gets a complete result or none. A
 * missing optional member leaves the struct's own starting value in place. Order matters in one
 * spot: switches are checked against the blocks, which must have been read before them.
 */
#include "battle/BattleLayout.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/LayerMask.h"

using nlohmann::json;
using platform::engine::Vector3;

namespace {

// Carries a refusal from any depth of the readers to the catch in Parse or ParseList. It does not
// derive from json::exception, so the catch inside Read lets it through with its more exact path.
struct LayoutError {
    std::string reason;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LayoutError{where + ": " + what};
}

// The size is tested before the elements are indexed, since indexing a const json array out of
// range is undefined. Whole numbers are accepted as well as fractions.
Vector3 ReadVector(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number()) {
        Fail(where, "expected [x, y, z]");
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Copies an optional member: without the key, `out` keeps what the caller put there, which is how
// defaults work. A key that is present with null is not treated as missing; the conversion fails
// and it is refused. On a value that is not an object, find gives end(), so nothing is read and
// nothing is reported.
template <typename T>
void Read(const json& object, const char* key, T& out, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    try {
        // Vectors go through ReadVector because they are written as plain arrays and need their
        // own shape check; its message names the member, as in "blocks[3].size: expected [x, y,
        // z]".
        if constexpr (std::is_same_v<T, Vector3>) {
            out = ReadVector(*found, where + "." + key);
        } else {
            out = found->get<T>();
        }
    } catch (const json::exception&) {
        Fail(where + "." + key, "wrong type");
    }
}

// Tests for presence first, because Read passes over a missing key in silence. A list entry that
// is not an object contains no key, so it is reported as missing its first required member: a bare
// 5 in "blocks" gives `blocks[0]: missing "name"`.
template <typename T>
void Require(const json& object, const char* key, T& out, const std::string& where) {
    if (!object.contains(key)) {
        Fail(where, std::string("missing \"") + key + "\"");
    }
    Read(object, key, out, where);
}

// Returns a reference into `root`, or to a shared empty array when the key is missing, so the
// callers' loops simply run zero times. `root` must outlive the result; the static array is what
// makes returning a reference possible in the missing case.
const json& Array(const json& root, const char* key) {
    static const json kEmpty = json::array();
    const auto found = root.find(key);
    if (found == root.end()) {
        return kEmpty;
    }
    if (!found->is_array()) {
        Fail(key, "expected an array");
    }
    return *found;
}

// Enemies and bosses share this reader. The boss mark comes from the list the entry stands in, not
// from a member of the entry.
platform::fpskit::EnemyTemplate ReadTemplate(const json& e, const std::string& where, bool boss) {
    if (!e.is_object()) {
        Fail(where, "expected an object");
    }
    platform::fpskit::EnemyTemplate t;
    t.boss = boss;
    Require(e, "name", t.name, where);
    Read(e, "hitPoints", t.hitPoints, where);
    Read(e, "walkSpeed", t.walkSpeed, where);
    Read(e, "runSpeed", t.runSpeed, where);
    Read(e, "damage", t.damage, where);
    Read(e, "accuracy", t.accuracy, where);
    Read(e, "fireRate", t.fireRate, where);
    Read(e, "attackRange", t.attackRange, where);
    Read(e, "sightRange", t.sightRange, where);
    Read(e, "headMultiplier", t.headMultiplier, where);
    Read(e, "radius", t.radius, where);
    Read(e, "height", t.height, where);
    Read(e, "firstWaypoint", t.firstWaypoint, where);
    Read(e, "dieSlowMotionChance", t.dieSlowMotionChance, where);
    // Runs after all reads, so it judges the final values, defaults included. Accuracy may be
    // exactly 0 or 1, while a fire rate or size of 0 is refused.
    if (t.hitPoints <= 0.0f || t.fireRate <= 0.0f || t.accuracy < 0.0f || t.accuracy > 1.0f ||
        t.radius <= 0.0f || t.height <= 0.0f) {
        Fail(where, "hit points, fire rate and size must be positive, accuracy 0 to 1");
    }
    return t;
}

// Serves both player starts and enemy spawns. Waypoints are optional and keep their order from the
// file; a bad one is named by both indexes, as in "enemySpawns[2].waypoints[0]".
BattleLayout::Point ReadPoint(const json& p, const std::string& where) {
    if (!p.is_object()) {
        Fail(where, "expected an object");
    }
    BattleLayout::Point point;
    Require(p, "name", point.name, where);
    Require(p, "position", point.position, where);
    Read(p, "yaw", point.yaw, where);
    if (const auto found = p.find("waypoints"); found != p.end()) {
        if (!found->is_array()) {
            Fail(where + ".waypoints", "expected an array");
        }
        for (std::size_t i = 0; i < found->size(); ++i) {
            point.waypoints.push_back(
                ReadVector((*found)[i], where + ".waypoints[" + std::to_string(i) + "]"));
        }
    }
    return point;
}

// A block without "layer" goes to "Default". NameToLayer answers a negative number for a name it
// does not know, which must be stopped here before it is stored as a layer.
int ReadLayer(const json& b, const std::string& where) {
    std::string name = "Default";
    Read(b, "layer", name, where);
    const int layer = platform::engine::LayerMask::NameToLayer(name);
    if (layer < 0) {
        Fail(where + ".layer", "unknown layer \"" + name + "\"");
    }
    return layer;
}

std::array<float, 4> ReadColor(const json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        Fail(where, "expected [r, g, b] or [r, g, b, a]");
    }
    // Starting from opaque white lets a three-part colour keep alpha 1: [0.5, 0.2, 0] becomes 0.5,
    // 0.2, 0, 1.
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || j[i].get<float>() < 0.0f || j[i].get<float>() > 1.0f) {
            Fail(where, "colour parts are numbers from 0 to 1");
        }
        color[i] = j[i].get<float>();
    }
    return color;
}

// Walks over the members that are present instead of asking for known keys, so a misspelt name is
// refused here, whereas the top level of the layout passes over unknown keys. A new look member
// needs its own branch.
BattleLayout::LookSpec ReadLook(const json& j) {
    if (!j.is_object()) {
        Fail("look", "expected an object");
    }
    BattleLayout::LookSpec look;
    for (const auto& [key, value] : j.items()) {
        const std::string where = "look." + key;
        if (key == "lightDirection") {
            look.lightDirection = ReadVector(value, where);
            // A vector this short gives no usable direction: [0, 0, 0.0005] has length 0.0005,
            // below the limit of 0.001, and is refused.
            if (look.lightDirection->magnitude() < 1e-3f) {
                Fail(where, "must not be zero");
            }
        } else if (key == "lightColor" || key == "ambientColor" || key == "fogColor") {
            // Binds to the one field that the key names, so the three colours share a single read
            // and check.
            auto& out = key == "lightColor"     ? look.lightColor
                        : key == "ambientColor" ? look.ambientColor
                                                : look.fogColor;
            out = ReadColor(value, where);
        } else if (key == "fogStart" || key == "fogEnd") {
            if (!value.is_number() || value.get<float>() < 0.0f) {
                Fail(where, "expected metres, 0 or more");
            }
            (key == "fogStart" ? look.fogStart : look.fogEnd) = value.get<float>();
        } else if (key == "textures") {
            if (!value.is_object()) {
                Fail(where, "expected an object of surface names");
            }
            for (const auto& [surface, address] : value.items()) {
                // Clang 14 cannot capture a structured binding.
                const std::string& surfaceName = surface;
                const bool known =
                    std::any_of(std::begin(BattleLayout::kSurfaceNames),
                                std::end(BattleLayout::kSurfaceNames),
                                [&](const char* name) { return surfaceName == name; });
                // Covers three refusals: a surface name outside kSurfaceNames, an address that is
                // not a string, and an empty address. The type test comes before get, which would
                // otherwise throw a json error without this path.
                if (!known || !address.is_string() || address.get<std::string>().empty()) {
                    Fail(where + "." + surface,
                         known ? "expected a texture address" : "unknown surface");
                }
                look.textures.emplace_back(surface, address.get<std::string>());
            }
        } else {
            Fail(where, "unknown member");
        }
    }
    // Has to wait until the loop is over, because either end may be visited first. The two are
    // compared only when both are given, and equal distances are refused too: a start of 20 needs
    // an end above 20.
    if (look.fogStart && look.fogEnd && *look.fogEnd <= *look.fogStart) {
        Fail("look.fogEnd", "must lie beyond fogStart");
    }
    return look;
}

}  // namespace

// `error` is written only on failure; on success it keeps its former content. The first fault ends
// the parse, so one call reports one problem.
std::optional<BattleLayout> BattleLayout::Parse(std::string_view text, std::string& error) {
    try {
        const json root = json::parse(text);
        if (!root.is_object()) {
            Fail("layout", "expected an object");
        }
        BattleLayout layout;
        Require(root, "scene", layout.scene, "layout");
        Read(root, "totalGameTime", layout.totalGameTime, "layout");
        Read(root, "groundSize", layout.groundSize, "layout");
        Read(root, "music", layout.music, "layout");
        Read(root, "weaponDisplay", layout.weaponDisplay, "layout");
        if (const auto found = root.find("look"); found != root.end()) {
            layout.look = ReadLook(*found);
        }
        // Also guards the starting value, since the member itself is optional.
        if (layout.totalGameTime <= 0) {
            Fail("totalGameTime", "must be positive");
        }
        const json& blocks = Array(root, "blocks");
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::string where = "blocks[" + std::to_string(i) + "]";
            Block b;
            Require(blocks[i], "name", b.name, where);
            Require(blocks[i], "position", b.position, where);
            Require(blocks[i], "size", b.size, where);
            Read(blocks[i], "kind", b.kind, where);
            b.layer = ReadLayer(blocks[i], where);
            layout.blocks.push_back(std::move(b));
        }
        // Both lists hold the same kind of point, so one loop reads them and picks the target by
        // key. The key also begins the path in messages.
        for (const char* key : {"playerStarts", "enemySpawns"}) {
            const json& points = Array(root, key);
            auto& out =
                std::string_view(key) == "playerStarts" ? layout.playerStarts : layout.enemySpawns;
            for (std::size_t i = 0; i < points.size(); ++i) {
                out.push_back(
                    ReadPoint(points[i], std::string(key) + "[" + std::to_string(i) + "]"));
            }
        }
        // A missing list and an empty one look the same by now, so this one test refuses both.
        if (layout.playerStarts.empty() || layout.enemySpawns.empty()) {
            Fail("layout", "needs at least one player start and one enemy spawn point");
        }
        const json& enemies = Array(root, "enemies");
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            layout.enemies.push_back(
                ReadTemplate(enemies[i], "enemies[" + std::to_string(i) + "]", false));
        }
        const json& bosses = Array(root, "bosses");
        for (std::size_t i = 0; i < bosses.size(); ++i) {
            layout.bosses.push_back(
                ReadTemplate(bosses[i], "bosses[" + std::to_string(i) + "]", true));
        }
        const json& pickups = Array(root, "pickups");
        for (std::size_t i = 0; i < pickups.size(); ++i) {
            const std::string where = "pickups[" + std::to_string(i) + "]";
            PickupSpec p;
            Require(pickups[i], "type", p.type, where);
            Require(pickups[i], "name", p.name, where);
            Require(pickups[i], "position", p.position, where);
            Read(pickups[i], "weapon", p.weapon, where);
            Read(pickups[i], "amount", p.amount, where);
            Read(pickups[i], "catalogueName", p.catalogueName, where);
            // The type is checked after the other members have been read, so weapon, amount and
            // catalogueName are accepted on every kind of pickup.
            if (p.type != "weapon" && p.type != "ammo" && p.type != "health") {
                Fail(where + ".type", "expected weapon, ammo or health");
            }
            layout.pickups.push_back(std::move(p));
        }
        const json& ladders = Array(root, "ladders");
        for (std::size_t i = 0; i < ladders.size(); ++i) {
            const std::string where = "ladders[" + std::to_string(i) + "]";
            LadderSpec l;
            Require(ladders[i], "name", l.name, where);
            Require(ladders[i], "position", l.position, where);
            Require(ladders[i], "size", l.size, where);
            Require(ladders[i], "face", l.face, where);
            layout.ladders.push_back(std::move(l));
        }
        // The lift is a single optional object, not a list. Once the key is there, position and
        // size become compulsory.
        if (const auto found = root.find("lift"); found != root.end()) {
            LiftSpec lift;
            Require(*found, "position", lift.position, "lift");
            Require(*found, "size", lift.size, "lift");
            Read(*found, "up", lift.up, "lift");
            Read(*found, "down", lift.down, "lift");
            layout.lift = lift;
        }
        const json& switches = Array(root, "switches");
        for (std::size_t i = 0; i < switches.size(); ++i) {
            const std::string where = "switches[" + std::to_string(i) + "]";
            SwitchSpec sw;
            Require(switches[i], "name", sw.name, where);
            Require(switches[i], "position", sw.position, where);
            Require(switches[i], "size", sw.size, where);
            Require(switches[i], "targets", sw.targets, where);
            Read(switches[i], "active", sw.active, where);
            // Targets refer to blocks by name, so this needs layout.blocks to be filled already;
            // moving the switches above the blocks would refuse every target. An empty target list
            // passes.
            for (const std::string& target : sw.targets) {
                const bool known = std::any_of(layout.blocks.begin(), layout.blocks.end(),
                                               [&](const Block& b) { return b.name == target; });
                if (!known) {
                    Fail(where + ".targets", "no block named \"" + target + "\"");
                }
            }
            layout.switches.push_back(std::move(sw));
        }
        const json& zones = Array(root, "zones");
        for (std::size_t i = 0; i < zones.size(); ++i) {
            const std::string where = "zones[" + std::to_string(i) + "]";
            ZoneSpec z;
            Require(zones[i], "name", z.name, where);
            Require(zones[i], "position", z.position, where);
            Require(zones[i], "size", z.size, where);
            // Read into a vector first so that the length can be checked before anything is copied
            // into z.color. A missing or empty "color" leaves the zone's starting colour, and
            // unlike the look colours, alpha must be written out.
            std::vector<float> color;
            Read(zones[i], "color", color, where);
            if (!color.empty() && color.size() != 4) {
                Fail(where + ".color", "expected [r, g, b, a]");
            }
            for (std::size_t c = 0; c < color.size(); ++c) {
                z.color[c] = color[c];
            }
            layout.zones.push_back(std::move(z));
        }
        Read(root, "firstSounds", layout.firstSounds, "layout");
        Read(root, "sounds", layout.sounds, "layout");
        return layout;
    } catch (const LayoutError& e) {
        error = e.reason;
    } catch (const json::exception& e) {
        error = std::string("not a layout: ") + e.what();
    }
    return std::nullopt;
}

// Works like the layout parser, with the same readers and the same two kinds of failure. Text that
// is valid JSON but has no "weapons" key gives an empty list, not an error.
std::optional<std::vector<WeaponSpec>> WeaponSpec::ParseList(std::string_view text,
                                                             std::string& error) {
    try {
        const json root = json::parse(text);
        const json& list = Array(root, "weapons");
        std::vector<WeaponSpec> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "weapons[" + std::to_string(i) + "]";
            const json& w = list[i];
            WeaponSpec s;
            Require(w, "number", s.number, where);
            Require(w, "name", s.name, where);
            Read(w, "droppable", s.droppable, where);
            Read(w, "melee", s.melee, where);
            Read(w, "semiAuto", s.semiAuto, where);
            Read(w, "grenade", s.grenade, where);
            Read(w, "canMoveWhenZoomed", s.canMoveWhenZoomed, where);
            Read(w, "clip", s.clip, where);
            Read(w, "spare", s.spare, where);
            Read(w, "maxAmmo", s.maxAmmo, where);
            Read(w, "fireRate", s.fireRate, where);
            Read(w, "damage", s.damage, where);
            Read(w, "range", s.range, where);
            Read(w, "reloadTime", s.reloadTime, where);
            Read(w, "pellets", s.pellets, where);
            Read(w, "spread", s.spread, where);
            // Both limits are included, so 0 and 63 pass and 64 is refused. The fire rate is
            // tested after reading, so a starting value is held to the same rule.
            if (s.number < 0 || s.number > 63 || s.fireRate <= 0.0f) {
                Fail(where, "number 0 to 63 and a positive fire rate");
            }
            out.push_back(std::move(s));
        }
        return out;
    } catch (const LayoutError& e) {
        error = e.reason;
    } catch (const json::exception& e) {
        // Reached mainly when the text is not JSON at all, since Read turns conversion errors into
        // a refusal with a path.
        error = std::string("not a weapon list: ") + e.what();
    }
    return std::nullopt;
}
