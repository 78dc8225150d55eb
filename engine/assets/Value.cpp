/*
 * Implements a tagged value for property-list data, where type_ tells which storage is in use: the
 * num_ union for scalars, str_ for text, or a heap-allocated vector or map that the value owns.
 * Reading never fails, since each conversion switches on the type and falls back to zero, false or
 * empty. Copies are deep and moves take over the pointers. clear() is the common way back to the
 * null state, used by destruction, move assignment and the mutable container accessors.
 */
#include "engine/assets/Value.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

const Value Value::Null;

namespace {
// Shared empties let the const accessors return a reference for a value of any type.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// atoi's behaviour without its undefined overflow: leading blanks, a sign,
// then digits up to the first non-digit; out-of-range values saturate.
int leadingInteger(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // The limit is one above INT_MAX because 2147483648 is still needed for "-2147483648".
        // Stopping here keeps v at no more than 21474836489, far inside long long, however many
        // digits follow.
        if (v > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int truncateToInt(double d) {
    // NaN fails every comparison below and would reach the cast, which is undefined for it. The
    // two range checks guard the cast the same way: 3e9 gives INT_MAX, and -2.9 passes through to
    // become -2.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT_MAX;
    if (d <= -2147483648.0) return INT_MIN;
    return static_cast<int>(d);
}
}  // namespace

Value::Value(int v) : type_(Type::INTEGER) { num_.i = v; }
Value::Value(double v) : type_(Type::REAL) { num_.d = v; }
Value::Value(bool v) : type_(Type::BOOLEAN) { num_.b = v; }
// Building a std::string from a null pointer is undefined, so null becomes empty text. The type is
// still STRING, so isNull() is false.
Value::Value(const char* v) : type_(Type::STRING), str_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), str_(v) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vec_(new ValueVector(v)) {}
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(new ValueMap(v)) {}

// Containers are cloned with all their nested values, so the copy and the source never share or
// doubly delete one.
Value::Value(const Value& o) : type_(o.type_), num_(o.num_), str_(o.str_) {
    if (o.vec_) vec_ = new ValueVector(*o.vec_);
    if (o.map_) map_ = new ValueMap(*o.map_);
}

Value::Value(Value&& o) noexcept
    : type_(o.type_), num_(o.num_), str_(std::move(o.str_)), vec_(o.vec_), map_(o.map_) {
    // The source must give up the pointers, or both destructors would delete the same container.
    // It is left as a null value.
    o.vec_ = nullptr;
    o.map_ = nullptr;
    o.type_ = Type::NONE;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The full copy exists before anything old is freed. So o may be an element of this
        // value's own container, and a failed allocation leaves this value unchanged.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // Frees the containers held so far; overwriting the pointers without this would leak them.
        clear();
        type_ = o.type_;
        num_ = o.num_;
        str_ = std::move(o.str_);
        vec_ = o.vec_;
        map_ = o.map_;
        o.vec_ = nullptr;
        o.map_ = nullptr;
        o.type_ = Type::NONE;
    }
    return *this;
}

Value::~Value() { clear(); }

void Value::clear() {
    delete vec_;
    delete map_;
    // The accessors test these pointers and not type_, so they must be null once the containers
    // are gone.
    vec_ = nullptr;
    map_ = nullptr;
    str_.clear();
    num_ = {};
    type_ = Type::NONE;
}

int Value::asInt() const {
    switch (type_) {
        case Type::INTEGER: return num_.i;
        case Type::REAL: return truncateToInt(num_.d);
        case Type::BOOLEAN: return num_.b ? 1 : 0;
        case Type::STRING: return leadingInteger(str_);
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::INTEGER: return num_.i;
        case Type::REAL: return num_.d;
        case Type::BOOLEAN: return num_.b ? 1.0 : 0.0;
        // Reads the leading number and ignores the rest, so "1.5x" gives 1.5 and text without a
        // number gives 0.
        case Type::STRING: return std::strtod(str_.c_str(), nullptr);
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (type_) {
        case Type::INTEGER: return num_.i != 0;
        case Type::REAL: return num_.d != 0;
        case Type::BOOLEAN: return num_.b;
        // Property lists write booleans as <true/>, but hand-edited files use text.
        case Type::STRING: return !(str_.empty() || str_ == "0" || str_ == "false" || str_ == "NO" || str_ == "no");
        default: return false;
    }
}

std::string Value::asString() const {
    char buf[64];
    switch (type_) {
        case Type::INTEGER: return std::to_string(num_.i);
        case Type::REAL:
            // Shortest text that reads back as the same number.
            for (int precision = 6; precision <= 17; ++precision) {
                // 0.1 already reads back at precision 6 and prints as "0.1", while a third needs
                // 16 digits. 17 digits are enough for every finite double, so the loop ends with
                // an exact text.
                std::snprintf(buf, sizeof buf, "%.*g", precision, num_.d);
                if (std::strtod(buf, nullptr) == num_.d) break;
            }
            return buf;
        case Type::BOOLEAN: return num_.b ? "true" : "false";
        case Type::STRING: return str_;
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const { return vec_ ? *vec_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

// The mutable accessors turn a non-container into an empty container of that
// kind, so a caller can build nested values in place.
ValueVector& Value::asValueVector() {
    if (!vec_) {
        // Whatever the value held before, be it a number, text or a map, is discarded here. Call
        // the const overload to look without changing anything.
        clear();
        type_ = Type::VECTOR;
        vec_ = new ValueVector();
    }
    return *vec_;
}

ValueMap& Value::asValueMap() {
    if (!map_) {
        clear();
        type_ = Type::MAP;
        map_ = new ValueMap();
    }
    return *map_;
}

}  // namespace eng
