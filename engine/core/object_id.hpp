#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The unique id of a live Object. Ids are never reused within a run, so a stale id
// simply resolves to nothing.
struct ObjectID {
    uint64_t value = 0;
    constexpr bool is_null() const { return value == 0; }
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const ObjectID&) const = default;
    constexpr auto operator<=>(const ObjectID&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectID> {
    size_t operator()(engine::ObjectID id) const noexcept { return std::hash<uint64_t>{}(id.value); }
};
