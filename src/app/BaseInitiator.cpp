/*
 * Gives start-up steps their defaults: startup and getName throw unless overridden, and destroy
 * empties the three listener lists.
 */
#include "app/BaseInitiator.h"

#include "config/NotImplementedException.h"

void BaseInitiator::startup(const std::any& /*data*/) {
    throw NotImplementedException();
}

void BaseInitiator::destroy() {
    loaderCompleteHandler.Clear();
    loaderErrorHandler.Clear();
    loaderProgressHandler.Clear();
}

std::string BaseInitiator::getName() const {
    throw NotImplementedException();
}
