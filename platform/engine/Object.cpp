/*
 * Gives a scene object its instance id and a shared life flag, clears that flag in the destructor
 * so that weak references read null, and passes destruction and persistence requests on to the
 * engine.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

Object::Object()
    : instanceId_(Engine::Get().NextInstanceId()),
      life_(std::make_shared<ObjectLife>()),
      lifeView_(life_) {}

Object::~Object() {
    life_->alive = false;
}

void Object::Destroy(Object* object) {
    Engine::Get().QueueDestroy(object);
}

void Object::Destroy(Object* object, float delaySeconds) {
    Engine::Get().QueueDestroy(object, static_cast<double>(delaySeconds));
}

void Object::DestroyImmediate(Object* object) {
    Engine::Get().DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
    Engine::Get().MakePersistent(object);
}

}  // namespace platform::engine
