/*
 * Turns a frame's quads into shared vertex and index arrays plus the commands that draw ranges of
 * them, breaking a batch as rarely as it can. A frame runs Clear, then BeginTarget for each
 * target, then SetClip and AddQuad in drawing order. BeginTarget and SetClip mostly just store
 * state; AddQuad compares it with the last command and opens a new one only when that command
 * cannot take the quad. Indices count from the start of the whole vertex array, so the three
 * arrays must grow and shrink together.
 */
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

// At least one slot is needed so that a freshly opened command can take a texture; the upper bound
// is the size of Command::textures. Clear leaves this setting alone.
void DrawList::SetTextureSlots(int slots) {
    textureSlots_ = std::clamp(slots, 1, kTextureSlots);
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    target_ = {};
    targetCommand_ = 0;
    targetVertex_ = 0;
    targetIndex_ = 0;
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
        Command& command = Open(false);
        command.clear = true;
        command.clearColor = clearColor;
    }
    // Taken after the clear command, so that when a covering quad cuts the lists back to these
    // marks, the clear survives.
    targetCommand_ = commands_.size();
    targetVertex_ = vertices_.size();
    targetIndex_ = indices_.size();
}

void DrawList::SetClip(bool clipped, const Rect& clip) {
    // Only the clip that follows changes; a batch breaks only for a quad that needs a scissor.
    clipped_ = clipped;
    clip_ = clip;
}

// The new command's index range starts at the current end of indices_ and grows as quads are
// added. The returned reference holds only until the next command is added, which may move the
// array.
DrawList::Command& DrawList::Open(bool scissor) {
    Command& command = commands_.emplace_back();
    command.target = target_;
    command.targetWidth = targetWidth_;
    command.targetHeight = targetHeight_;
    command.clipped = scissor;
    command.clip = scissor ? clip_ : Rect{};
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    stateChanged_ = false;
    return command;
}

// Reuses the slot of a texture the command already has, else takes the next free one. With 2 slots
// holding A and B, asking for A gives 0 and asking for C gives -1, which tells AddQuad to open
// another command.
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
    Rect r = quad.rect;
    Rect uv = quad.uv;
    engine::Vector2 p[4] = {transform.Apply({r.x, r.y}), transform.Apply({r.right(), r.y}),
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
    // Tests the quad's bounding box, so a turned quad that misses only by its corners is still
    // kept. Merely touching an edge counts as outside.
    if (maxX <= bounds.x || minX >= bounds.right() || maxY <= bounds.y || minY >= bounds.bottom() ||
        bounds.empty()) {
        return;
    }

    bool scissor = false;
    const bool inside =
        minX >= clip_.x && maxX <= clip_.right() && minY >= clip_.y && maxY <= clip_.bottom();
    if (clipped_ && !inside) {
        // The clip's edges are divided by a and d below, so a zero in either goes to the scissor
        // instead.
        if (transform.IsAxisAligned() && transform.a != 0.0f && transform.d != 0.0f) {
            // Cut here instead: the clip's edges taken back into the quad's own units, the part
            // of the picture shown shrinks with the rectangle.
            const float x0 = (clip_.x - transform.tx) / transform.a;
            const float x1 = (clip_.right() - transform.tx) / transform.a;
            const float y0 = (clip_.y - transform.ty) / transform.d;
            const float y1 = (clip_.bottom() - transform.ty) / transform.d;
            // With a negative scale the edges come back swapped, hence the min and abs. For a quad
            // 100 wide at x = 0, with a = 2 and tx = 10, a clip from 50 to 150 gives x0 = 20 and
            // x1 = 70, and a uv from 0 to 1 becomes 0.2 to 0.7.
            const Rect cut = r.Intersect(
                {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)});
            if (cut.empty()) {
                return;
            }
            // Must be worked out before r is replaced, since the fractions are taken of the uncut
            // rectangle.
            uv = {uv.x + uv.width * (cut.x - r.x) / r.width,
                  uv.y + uv.height * (cut.y - r.y) / r.height, uv.width * cut.width / r.width,
                  uv.height * cut.height / r.height};
            r = cut;
            p[0] = transform.Apply({r.x, r.y});
            p[1] = transform.Apply({r.right(), r.y});
            p[2] = transform.Apply({r.right(), r.bottom()});
            p[3] = transform.Apply({r.x, r.bottom()});
        } else {
            scissor = true;
        }
    }

    // minX to maxY still describe the quad before cutting, so the clip must be shown to cover the
    // target as well.
    if (quad.opaque && !scissor && transform.IsAxisAligned() && minX <= 0.0f && minY <= 0.0f &&
        maxX >= static_cast<float>(targetWidth_) && maxY >= static_cast<float>(targetHeight_) &&
        (!clipped_ ||
         (clip_.x <= 0.0f && clip_.y <= 0.0f && clip_.right() >= static_cast<float>(targetWidth_) &&
          clip_.bottom() >= static_cast<float>(targetHeight_)))) {
        // Nothing drawn into this target so far would show.
        commands_.resize(targetCommand_);
        vertices_.resize(targetVertex_);
        indices_.resize(targetIndex_);
        // The last command left may be a clear or belong to an earlier target, so the quad must
        // open its own.
        stateChanged_ = true;
    }
    // A clear command never takes quads, and scissored quads share a command only when their clips
    // are equal.
    if (stateChanged_ || commands_.empty() || commands_.back().clear ||
        commands_.back().clipped != scissor || (scissor && !(commands_.back().clip == clip_))) {
        Open(scissor);
    }
    int slot = -1;
    // A plain colour keeps slot -1 and uses up no texture slot, so it fits into any batch with the
    // same scissor.
    if (quad.texture.valid()) {
        slot = SlotFor(commands_.back(), quad.texture);
        if (slot < 0) {
            Open(scissor);
            slot = SlotFor(commands_.back(), quad.texture);
        }
    }

    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const std::uint32_t rgba = PackColor(quad.color);
    const float us[4] = {uv.x, uv.right(), uv.right(), uv.x};
    const float vs[4] = {uv.y, uv.y, uv.bottom(), uv.bottom()};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({p[i].x, p[i].y, us[i], vs[i], rgba, static_cast<float>(slot)});
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2: with base 8 the indices are 8,
    // 9, 10 and 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices_.push_back(base + i);
    }
    commands_.back().indexCount += 6;
}

// A command that only clears has no indices and is left out.
int DrawList::DrawCallCount() const {
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(),
                                          [](const Command& c) { return c.indexCount > 0; }));
}

// Counts changes of target along the commands, not distinct targets: A, B, A gives 3. The flag is
// needed because the default id in last could equal the first command's target.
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
