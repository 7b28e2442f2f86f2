/*
 * Plays an opening clip and then repeats a timer that draws a clip on each tick, with both draws
 * going through PlayOne.
 */
#include "battle/RandomBgManager.h"

#include "battle/GameController.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

void RandomBgManager::PlayOne(
    const std::vector<std::shared_ptr<platform::engine::AudioClip>>& clips) {
    if (audioSource == nullptr || clips.empty()) {
        return;
    }
    // The index must stay below the size, and the empty case has already returned.
    const auto index = platform::engine::Random::Range(0, static_cast<int>(clips.size()));
    audioSource->PlayOneShot(clips[static_cast<std::size_t>(index)]);
}

void RandomBgManager::Start() {
    if (audioSource == nullptr) {
        audioSource = GetComponent<platform::engine::AudioSource>();
    }
    PlayOne(firstSound);
    InvokeRepeating("PlayRandomSound", kIntervalSeconds, kIntervalSeconds, [this] {
        // A tick outside the running battle is skipped, not made up later.
        if (GameController::instance &&
            GameController::instance->CurState() == GameController::GameStatu::INGAME) {
            PlayOne(sound);
        }
    });
}
