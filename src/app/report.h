#pragma once
// A flat JSON object written key by key, for --report.

#include <string>
#include <string_view>

class JsonObject {
public:
    JsonObject& add(std::string_view key, long long value);
    JsonObject& add(std::string_view key, int value) { return add(key, static_cast<long long>(value)); }
    JsonObject& add(std::string_view key, double value);
    JsonObject& add(std::string_view key, float value) { return add(key, static_cast<double>(value)); }
    JsonObject& add(std::string_view key, bool value);
    JsonObject& add(std::string_view key, std::string_view value);
    JsonObject& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    /// Adds an already-encoded JSON value (an object or array).
    JsonObject& addRaw(std::string_view key, std::string_view json);
    std::string str() const { return "{" + body_ + "}"; }

    static std::string quote(std::string_view s);

private:
    void keyOf(std::string_view key);
    std::string body_;
};
