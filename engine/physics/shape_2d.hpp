#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/physics/convex_part.hpp"

namespace engine {

// Base of the collision shape resources. A shape is shared by every body that uses it, so
// scenes that resize a shape for one instance duplicate it first. Each edit bumps
// `version()`, which tells the bodies using it to rebuild their collision parts.
class Shape2D : public Resource {
public:
    const char* resource_kind() const override { return "Shape2D"; }
    uint64_t version() const { return version_; }
    // Bumped by every edit of any shape: while it stands still, no body needs to look at its
    // shapes' versions.
    static uint64_t edit_count() { return edits_.load(std::memory_order_relaxed); }
    // The parts of this shape placed by `xform` (the shape's transform within its body).
    // An empty list means the shape is degenerate and collides with nothing.
    virtual std::vector<ConvexPart> make_parts(const Transform2D& xform) const = 0;

protected:
    void changed() {
        ++version_;
        edits_.fetch_add(1, std::memory_order_relaxed);
    }

private:
    uint64_t version_ = 1;
    static inline std::atomic<uint64_t> edits_{0};
};

using Shape2DPtr = std::shared_ptr<Shape2D>;

// Places a list of points by `xform` into a part with the given radius. The radius is
// scaled by the mean of the transform's scale factors.
ConvexPart make_part(const Transform2D& xform, const Vector2* points, int count, real radius);

}  // namespace engine
