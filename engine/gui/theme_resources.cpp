/*
 * Turns dictionaries of plain fields into fonts, style boxes and themes, and registers a maker for
 * each kind with ResourceFactory. A maker wraps its dictionary and the caller's error string in a
 * Fields reader, refuses unknown names, then copies the fields that are present over the defaults
 * of a new object. The error string is the state they share: the first failure fills it, later
 * steps see it through ok(), and the maker then returns null instead of a half-filled object.
 */
#include "engine/gui/theme_resources.hpp"

#include <array>
#include <functional>
#include <map>

#include "engine/core/resource_loader.hpp"
#include "engine/gui/style_box.hpp"
#include "engine/gui/theme.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/variant_coerce.hpp"
#include "engine/text/font.hpp"

namespace engine {

namespace {

// Reads the fields of one inline resource, remembering the first problem.
class Fields {
public:
    // Keeps references to the dictionary and the error string, so both must outlive this reader.
    // The string has to come in empty: old text in it would make ok() false from the start and
    // hide the new message.
    Fields(const char* kind, const Dictionary& f, std::string& error) : kind_(kind), f_(f), error_(error) {}

    bool has(const char* name) const { return f_.has(name); }
    const Dictionary& all() const { return f_; }
    bool fail(const std::string& what) {
        // Later failures are often only results of the first, so they do not overwrite it. The
        // constant false lets a getter report and give up in one return statement.
        if (error_.empty()) error_ = std::string(kind_) + ": " + what;
        return false;
    }
    bool ok() const { return error_.empty(); }
    // Every field must be one the kind knows.
    bool only(std::initializer_list<const char*> known) {
        // The getters take an absent field as fine, so without this check a misspelt name would
        // silently leave the default in place.
        for (const auto& [k, v] : f_) {
            bool found = false;
            for (const char* n : known) found = found || k.to_string() == n;
            if (!found) return fail("unknown field " + k.to_string());
        }
        return true;
    }
    bool get_bool(const char* name, bool& out) {
        // An absent field counts as success and leaves out untouched, so the default of the object
        // being filled stands. The other getters follow the same rule.
        if (!has(name)) return true;
        Variant v = f_.get(name);
        // No coercion here, unlike colours and rectangles: a number or a string such as "true" is
        // refused.
        if (v.type() != Variant::Type::BOOL)
            return fail(std::string(name) + " must be true or false, got " + v.to_string());
        out = v.to_bool();
        return true;
    }
    bool get_color(const char* name, Color& out) {
        if (!has(name)) return true;
        // Success is judged by the type that comes back. The message prints the value as it was
        // written, not the result of the coercion.
        Variant v = coerce_variant(f_.get(name), Variant::Type::COLOR);
        if (v.type() != Variant::Type::COLOR)
            return fail(std::string(name) + " must be a colour (\"#rrggbb\" or [r, g, b(, a)]), got " +
                        f_.get(name).to_string());
        out = v.to_color();
        return true;
    }
    bool get_rect(const char* name, Rect2& out) {
        if (!has(name)) return true;
        Variant v = coerce_variant(f_.get(name), Variant::Type::RECT2);
        if (v.type() != Variant::Type::RECT2)
            return fail(std::string(name) + " must be [x, y, w, h], got " + f_.get(name).to_string());
        out = v.to_rect2();
        return true;
    }
    // One number for all four sides, or [left, top, right, bottom].
    template <class T>
    bool get_sides(const char* name, std::array<T, 4>& out) {
        if (!has(name)) return true;
        Variant v = f_.get(name);
        if (v.is_num()) {
            // T comes from the caller's array. With a whole-number T the conversion drops the
            // fraction, so 4.7 would become 4 on all four sides.
            out.fill(T(v.to_float()));
            return true;
        }
        Array a = v.to_array();
        if (v.type() != Variant::Type::ARRAY || a.size() != 4)
            return fail(std::string(name) + " must be a number or [left, top, right, bottom], got " + v.to_string());
        for (int i = 0; i < 4; ++i) {
            // The sides before a bad element are already written: [1, 2, "x", 4] has changed the
            // first two. That never shows, because the makers drop the box on failure and
            // get_content_margin reads into a local array.
            if (!a[i].is_num()) return fail(std::string(name) + " must hold numbers, got " + v.to_string());
            out[size_t(i)] = T(a[i].to_float());
        }
        return true;
    }
    bool get_content_margin(StyleBox& box) {
        // With the field absent get_sides succeeds without touching m, so the box is still given
        // -1 for each side.
        std::array<float, 4> m{-1, -1, -1, -1};
        if (!get_sides("content_margin", m)) return false;
        // The cast relies on StyleBox::Side numbering left, top, right, bottom as 0 to 3, the
        // order get_sides fills.
        for (int s = 0; s < 4; ++s) box.set_content_margin(StyleBox::Side(s), m[size_t(s)]);
        return true;
    }
    // A resource of kind R given inline or by path.
    template <class R>
    std::shared_ptr<R> resource(const Variant& v, const std::string& what) {
        // Null always comes with a recorded error, so callers may test either the pointer or ok().
        if (v.type() == Variant::Type::RESOURCE) {
            if (auto r = v.to_resource_as<R>()) return r;
            // A broken inline resource has been reported where it was read.
            fail(what + (v.to_resource()
                             ? std::string(" is a ") + v.to_resource()->resource_kind() + ", not the kind asked for"
                             : std::string(" could not be made")));
            return nullptr;
        }
        if (!v.is_string()) {
            fail(what + " must be a path, got " + v.to_string());
            return nullptr;
        }
        auto r = ResourceLoader::load_as<R>(v.as_string());
        if (!r) fail(what + ": file not found or not readable: " + v.as_string());
        return r;
    }

private:
    const char* kind_;
    const Dictionary& f_;
    std::string& error_;
};

// The name, presence and size checks come before the first load, so a malformed entry costs no
// file access.
ResourcePtr make_font(const Dictionary& f, std::string& error) {
    Fields in("Font", f, error);
    if (!in.only({"path", "size", "fallbacks"})) return nullptr;
    if (!in.has("path")) {
        in.fail("needs the \"path\" of a font file");
        return nullptr;
    }
    // The default of 0 fails the test below, so a missing size and a size of 0 give the same
    // message.
    Variant size = f.get("size", int64_t(0));
    if (size.type() != Variant::Type::INT || size.to_int() <= 0) {
        in.fail("\"size\" must be a whole number of pixels above 0, got " + size.to_string());
        return nullptr;
    }
    auto data = in.resource<FontData>(f.get("path"), "path");
    if (!data) return nullptr;
    std::vector<std::shared_ptr<FontData>> fallbacks;
    Variant fb = f.get("fallbacks", Array());
    if (fb.type() != Variant::Type::ARRAY) {
        in.fail("\"fallbacks\" must be a list of font paths");
        return nullptr;
    }
    // One bad fallback fails the whole font, so a missing file is noticed rather than shown later
    // as missing glyphs.
    for (const auto& p : fb.to_array()) {
        auto d = in.resource<FontData>(p, "fallback");
        if (!d) return nullptr;
        fallbacks.push_back(std::move(d));
    }
    // data is moved away here, so the message below takes the path from the fields instead.
    auto font = Font::create(std::move(data), int(size.to_int()));
    if (!font) {
        in.fail("cannot be made from " + f.get("path").to_string());
        return nullptr;
    }
    if (!fallbacks.empty()) font->set_fallbacks(std::move(fallbacks));
    return font;
}

ResourcePtr make_flat(const Dictionary& f, std::string& error) {
    Fields in("StyleBoxFlat", f, error);
    auto box = std::make_shared<StyleBoxFlat>();
    // The chain stops at the first getter that fails. Its own value is dropped, because the
    // failure is already in the error string and ok() reads it from there.
    in.only({"bg_color", "draw_center", "border_color", "border_width", "content_margin"}) &&
        in.get_color("bg_color", box->bg_color) && in.get_bool("draw_center", box->draw_center) &&
        in.get_color("border_color", box->border_color) && in.get_sides("border_width", box->border_width) &&
        in.get_content_margin(*box);
    return in.ok() ? box : nullptr;
}

ResourcePtr make_texture_box(const Dictionary& f, std::string& error) {
    Fields in("StyleBoxTexture", f, error);
    auto box = std::make_shared<StyleBoxTexture>();
    if (!in.only({"texture", "region", "margin", "draw_center", "modulate", "content_margin"})) return nullptr;
    if (!in.has("texture")) {
        in.fail("needs a \"texture\"");
        return nullptr;
    }
    // This may store null. The ok() that opens the next chain then skips the remaining fields, and
    // the box is not returned.
    box->texture = in.resource<Texture>(f.get("texture"), "texture");
    in.ok() && in.get_rect("region", box->region) && in.get_sides("margin", box->margin) &&
        in.get_bool("draw_center", box->draw_center) && in.get_color("modulate", box->modulate) &&
        in.get_content_margin(*box);
    return in.ok() ? box : nullptr;
}

ResourcePtr make_empty(const Dictionary& f, std::string& error) {
    Fields in("StyleBoxEmpty", f, error);
    auto box = std::make_shared<StyleBoxEmpty>();
    in.only({"content_margin"}) && in.get_content_margin(*box);
    return in.ok() ? box : nullptr;
}

}  // namespace

// Reads the sections in a fixed order. Once an error stands each further section call returns at
// once, so a bad default_font falls straight through to the null at the end.
std::shared_ptr<Theme> Theme::from_fields(const Dictionary& f, std::string& error) {
    Fields in("Theme", f, error);
    if (!in.only({"default_font", "fonts", "colors", "styles", "icons", "constants"})) return nullptr;
    auto theme = std::make_shared<Theme>();
    // Filled directly: a theme being read has no controls to tell yet.
    if (in.has("default_font")) theme->default_font_ = in.resource<Font>(f.get("default_font"), "default_font");
    // Each section maps a control kind to item names to values.
    auto section = [&](const char* name, const std::function<void(const Key&, const Variant&)>& put) {
        if (!in.ok() || !in.has(name)) return;
        Variant kinds = f.get(name);
        if (kinds.type() != Variant::Type::DICTIONARY) {
            in.fail(std::string("\"") + name + "\" must map control kinds to items");
            return;
        }
        for (const auto& [kind, items] : kinds.to_dictionary()) {
            if (items.type() != Variant::Type::DICTIONARY) {
                in.fail(std::string(name) + " of " + kind.to_string() + " must map item names to values");
                return;
            }
            for (const auto& [item, value] : items.to_dictionary()) {
                // The item name is passed before the kind, while the messages below print the
                // second part of the Key as the item and the first as the kind.
                put(key(item.to_string(), kind.to_string()), value);
                // Stops at the first bad item, so no more files are loaded for a theme that will
                // be dropped.
                if (!in.ok()) return;
            }
        }
    };
    section("fonts", [&](const Key& k, const Variant& v) {
        if (auto font = in.resource<Font>(v, "font " + k.second + " of " + k.first)) theme->fonts_[k] = font;
    });
    section("colors", [&](const Key& k, const Variant& v) {
        Variant c = coerce_variant(v, Variant::Type::COLOR);
        if (c.type() != Variant::Type::COLOR)
            in.fail("colour " + k.second + " of " + k.first + " is not a colour: " + v.to_string());
        else theme->colors_[k] = c.to_color();
    });
    section("styles", [&](const Key& k, const Variant& v) {
        // Taken only from a resource value. Unlike fonts and icons, a style has no lookup by path.
        auto box = v.to_resource_as<StyleBox>();
        if (!box) in.fail("style " + k.second + " of " + k.first + " must be a style box, got " + v.to_string());
        else theme->styleboxes_[k] = box;
    });
    section("icons", [&](const Key& k, const Variant& v) {
        if (auto tex = in.resource<Texture>(v, "icon " + k.second + " of " + k.first)) theme->icons_[k] = tex;
    });
    section("constants", [&](const Key& k, const Variant& v) {
        if (v.type() != Variant::Type::INT)
            in.fail("constant " + k.second + " of " + k.first + " must be a whole number, got " + v.to_string());
        else theme->constants_[k] = int(v.to_int());
    });
    return in.ok() ? theme : nullptr;
}

void register_theme_resources() {
    // The lambda converts the shared_ptr<Theme> to the ResourcePtr its signature declares; the
    // other makers return that type already. The names are the "$type" values of scene data, so
    // renaming one breaks existing files.
    ResourceFactory::add(
        "Theme", [](const Dictionary& f, std::string& err) -> ResourcePtr { return Theme::from_fields(f, err); });
    ResourceFactory::add("Font", make_font);
    ResourceFactory::add("StyleBoxFlat", make_flat);
    ResourceFactory::add("StyleBoxTexture", make_texture_box);
    ResourceFactory::add("StyleBoxEmpty", make_empty);
}

}  // namespace engine
