#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/error.hpp"
#include "engine/core/resource.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// CPU-side RGBA pixels, 8 bits per channel, rows top to bottom. Images are plain data: they
// can be made, decoded and edited on any thread.
class Image : public Resource {
public:
    enum class Interpolation { NEAREST, BILINEAR };

    Image() = default;
    Image(int width, int height, Color fill = Color(0, 0, 0, 0));

    const char* resource_kind() const override { return "Image"; }
    std::shared_ptr<Resource> duplicate() const override { return std::make_shared<Image>(*this); }

    // Replaces the contents with a blank image.
    void create(int width, int height, Color fill = Color(0, 0, 0, 0));
    // Takes ownership of tightly packed RGBA8 rows; false when the size does not match.
    bool create_from_data(int width, int height, std::vector<uint8_t> rgba);
    // Decodes PNG or JPG bytes.
    Error load_from_memory(const void* data, size_t size);
    // Decodes a file by OS path.
    Error load(const std::string& os_path);
    // Writes a PNG file by OS path; the error names why it failed.
    Error save_png(const std::string& os_path) const;
    std::vector<uint8_t> save_png_to_memory() const;

    int get_width() const { return width_; }
    int get_height() const { return height_; }
    Vector2 get_size() const { return {double(width_), double(height_)}; }
    bool is_empty() const { return width_ == 0 || height_ == 0; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    // The raw bytes of one pixel, for exact comparisons in tests and tools.
    uint32_t get_pixel_rgba8(int x, int y) const;
    void fill(Color c);

    void flip_x();
    // Captures from GL come bottom row first; flip_y turns them the right way up.
    void flip_y();
    void resize(int width, int height, Interpolation interp = Interpolation::BILINEAR);
    // A copy of a sub-rectangle, clipped to the image.
    Image get_region(int x, int y, int w, int h) const;

    const std::vector<uint8_t>& get_data() const { return data_; }
    std::vector<uint8_t>& data() { return data_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> data_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
