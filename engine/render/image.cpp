/*
 * Holds and edits RGBA8 pixels in one tightly packed buffer, with stb_image decoding files and
 * stb_image_write encoding PNG. The pixel code relies on data_ holding exactly width times height
 * times 4 bytes, so the functions that change the size replace buffer and dimensions together.
 * Both loaders touch the image only after decoding succeeds, so a failed load leaves the old
 * picture in place. Saving to a file goes through the in-memory encoder first.
 */
#include "engine/render/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.hpp"

namespace engine {

namespace {

// Clamps before scaling, so values outside 0..1 cannot wrap around in the byte, and rounds to
// nearest: 0.5 gives 127.5, which becomes 128.
uint8_t to_byte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return uint8_t(std::lround(v * 255.0f));
}

// Write callback for stb_image_write; context is the output vector, and each block is added at its
// end.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Image::Image(int width, int height, Color fill) { create(width, height, fill); }

void Image::create(int width, int height, Color fill_color) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Widened to size_t before multiplying, so large dimensions do not overflow int.
    data_.assign(size_t(width_) * size_t(height_) * 4, 0);
    fill(fill_color);
}

bool Image::create_from_data(int width, int height, std::vector<uint8_t> rgba) {
    // Negative sizes are ruled out before the casts, which would turn them into huge unsigned
    // values. On failure the image is unchanged.
    if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    width_ = width;
    height_ = height;
    data_ = std::move(rgba);
    return true;
}

Error Image::load_from_memory(const void* data, size_t size) {
    // stb_image takes the length as an int, so larger buffers are refused before the cast.
    if (!data || size == 0 || size > size_t(INT32_MAX)) return Error::ERR_INVALID_DATA;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the source holds, which is why the channel count it
    // reports is not used.
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &w, &h, &channels, 4);
    if (!pixels) return Error::ERR_FILE_CORRUPT;
    width_ = w;
    height_ = h;
    data_.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return Error::OK;
}

Error Image::load(const std::string& os_path) {
    int w = 0, h = 0, channels = 0;
    FILE* f = std::fopen(os_path.c_str(), "rb");
    if (!f) return Error::ERR_FILE_NOT_FOUND;
    stbi_uc* pixels = stbi_load_from_file(f, &w, &h, &channels, 4);
    std::fclose(f);
    if (!pixels) return Error::ERR_FILE_CORRUPT;
    width_ = w;
    height_ = h;
    data_.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return Error::OK;
}

Error Image::save_png(const std::string& os_path) const {
    if (is_empty()) {
        log::error("Image::save_png: the image is empty, nothing written to " + os_path);
        return Error::ERR_INVALID_DATA;
    }
    // Encoding comes before opening, since "wb" truncates: a failed encode leaves an existing file
    // untouched.
    std::vector<uint8_t> png = save_png_to_memory();
    if (png.empty()) return Error::FAILED;
    FILE* f = std::fopen(os_path.c_str(), "wb");
    if (!f) {
        log::error("Image::save_png: cannot open " + os_path);
        return Error::ERR_FILE_CANT_OPEN;
    }
    size_t written = std::fwrite(png.data(), 1, png.size(), f);
    bool ok = written == png.size();
    // fclose flushes buffered bytes and can itself fail, so its result counts too. It stands first
    // in the condition so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        log::error("Image::save_png: write failed for " + os_path);
        return Error::ERR_FILE_CANT_WRITE;
    }
    return Error::OK;
}

std::vector<uint8_t> Image::save_png_to_memory() const {
    std::vector<uint8_t> out;
    if (is_empty()) return out;
    stbi_write_png_to_func(append_bytes, &out, width_, height_, 4, data_.data(), width_ * 4);
    return out;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
    // Four bytes per pixel, row by row: in an image 10 wide, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const uint8_t* p = &data_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

uint32_t Image::get_pixel_rgba8(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &data_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    // Red lands in the highest byte whatever the machine's byte order, so opaque red reads as
    // 0xFF0000FF.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &data_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
}

void Image::fill(Color c) {
    const uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    for (size_t i = 0; i + 3 < data_.size(); i += 4) std::memcpy(&data_[i], px, 4);
}

void Image::flip_x() {
    for (int y = 0; y < height_; ++y) {
        // Reversing whole 32-bit pixels, not bytes, keeps the channel order inside each one.
        uint32_t* row = reinterpret_cast<uint32_t*>(&data_[size_t(y) * size_t(width_) * 4]);
        std::reverse(row, row + width_);
    }
}

void Image::flip_y() {
    const size_t stride = size_t(width_) * 4;
    std::vector<uint8_t> tmp(stride);
    // Going only halfway keeps rows from being swapped back. With 5 rows, 0 swaps with 4 and 1
    // with 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &data_[size_t(y) * stride];
        uint8_t* b = &data_[size_t(height_ - 1 - y) * stride];
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

void Image::resize(int width, int height, Interpolation interp) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0);
    if (!is_empty()) {
        // Source pixels per target pixel. The max avoids dividing by zero when the target is
        // empty, in which case the loops do nothing.
        const double sx = double(width_) / std::max(1, width);
        const double sy = double(height_) / std::max(1, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* dst = &out[(size_t(y) * size_t(width) + size_t(x)) * 4];
                if (interp == Interpolation::NEAREST) {
                    // Takes the source pixel under the target's centre: shrinking 4 to 2 picks
                    // columns 1 and 3.
                    int ix = std::min(width_ - 1, int((x + 0.5) * sx));
                    int iy = std::min(height_ - 1, int((y + 0.5) * sy));
                    std::memcpy(dst, &data_[(size_t(iy) * size_t(width_) + size_t(ix)) * 4], 4);
                    continue;
                }
                // Sample centres map onto source centres.
                double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(width_ - 1));
                double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(height_ - 1));
                int x0 = int(fx), y0 = int(fy);
                // At the right and bottom edges the neighbour is the edge pixel itself, so nothing
                // is read past the image.
                int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
                double tx = fx - x0, ty = fy - y0;
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return double(data_[(size_t(py) * size_t(width_) + size_t(px)) * 4 + size_t(c)]);
                    };
                    double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                    double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                    // Blends of bytes with weights in 0..1 stay within 0..255, so no clamp is
                    // needed.
                    dst[c] = uint8_t(std::lround(top + (bottom - top) * ty));
                }
            }
        }
    }
    // Dimensions change only now, because the sampling above still indexes the old buffer with
    // them.
    width_ = width;
    height_ = height;
    data_ = std::move(out);
}

Image Image::get_region(int x, int y, int w, int h) const {
    // Both corners are clamped separately, so a region that sticks out shrinks instead of
    // shifting: x = -2 with w = 5 gives columns 0 to 2.
    int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    int x1 = std::clamp(x + w, 0, width_), y1 = std::clamp(y + h, 0, height_);
    Image out(x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row) {
        std::memcpy(&out.data_[size_t(row - y0) * size_t(out.width_) * 4],
                    &data_[(size_t(row) * size_t(width_) + size_t(x0)) * 4], size_t(x1 - x0) * 4);
    }
    return out;
}

}  // namespace engine
