#pragma once

#include <string>

// What the player data needs from the backend manager: the cloud-record transport (its key, the
// first-download flag and the upload call) and the avatar-address update. The backend manager
// implements it and registers itself with SetCurrent when it is created (and clears it when it
// goes away); no registered backend means "the backend manager does not exist".
class IPlayerDataBackend {
public:
    virtual ~IPlayerDataBackend() = default;

    // True once this run's first download of the player's publisher data succeeded; uploads
    // are refused before that.
    virtual bool IsFirstDownDownData() const = 0;
    // The publisher-data key of the cloud record.
    virtual std::string CloudDataKey() const = 0;
    // Uploads one publisher-data entry.
    virtual void UpdateUserPublisherData_Client(const std::string& key,
                                                const std::string& value) = 0;
    // Sends the avatar address (the decimal text of a head-icon id).
    virtual void ClientUpdateUserAvatarUrl(const std::string& url) = 0;

    // The registered backend, or null. A process reset unregisters it.
    static IPlayerDataBackend* Current();
    static void SetCurrent(IPlayerDataBackend* backend);
};
