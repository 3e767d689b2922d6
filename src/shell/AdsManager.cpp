#include "shell/AdsManager.h"

#include "engine/engine.h"
#include "shell/Logo.h"

int AdsManager::video_index = 0;

void AdsManager::awake() { SingletonBehaviour<AdsManager>::awake(); }

void AdsManager::ShowRewardVideo(int index, std::function<void()> t_act) {
    video_index = index;
    actVideo = std::move(t_act);
    hostCall("showRewardVideoAD", {video_index});
}

void AdsManager::showInser() { hostCall("ShowInterstitialAD"); }

void AdsManager::videoSuccess() {
    if (!actVideo) return;
    // Run a copy: the reward may ask for a new video, which replaces actVideo
    // while it is running.
    std::function<void()> act = actVideo;
    act();
}

void AdsManager::routeHostReports() {
    if (!eng::Engine::exists()) return;
    eng::E().host().onReport = [](const std::string& report) {
        if (report == "videoSuccess")
            if (AdsManager* ads = AdsManager::Instance()) ads->videoSuccess();
    };
}
