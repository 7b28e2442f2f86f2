#pragma once

#include <string>
#include <vector>

#include "server/records/JsonOptional.h"

namespace server {

struct StatisticUpdate {
    std::string statisticName;
    int value = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(StatisticUpdate, statisticName, value)

// Sets the caller's statistics. The board statistics keep the highest value sent, so a
// device that sends an older, smaller total never lowers a place.
struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> statistics;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(UpdatePlayerStatisticsRequest, statistics)

}  // namespace server
