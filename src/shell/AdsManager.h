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

protected:
    void awake() override;
};
