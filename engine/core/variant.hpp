#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/object_id.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/resource.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

class Variant;
class Object;

// A list of Variants with reference semantics: copies share the same storage; duplicate()
// makes an independent copy.
class Array {
public:
    Array();
    Array(std::initializer_list<Variant> items);
    explicit Array(std::vector<Variant> items);

    int64_t size() const;
    bool empty() const;
    Variant& operator[](int64_t i);
    const Variant& operator[](int64_t i) const;
    // Out-of-range reads give nil and log nothing; use size() to check.
    Variant get(int64_t i) const;
    void set(int64_t i, Variant v);
    void append(Variant v);
    void push_back(Variant v);
    void push_front(Variant v);
    Variant pop_front();
    Variant pop_back();
    Variant front() const;
    Variant back() const;
    void insert(int64_t at, Variant v);
    // Removes the first element equal to `v`.
    void erase(const Variant& v);
    void remove(int64_t at);
    int64_t find(const Variant& v, int64_t from = 0) const;
    int64_t count(const Variant& v) const;
    bool has(const Variant& v) const;
    void clear();
    void resize(int64_t n);
    // Ascending by the Variant order (numbers by value, then text by character codes).
    void sort();
    // `less(a, b)` returns true when a sorts before b.
    template <class Less>
    void sort_custom(Less less);
    void invert();
    Array duplicate(bool deep = false) const;
    // Element-wise equality.
    bool operator==(const Array& o) const;
    bool same_storage(const Array& o) const { return data_ == o.data_; }

    std::vector<Variant>& items();
    const std::vector<Variant>& items() const;
    auto begin() { return items().begin(); }
    auto end() { return items().end(); }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }

private:
    std::shared_ptr<std::vector<Variant>> data_;
};

// An insertion-ordered map from Variant to Variant with reference semantics.
// Keys may be ints, floats, texts, vectors...: the text "1" and the int 1 are different keys.
class Dictionary {
public:
    Dictionary();
    Dictionary(std::initializer_list<std::pair<Variant, Variant>> items);

    int64_t size() const;
    bool empty() const;
    bool has(const Variant& key) const;
    bool has_all(const Array& keys) const;
    Variant get(const Variant& key, const Variant& fallback) const;
    Variant get(const Variant& key) const;
    // Inserts nil when missing, like a script's `d[key]` on the left of an assignment.
    Variant& operator[](const Variant& key);
    void set(const Variant& key, Variant value);
    bool erase(const Variant& key);
    void clear();
    Array keys() const;
    Array values() const;
    // Copies every entry of `other`; existing keys are overwritten only when `overwrite`.
    void merge(const Dictionary& other, bool overwrite = false);
    Dictionary duplicate(bool deep = false) const;
    bool operator==(const Dictionary& o) const;
    bool same_storage(const Dictionary& o) const { return data_ == o.data_; }

    // Entries in insertion order.
    const std::vector<std::pair<Variant, Variant>>& entries() const;
    auto begin() const { return entries().begin(); }
    auto end() const { return entries().end(); }

    struct Storage;

private:
    std::shared_ptr<Storage> data_;
};

// A weak reference to an Object by id, as stored inside a Variant.
struct ObjectRef {
    ObjectID id;
    bool operator==(const ObjectRef&) const = default;
};

// The dynamic value of the engine. Ints and floats are distinct kinds but compare equal by value.
class Variant {
public:
    enum class Type : uint8_t {
        NIL,
        BOOL,
        INT,
        FLOAT,
        STRING,
        VECTOR2,
        RECT2,
        COLOR,
        ARRAY,
        DICTIONARY,
        OBJECT,
        RESOURCE
    };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(int64_t(i)) {}
    Variant(unsigned i) : v_(int64_t(i)) {}
    Variant(long i) : v_(int64_t(i)) {}
    Variant(long long i) : v_(int64_t(i)) {}
    Variant(unsigned long i) : v_(int64_t(i)) {}
    Variant(unsigned long long i) : v_(int64_t(i)) {}
    Variant(float f) : v_(double(f)) {}
    Variant(double f) : v_(f) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(Vector2 v) : v_(v) {}
    Variant(Rect2 r) : v_(r) {}
    Variant(Color c) : v_(c) {}
    Variant(Array a) : v_(std::move(a)) {}
    Variant(Dictionary d) : v_(std::move(d)) {}
    Variant(ObjectRef o) : v_(o) {}
    Variant(const Object* o);
    Variant(ResourcePtr r) : v_(std::move(r)) {}
    template <class R>
    requires std::is_base_of_v<Resource, R> Variant(std::shared_ptr<R> r) : v_(ResourcePtr(std::move(r))) {}

    Type type() const { return Type(v_.index()); }
    bool is_nil() const { return type() == Type::NIL; }
    bool is_num() const { return type() == Type::INT || type() == Type::FLOAT; }
    bool is_string() const { return type() == Type::STRING; }
    static const char* type_name(Type t);
    const char* type_name() const { return type_name(type()); }

    // Conversions. Each gives a safe default when the kind does not fit:
    // numbers convert between int and float (int truncates toward zero), bools from numbers.
    bool to_bool() const;
    int64_t to_int() const;
    double to_float() const;
    // The text form: texts as they are, numbers in their shortest form, "(x, y)" for vectors.
    std::string to_string() const;
    Vector2 to_vector2() const;
    Rect2 to_rect2() const;
    Color to_color() const;
    Array to_array() const;
    Dictionary to_dictionary() const;
    ObjectID to_object_id() const;
    // The live object, or null once it is gone.
    Object* to_object() const;
    ResourcePtr to_resource() const;
    template <class R>
    std::shared_ptr<R> to_resource_as() const {
        return std::dynamic_pointer_cast<R>(to_resource());
    }

    // Direct access for code that already checked the type.
    const std::string& as_string() const { return std::get<std::string>(v_); }

    // Truthiness as a script would see it (0, empty text, empty containers and nil are false).
    bool booleanize() const;

    // Equality by value: 1 == 1.0; containers element-wise; objects by id.
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }
    // A total order for sorting: nil < bool < numbers < texts < others by kind.
    bool operator<(const Variant& o) const;
    size_t hash() const;

    Variant duplicate(bool deep = false) const;

    // Set by the object registry: turns an id into the live object (null when gone).
    static Object* (*object_resolver)(ObjectID);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Rect2, Color, Array, Dictionary,
                 ObjectRef, ResourcePtr>
        v_;
};

using VariantList = std::vector<Variant>;

template <class Less>
void Array::sort_custom(Less less) {
    std::stable_sort(items().begin(), items().end(), less);
}

}  // namespace engine

template <>
struct std::hash<engine::Variant> {
    size_t operator()(const engine::Variant& v) const noexcept { return v.hash(); }
};
