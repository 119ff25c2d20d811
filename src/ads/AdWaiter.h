#pragma once
// AdWaiter: writes the date switch "CanShowAds" when its object wakes.

#include "engine/scene/behaviour.h"

class AdWaiter : public engine::Behaviour {
public:
    void awake() override;

    /// The local date as the number yyMMdd, and whether it turns the switch on.
    static int dateNumber(int year, int month, int day);
    static bool switchesOn(int yyMMdd) { return yyMMdd > kFirstDay; }
    static constexpr int kFirstDay = 201102;
};
