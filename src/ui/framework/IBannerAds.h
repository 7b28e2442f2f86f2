#pragma once

// The banner advertising the loading view shows while a battle loads.
class IBannerAds {
public:
    virtual ~IBannerAds() = default;
    virtual bool IsBannerLoaded() const = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};
