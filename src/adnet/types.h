#pragma once
// The plain data the ad network hands out: requests, sizes, errors, response information,
// paid values, rewards, and the event lists adverts raise.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace adnet {

/// The four kinds of advert; also the keys of the network's counters.
enum class Format { Interstitial, Rewarded, AppOpen, Banner };
inline constexpr Format kFormats[] = {Format::Interstitial, Format::Rewarded, Format::AppOpen,
                                      Format::Banner};
/// "interstitial", "rewarded", "appOpen", "banner".
const char* toString(Format format);

/// What to ask for; keywords only steer targeting.
struct AdRequest {
    std::vector<std::string> keywords;
};

/// A banner's size in screen pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };
enum class AppState { Foreground, Background };

/// Who served an advert and how long it took.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    int64_t latencyMillis = 0;
    /// One line, e.g. "{ Response ID: sim-3, Adapter: adnet.house, Latency: 412 ms }".
    std::string toString() const;
};

/// Why a load or a show went wrong.
struct AdError {
    enum Code : int {
        kInternal = 0,
        kInvalidRequest = 1,
        kNetworkError = 2,
        kNoFill = 3,
        kAppIdMissing = 8,
        kAdAlreadyUsed = 19,
        kNotReady = 20,
        kShowFailed = 21,
    };
    int code = kInternal;
    std::string message;
    std::string domain = "adnet";
    /// "Code: 3, Message: No fill., Domain: adnet".
    std::string toString() const;
};

/// Revenue of one impression, in millionths of the currency unit.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

struct InitializationStatus {
    /// Adapter name and its state, one per mediated adapter.
    std::vector<std::pair<std::string, std::string>> adapters;
};

/// A list of handlers, added from any thread and raised on the network's thread.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    void add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    Event& operator+=(Handler handler) {
        add(std::move(handler));
        return *this;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    /// Calls a snapshot of the handlers, so a handler may add more without deadlock.
    void raise(const Args&... args) const {
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& h : snapshot)
            if (h) h(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

/// True for "ca-app-pub-" digits "/" digits.
bool isPublishedUnitIdForm(const std::string& unitId);

}  // namespace adnet
