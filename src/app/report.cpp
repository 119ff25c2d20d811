#include "app/report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string JsonObject::quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonObject::keyOf(std::string_view key) {
    if (!body_.empty()) body_ += ",";
    body_ += quote(key) + ":";
}

JsonObject& JsonObject::add(std::string_view key, long long value) {
    keyOf(key);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view key, double value) {
    keyOf(key);
    if (!std::isfinite(value)) {
        body_ += "null";
        return *this;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    body_.append(buf, ec == std::errc() ? end : buf);
    return *this;
}

JsonObject& JsonObject::add(std::string_view key, bool value) {
    keyOf(key);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::add(std::string_view key, std::string_view value) {
    keyOf(key);
    body_ += quote(value);
    return *this;
}

JsonObject& JsonObject::addRaw(std::string_view key, std::string_view json) {
    keyOf(key);
    body_ += json;
    return *this;
}
