#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

std::uint32_t PackColor(const engine::Color& c) {
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24;
}

}  // namespace

void DrawList::SetTextureSlots(int slots) {
    textureSlots_ = std::clamp(slots, 1, kTextureSlots);
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    target_ = {};
    targetWidth_ = 0;
    targetHeight_ = 0;
    clipped_ = false;
    stateChanged_ = true;
}

void DrawList::BeginTarget(RenderTargetId target, int width, int height, bool clear,
                           const engine::Color& clearColor) {
    target_ = target;
    targetWidth_ = width;
    targetHeight_ = height;
    clipped_ = false;
    stateChanged_ = true;
    if (clear) {
        // A clear is a command of its own even when nothing is drawn after it.
        Command& command = Open();
        command.clear = true;
        command.clearColor = clearColor;
    }
}

void DrawList::SetClip(bool clipped, const Rect& clip) {
    if (clipped == clipped_ && (!clipped || clip == clip_)) {
        return;
    }
    clipped_ = clipped;
    clip_ = clip;
    stateChanged_ = true;
}

DrawList::Command& DrawList::Open() {
    Command& command = commands_.emplace_back();
    command.target = target_;
    command.targetWidth = targetWidth_;
    command.targetHeight = targetHeight_;
    command.clipped = clipped_;
    command.clip = clip_;
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    stateChanged_ = false;
    return command;
}

int DrawList::SlotFor(Command& command, TextureId texture) {
    for (int i = 0; i < command.textureCount; ++i) {
        if (command.textures[static_cast<std::size_t>(i)] == texture) {
            return i;
        }
    }
    if (command.textureCount == textureSlots_) {
        return -1;
    }
    command.textures[static_cast<std::size_t>(command.textureCount)] = texture;
    return command.textureCount++;
}

void DrawList::AddQuad(const Quad& quad, const Transform2D& transform) {
    if (quad.color.a <= 0.0f || quad.rect.empty()) {
        return;
    }
    const Rect& r = quad.rect;
    const engine::Vector2 p[4] = {transform.Apply({r.x, r.y}), transform.Apply({r.right(), r.y}),
                                  transform.Apply({r.right(), r.bottom()}),
                                  transform.Apply({r.x, r.bottom()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const engine::Vector2& v : p) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    Rect bounds{0.0f, 0.0f, static_cast<float>(targetWidth_), static_cast<float>(targetHeight_)};
    if (clipped_) {
        bounds = bounds.Intersect(clip_);
    }
    if (maxX <= bounds.x || minX >= bounds.right() || maxY <= bounds.y || minY >= bounds.bottom() ||
        bounds.empty()) {
        return;
    }

    if (stateChanged_ || commands_.empty() || commands_.back().clear) {
        Open();
    }
    int slot = -1;
    if (quad.texture.valid()) {
        slot = SlotFor(commands_.back(), quad.texture);
        if (slot < 0) {
            Open();
            slot = SlotFor(commands_.back(), quad.texture);
        }
    }

    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const std::uint32_t rgba = PackColor(quad.color);
    const Rect& uv = quad.uv;
    const float us[4] = {uv.x, uv.right(), uv.right(), uv.x};
    const float vs[4] = {uv.y, uv.y, uv.bottom(), uv.bottom()};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({p[i].x, p[i].y, us[i], vs[i], rgba, static_cast<float>(slot)});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices_.push_back(base + i);
    }
    commands_.back().indexCount += 6;
}

int DrawList::DrawCallCount() const {
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(),
                                          [](const Command& c) { return c.indexCount > 0; }));
}

int DrawList::TargetCount() const {
    int count = 0;
    bool any = false;
    RenderTargetId last;
    for (const Command& c : commands_) {
        if (!any || !(c.target == last)) {
            ++count;
            last = c.target;
            any = true;
        }
    }
    return count;
}

}  // namespace platform::render
