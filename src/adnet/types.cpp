/*
 * Turns the ad data types into text for log lines and tests whether a string has the shape of a
 * unit id; nothing here keeps state between calls.
 */
#include "adnet/types.h"

#include <cctype>

namespace adnet {

const char* toString(Format format) {
    switch (format) {
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::AppOpen:
            return "appOpen";
        case Format::Banner:
            return "banner";
    }
    return "";
}

std::string ResponseInfo::toString() const {
    return "{ Response ID: " + responseId + ", Adapter: " + adapterClassName +
           ", Latency: " + std::to_string(latencyMillis) + " ms }";
}

std::string AdError::toString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

bool isPublishedUnitIdForm(const std::string& unitId) {
    static const std::string prefix = "ca-app-pub-";
    if (unitId.compare(0, prefix.size(), prefix) != 0) return false;
    size_t slash = unitId.find('/', prefix.size());
    if (slash == std::string::npos) return false;
    // The range is half open and an empty one fails: in "ca-app-pub-12/" the slash is at 13, so
    // the second range runs from 14 to 14 and the id is rejected.
    auto digits = [&](size_t from, size_t to) {
        if (from >= to) return false;
        // The cast is needed because isdigit is undefined for negative char values.
        for (size_t i = from; i < to; ++i)
            if (!std::isdigit(static_cast<unsigned char>(unitId[i]))) return false;
        return true;
    };
    return digits(prefix.size(), slash) && digits(slash + 1, unitId.size());
}

}  // namespace adnet
