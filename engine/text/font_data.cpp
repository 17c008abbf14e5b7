/*
 * Reads a font file into memory and opens one FreeType face over the bytes, which proves that they
 * parse, gives the family name and answers coverage queries. The path route ends in the in-memory
 * one, so a file that cannot be parsed is reported in one place.
 */
#include "engine/text/font_data.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/text/freetype_library.hpp"

namespace engine {

std::shared_ptr<FontData> FontData::load_file(const std::string& os_path, Error* err, int face_index) {
    std::ifstream in(os_path, std::ios::binary);
    if (!in) {
        log::error("Font file not found: " + os_path);
        if (err) *err = Error::ERR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return from_bytes(ss.str(), os_path, err, face_index);
}

std::shared_ptr<FontData> FontData::from_bytes(std::string bytes, std::string_view name, Error* err, int face_index) {
    FT_Library lib = FreetypeLibrary::get();
    std::shared_ptr<FontData> data(new FontData());
    // Stored before the face is opened: FreeType does not copy a memory buffer, so the face goes
    // on reading bytes_ for as long as it is open.
    data->bytes_ = std::move(bytes);
    data->face_index_ = face_index;
    FT_Face face = nullptr;
    if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(data->bytes_.data()),
                                   FT_Long(data->bytes_.size()), face_index, &face) != 0) {
        log::error("Not a readable font: " + std::string(name));
        if (err) *err = Error::ERR_FILE_CORRUPT;
        return nullptr;
    }
    data->probe_face_ = face;
    if (face->family_name) data->family_ = face->family_name;
    if (err) *err = Error::OK;
    return data;
}

FontData::~FontData() {
    // This body runs before the members are destroyed, so the face closes while bytes_ still
    // exists.
    if (probe_face_) FT_Done_Face(static_cast<FT_Face>(probe_face_));
}

bool FontData::has_char(uint32_t codepoint) const {
    // Index 0 is FreeType's answer for a character the face does not map.
    return probe_face_ && FT_Get_Char_Index(static_cast<FT_Face>(probe_face_), codepoint) != 0;
}

void register_text_formats() {
    ResourceLoader::add_format_loader({"ttf", "otf", "ttc"},
                                      [](const std::string&, const std::string& file_path, Error& err) -> ResourcePtr {
                                          return FontData::load_file(file_path, &err);
                                      });
}

}  // namespace engine
