#include "core/events/EventManager.h"

std::string EventManager::MismatchText(std::string_view verb, std::string_view eventCode,
                                       const std::string& needed, const std::string& given) {
    return "trying to " + std::string(verb) + " incorrect eventCode Is " + std::string(eventCode) +
           "  need Listener eventCode Is " + needed + " , given listener eventCode Is " + given +
           ".";
}
