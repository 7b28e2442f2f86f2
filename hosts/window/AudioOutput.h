#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "ClipFiles.h"

struct Mix_Chunk;

namespace window {

// The game's sound on the audio device (SDL2_mixer). The game plays clips on its audio sources
// without knowing of a device; after each frame this follows them: a source that plays gets a
// mixer channel with its clip (looping when the source loops), its volume and mute, a paused
// source pauses its channel, a stopped or destroyed one frees it; every one-shot the frame
// started plays once on a free channel. Clips are read from the asset folder by name (see
// ClipFiles). Without a device everything is silent after one warning, and so is a clip without
// a file (one warning per clip).
class AudioOutput {
public:
    AudioOutput(const std::filesystem::path& assets, std::ostream& warnings);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open() const { return open_; }
    // Follows the game's sources; call between frames.
    void Update();
    // The application went to the background (or came back): every channel holds.
    void SetPaused(bool paused);

private:
    struct Voice {
        int channel = -1;
        std::string clip;
        bool looping = false;
        bool paused = false;
        float lastTime = 0.0f;
    };

    // Null when the clip has no file or the file does not decode (warned about once).
    Mix_Chunk* Chunk(const std::string& clipName);
    void Stop(Voice& voice);

    std::ostream& warnings_;
    ClipFiles files_;
    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> missing_;
    // By the audio source's instance id.
    std::map<int, Voice> voices_;
    std::size_t recordSeen_ = 0;
};

}  // namespace window
