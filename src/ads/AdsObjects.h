#pragma once

// Makes the advertising, crash-reporting and promotion-feed objects of the start scene. The
// mediation manager, crash reporting and the promotion feed live on persistent objects made once
// per run; an app-open manager is made with every start scene, and only the first one stays
// (later ones remove themselves).
class AdsObjects {
public:
    static void Create();
};
