#pragma once

#include <memory>

#include "ui/framework/DataBase.h"

#include "platform/engine/Process.h"

// A lazily created single data holder: `class ShopData : public SingleDataBase<ShopData>`.
// A process reset forgets the instance.
template <typename T>
class SingleDataBase : public DataBase {
public:
    static T& Instance() {
        if (_instance == nullptr) {
            static const bool registered = [] {
                platform::engine::Process::OnReset([] { _instance.reset(); });
                return true;
            }();
            (void)registered;
            _instance.reset(new T());
        }
        return *_instance;
    }

protected:
    SingleDataBase() = default;

private:
    static inline std::unique_ptr<T> _instance;
};
