#pragma once

// Makes the advertising and crash-reporting objects of the start scene. The mediation manager
// and crash reporting live on persistent objects made once per run; an app-open manager is made
// with every start scene, and only the first one stays (later ones remove themselves).
class AdsObjects {
public:
    static void Create();
};
