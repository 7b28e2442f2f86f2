#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "ClipFiles.h"

#include "platform/engine/Vector3.h"

struct Mix_Chunk;

namespace window {

// The game's sound on the audio device (SDL2_mixer). The game plays clips on its audio sources
// without knowing of a device; after each frame this follows them: a source that plays gets a
// mixer channel with its clip (looping when the source loops), its volume and mute, a paused
// source pauses its channel, a stopped or destroyed one frees it; every one-shot the frame
// started plays once on a free channel. A spatial source and a one-shot started on one are
// panned and made fainter by where they are from the main camera. Clips are read from the asset
// folder by name (see ClipFiles). Without a device everything is silent after one warning, and
// so is a clip without a file (one warning per clip).
class AudioOutput {
public:
    // Where the mixer puts a sound: degrees clockwise from straight ahead (0 to 359) and a
    // distance from 0 (at the listener) to 255 (as faint as the mixer makes it).
    struct Placement {
        int angle = 0;
        int distance = 0;
    };
    // Sounds nearer than this are at full loudness, those beyond kFarDistance at the faintest.
    static constexpr float kNearDistance = 2.0f;
    static constexpr float kFarDistance = 60.0f;
    static Placement Place(const platform::engine::Vector3& listener,
                           const platform::engine::Vector3& listenerForward,
                           const platform::engine::Vector3& sound);

    AudioOutput(const std::filesystem::path& assets, std::ostream& warnings);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open() const { return open_; }
    // Follows the game's sources; call between frames.
    void Update();
    // The application went to the background (or came back): every channel holds.
    void SetPaused(bool paused);
    // The one-shots the game started that never reached the mixer: the audio record's ring had
    // moved past them between two updates.
    std::uint64_t missedSounds() const { return missed_; }

private:
    struct Voice {
        int channel = -1;
        std::string clip;
        bool looping = false;
        bool paused = false;
        float lastTime = 0.0f;
    };

    // Null when the clip has no file or the file does not decode (warned about once).
    Mix_Chunk* Chunk(std::string_view clipName);
    void Stop(Voice& voice);
    // Pans `channel` for a sound at `position`, or centres it when the sound is flat.
    void Position(int channel, bool positional, const platform::engine::Vector3& position);
    void ReadListener();

    std::ostream& warnings_;
    ClipFiles files_;
    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::set<std::string, std::less<>> missing_;
    // By the audio source's instance id.
    std::map<int, Voice> voices_;
    // The audio record's sequence number of the next one-shot to play.
    std::uint64_t nextSound_ = 0;
    std::uint64_t missed_ = 0;
    bool hasListener_ = false;
    platform::engine::Vector3 listener_;
    platform::engine::Vector3 listenerForward_;
};

}  // namespace window
