#pragma once
// Keyframes: reading a value between keys that sit at times along 0..1 (curves, gradients).

#include <cstddef>
#include <vector>

namespace engine {

/// The value at `t` among `keys` (not empty, in ascending `time`): the nearest key's
/// `value` before the first and after the last, else `mix(a, b, f)` of the two keys
/// around `t`, `f` being how far it lies from the first to the second.
template <class Key, class Value, class Mix>
Value sampleKeys(const std::vector<Key>& keys, float t, Value Key::*value, Mix mix) {
    if (t <= keys.front().time) return keys.front().*value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        float span = b.time - a.time;
        float f = span > 0 ? (t - a.time) / span : 1;
        return mix(a.*value, b.*value, f);
    }
    return keys.back().*value;
}

}  // namespace engine
