#pragma once

#include <string>

#include "platform/engine/PreferenceStore.h"

namespace headless {

// A stored preference as scripts print and compare it: an int in decimal, a float in the
// shortest form that reads back the same (0.5, 1e-05), a string as stored with line breaks and
// tabs written \n, \r, \t so each entry stays on one line.
class PreferenceText {
public:
    static std::string Format(const platform::engine::PreferenceValue& value);
};

}  // namespace headless
