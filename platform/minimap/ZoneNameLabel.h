#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace platform::engine::ui {
class Text;
}

namespace platform::minimap {

// The minimap's zone label: shows a zone's name in the zone's colour, fading in, holding and
// fading out (on its object's text). The trace records "zone" with the name.
class ZoneNameLabel : public platform::engine::Behaviour {
public:
    static ZoneNameLabel* instance;
    float fadeSeconds = 0.5f;
    float holdSeconds = 2.0f;

    void Show(const std::string& zoneName, platform::engine::Color color);
    // 0 when hidden.
    float alpha() const;
    const std::string& zoneName() const { return zone_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::engine::ui::Text* text_ = nullptr;
    std::string zone_;
    platform::engine::Color color_;
    float shownAt_ = -1.0f;
};

// A named, coloured zone of the level; the player walking into its trigger shows its name.
class MapZone : public platform::engine::Behaviour {
public:
    std::string zoneName;
    platform::engine::Color zoneColor = platform::engine::Color::white();
    void OnTriggerEnter(platform::engine::Collider& other) override;
};

}  // namespace platform::minimap
