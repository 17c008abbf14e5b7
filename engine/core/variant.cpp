/*
 * Implements a tagged value and the two containers that can hold such values, which makes them
 * recursive: printing, hashing, comparing and copying a container call the same operation on its
 * elements. Array and Dictionary keep their contents behind a shared_ptr, so handles that share
 * storage see each other's changes, and duplicate is the way to get separate storage. Dictionary
 * pairs an ordered entry list with a hash index, and the two must change together. Variant's
 * equality, ordering and hash serve the containers' searching, sorting and key lookup, so a change
 * to one has to be checked against the others. Conversions to another type don't throw on a
 * mismatch but fall back to a zero or empty value.
 */
#include "engine/core/variant.hpp"

#include <cmath>
#include <unordered_map>

#include "engine/core/strings.hpp"

namespace engine {

// ---------------------------------------------------------------- Array

Array::Array() : data_(std::make_shared<std::vector<Variant>>()) {}
Array::Array(std::initializer_list<Variant> items) : data_(std::make_shared<std::vector<Variant>>(items)) {}
Array::Array(std::vector<Variant> items) : data_(std::make_shared<std::vector<Variant>>(std::move(items))) {}

std::vector<Variant>& Array::items() { return *data_; }
const std::vector<Variant>& Array::items() const { return *data_; }
int64_t Array::size() const { return int64_t(data_->size()); }
bool Array::empty() const { return data_->empty(); }
// No range check and no negative indexes here, unlike get and set: the caller must pass 0 <= i <
// size().
Variant& Array::operator[](int64_t i) { return (*data_)[size_t(i)]; }
const Variant& Array::operator[](int64_t i) const { return (*data_)[size_t(i)]; }
Variant Array::get(int64_t i) const {
    // Negative indexes count from the end: with 3 items, -1 becomes 2. An index of -4 becomes -1,
    // which fails the range test and yields a default Variant.
    if (i < 0) i += size();
    return (i >= 0 && i < size()) ? (*data_)[size_t(i)] : Variant{};
}
void Array::set(int64_t i, Variant v) {
    if (i < 0) i += size();
    // An index out of range drops the value; set does not grow the array.
    if (i >= 0 && i < size()) (*data_)[size_t(i)] = std::move(v);
}
void Array::append(Variant v) { data_->push_back(std::move(v)); }
void Array::push_back(Variant v) { data_->push_back(std::move(v)); }
// Shifts all existing elements by one, as pop_front does, so the cost grows with the array's size.
// Work at the back avoids this.
void Array::push_front(Variant v) { data_->insert(data_->begin(), std::move(v)); }
Variant Array::pop_front() {
    if (data_->empty()) return {};
    Variant v = std::move(data_->front());
    data_->erase(data_->begin());
    return v;
}
Variant Array::pop_back() {
    if (data_->empty()) return {};
    Variant v = std::move(data_->back());
    data_->pop_back();
    return v;
}
Variant Array::front() const { return data_->empty() ? Variant{} : data_->front(); }
Variant Array::back() const { return data_->empty() ? Variant{} : data_->back(); }
void Array::insert(int64_t at, Variant v) {
    // Clamping turns a bad position into the nearest valid one. With 3 items, 99 appends, and a
    // negative position inserts at the front instead of counting from the end.
    at = std::clamp<int64_t>(at, 0, size());
    data_->insert(data_->begin() + at, std::move(v));
}
void Array::erase(const Variant& v) {
    // Removes the first equal element and leaves later duplicates in place. Nothing happens if the
    // value isn't found.
    int64_t i = find(v);
    if (i >= 0) remove(i);
}
void Array::remove(int64_t at) {
    if (at >= 0 && at < size()) data_->erase(data_->begin() + at);
}
int64_t Array::find(const Variant& v, int64_t from) const {
    // A negative start is treated as 0 and does not count from the end, unlike the index passed to
    // get.
    for (int64_t i = std::max<int64_t>(from, 0); i < size(); ++i)
        if ((*data_)[size_t(i)] == v) return i;
    return -1;
}
int64_t Array::count(const Variant& v) const {
    int64_t n = 0;
    for (const auto& e : *data_) n += (e == v);
    return n;
}
bool Array::has(const Variant& v) const { return find(v) >= 0; }
void Array::clear() { data_->clear(); }
void Array::resize(int64_t n) { data_->resize(size_t(std::max<int64_t>(n, 0))); }
void Array::sort() {
    // Uses Variant's ordering, so mixed types are grouped by kind. The sort is stable, which keeps
    // elements that the ordering treats as ties in their earlier sequence.
    std::stable_sort(data_->begin(), data_->end(), [](const Variant& a, const Variant& b) { return a < b; });
}
void Array::invert() { std::reverse(data_->begin(), data_->end()); }
Array Array::duplicate(bool deep) const {
    std::vector<Variant> out;
    out.reserve(data_->size());
    // A shallow copy gets its own element list, but nested arrays and dictionaries in it still
    // share storage with the source. A deep copy calls duplicate on each element, which separates
    // the nested containers too.
    for (const auto& e : *data_) out.push_back(deep ? e.duplicate(true) : e);
    return Array(std::move(out));
}
bool Array::operator==(const Array& o) const {
    // Handles on the same storage are equal without comparing the elements.
    if (data_ == o.data_) return true;
    return *data_ == *o.data_;
}

// ---------------------------------------------------------------- Dictionary

struct Dictionary::Storage {
    std::vector<std::pair<Variant, Variant>> entries;
    std::unordered_map<Variant, size_t> index;

    // Returns a pointer into the index, or nullptr for an unknown key. The pointer dies when the
    // index is cleared, so read the position before calling reindex.
    const size_t* lookup(const Variant& k) const {
        auto it = index.find(k);
        return it == index.end() ? nullptr : &it->second;
    }
    void reindex() {
        index.clear();
        for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].first, i);
    }
};

Dictionary::Dictionary() : data_(std::make_shared<Storage>()) {}
Dictionary::Dictionary(std::initializer_list<std::pair<Variant, Variant>> items) : Dictionary() {
    // Going through set means a repeated key keeps its first position and takes the last value.
    for (const auto& [k, v] : items) set(k, v);
}
int64_t Dictionary::size() const { return int64_t(data_->entries.size()); }
bool Dictionary::empty() const { return data_->entries.empty(); }
bool Dictionary::has(const Variant& key) const { return data_->lookup(key) != nullptr; }
bool Dictionary::has_all(const Array& keys) const {
    // An empty key list gives true.
    for (const auto& k : keys)
        if (!has(k)) return false;
    return true;
}
Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    const size_t* i = data_->lookup(key);
    // Returns a copy, and a missing key is not added; operator[] does add it.
    return i ? data_->entries[*i].second : fallback;
}
Variant Dictionary::get(const Variant& key) const { return get(key, Variant{}); }
Variant& Dictionary::operator[](const Variant& key) {
    if (const size_t* i = data_->lookup(key)) return data_->entries[*i].second;
    // A missing key is appended with a default value, so even reading through this operator can
    // grow the dictionary. The returned reference points into a vector and stays valid only until
    // an insertion reallocates it or an erase or clear removes or shifts entries.
    data_->entries.emplace_back(key, Variant{});
    // The new entry is already in place, so its position is the size minus one.
    data_->index.emplace(key, data_->entries.size() - 1);
    return data_->entries.back().second;
}
// The value is taken by copy before the insertion, so it stays intact if the entry vector
// reallocates.
void Dictionary::set(const Variant& key, Variant value) { (*this)[key] = std::move(value); }
bool Dictionary::erase(const Variant& key) {
    const size_t* i = data_->lookup(key);
    if (!i) return false;
    data_->entries.erase(data_->entries.begin() + int64_t(*i));
    // Removal moves each later entry down by one, so their stored positions are stale until
    // rebuilt. After erasing "a" from a, b, c, the position of "b" must go from 1 to 0. This makes
    // erase linear in the number of entries.
    data_->reindex();
    return true;
}
void Dictionary::clear() {
    data_->entries.clear();
    data_->index.clear();
}
Array Dictionary::keys() const {
    std::vector<Variant> out;
    out.reserve(data_->entries.size());
    for (const auto& e : data_->entries) out.push_back(e.first);
    return Array(std::move(out));
}
Array Dictionary::values() const {
    std::vector<Variant> out;
    out.reserve(data_->entries.size());
    for (const auto& e : data_->entries) out.push_back(e.second);
    return Array(std::move(out));
}
void Dictionary::merge(const Dictionary& other, bool overwrite) {
    // Merging a dictionary into its own storage would change nothing.
    if (other.data_ == data_) return;
    for (const auto& [k, v] : other.entries())
        if (overwrite || !has(k)) set(k, v);
}
Dictionary Dictionary::duplicate(bool deep) const {
    Dictionary d;
    // Keys are copied as they are even in a deep copy; only the values are duplicated recursively.
    for (const auto& [k, v] : data_->entries) d.set(k, deep ? v.duplicate(true) : v);
    return d;
}
bool Dictionary::operator==(const Dictionary& o) const {
    if (data_ == o.data_) return true;
    // With equal sizes and unique keys, finding each of our keys on the other side is enough, and
    // no reverse pass is needed. Entry order plays no part: {a:1, b:2} equals {b:2, a:1}.
    if (size() != o.size()) return false;
    for (const auto& [k, v] : data_->entries) {
        const size_t* i = o.data_->lookup(k);
        if (!i || !(o.data_->entries[*i].second == v)) return false;
    }
    return true;
}
const std::vector<std::pair<Variant, Variant>>& Dictionary::entries() const { return data_->entries; }

// ---------------------------------------------------------------- Variant

const char* Variant::type_name(Type t) {
    switch (t) {
        case Type::NIL: return "Nil";
        case Type::BOOL: return "bool";
        case Type::INT: return "int";
        case Type::FLOAT: return "float";
        case Type::STRING: return "String";
        case Type::VECTOR2: return "Vector2";
        case Type::RECT2: return "Rect2";
        case Type::COLOR: return "Color";
        case Type::ARRAY: return "Array";
        case Type::DICTIONARY: return "Dictionary";
        case Type::OBJECT: return "Object";
        case Type::RESOURCE: return "Resource";
    }
    return "?";
}

bool Variant::to_bool() const {
    switch (type()) {
        case Type::BOOL: return std::get<bool>(v_);
        case Type::INT: return std::get<int64_t>(v_) != 0;
        case Type::FLOAT: return std::get<double>(v_) != 0.0;
        // Types without a direct conversion follow the emptiness rules in booleanize.
        default: return booleanize();
    }
}
int64_t Variant::to_int() const {
    switch (type()) {
        case Type::BOOL: return std::get<bool>(v_) ? 1 : 0;
        case Type::INT: return std::get<int64_t>(v_);
        case Type::FLOAT: {
            double d = std::get<double>(v_);
            // NaN fails both range tests below, so it has to be caught before the cast.
            if (std::isnan(d)) return 0;
            // Outside [-2^63, 2^63) the cast is undefined: clamp instead.
            if (d >= 9223372036854775808.0) return INT64_MAX;
            // Strictly less, because -2^63 itself fits into int64_t. Values in range are truncated
            // toward zero, so -2.9 gives -2.
            if (d < -9223372036854775808.0) return INT64_MIN;
            return int64_t(d);
        }
        // The whole string must be an integer: " 42 " gives 42, but "12.5" and "abc" give 0. Going
        // through to_float first would keep the 12.5.
        case Type::STRING: return str::parse_int(std::get<std::string>(v_)).value_or(0);
        default: return 0;
    }
}
double Variant::to_float() const {
    switch (type()) {
        case Type::BOOL: return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::INT: return double(std::get<int64_t>(v_));
        case Type::FLOAT: return std::get<double>(v_);
        case Type::STRING: return str::parse_float(std::get<std::string>(v_)).value_or(0.0);
        default: return 0.0;
    }
}
std::string Variant::to_string() const {
    switch (type()) {
        case Type::NIL: return "Null";
        case Type::BOOL: return std::get<bool>(v_) ? "True" : "False";
        case Type::INT: return str::num_int(std::get<int64_t>(v_));
        case Type::FLOAT: return str::num(std::get<double>(v_));
        // Strings come back without quotes, also inside containers, so an array holding the string
        // "1" and one holding the number 1 print alike. The text is for display and can't be
        // parsed back reliably.
        case Type::STRING: return std::get<std::string>(v_);
        case Type::VECTOR2: {
            auto v = std::get<Vector2>(v_);
            return "(" + str::num(v.x) + ", " + str::num(v.y) + ")";
        }
        case Type::RECT2: {
            auto r = std::get<Rect2>(v_);
            return "(" + str::num(r.position.x) + ", " + str::num(r.position.y) + ", " + str::num(r.size.x) + ", " +
                   str::num(r.size.y) + ")";
        }
        case Type::COLOR: {
            auto c = std::get<Color>(v_);
            return str::num(c.r) + "," + str::num(c.g) + "," + str::num(c.b) + "," + str::num(c.a);
        }
        case Type::ARRAY: {
            std::string s = "[";
            bool first = true;
            for (const auto& e : std::get<Array>(v_)) {
                // The separator goes before each element except the first, so an empty container
                // prints as bare brackets.
                if (!first) s += ", ";
                first = false;
                s += e.to_string();
            }
            return s + "]";
        }
        case Type::DICTIONARY: {
            std::string s = "{";
            bool first = true;
            for (const auto& [k, v] : std::get<Dictionary>(v_)) {
                if (!first) s += ", ";
                first = false;
                s += k.to_string() + ":" + v.to_string();
            }
            return s + "}";
        }
        case Type::OBJECT: return "[Object:" + std::to_string(std::get<ObjectRef>(v_).id.value) + "]";
        case Type::RESOURCE: {
            auto& r = std::get<ResourcePtr>(v_);
            return r ? std::string("[") + r->resource_kind() + ":" + r->get_path() + "]" : "[Resource:null]";
        }
    }
    return {};
}
// Hook that turns an object ID into a pointer. A Variant stores just the ID, so until this is set,
// to_object gives nullptr and object values count as false.
Object* (*Variant::object_resolver)(ObjectID) = nullptr;

Object* Variant::to_object() const {
    // The lookup runs again on each call, so the result follows what the resolver knows at that
    // moment.
    if (type() != Type::OBJECT || !object_resolver) return nullptr;
    return object_resolver(std::get<ObjectRef>(v_).id);
}

Vector2 Variant::to_vector2() const { return type() == Type::VECTOR2 ? std::get<Vector2>(v_) : Vector2{}; }
Rect2 Variant::to_rect2() const { return type() == Type::RECT2 ? std::get<Rect2>(v_) : Rect2{}; }
Color Variant::to_color() const {
    if (type() == Type::COLOR) return std::get<Color>(v_);
    // Text is accepted as a colour too and handed to Color::html; other types give the default
    // colour.
    if (type() == Type::STRING) return Color::html(std::get<std::string>(v_));
    return Color{};
}
// For another type the result is a new empty Array, so appending to it does not affect this
// Variant. Use type() to tell that case from an array that is empty.
Array Variant::to_array() const { return type() == Type::ARRAY ? std::get<Array>(v_) : Array{}; }
Dictionary Variant::to_dictionary() const {
    return type() == Type::DICTIONARY ? std::get<Dictionary>(v_) : Dictionary{};
}
ObjectID Variant::to_object_id() const { return type() == Type::OBJECT ? std::get<ObjectRef>(v_).id : ObjectID{}; }
ResourcePtr Variant::to_resource() const { return type() == Type::RESOURCE ? std::get<ResourcePtr>(v_) : nullptr; }

bool Variant::booleanize() const {
    switch (type()) {
        case Type::NIL: return false;
        case Type::BOOL: return std::get<bool>(v_);
        case Type::INT: return std::get<int64_t>(v_) != 0;
        case Type::FLOAT: return std::get<double>(v_) != 0.0;
        case Type::STRING: return !std::get<std::string>(v_).empty();
        case Type::VECTOR2: return std::get<Vector2>(v_) != Vector2{};
        case Type::RECT2: return std::get<Rect2>(v_) != Rect2{};
        // Compared with an explicit all-zero colour and not with Color{}, so the result does not
        // depend on the default colour's components.
        case Type::COLOR: return std::get<Color>(v_) != Color{0, 0, 0, 0};
        case Type::ARRAY: return !std::get<Array>(v_).empty();
        case Type::DICTIONARY: return !std::get<Dictionary>(v_).empty();
        // An object reference counts as true only while the resolver finds the object, so a
        // non-zero ID alone is not enough.
        case Type::OBJECT: return to_object() != nullptr;
        case Type::RESOURCE: return std::get<ResourcePtr>(v_) != nullptr;
    }
    return false;
}

bool Variant::operator==(const Variant& o) const {
    if (is_num() && o.is_num()) {
        // Two ints are compared as integers because a double can't hold each int64_t above 2^53:
        // 9007199254740993 and 9007199254740992 would look equal after conversion. A mixed int and
        // float pair does go through double, so 1 equals 1.0.
        if (type() == Type::INT && o.type() == Type::INT) return std::get<int64_t>(v_) == std::get<int64_t>(o.v_);
        return to_float() == o.to_float();
    }
    // Outside the numeric case, values of different types are unequal and nothing is converted:
    // the string "1" is not the int 1.
    if (type() != o.type()) return false;
    return v_ == o.v_;
}

// Gives each kind its place in the sort order. INT and FLOAT share a rank so that they sort by
// value among each other, while the remaining types after STRING get one rank per type. An array
// of "a", 2, Nil, 1.5 and true sorts to Nil, true, 1.5, 2, "a".
static int kind_rank(Variant::Type t) {
    switch (t) {
        case Variant::Type::NIL: return 0;
        case Variant::Type::BOOL: return 1;
        case Variant::Type::INT:
        case Variant::Type::FLOAT: return 2;
        case Variant::Type::STRING: return 3;
        default: return 4 + int(t);
    }
}

bool Variant::operator<(const Variant& o) const {
    int ra = kind_rank(type()), rb = kind_rank(o.type());
    // Past this line both sides have the same type, or are INT and FLOAT in some mix. The std::get
    // calls on o below depend on that.
    if (ra != rb) return ra < rb;
    switch (type()) {
        case Type::NIL: return false;
        case Type::BOOL: return !std::get<bool>(v_) && std::get<bool>(o.v_);
        case Type::INT:
        case Type::FLOAT:
            if (type() == Type::INT && o.type() == Type::INT) return std::get<int64_t>(v_) < std::get<int64_t>(o.v_);
            return to_float() < o.to_float();
        case Type::STRING: return std::get<std::string>(v_) < std::get<std::string>(o.v_);
        case Type::VECTOR2: {
            auto a = std::get<Vector2>(v_), b = std::get<Vector2>(o.v_);
            // x decides first and y breaks ties, so (1, 5) comes before (2, 0).
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        }
        case Type::OBJECT: return std::get<ObjectRef>(v_).id < std::get<ObjectRef>(o.v_).id;
        case Type::ARRAY: {
            const auto &a = std::get<Array>(v_).items(), &b = std::get<Array>(o.v_).items();
            // Elements are compared with this same operator; if one array is a prefix of the
            // other, the shorter comes first.
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
        }
        // The types left over have no order among themselves: neither side is less, so the stable
        // sort keeps them in sequence.
        default: return false;
    }
}

// Folds one hash into another. The result depends on the order of the arguments, so swapping x and
// y or two array elements normally changes the hash.
static size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

size_t Variant::hash() const {
    switch (type()) {
        case Type::NIL: return 0;
        case Type::BOOL: return std::get<bool>(v_) ? 1 : 2;
        // Ints and floats that compare equal must hash alike.
        case Type::INT: return std::hash<double>{}(double(std::get<int64_t>(v_)));
        // std::hash gives equal doubles equal hashes, so 0.0 and -0.0 agree here, as operator==
        // requires.
        case Type::FLOAT: return std::hash<double>{}(std::get<double>(v_));
        case Type::STRING: return std::hash<std::string>{}(std::get<std::string>(v_));
        case Type::VECTOR2: {
            auto v = std::get<Vector2>(v_);
            return mix(std::hash<double>{}(v.x), std::hash<double>{}(v.y));
        }
        case Type::RECT2: {
            auto r = std::get<Rect2>(v_);
            return mix(mix(std::hash<double>{}(r.position.x), std::hash<double>{}(r.position.y)),
                       mix(std::hash<double>{}(r.size.x), std::hash<double>{}(r.size.y)));
        }
        case Type::COLOR: {
            auto c = std::get<Color>(v_);
            return mix(mix(std::hash<float>{}(c.r), std::hash<float>{}(c.g)),
                       mix(std::hash<float>{}(c.b), std::hash<float>{}(c.a)));
        }
        case Type::ARRAY: {
            // The non-zero start value keeps an empty array from sharing the hash 0 used for Nil.
            size_t h = 17;
            for (const auto& e : std::get<Array>(v_)) h = mix(h, e.hash());
            return h;
        }
        case Type::DICTIONARY: {
            size_t h = 31;
            for (const auto& [k, v] : std::get<Dictionary>(v_)) h = mix(h, mix(k.hash(), v.hash()));
            return h;
        }
        case Type::OBJECT: return std::hash<uint64_t>{}(std::get<ObjectRef>(v_).id.value);
        // Hashes the pointer, so two separate resources with the same contents count as different
        // values.
        case Type::RESOURCE: return std::hash<const void*>{}(std::get<ResourcePtr>(v_).get());
    }
    return 0;
}

Variant Variant::duplicate(bool deep) const {
    if (type() == Type::ARRAY) return std::get<Array>(v_).duplicate(deep);
    if (type() == Type::DICTIONARY) return std::get<Dictionary>(v_).duplicate(deep);
    // Scalars are plain copies. Objects and resources are not cloned even in a deep copy: the
    // result still refers to the same one.
    return *this;
}

}  // namespace engine

namespace engine {
// Default for resources without named properties: false tells the caller that the name was not
// handled. The getter below also leaves its output argument untouched, so callers must check the
// result before reading it.
bool Resource::set_property(std::string_view, const Variant&) { return false; }
bool Resource::get_property(std::string_view, Variant&) const { return false; }
}  // namespace engine
