/*
 * Wraps a blocking resource load as a load of one step: the first poll() does all the work, and
 * later polls only repeat its result.
 */
#include "game/global/SteppedLoad.hpp"

#include "engine/core/resource_loader.hpp"

namespace game {

namespace {

class WholeFileLoad final : public SteppedLoad {
public:
    using SteppedLoad::SteppedLoad;
    Step poll() override {
        // A failed load is not tried again: done_ is set even when the resource is null, so stage
        // 1 of 1 can also mean FAILED.
        if (done_) return resource_ ? Step::DONE : Step::FAILED;
        resource_ = engine::ResourceLoader::load(get_path());
        done_ = true;
        return resource_ ? Step::DONE : Step::FAILED;
    }
    int get_stage() const override { return done_ ? 1 : 0; }
    int get_stage_count() const override { return 1; }
    engine::ResourcePtr get_resource() const override { return resource_; }

private:
    engine::ResourcePtr resource_;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<SteppedLoad> SteppedLoad::whole_file(const std::string& path) {
    if (!engine::ResourceLoader::exists(path)) return nullptr;
    return std::make_unique<WholeFileLoad>(path);
}

}  // namespace game
