/*
 * Describes the audio buses and their effects, either from JSON text or as a built-in default, and
 * puts the description into a form that can be routed. parse_json checks the structure and the
 * effects but leaves bus names and sends as they were written. normalise then settles those: names
 * become unique, bus 0 sends nowhere and each other bus sends to one with a lower index. Since
 * sends only lead downwards, the routing cannot form a loop. Buses refer to each other by name,
 * and send_index turns such a name into an index.
 */
#include "engine/audio/audio_bus_layout.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace engine {

AudioEffectDesc AudioEffectDesc::make(AudioEffectKind kind, bool enabled) {
    AudioEffectDesc d;
    d.kind = kind;
    d.enabled = enabled;
    // Values are stored in the order of params_of, so that an index from find_param can be used
    // directly on params.
    for (const auto& p : AudioEffect::params_of(kind)) d.params.push_back(p.default_value);
    return d;
}

AudioBusLayout AudioBusLayout::make_default() {
    AudioBusLayout l;
    // Master stands first with an empty send, and the other two name it as their target, so the
    // default already meets the rules of normalise.
    AudioBusDesc master{MASTER, 0.0, false, false, "", {}};
    master.effects.push_back(AudioEffectDesc::make(AudioEffectKind::LOW_PASS));
    master.effects.push_back(AudioEffectDesc::make(AudioEffectKind::REVERB));
    AudioBusDesc music{MUSIC, 0.0, false, false, MASTER, {AudioEffectDesc::make(AudioEffectKind::LOW_PASS)}};
    AudioBusDesc effects{EFFECTS, 0.0, false, false, MASTER, {AudioEffectDesc::make(AudioEffectKind::LOW_PASS)}};
    l.buses = {master, music, effects};
    return l;
}

Error AudioBusLayout::parse_json(std::string_view text, std::string_view source, AudioBusLayout& out,
                                 std::string& message) {
    using nlohmann::json;
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // tests before anything else.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("buses") || !doc["buses"].is_array()) {
        message = std::string(source) + ": expected an object with a \"buses\" array";
        return Error::ERR_PARSE_ERROR;
    }
    // Read into a local layout and moved to `out` only at the end, so a failed parse leaves the
    // caller's layout as it was and sets only the message.
    AudioBusLayout l;
    for (const auto& jb : doc["buses"]) {
        if (!jb.is_object()) {
            message = std::string(source) + ": a bus entry is not an object";
            return Error::ERR_PARSE_ERROR;
        }
        AudioBusDesc b;
        b.name = jb.value("name", "");
        // A volume that is not a number is passed over and the default stays, whereas a bad effect
        // parameter below fails the whole parse.
        if (jb.contains("volume_db") && jb["volume_db"].is_number()) b.volume_db = jb["volume_db"].get<double>();
        b.mute = jb.value("mute", false);
        b.bypass_effects = jb.value("bypass_effects", false);
        // `l.buses` holds the buses read so far, so only the first one defaults to no send; later
        // ones default to master.
        b.send = jb.value("send", l.buses.empty() ? "" : MASTER);
        if (jb.contains("effects")) {
            if (!jb["effects"].is_array()) {
                message = std::string(source) + ": bus " + b.name + ": \"effects\" is not an array";
                return Error::ERR_PARSE_ERROR;
            }
            for (const auto& je : jb["effects"]) {
                std::string type = je.is_object() ? je.value("type", "") : "";
                auto kind = AudioEffect::kind_from_name(type);
                if (!kind) {
                    message = std::string(source) + ": bus " + b.name + ": unknown effect type \"" + type + "\"";
                    return Error::ERR_INVALID_DATA;
                }
                // Starts from the defaults, so the text need list only the parameters it changes.
                // An effect is off unless the text enables it.
                AudioEffectDesc e = AudioEffectDesc::make(*kind, je.value("enabled", false));
                for (const auto& [key, val] : je.items()) {
                    if (key == "type" || key == "enabled") continue;
                    int idx = AudioEffect::find_param(*kind, key);
                    if (idx < 0 || !val.is_number()) {
                        message =
                            std::string(source) + ": bus " + b.name + ": bad " + type + " parameter \"" + key + "\"";
                        return Error::ERR_INVALID_DATA;
                    }
                    e.params[size_t(idx)] = val.get<double>();
                }
                b.effects.push_back(std::move(e));
            }
        }
        l.buses.push_back(std::move(b));
    }
    out = std::move(l);
    return Error::OK;
}

// Names are settled before sends, because sends are looked up by name and must see the final ones.
void AudioBusLayout::normalise(std::string_view source) {
    std::string src(source);
    if (buses.empty()) {
        log::warning("audio: " + src + ": no buses, using the default layout");
        *this = make_default();
        return;
    }
    for (size_t i = 0; i < buses.size(); ++i) {
        std::string base = buses[i].name.empty() ? "Bus" : buses[i].name;
        std::string name = base;
        // Only a match at a lower index counts as taken, so the first holder keeps its name. Three
        // buses called "Fx" become "Fx", "Fx2" and "Fx3": the third finds "Fx" at 0 and "Fx2" at
        // 1, then stops at "Fx3".
        for (int n = 2; find(name) >= 0 && find(name) < int(i); ++n) name = base + std::to_string(n);
        if (name != buses[i].name) {
            log::warning("audio: " + src + ": bus " + std::to_string(i) + " renamed to " + name);
            buses[i].name = name;
        }
    }
    buses[0].send.clear();
    for (size_t i = 1; i < buses.size(); ++i) {
        int target = find(buses[i].send);
        // Refuses an unknown name, the bus itself and later buses. Bus 1 sending to bus 2 is
        // redirected to bus 0, while bus 2 sending to bus 1 stands. An empty send also ends up at
        // bus 0, as no name is empty by now.
        if (target < 0 || target >= int(i)) {
            log::warning("audio: " + src + ": bus " + buses[i].name + " cannot send to \"" + buses[i].send +
                         "\" (an earlier bus is needed); sending to " + buses[0].name);
            buses[i].send = buses[0].name;
        }
    }
}

int AudioBusLayout::find(std::string_view name) const {
    for (size_t i = 0; i < buses.size(); ++i)
        if (buses[i].name == name) return int(i);
    return -1;
}

// Gives -1 for bus 0 and for an index out of range, which means no target. For other buses a send
// that is not to an earlier bus yields 0, the same fallback as in normalise.
int AudioBusLayout::send_index(int bus) const {
    if (bus <= 0 || bus >= int(buses.size())) return -1;
    int t = find(buses[size_t(bus)].send);
    return t >= 0 && t < bus ? t : 0;
}

}  // namespace engine
