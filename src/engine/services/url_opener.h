#pragma once
// Opening an outside address (a web page, a store listing) in the device's browser.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Asks the system to open `url`; false when it could not, the opener having logged
    /// which address and why.
    virtual bool open(std::string_view url) = 0;
};

/// Opens nothing and remembers what it was asked; tests and headless runs use it.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(std::string_view url) override {
        opened_.emplace_back(url);
        return true;
    }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
