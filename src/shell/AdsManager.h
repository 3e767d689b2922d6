// Bridge to the host application: rewarded videos and interstitials.
#pragma once

#include <functional>

#include "shell/SingletonBehaviour.h"

class AdsManager : public SingletonBehaviour<AdsManager> {
public:
    static int video_index;
    std::function<void()> actVideo;

    // Stores index and callback, sends "showRewardVideoAD" with the index.
    // Bind t_act with eng::guarded(...) so a removed caller is never reached.
    void ShowRewardVideo(int index, std::function<void()> t_act);
    void showInser();
    void videoSuccess();

    // Sends the host's "videoSuccess" report to the registered bridge, in
    // whichever scene is loaded. Installed once, when the scenes are
    // registered: the engine's host is made with the engine and never replaced.
    static void routeHostReports();

protected:
    void awake() override;
};
