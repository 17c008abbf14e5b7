#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/resource.hpp"

namespace engine {

// The bytes of one font file (TrueType, OpenType or a collection), shared by every Font that
// draws with it at some size. The face of a collection is chosen by index.
class FontData : public Resource {
public:
    // From an OS path. Null with `err` set (and a log line naming the file) when the file is
    // missing or FreeType cannot read it.
    static std::shared_ptr<FontData> load_file(const std::string& os_path, Error* err = nullptr, int face_index = 0);
    static std::shared_ptr<FontData> from_bytes(std::string bytes, std::string_view name, Error* err = nullptr,
                                                int face_index = 0);

    const char* resource_kind() const override { return "FontData"; }
    const std::string& bytes() const { return bytes_; }
    int face_index() const { return face_index_; }
    // The family name the file gives ("DejaVu Sans Mono").
    const std::string& family_name() const { return family_; }
    // Whether the face has a glyph for the code point.
    bool has_char(uint32_t codepoint) const;

    ~FontData() override;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

private:
    FontData() = default;
    std::string bytes_;
    std::string family_;
    int face_index_ = 0;
    void* probe_face_ = nullptr;  // an FT_Face kept for coverage queries
};

// Registers the "ttf", "otf" and "ttc" loaders with the resource loader (face 0).
void register_text_formats();

}  // namespace engine
