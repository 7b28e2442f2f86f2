/*
 * Fades a text in and out from the time since the last Show alone. Show stores the name, base
 * colour and start time, and Update derives the opacity afresh each frame. MapZone reaches the
 * label through the static instance, so a trigger does nothing while no label exists.
 */
#include "platform/minimap/ZoneNameLabel.h"

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/ui/Text.h"

namespace platform::minimap {

ZoneNameLabel* ZoneNameLabel::instance = nullptr;

void ZoneNameLabel::Awake() {
    instance = this;
    text_ = GetComponent<platform::engine::ui::Text>();
    if (text_ == nullptr) {
        text_ = gameObject().AddComponent<platform::engine::ui::Text>();
    }
    text_->SetColor(platform::engine::Color::clear());
}

void ZoneNameLabel::OnDestroy() {
    // When two labels exist the later Awake owns the pointer, so an older one going away must
    // leave it alone.
    if (instance == this) {
        instance = nullptr;
    }
}

void ZoneNameLabel::Show(const std::string& zoneName, platform::engine::Color color) {
    zone_ = zoneName;
    color_ = color;
    shownAt_ = platform::engine::Time::time();
    if (text_) {
        text_->SetText(zoneName);
    }
    platform::engine::Trace::Record("zone", zoneName);
    Update();
}

float ZoneNameLabel::alpha() const {
    if (shownAt_ < 0.0f) {
        return 0.0f;
    }
    const float t = platform::engine::Time::time() - shownAt_;
    if (t < fadeSeconds) {
        return fadeSeconds > 0.0f ? t / fadeSeconds : 1.0f;
    }
    if (t < fadeSeconds + holdSeconds) {
        return 1.0f;
    }
    // With the default times, 0.25 s after Show gives 0.5, 1 s gives 1, 2.75 s gives 1 - 0.25 /
    // 0.5 = 0.5, and 3 s gives 0.
    const float out = t - fadeSeconds - holdSeconds;
    return out >= fadeSeconds ? 0.0f : 1.0f - out / fadeSeconds;
}

void ZoneNameLabel::Update() {
    if (text_ == nullptr) {
        return;
    }
    platform::engine::Color c = color_;
    c.a = color_.a * alpha();
    text_->SetColor(c);
}

void MapZone::OnTriggerEnter(platform::engine::Collider& other) {
    if (other.CompareTag("Player") && ZoneNameLabel::instance) {
        ZoneNameLabel::instance->Show(zoneName, zoneColor);
    }
}

}  // namespace platform::minimap
