#pragma once
// The whiteboard and the group-screen server are built into both hosts, Kelvane and Orvel, and differ in a
// few behaviours. Each program chooses its build once in main, before any board or server exists.

namespace common {

enum class HostBuild { Kelvane, Orvel };

namespace detail {
inline HostBuild& HostBuildSlot() {
    static HostBuild build = HostBuild::Kelvane;
    return build;
}
}  // namespace detail

inline void SetHostBuild(HostBuild build) {
    detail::HostBuildSlot() = build;
}
inline HostBuild CurrentHostBuild() {
    return detail::HostBuildSlot();
}

}  // namespace common
