/*
 * Gathers engine counters, chosen trace entries and the playing music into one record and prints
 * it as text. Collect copies names and entries, so the record does not depend on scene objects
 * afterwards. It leaves the hall fields at their defaults; the caller fills them in before
 * PrintHall, which takes a missing hall time to mean that start-up halted.
 */
#include "RunSummary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/assets/AssetStore.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace headless {

namespace {

// Matched by whole category name; Collect drops entries of any other category.
constexpr std::array<std::string_view, 5> kTracedCategories = {"scene.load", "screen.open",
                                                               "screen.close", "url", "quit"};

}  // namespace

RunSummary RunSummary::Collect() {
    RunSummary summary;
    summary.assetsRead = platform::assets::AssetStore::ReadCount();
    for (const platform::engine::TraceEntry& entry : platform::engine::Trace::Entries()) {
        if (std::find(kTracedCategories.begin(), kTracedCategories.end(), entry.category) !=
            kTracedCategories.end()) {
            summary.trace.push_back(entry);
        }
    }
    using platform::engine::AudioSource;
    for (const AudioSource* source : platform::engine::Object::FindObjectsOfType<AudioSource>()) {
        // Only looping sources count, which leaves out one-shot sounds. Muted ones are kept and
        // marked in the printout. The clip is tested because its name is read next.
        if (source->isPlaying() && source->loop() && source->clip() != nullptr) {
            summary.music.push_back({source->clip()->name(), source->gameObject().name(),
                                     source->volume(), source->mute()});
        }
    }
    summary.frames = platform::engine::FrameLoop::framesStepped();
    summary.gameTime = platform::engine::Time::timeAsDouble();
    return summary;
}

void RunSummary::PrintHall(std::ostream& out) const {
    char line[160];
    // The optional time decides, not hallFrame, whose default of 0 says nothing by itself.
    if (hallGameTime) {
        std::snprintf(line, sizeof line, "hall opened: %.3f s of game time (frame %lld)\n",
                      *hallGameTime, hallFrame);
    } else {
        // Reports how far the run got instead, from the frames and gameTime that Collect filled
        // in.
        std::snprintf(line, sizeof line,
                      "hall opened: no, start-up halted (%.3f s of game time, frame %lld)\n",
                      gameTime, frames);
    }
    out << line;
}

void RunSummary::Print(std::ostream& out) const {
    char line[256];
    out << "assets read: " << assetsRead << "\n";
    out << "trace:\n";
    for (const platform::engine::TraceEntry& entry : trace) {
        out << "  frame " << entry.frame << " " << entry.category;
        if (!entry.detail.empty()) {
            out << " " << entry.detail;
        }
        out << "\n";
    }
    if (music.empty()) {
        out << "music: none\n";
    }
    for (const Music& track : music) {
        // %g drops trailing zeros, so volumes of 0.5 and 1 print as volume=0.5 and volume=1.
        std::snprintf(line, sizeof line, "music: %s @%s volume=%g%s\n", track.clip.c_str(),
                      track.source.c_str(), static_cast<double>(track.volume),
                      track.muted ? " muted" : "");
        out << line;
    }
    std::snprintf(line, sizeof line, "frames stepped: %lld\n", frames);
    out << line;
    std::snprintf(line, sizeof line, "game time: %.3f s\n", gameTime);
    out << line;
}

}  // namespace headless
